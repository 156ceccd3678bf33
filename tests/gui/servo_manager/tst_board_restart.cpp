// The wait while the board restarts after its port opened, in the real window over a pty:
// nothing reaches the wire meanwhile, the latest line per servo goes out when it ends,
// and the servos count as where the restart put them.
#include "SmoothRamp.h"
#include "TestSupport.h"

#include "gui/servo_manager/SerialHandler.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/ServoHandler.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/StatusLine.h"

#include <QAction>
#include <QComboBox>
#include <QSlider>
#include <QTest>

#include <cmath>

using namespace test_support;

namespace {

using Pose = std::array<int, 4>;

// Long enough to move sliders in, short enough for the suite; smooth motion off, so each
// change is one line.
const QByteArray kShortWait = "[playback]\nsmooth_motion=false\n[arm]\nrestart_ms=400\n";

// The settings text goes in through the constructor, so the wait is already fixed when a test
// calls connect().
struct RestartRig : WindowRig {
    explicit RestartRig(const QByteArray& settings = kShortWait) : WindowRig(Ports::Pty, settings) {}

    QString connection() const { return ui().connection_label->text(); }
    QColor connection_color() const { return ui().connection_label->color(); }
    QString connected_text() const { return QStringLiteral("Подключено к %1").arg(pty.slave_name()); }
    // Waits until the wait is over. Use it as QVERIFY(rig.board_heard()).
    [[nodiscard]] bool board_heard() const
    {
        // On a timeout QTRY_COMPARE_WITH_TIMEOUT leaves its function with a plain return, which a
        // bool function can't do. The void lambda takes that return, and currentTestFailed() then
        // tells the caller how it ended.
        [this] { QTRY_COMPARE_WITH_TIMEOUT(connection(), connected_text(), 10000); }();
        return !QTest::currentTestFailed();
    }
    void choose_board(const QString& name) const { ui().board_combobox->setCurrentText(name); }
};

// The lines a motion from `from` to `to` at `speed` sends, tick by tick.
QByteArray ramp_lines(int servo, int from, int to, int speed)
{
    return smooth_lines(servo, from, to, speed);
}

} // namespace

class BoardRestartTest : public QObject {
    Q_OBJECT

private slots:
    void lines_during_the_restart_wait_for_it_latest_first_in_servo_order()
    {
        RestartRig rig;
        QVERIFY(rig.connect());
        QCOMPARE(rig.connection(), QStringLiteral("Плата перезапускается…"));
        QCOMPARE(rig.connection_color(), kWarningColor);
        // Slider 2 belongs to servo 3. Of its five positions just 104 may reach the wire.
        for (int angle = 100; angle < 105; ++angle) // five moves of one slider
            rig.ui().angle_sliders[2]->setValue(angle);
        rig.ui().angle_sliders[0]->setValue(10);
        // A speed change also makes a whole line, with the angle the servo already has: 4,90,20.
        rig.ui().speed_sliders[3]->setValue(20);
        QTest::qWait(100);
        QCOMPARE(rig.pty.read_available(), QByteArray()); // nothing on the wire yet
        QVERIFY(rig.board_heard());
        QCOMPARE(rig.connection_color(), QColor(Qt::darkGreen));
        // The sliders moved in the order 3, 1, 4, but the lines come out as 1, 3, 4.
        QCOMPARE(rig.pty.read_available(200), QByteArray("1,10,50\n3,104,50\n4,90,20\n"));
        rig.ui().angle_sliders[0]->setValue(11); // and at once again afterwards
        QCOMPARE(rig.pty.read_available(), QByteArray("1,11,50\n"));
        QVERIFY(rig.dialogs.boxes.isEmpty());
    }

    void the_wait_follows_the_board_chosen_data()
    {
        QTest::addColumn<QString>("board");
        QTest::addColumn<bool>("waits");
        QTest::newRow("Uno") << "Arduino Uno" << true;
        QTest::newRow("Nano") << "Arduino Nano" << true;
        QTest::newRow("Leonardo") << "Arduino Leonardo" << false;
        QTest::newRow("LilyPad USB") << "LilyPad Arduino USB" << false;
    }

    void the_wait_follows_the_board_chosen()
    {
        QFETCH(QString, board);
        QFETCH(bool, waits);
        // With "auto" the length of the wait depends on the board, so the board has to be chosen
        // before connecting.
        RestartRig rig(QByteArray("[arm]\nrestart_ms=auto\n"));
        rig.choose_board(board);
        QCOMPARE(rig.ui().board_combobox->currentText(), board);
        QVERIFY(rig.connect());
        rig.ui().angle_sliders[1]->setValue(45);
        // These boards count as connected at once, and the slider's line goes straight out.
        if (!waits) {
            QCOMPARE(rig.connection(), rig.connected_text());
            QCOMPARE(rig.pty.read_available(), QByteArray("2,45,50\n"));
            return;
        }
        QCOMPARE(rig.connection(), QStringLiteral("Плата перезапускается…"));
        QCOMPARE(rig.pty.read_available(), QByteArray());
        QVERIFY(rig.board_heard());
        QCOMPARE(rig.pty.read_available(200), QByteArray("2,45,50\n"));
    }

    void a_disconnect_during_the_wait_leaves_nothing_held()
    {
        RestartRig rig;
        QVERIFY(rig.connect());
        rig.ui().angle_sliders[0]->setValue(30);
        rig.link().disconnect_port(); // as the firmware upload does
        QCOMPARE(rig.connection(), QStringLiteral("Порт отключен"));
        QVERIFY(rig.connect());
        QVERIFY(rig.board_heard());
        // A line kept from the first connection would come out when the second wait ends, so the
        // wire is read after that point.
        QTest::qWait(100);
        QCOMPARE(rig.pty.read_available(), QByteArray()); // the old line never went out
    }

    void a_new_connection_during_the_wait_starts_it_afresh()
    {
        RestartRig rig;
        QVERIFY(rig.connect());
        rig.ui().angle_sliders[0]->setValue(30);
        QVERIFY(rig.connect()); // the same port again: opened anew, the board restarts again
        QCOMPARE(rig.connection(), QStringLiteral("Плата перезапускается…"));
        QVERIFY(rig.board_heard());
        QTest::qWait(100);
        QCOMPARE(rig.pty.read_available(), QByteArray());
    }

    void after_the_wait_smooth_motion_starts_from_93()
    {
        RestartRig rig;
        rig.ui().smooth_motion_action->setChecked(true);
        QVERIFY(rig.connect());
        QVERIFY(rig.board_heard());
        rig.ui().angle_sliders[0]->setValue(100);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.servos().motion_running(), 10000);
        // The slider stood at 90, yet the ramp has to begin at 93. Begun at 90 it would send 92,
        // 95, 97 and 100 instead of 95, 98 and 100.
        QCOMPARE(rig.pty.read_available(200), ramp_lines(1, 93, 100, 50));
    }

    void without_a_wait_the_start_stays_unknown()
    {
        RestartRig rig(WindowRig::kNoRestartWait);
        rig.ui().smooth_motion_action->setChecked(true);
        QVERIFY(rig.connect());
        QCOMPARE(rig.connection(), rig.connected_text());
        rig.ui().angle_sliders[0]->setValue(100);
        // With no known start there is nothing to ramp from, so even with smooth motion on a
        // single line carries the target.
        QCOMPARE(rig.pty.read_available(), QByteArray("1,100,50\n")); // at once, as ever
    }

    void home_after_connecting_follows_the_held_lines()
    {
        // The added keys fall into the [arm] section that kShortWait opened. They give servo 2 a
        // home of 45, while the others go to 90.
        RestartRig rig(kShortWait + "home_on_connect=true\nservo2\\min=0\nservo2\\max=180\nservo2\\trim=0\n"
                                    "servo2\\reversed=false\nservo2\\home=45\n");
        QVERIFY(rig.connect());
        rig.ui().angle_sliders[0]->setValue(10);
        QVERIFY(rig.board_heard());
        // Servo 1 gets two lines. Homing comes after the held line and doesn't replace it, so the
        // arm ends at home.
        QCOMPARE(rig.pty.read_available(200), QByteArray("1,10,50\n1,90,50\n2,45,50\n3,90,50\n4,90,50\n"));
        QCOMPARE(rig.ui().angle_sliders[1]->value(), 45);
        QCOMPARE(rig.servos().target_angles, (std::array<int, 4>{90, 45, 90, 90}));
    }

    // After the restart the servos stand at 93° on the wire while the sliders may show another
    // pose: the settings may send the sliders' pose, else the status line says so.
    void after_the_wait_the_sliders_pose_goes_or_the_status_says_where_the_arm_stands_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<Pose>("sliders");       // set before connecting, with nothing sent
        QTest::addColumn<int>("column_in_wait"); // the column's slider moved during the wait, or -1
        QTest::addColumn<QByteArray>("lines");   // what goes out when the wait ends
        QTest::addColumn<bool>("warned");
        const Pose away{10, 20, 30, 40};
        const Pose restart{93, 93, 93, 93};
        const QByteArray pose_lines = "1,10,50\n2,20,50\n3,30,50\n4,40,50\n";
        QByteArray trimmed; // every servo trimmed by 3°: the restart puts each at 90° in the user's angles
        for (int servo = 1; servo <= 4; ++servo)
            trimmed += QStringLiteral("servo%1\\min=0\nservo%1\\max=180\nservo%1\\trim=3\n"
                                      "servo%1\\reversed=false\nservo%1\\home=90\n")
                           .arg(servo)
                           .toLatin1();
        QTest::newRow("the sliders' pose sent") << kShortWait + "sliders_on_connect=true\n"
                                                << away << -1 << pose_lines << false;
        QTest::newRow("neither, the sliders away") << kShortWait << away << -1 << QByteArray() << true;
        QTest::newRow("neither, the sliders at 90") << kShortWait << Pose{90, 90, 90, 90} << -1 << QByteArray() << true;
        QTest::newRow("neither, the sliders at 93") << kShortWait << restart << -1 << QByteArray() << false;
        QTest::newRow("neither, a trim puts the restart at 90")
            << kShortWait + trimmed << Pose{90, 90, 90, 90} << -1 << QByteArray() << false;
        QTest::newRow("neither, the one servo away told in the wait")
            << kShortWait << Pose{10, 93, 93, 93} << 15 << QByteArray("1,15,50\n") << false;
        QTest::newRow("home instead") << kShortWait + "home_on_connect=true\n"
                                      << away << -1 << QByteArray("1,90,50\n2,90,50\n3,90,50\n4,90,50\n") << false;
        QTest::newRow("no wait, no restart") << WindowRig::kNoRestartWait << away << -1 << QByteArray() << false;
        QTest::newRow("no wait, the sliders' pose sent") << WindowRig::kNoRestartWait + "sliders_on_connect=true\n"
                                                         << away << -1 << pose_lines << false;
    }

    void after_the_wait_the_sliders_pose_goes_or_the_status_says_where_the_arm_stands()
    {
        QFETCH(QByteArray, settings);
        QFETCH(Pose, sliders);
        QFETCH(int, column_in_wait);
        QFETCH(QByteArray, lines);
        QFETCH(bool, warned);
        RestartRig rig(settings);
        Command pose;
        for (std::size_t i = 0; i < pose.angles.size(); ++i) {
            pose.angles[i] = sliders[i];
            pose.speeds[i] = 50;
        }
        rig.servos().follow_pose(pose);
        QVERIFY(rig.connect());
        if (column_in_wait >= 0)
            rig.ui().angle_sliders[0]->setValue(column_in_wait);
        QVERIFY(rig.board_heard());
        QCOMPARE(rig.pty.read_available(200), lines);
        const QString warning = QStringLiteral("Манипулятор стоит в позе после перезапуска (93°), не в позе "
                                               "слайдеров: «Домой» или «Перейти к позе» отправят позу");
        QCOMPARE(rig.ui().message_label->text() == warning, warned);
        if (warned)
            QCOMPARE(rig.ui().message_label->color(), kWarningColor);
        QVERIFY(rig.dialogs.boxes.isEmpty());
    }

    void home_after_connecting_with_no_wait_goes_at_once()
    {
        RestartRig rig(WindowRig::kNoRestartWait + "home_on_connect=true\n");
        // With slider 1 moved away from 90 first, the 90 checked at the end can only come from
        // homing.
        rig.ui().angle_sliders[0]->setValue(10); // refused: no connection yet
        rig.dialogs.boxes.clear();
        QVERIFY(rig.connect());
        QCOMPARE(rig.pty.read_available(), QByteArray("1,90,50\n2,90,50\n3,90,50\n4,90,50\n"));
        QCOMPARE(rig.ui().angle_sliders[0]->value(), 90);
    }
};

QTEST_MAIN(BoardRestartTest)
#include "tst_board_restart.moc"
