// The real servo manager window, connected to a pseudo-terminal whose other end feeds an
// emulated board running the controller sketch: what the user does ends as servo moves.
#include "AvrBoard.h"
#include "TestSupport.h"

#include "servo_manager/CommandManager.h"
#include "servo_manager/SerialHandler.h"
#include "servo_manager/ServoControllerApp.h"
#include "servo_manager/ServoHandler.h"
#include "servo_manager/UIComponents.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QSlider>
#include <QTest>

using namespace test_support;
using Writes = std::vector<std::pair<int, int>>;

namespace {

// The shared window rig with an emulated board on the far side of its pty.
struct Rig : WindowRig {
    AvrBoard board{KINETRA_SKETCH_ELF};
    QByteArray wire; // everything that arrived on the master

    Rig()
    {
        board.run_ms(30);
        board.clear_log();
    }
    void collect() { wire += pty.read_available(); }
    // Hands what arrived to the board at 9600 baud and lets it act on every line.
    void pump()
    {
        collect();
        board.send(wire);
        wire.clear();
        board.run_until_sent(30);
    }
};

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void moving_the_sliders_turns_the_servos_in_order()
    {
        Rig rig;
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
        Rig rig;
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
        Rig rig;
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
};

QTEST_MAIN(EndToEndTest)
#include "tst_end_to_end.moc"
