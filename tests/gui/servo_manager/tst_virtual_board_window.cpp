// The virtual board in the real window: its menu entry, its restart wait, the arm view on
// its measured pulses, and its thread gone whenever its connection is.
#include "PortHolder.h"
#include "SmoothRamp.h"
#include "TestSupport.h"

#include "gui/servo_manager/ArmViewWindow.h"
#include "gui/servo_manager/SerialHandler.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/ServoHandler.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/ArmSettingsDialog.h"
#include "gui/widgets/ArmView.h"
#include "gui/widgets/StatusLine.h"
#include "logic/base/ServoPulse.h"
#include "logic/virtual/PulseTrace.h"
#include "logic/virtual/VirtualBoardSession.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <unistd.h>

using namespace test_support;

namespace {

const QString kRestarting = QStringLiteral("Плата перезапускается…");
const QString kConnected = QStringLiteral("Подключено к виртуальной плате");
// The real-time board restarts for 1600 ms and moves the servo at the line's speed.
constexpr int kBoardTimeoutMs = 15000;

struct VirtualWindowRig : WindowRig {
    VirtualWindowRig() : WindowRig(Ports::Pty) {}

    QAction& entry() const { return *ui().actions.connect_virtual; }
    VirtualBoardSession& board() const { return link().virtual_board(); }
    QString line() const { return ui().connection_label->text(); }
    QColor line_color() const { return ui().connection_label->color(); }
    ArmView* view() const { return window->arm_view ? window->arm_view->view : nullptr; }
    void slide(int servo, int angle) const
    {
        drag_slider(*ui().angle_sliders.at(static_cast<std::size_t>(servo)), angle);
    }
    [[nodiscard]] bool wait_connected() const
    {
        return QTest::qWaitFor([this] { return line() == kConnected; }, kBoardTimeoutMs);
    }
    // The column's pulse width as the view's second line gives it, or -1.
    int column_pulse() const
    {
        static const QRegularExpression first(QStringLiteral("^Импульсы: (\\d+) / "));
        const QRegularExpressionMatch match = view() ? first.match(view()->pulse_readout()) : QRegularExpressionMatch();
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }
    [[nodiscard]] bool wait_column_near(int microseconds) const
    {
        return QTest::qWaitFor([&] { return std::abs(column_pulse() - microseconds) <= 2; }, kBoardTimeoutMs);
    }
};

// The width the servo library gives a whole angle.
int pulse_of(int angle)
{
    return 544 + angle * (2400 - 544) / 180;
}

// The widths a smooth motion from `from` to `to` at `speed` has the pin pulse, tick by tick:
// each line's angle field as the servo library turns it into a width (degrees by its map, a
// width of 544 µs and up as given), from the start.
QList<int> smooth_positions(int from, int to, int speed)
{
    QList<int> widths{pulse_of(from)};
    for (const int field : smooth_fields(from, to, speed))
        widths.append(field >= 544 ? field : pulse_of(field));
    return widths;
}

// Where in `positions` a measured width stands, or -1 when it is none of them.
qsizetype position_of(const QList<int>& positions, double microseconds)
{
    for (qsizetype i = 0; i < positions.size(); ++i)
        if (std::abs(positions[i] - microseconds) <= 2)
            return i;
    return -1;
}

struct TraceRow {
    int servo;
    double microseconds;
    double angle;
};

QList<TraceRow> trace_rows(const QString& path)
{
    QFile file(path);
    QList<TraceRow> rows;
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    file.readLine(); // the header
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().trimmed().split(',');
        if (fields.size() == 4)
            rows.append({fields[1].toInt(), fields[2].toDouble(), fields[3].toDouble()});
    }
    return rows;
}

QList<QAction*> board_menu_entries(const ServoControllerApp& window)
{
    for (QAction* title : window.menuBar()->actions())
        if (title->text() == QStringLiteral("Плата") && title->menu())
            return title->menu()->actions();
    return {};
}

QAction* board_menu_entry(const ServoControllerApp& window, const QString& text)
{
    for (QAction* entry : board_menu_entries(window))
        if (entry->text() == text)
            return entry;
    return nullptr;
}

} // namespace

class VirtualBoardWindowTest : public QObject {
    Q_OBJECT

private slots:
    void the_entry_follows_disconnect_in_the_board_menu_with_its_key()
    {
        VirtualWindowRig rig;
        QAction* entry = board_menu_entry(*rig.window, QStringLiteral("Подключить виртуальную плату"));
        QVERIFY(entry);
        QCOMPARE(entry, &rig.entry());
        QCOMPARE(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
        QCOMPARE(entry->shortcutContext(), Qt::WindowShortcut);
        QVERIFY(rig.window->actions().contains(entry));
        const QList<QAction*> entries = board_menu_entries(*rig.window);
        QCOMPARE(entries.indexOf(entry), entries.indexOf(rig.ui().actions.disconnect_port) + 1);
        // The port list has no entry for it.
        QCOMPARE(rig.ui().port_combobox->count(), 1);
        rig.entry().trigger();
        QCOMPARE(rig.ui().port_combobox->count(), 1);
    }

    void after_the_restart_the_column_at_45_pulses_1008_and_the_view_reads_it()
    {
        VirtualWindowRig rig;
        QVERIFY(rig.show_active());
        QVERIFY(!rig.view());
        rig.entry().trigger();
        QCOMPARE(rig.line(), kRestarting);
        QCOMPARE(rig.line_color(), kWarningColor);
        QVERIFY(rig.view() && rig.window->arm_view->isVisible());
        QVERIFY(rig.view()->measuring());
        QVERIFY(rig.wait_connected());
        QCOMPARE(rig.line_color(), QColor(Qt::darkGreen));
        QVERIFY(QTest::qWaitFor([&] { return rig.column_pulse() > 0; }, kBoardTimeoutMs));

        rig.slide(0, 45);
        QVERIFY2(rig.wait_column_near(1008), qPrintable(rig.view()->pulse_readout()));
        QVERIFY2(QTest::qWaitFor([&] { return rig.view()->readout().startsWith(QStringLiteral("Колонна 45,0°")); },
                                 kBoardTimeoutMs),
                 qPrintable(rig.view()->readout()));
        QVERIFY(rig.view()->known(0));
        QVERIFY2(std::abs(rig.view()->arm_angles()[0] - 45.0) < 0.05,
                 qPrintable(QString::number(rig.view()->arm_angles()[0])));
        QVERIFY2(rig.dialogs.boxes.isEmpty(), qPrintable(rig.dialogs.texts().join('\n')));
    }

    void a_line_sent_during_the_restart_is_held_and_reaches_the_sketch()
    {
        VirtualWindowRig rig;
        rig.entry().trigger();
        QVERIFY(rig.link().board_restarting());
        // The bootloader would drop it: only the window's hold brings it to the sketch.
        rig.slide(0, 45);
        QVERIFY(rig.wait_connected());
        QVERIFY2(rig.wait_column_near(1008), qPrintable(rig.view()->pulse_readout()));
        QVERIFY2(rig.dialogs.boxes.isEmpty(), qPrintable(rig.dialogs.texts().join('\n')));
    }

    void a_servo_without_a_pulse_is_unknown_in_the_view()
    {
        ArmView view;
        ArmView::Pulses pulses;
        pulses[0] = ArmView::Pulse{1008, 45};
        view.show_pulses(pulses);
        QVERIFY(view.known(0));
        QVERIFY(!view.known(1));
        QCOMPARE(view.readout(), QStringLiteral("Колонна 45,0°  Левое плечо —  Правое плечо —  Захват —"));
        QCOMPARE(view.pulse_readout(), QStringLiteral("Импульсы: 1008 / — / — / — мкс"));
        view.show_pulses(std::nullopt);
        QVERIFY(view.pulse_readout().isEmpty());
    }

    void leaving_the_virtual_board_stops_its_thread_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Отключиться") << "disconnect";
        QTest::newRow("a port connected") << "port";
        QTest::newRow("the window closed") << "close";
    }

    void leaving_the_virtual_board_stops_its_thread()
    {
        QFETCH(QString, way);
        VirtualWindowRig rig;
        rig.entry().trigger();
        QVERIFY(rig.board().running());
        const QString device = rig.board().port_name();
        QVERIFY(QFile::exists(device));
        // The board's end of the pty is watched through a slave held open here: its name can't
        // tell, since another test's pty may take the freed number at once.
        const int slave = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(slave >= 0);
        const auto close_slave = qScopeGuard([slave] { ::close(slave); });
        if (way == QStringLiteral("disconnect")) {
            rig.ui().actions.disconnect_port->trigger();
        } else if (way == QStringLiteral("port")) {
            QVERIFY(rig.connect());
            QCOMPARE(rig.link().ser.port_name(), rig.pty.slave_name());
        } else {
            close_window(rig.window.get());
            QVERIFY(!rig.window);
        }
        if (rig.window) {
            QVERIFY(!rig.board().running());
            QVERIFY(!rig.link().virtual_connected());
            QVERIFY(!rig.view()->measuring());
        }
        // The board's pty goes with its thread: the slave hangs up.
        pollfd hangup{slave, POLLIN, 0};
        QTRY_VERIFY(::poll(&hangup, 1, 0) == 1 && (hangup.revents & POLLHUP) != 0);
    }

    void a_board_that_does_not_start_says_why_and_keeps_the_held_connection()
    {
        VirtualWindowRig rig;
        QVERIFY(rig.connect());
        const QString line = rig.line();
        QTemporaryDir dir;
        QFile junk(dir.filePath(QStringLiteral("junk.elf")));
        QVERIFY(junk.open(QIODevice::WriteOnly) && junk.write("not a firmware\n") > 0);
        junk.close();
        rig.board().set_firmware(junk.fileName());
        rig.entry().trigger();
        QCOMPARE(rig.dialogs.boxes.size(), 1);
        QVERIFY2(rig.dialogs.boxes.first().text.startsWith(QStringLiteral("Не удалось запустить виртуальную плату: ")),
                 qPrintable(rig.dialogs.boxes.first().text));
        QVERIFY(rig.link().is_open());
        QCOMPARE(rig.link().ser.port_name(), rig.pty.slave_name());
        QCOMPARE(rig.line(), line);
        QVERIFY(!rig.board().running());
    }

    // From 0 up to 90 at 50°/s the sketch is sent 0, 2.5, 5, 7.5, 10… a line each 50 ms tick,
    // the fractions as widths, and its pin pulses each of those widths in turn; a servo sent
    // straight to 90 would jump.
    void smooth_motion_makes_a_ramp_of_pulses_that_the_trace_and_the_view_agree_on()
    {
        VirtualWindowRig rig;
        rig.ui().smooth_motion_action->setChecked(true);
        rig.entry().trigger();
        QVERIFY(rig.wait_connected());
        rig.ui().speed_sliders[0]->setValue(50);
        rig.slide(0, 0);
        QVERIFY2(rig.wait_column_near(pulse_of(0)), qPrintable(rig.view()->pulse_readout()));
        QVERIFY(QTest::qWaitFor([&] { return !rig.servos().motion_running(); }, kBoardTimeoutMs));

        // The rows kinetra-cli --trace writes, from the pulses the window shows.
        QTemporaryDir dir;
        const QString trace_path = dir.filePath(QStringLiteral("trace.csv"));
        PulseTrace trace;
        QString error;
        QVERIFY2(trace.open(trace_path, error), qPrintable(error));
        QElapsedTimer clock;
        clock.start();
        struct Shown {
            double microseconds;
            double angle;
        };
        QList<Shown> shown; // the column as the view had it after each of its changes
        // Queued as the window's own connection, and after it: the view has the change. Gone
        // with the watcher, before what it fills.
        QObject watcher;
        QObject::connect(
            &rig.board(), &VirtualBoardSession::pulse_changed, &watcher,
            [&](int servo, double microseconds) {
                trace.add(servo, microseconds, static_cast<double>(clock.elapsed()));
                static const QRegularExpression first(QStringLiteral("^Импульсы: (\\d+) / "));
                const QRegularExpressionMatch match = first.match(rig.view()->pulse_readout());
                if (servo == 0 && match.hasMatch())
                    shown.append({match.captured(1).toDouble(), rig.view()->arm_angles()[0]});
            },
            Qt::QueuedConnection);
        rig.slide(0, 90);
        QVERIFY2(rig.wait_column_near(pulse_of(90)), qPrintable(rig.view()->pulse_readout()));
        QVERIFY(QTest::qWaitFor([&] { return !rig.servos().motion_running(); }, kBoardTimeoutMs));
        QTest::qWait(100); // two servo frames more: no pulse after the last is left out
        trace.close();

        QList<TraceRow> column;
        for (const TraceRow& row : trace_rows(trace_path))
            if (row.servo == 1)
                column.append(row);
        const QList<int> positions = smooth_positions(0, 90, 50);
        QVERIFY(column.size() >= positions.size() / 2);
        qsizetype reached = 0;
        for (const TraceRow& row : column) {
            const qsizetype at = position_of(positions, row.microseconds);
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("%1 µs is no step of the ramp").arg(row.microseconds)));
            // One tick's line may share a servo frame with the next; more is a jump.
            QVERIFY2(at > reached && at - reached <= 2,
                     qPrintable(QStringLiteral("from %1 µs to %2 µs").arg(positions[reached]).arg(positions[at])));
            QVERIFY(std::abs(row.angle - servo_pulse::degrees_of(row.microseconds)) <= 0.06); // both rounded
            reached = at;
        }
        QCOMPARE(reached, positions.size() - 1);

        // The view showed each of those widths, one for each row.
        QCOMPARE(shown.size(), column.size());
        for (qsizetype i = 0; i < column.size(); ++i) {
            QVERIFY2(std::abs(shown[i].microseconds - column[i].microseconds) <= 0.5,
                     qPrintable(QStringLiteral("%1 / %2").arg(shown[i].microseconds).arg(column[i].microseconds)));
            QVERIFY2(std::abs(shown[i].angle - column[i].angle) <= 0.06,
                     qPrintable(QStringLiteral("%1 / %2").arg(shown[i].angle).arg(column[i].angle)));
        }
        QVERIFY2(rig.dialogs.boxes.isEmpty(), qPrintable(rig.dialogs.texts().join('\n')));
    }

    void a_port_that_does_not_open_keeps_the_held_connection_data()
    {
        QTest::addColumn<bool>("held_virtual");
        QTest::newRow("a port held") << false;
        QTest::newRow("the virtual board held") << true;
    }

    void a_port_that_does_not_open_keeps_the_held_connection()
    {
        QFETCH(bool, held_virtual);
        VirtualWindowRig rig;
        if (held_virtual) {
            rig.entry().trigger();
            QVERIFY(rig.wait_connected());
        } else {
            QVERIFY(rig.connect());
        }
        const QString held = rig.link().ser.port_name();
        // Another program holds the new board's port, so the window's open of it fails.
        std::unique_ptr<PortHolder> holder;
        QObject::connect(&rig.board(), &VirtualBoardSession::started,
                         [&](const QString& port) { holder = std::make_unique<PortHolder>(port); });
        rig.entry().trigger();
        QVERIFY(holder && holder->holding());
        QVERIFY2(rig.line().startsWith(QStringLiteral("Ошибка подключения: ")), qPrintable(rig.line()));
        QVERIFY(rig.link().is_open());
        QCOMPARE(rig.link().ser.port_name(), held);
        QCOMPARE(rig.link().virtual_connected(), held_virtual);
        QCOMPARE(rig.board().running(), held_virtual);
        QVERIFY(rig.board().started_port().isEmpty());
        // The held connection still carries the lines.
        rig.slide(0, 45);
        if (held_virtual) {
            QVERIFY2(rig.wait_column_near(1008), qPrintable(rig.view()->pulse_readout()));
        } else {
            QByteArray wire;
            QTRY_VERIFY((wire += rig.pty.read_available(), wire.contains("1,45,")));
        }
        QVERIFY2(rig.dialogs.boxes.isEmpty(), qPrintable(rig.dialogs.texts().join('\n')));
    }

    // The grip at home pulses 1472 µs; trimmed by 10°, its home is 100° on the wire, 1575 µs.
    void a_trim_changed_reaches_the_arm_at_once()
    {
        VirtualWindowRig rig;
        rig.ui().smooth_motion_action->setChecked(true);
        rig.entry().trigger();
        QVERIFY(rig.wait_connected());
        rig.ui().actions.go_home->trigger();
        QVERIFY2(QTest::qWaitFor([&] { return std::abs(rig.pose().pulse(3) - 1472) <= 2; }, kBoardTimeoutMs),
                 qPrintable(rig.view()->pulse_readout()));
        when_modal_opens([](QWidget* modal) {
            auto* dialog = qobject_cast<ArmSettingsDialog*>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            dialog->rows[3].trim->setValue(10);
            find_by_text<QPushButton>(dialog, QStringLiteral("ОК"))->click();
        });
        rig.ui().actions.arm_settings->trigger();
        QVERIFY2(QTest::qWaitFor([&] { return std::abs(rig.pose().pulse(3) - 1575) <= 2; }, kBoardTimeoutMs),
                 qPrintable(rig.view()->pulse_readout()));
        QVERIFY2(rig.view()->readout().contains(QStringLiteral("Захват 90,0°")), qPrintable(rig.view()->readout()));
        QVERIFY2(rig.dialogs.boxes.isEmpty(), qPrintable(rig.dialogs.texts().join('\n')));
    }

    void a_cpu_that_stops_turns_the_line_red_with_one_box()
    {
        VirtualWindowRig rig;
        rig.board().set_firmware(QStringLiteral(KINETRA_STOPPING_FIRMWARE));
        rig.entry().trigger();
        QVERIFY(QTest::qWaitFor([&] { return !rig.dialogs.boxes.isEmpty(); }, kBoardTimeoutMs));
        QCOMPARE(rig.line(), QStringLiteral("Соединение потеряно: виртуальная плата"));
        QCOMPARE(rig.line_color(), QColor(Qt::red));
        QTest::qWait(100); // nothing more comes of it
        QCOMPARE(rig.dialogs.boxes.size(), 1);
        QVERIFY2(rig.dialogs.boxes.first().text.startsWith(QStringLiteral("Виртуальная плата остановилась: ")),
                 qPrintable(rig.dialogs.boxes.first().text));
        QVERIFY(!rig.link().is_open());
        rig.slide(0, 45);
        QCOMPARE(rig.dialogs.boxes.size(), 2);
        QVERIFY2(rig.dialogs.boxes.last().text.contains(QStringLiteral("Порт закрыт для передачи сигнала.")),
                 qPrintable(rig.dialogs.boxes.last().text));
    }
};

QTEST_MAIN(VirtualBoardWindowTest)
#include "tst_virtual_board_window.moc"
