// The arm's settings in the real window over a pty: sliders held to the servos' limits,
// commands played at the limit with a note, and the home pose.
#include "TestSupport.h"

#include "gui/servo_manager/CommandManager.h"
#include "gui/servo_manager/SerialHandler.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/ServoHandler.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/StatusLine.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

using namespace test_support;

namespace {

// Builds the settings lines of one servo, such as "servo1\min=20", where the backslash separates
// group and key in the INI format. Servos count from 1 here, while the sliders and targets in the
// tests count from 0. Each line ends in a newline, so blocks can be joined directly.
QByteArray servo_entries(int servo, int min, int max, const char* trim, bool reversed, int home)
{
    const QByteArray key = "servo" + QByteArray::number(servo) + "\\";
    return key + "min=" + QByteArray::number(min) + "\n" + key + "max=" + QByteArray::number(max) + "\n" + key +
           "trim=" + trim + "\n" + key + "reversed=" + (reversed ? "true" : "false") + "\n" + key +
           "home=" + QByteArray::number(home) + "\n";
}

// The column held to 20–160, the grip to 100–180 with its home at 120; the shoulders free.
const QByteArray kLimited =
    WindowRig::kNoRestartWait + servo_entries(1, 20, 160, "0", false, 90) + servo_entries(4, 100, 180, "0", false, 120);

// A window rig over a pty that starts with the limits above unless a test passes its own settings.
// Such settings replace the whole text, so they must bring kNoRestartWait along themselves.
struct LimitsRig : WindowRig {
    explicit LimitsRig(const QByteArray& settings = kLimited) : WindowRig(Ports::Pty, settings) {}
    QColor status_color() const { return ui().message_label->color(); }
};

} // namespace

// Lines expected on the pty read "servo,angle,speed", and 50 is the speed in all of them because
// no test changes it.
class ArmLimitsTest : public QObject {
    Q_OBJECT

private slots:
    void the_sliders_take_the_limits_and_send_nothing()
    {
        LimitsRig rig;
        QVERIFY(rig.connect());
        QCOMPARE(rig.ui().angle_sliders[0]->minimum(), 20);
        QCOMPARE(rig.ui().angle_sliders[0]->maximum(), 160);
        // The second servo has no entries in the settings and so keeps the full range of 0 to 180.
        QCOMPARE(rig.ui().angle_sliders[1]->minimum(), 0);
        QCOMPARE(rig.ui().angle_sliders[1]->maximum(), 180);
        // 90 lies under the grip's limits: its slider, target and label moved in.
        QCOMPARE(rig.ui().angle_sliders[3]->value(), 100);
        QCOMPARE(rig.servos().target_angles[3], 100);
        QCOMPARE(rig.ui().angle_labels[3]->text(), QStringLiteral("100°"));
        // Moving the grip's slider from 90 to 100 to fit its limits must not move the real servo,
        // so the line is still silent after connecting.
        QCOMPARE(rig.pty.read_available(), QByteArray());
        rig.ui().angle_sliders[0]->setValue(5); // the slider stops at its limit
        // The request for 5 is cut to 20 by the slider itself, so what is sent is already within
        // the limits and no box appears.
        QCOMPARE(rig.pty.read_available(), QByteArray("1,20,50\n"));
        QVERIFY(rig.dialogs.boxes.isEmpty());
    }

    void a_command_outside_the_limits_is_played_at_them_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("status");
        QTest::newRow("step") << "step"
                              << "Воспроизведена команда 1; угол «Колонна» 10° ограничен до 20°";
        QTest::newRow("go to pose") << "pose"
                                    << "Установлена поза команды 1; угол «Колонна» 10° ограничен до 20°";
    }

    void a_command_outside_the_limits_is_played_at_them()
    {
        QFETCH(QString, way);
        QFETCH(QString, status);
        LimitsRig rig;
        // Two angles lie outside: the column's 10 is raised to 20 and the grip's 190 is lowered to
        // 180. The expected status names the column alone.
        rig.record({10, 90, 90, 190});
        QVERIFY(rig.connect());
        rig.select(0);
        if (way == QStringLiteral("step"))
            rig.commands().step_play();
        else
            rig.commands().go_to_pose();
        QCOMPARE(rig.pty.read_available(), QByteArray("1,20,50\n2,90,50\n3,90,50\n4,180,50\n"));
        // The arm view draws the servo where the line put it, not where the command asked.
        QCOMPARE(rig.pose().told(0), std::optional<double>(20));
        QCOMPARE(rig.pose().told(3), std::optional<double>(180));
        QCOMPARE(rig.status(), status);
        QCOMPARE(rig.status_color(), kWarningColor);
        // Limiting applies to what is sent, not to what is stored: the list still shows the
        // recorded 10 and 190.
        QCOMPARE(rig.entries().first(), QStringLiteral("Команда 1: Углы [10, 90, 90, 190], Скорости [50, 50, 50, 50]"));
        // Going to a pose also moves the sliders and targets, and they take the limited angle, so
        // the controls agree with the arm.
        if (way == QStringLiteral("pose")) {
            QCOMPARE(rig.ui().angle_sliders[0]->value(), 20);
            QCOMPARE(rig.servos().target_angles[0], 20);
        }
    }

    void a_command_inside_the_limits_says_nothing_more()
    {
        LimitsRig rig;
        // Each angle is inside its range: 30 within 20 to 160, 150 within 100 to 180, and 0 and
        // 180 are the very ends of the free range, which count as inside.
        rig.record({30, 0, 180, 150});
        QVERIFY(rig.connect());
        rig.select(0);
        rig.commands().step_play();
        QCOMPARE(rig.pty.read_available(), QByteArray("1,30,50\n2,0,50\n3,180,50\n4,150,50\n"));
        QCOMPARE(rig.status(), QStringLiteral("Воспроизведена команда 1"));
        QCOMPARE(rig.status_color(), QColor(Qt::blue));
    }

    void an_automatic_run_names_the_limited_commands_once_at_its_end()
    {
        LimitsRig rig;
        for (int i = 0; i < 8; ++i)
            rig.record({i == 2 ? 50 : 10, 90, 90, 150}); // all but command 3 go under the column's limit
        QVERIFY(rig.connect());
        rig.ui().delay_entry->setText(QStringLiteral("100")); // longer than a pose takes on the line
        rig.commands().auto_play();
        // The run advances on the event loop, so the test keeps it turning until the run ends.
        // Eight commands at 100 ms take about a second, far below the ten allowed.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.commands().auto_play_running(), 10000);
        // Seven commands were limited (1, 2, 4, 5, 6, 7 and 8), but the note lists the first five
        // and ends in an ellipsis.
        QCOMPARE(rig.status(), QStringLiteral("Углы ограничены в командах: 1, 2, 4, 5, 6…"));
        QCOMPARE(rig.status_color(), kWarningColor);
        const QByteArray wire = rig.pty.read_available(200);
        QVERIFY(!wire.contains("1,10,"));
        // Every command but the third has its 10 sent as 20, which makes seven such lines out of
        // eight commands.
        QCOMPARE(wire.count("1,20,50\n"), 7);
    }

    void home_sends_the_home_pose_and_moves_the_sliders()
    {
        LimitsRig rig;
        QVERIFY(rig.connect());
        QVERIFY(rig.show_active());
        // The shortcut reaches the window only while it is active, hence show_active above.
        QTest::keyClick(rig.window.get(), Qt::Key_H, Qt::ControlModifier);
        // The shoulders have no home in the settings and go to 90, while the grip goes to its own
        // 120. An exact match also shows that moving the sliders adds no lines of its own.
        QCOMPARE(rig.pty.read_available(), QByteArray("1,90,50\n2,90,50\n3,90,50\n4,120,50\n"));
        QCOMPARE(rig.status(), QStringLiteral("Отправлена домашняя поза"));
        QCOMPARE(rig.ui().angle_sliders[3]->value(), 120);
        QCOMPARE(rig.ui().angle_labels[3]->text(), QStringLiteral("120°"));
    }

    void home_without_a_connection_says_so_once()
    {
        LimitsRig rig;
        rig.ui().actions.go_home->trigger();
        // Comparing the whole list proves a single box, not one for each of the four servos.
        QCOMPARE(rig.dialogs.texts(), QStringList{QStringLiteral("Соединение с портом не установлено.")});
        QVERIFY(rig.status() != QStringLiteral("Отправлена домашняя поза"));
    }

    void damaged_settings_are_said_in_orange()
    {
        // Only the second servo's entries are damaged, with a maximum of 500; the column's are
        // sound. This shows that the fallback to defaults works servo by servo.
        LimitsRig rig(WindowRig::kNoRestartWait + "servo2\\min=0\nservo2\\max=500\n" +
                      servo_entries(1, 20, 160, "0", false, 90));
        // The note is already there once the window is built, with no connection made.
        QCOMPARE(rig.status(), QStringLiteral("Настройка манипулятора повреждена: взяты значения по умолчанию"));
        QCOMPARE(rig.status_color(), kWarningColor);
        QCOMPARE(rig.ui().angle_sliders[0]->minimum(), 20); // the sound servo keeps its own
        // The damaged maximum of 500 is dropped for the default 180.
        QCOMPARE(rig.ui().angle_sliders[1]->maximum(), 180);
    }
};

QTEST_MAIN(ArmLimitsTest)
#include "tst_arm_limits.moc"
