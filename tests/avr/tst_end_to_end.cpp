// The real servo manager window, connected to a pseudo-terminal whose other end feeds an
// emulated board running the controller sketch: what the user does ends as servo moves.
#include "SketchBoard.h"
#include "SmoothRamp.h"
#include "TestSupport.h"

#include "gui/servo_manager/CommandManager.h"
#include "gui/servo_manager/SerialHandler.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/ServoHandler.h"
#include "gui/servo_manager/UIComponents.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <stdexcept>

using namespace test_support;
using Writes = std::vector<std::pair<int, int>>;

namespace {

// The shared window rig with the virtual board on the far side of its pty: what the
// window writes is handed on to the board's own port.
struct BoardRig : WindowRig {
    SketchBoard board;
    QByteArray wire; // everything that arrived on the master

    BoardRig()
    {
        if (!board.open_and_start())
            throw std::runtime_error("the sketch did not start");
        board.run_ms(30);
        board.clear_log();
    }
    void collect() { wire += pty.read_available(); }
    // Hands what arrived to the board at 9600 baud and lets it act on every line. The
    // emulator's own receive queue still holds up to 64 bytes once the last went in, and
    // they take 67 ms to reach the sketch at that speed.
    void pump()
    {
        collect();
        board.send(wire);
        wire.clear();
        board.run_until_sent(100);
    }
    // Smooth motion on, with every line taken as reaching the board: the window's port is
    // the rig's pty, and the board restarted when the rig opened its own port.
    [[nodiscard]] bool smooth()
    {
        servos().set_board_settle_ms(0);
        ui().smooth_motion_action->setChecked(true);
        return connect();
    }
    // A pose at 90 everywhere, then the column to 0, at 45 °/s, played automatically.
    void play_ninety_to_zero()
    {
        record({90, 90, 90, 90}, {45, 45, 45, 45}); // nothing sent yet: goes at once
        record({0, 90, 90, 90}, {45, 45, 45, 45});
        ui().delay_entry->setText(QStringLiteral("1"));
        commands().auto_play();
    }
    // The column's angles that the sketch wrote, oldest first.
    std::vector<int> column_writes() const
    {
        std::vector<int> angles;
        for (const auto& [pin, angle] : board.writes())
            if (pin == 4)
                angles.push_back(angle);
        return angles;
    }
};

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void moving_the_sliders_turns_the_servos_in_order()
    {
        BoardRig rig;
        QVERIFY(rig.connect());
        QSlider* left_shoulder = rig.window->ui->angle_sliders[1];
        Writes expected;
        for (int angle = 91; angle <= 110; ++angle) {
            left_shoulder->setValue(angle);
            expected.emplace_back(5, angle);
        }
        rig.window->ui->speed_sliders[0]->setValue(70); // carries the column's angle, 90
        expected.emplace_back(4, 90);
        QTest::keyClick(rig.window->ui->angle_sliders[3], Qt::Key_Home);
        expected.emplace_back(7, 0);
        rig.pump();
        QCOMPARE(rig.board.writes(), expected);
        QVERIFY(rig.dialogs.boxes.isEmpty());
    }

    void step_playback_sends_the_selected_pose()
    {
        BoardRig rig;
        QVERIFY(rig.connect());
        rig.record({10, 20, 30, 40});
        rig.record({170, 160, 150, 140});
        rig.select(1);
        rig.window->command_manager->step_play();
        rig.pump();
        QCOMPARE(rig.board.writes(), (Writes{{4, 170}, {5, 160}, {6, 150}, {7, 140}}));
    }

    void automatic_playback_plays_the_list_once_in_order()
    {
        BoardRig rig;
        QVERIFY(rig.connect());
        rig.record({10, 20, 30, 40});
        rig.record({50, 60, 70, 80});
        rig.record({0, 180, 0, 180});
        rig.window->ui->delay_entry->setText(QStringLiteral("20"));
        rig.window->command_manager->auto_play();
        QTRY_VERIFY_WITH_TIMEOUT((rig.collect(), !rig.window->command_manager->auto_play_running()), 5000);
        rig.pump();
        QCOMPARE(rig.board.writes(), (Writes{{4, 10},
                                             {5, 20},
                                             {6, 30},
                                             {7, 40},
                                             {4, 50},
                                             {5, 60},
                                             {6, 70},
                                             {7, 80},
                                             {4, 0},
                                             {5, 180},
                                             {6, 0},
                                             {7, 180}}));
    }

    void smooth_playback_ramps_ninety_to_zero_in_the_steps_of_its_speed()
    {
        BoardRig rig;
        QVERIFY(rig.smooth());
        rig.play_ninety_to_zero();
        QTRY_VERIFY_WITH_TIMEOUT((rig.collect(), !rig.commands().auto_play_running()), 20000);
        rig.pump();
        // 45 °/s is 2.25° a tick: the column stands at 90 - 2.25 k at tick k, written in degrees
        // where that is whole and as a pulse width elsewhere.
        std::vector<int> expected{90};
        for (const int field : test_support::smooth_fields(90, 0, 45))
            expected.push_back(field);
        const std::vector<int> written = rig.column_writes();
        QCOMPARE(written, expected);
        for (std::size_t i = 1; i < written.size(); ++i) {
            const double step =
                test_support::degrees_of_field(written[i - 1]) - test_support::degrees_of_field(written[i]);
            QVERIFY2(std::abs(step - 2.25) < 0.1, qPrintable(QString::number(step))); // a width rounds to 1 µs
        }
        QCOMPARE(written.back(), 0);
        QCOMPARE(rig.board.writes().size(), written.size() + 3); // the other three only at the start
    }

    void stopping_smooth_playback_stops_the_writes()
    {
        BoardRig rig;
        QVERIFY(rig.smooth());
        rig.play_ninety_to_zero();
        QTRY_VERIFY_WITH_TIMEOUT((rig.collect(), rig.wire.contains("\n1,81,45\n")), 20000);
        rig.commands().auto_play(); // stops the run
        rig.pump();
        const std::vector<int> at_stop = rig.column_writes();
        QVERIFY(test_support::degrees_of_field(at_stop.back()) <= 81 && at_stop.back() > 0);
        // The left shoulder's short motion takes some ticks; the column's clock would have ticked meanwhile.
        QTest::keyClick(rig.ui().angle_sliders[1], Qt::Key_PageUp);
        QTRY_VERIFY_WITH_TIMEOUT((rig.collect(), !rig.servos().motion_running()), 20000);
        rig.pump();
        QCOMPARE(rig.column_writes(), at_stop);
        QCOMPARE(rig.board.writes().back(), (std::pair<int, int>{5, 100}));
    }
};

QTEST_MAIN(EndToEndTest)
#include "tst_end_to_end.moc"
