// The virtual board at chip-time pace, with no port and no thread: lines fed at chip times
// reach the sketch as on a real board, each servo's width is told every frame, and several
// boards run side by side without meeting.
#include "logic/base/ServoPulse.h"
#include "logic/virtual/VirtualBoardSession.h"

#include <QTest>

#include <cmath>
#include <map>
#include <memory>

namespace {

struct Frame {
    double microseconds;
    double at_ms;
};

// A chip-time board and every frame it told, servo by servo.
struct ChipRig {
    ChipRig() : board(VirtualBoardSession::Pace::ChipTime)
    {
        QObject::connect(&board, &VirtualBoardSession::frame, [this](int servo, double microseconds, double at_ms) {
            frames[servo].push_back({microseconds, at_ms});
        });
    }
    [[nodiscard]] bool start()
    {
        QString error;
        if (board.start(error))
            return true;
        qWarning("the board did not start: %s", qPrintable(error));
        return false;
    }
    // The widths of the servo's frames that ended between the two times.
    QList<double> widths(int servo, double from_ms, double to_ms) const
    {
        QList<double> found;
        const auto it = frames.find(servo);
        if (it == frames.end())
            return found;
        for (const Frame& frame : it->second)
            if (frame.at_ms >= from_ms && frame.at_ms < to_ms)
                found << frame.microseconds;
        return found;
    }

    VirtualBoardSession board;
    std::map<int, std::vector<Frame>> frames;
};

bool all_near(const QList<double>& widths, double microseconds)
{
    return !widths.isEmpty() &&
           std::all_of(widths.begin(), widths.end(), [&](double width) { return std::abs(width - microseconds) <= 2; });
}

} // namespace

class VirtualBoardSessionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VirtualBoardSession::set_module_folder(QStringLiteral(KINETRA_STAGE_DIR "/lib")); }

    void a_line_fed_after_the_restart_moves_its_servo_at_the_next_frames()
    {
        ChipRig rig;
        QVERIFY(rig.start());
        rig.board.feed("1,45,50\n", VirtualBoardSession::kRestartMs);
        QVERIFY(rig.board.run_until(2000));
        QVERIFY(rig.board.chip_ms() >= 2000 && rig.board.chip_ms() < 2000.01); // to the instruction
        QCOMPARE(rig.board.taken_bytes(), 8);
        // Attached at 1500 µs until the line has been read; 1008 µs, 45°, at every frame after.
        QVERIFY(all_near(rig.widths(0, 1450, 1600), 1500));
        const QList<double> after = rig.widths(0, 1650, 2000);
        QVERIFY2(all_near(after, std::round(servo_pulse::microseconds_of(45))), qPrintable(QString::number(after[0])));
        QVERIFY2(after.size() >= 15, qPrintable(QString::number(after.size()))); // a frame each 20 ms
        QVERIFY(all_near(rig.widths(1, 1650, 2000), 1500));                      // the others stay
    }

    void what_comes_in_the_boot_loaders_time_is_lost()
    {
        ChipRig rig;
        QVERIFY(rig.start());
        rig.board.feed("1,45,50\n", 500);
        QVERIFY(rig.board.run_until(2000));
        QCOMPARE(rig.board.taken_bytes(), 8);
        QVERIFY(all_near(rig.widths(0, 1650, 2000), 1500));
    }

    void boards_side_by_side_each_run_their_own_sketch()
    {
        ChipRig left;
        ChipRig right;
        QVERIFY(left.start());
        QVERIFY(right.start());
        left.board.feed("2,45,50\n", 1600);
        right.board.feed("2,135,50\n", 1600);
        // In turns, as a check of a sequence runs beside the window's own board.
        for (int ms = 100; ms <= 2000; ms += 100) {
            QVERIFY(left.board.run_until(ms));
            QVERIFY(right.board.run_until(ms));
        }
        QVERIFY(all_near(left.widths(1, 1700, 2000), std::round(servo_pulse::microseconds_of(45))));
        QVERIFY(all_near(right.widths(1, 1700, 2000), std::round(servo_pulse::microseconds_of(135))));
    }

    void a_firmware_that_is_none_is_refused_with_its_reason()
    {
        ChipRig rig;
        rig.board.set_firmware(QStringLiteral("/nonexistent/controller.elf"));
        QString error;
        QVERIFY(!rig.board.start(error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!rig.board.running());
        QVERIFY(!rig.board.run_until(100));
    }
};

QTEST_GUILESS_MAIN(VirtualBoardSessionTest)
#include "tst_virtual_board_session.moc"
