// Planned motion as the board's pin shows it: the lines smooth motion sends on a simulated
// clock, fed at their times to the emulated chip in its own time, and every frame's pulse
// width read back, not only the changes a trace would report.
#include "logic/arm/ArmPose.h"
#include "logic/link/ServoChannel.h"
#include "logic/motion/MotionClock.h"
#include "logic/motion/SmoothMotion.h"
#include "logic/virtual/VirtualBoardSession.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr qint64 kNsPerMs = 1'000'000;
// A line has had time to take effect: its bytes at 9600 baud, the sketch's read, the next frame.
constexpr double kTakesEffectMs = 40;

struct SentLine {
    double at_ms;
    int field; // the line's angle field: degrees, or a width of 544 µs and up
};

// The width the servo library gives a line's angle field.
double width_of(int field)
{
    return field >= 544 ? field : 544 + field * (2400 - 544) / 180;
}

// Smooth motion on a stand-in board, its clock simulated: the column's lines, timed.
struct PlannedRun {
    explicit PlannedRun(const ArmSettings& settings)
        : pose(settings), channel(pose, ServoChannel::Policy::RefuseOnStall)
    {
        channel.set_stand_in_board(true);
        motion.set_enabled(true);
        motion.set_limits(settings);
        QObject::connect(&channel, &ServoChannel::went_out, [this](const QByteArray& line) {
            const QList<QByteArray> fields = line.trimmed().split(',');
            if (fields.value(0) == "1")
                lines.push_back({static_cast<double>(clock.now_ns()) / kNsPerMs, fields.value(1).toInt()});
        });
    }

    SimulatedClock clock;
    ArmPose pose;
    ServoChannel channel;
    SmoothMotion motion{channel, 0, clock};
    std::vector<SentLine> lines;
};

} // namespace

class MotionOnTheChipTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VirtualBoardSession::set_module_folder(QStringLiteral(KINETRA_STAGE_DIR "/lib")); }

    // The column limited to 60 °/s and 200 °/s², from 30° to 150° at the command's 100 °/s.
    void a_limited_move_speeds_up_holds_and_slows_down_on_the_pin()
    {
        ArmSettings settings;
        settings.servos[0].max_speed = 60;
        settings.servos[0].acceleration = 200;
        PlannedRun run(settings);
        QVERIFY(run.motion.move(0, 30, 100)); // nothing known: at once
        QVERIFY(run.motion.move(0, 150, 100));
        run.clock.run_until(10'000 * kNsPerMs);
        QVERIFY(!run.motion.moving());
        QVERIFY(run.lines.size() > 10);
        QCOMPARE(run.lines.back().field, 150); // the last line is the target, in whole degrees

        VirtualBoardSession board(VirtualBoardSession::Pace::ChipTime);
        std::vector<std::pair<double, double>> column; // every frame of the column: when, how wide
        QObject::connect(&board, &VirtualBoardSession::frame, [&](int servo, double microseconds, double at_ms) {
            if (servo == 0)
                column.emplace_back(at_ms - VirtualBoardSession::kRestartMs, microseconds);
        });
        QString error;
        QVERIFY2(board.start(error), qPrintable(error));
        for (const SentLine& line : run.lines)
            board.feed(QByteArray("1,") + QByteArray::number(line.field) + ",100\n",
                       VirtualBoardSession::kRestartMs + line.at_ms);
        const double end_ms = run.lines.back().at_ms + 200;
        QVERIFY(board.run_until(VirtualBoardSession::kRestartMs + end_ms));

        // Every frame once the first line took effect is the width of a line sent no later than
        // it: the latest one that has had its time, or one on its way since.
        std::size_t checked = 0;
        for (const auto& frame : column) {
            const double at_ms = frame.first;
            const double microseconds = frame.second;
            if (at_ms < kTakesEffectMs)
                continue;
            const auto settled = std::find_if(run.lines.rbegin(), run.lines.rend(), [&](const SentLine& line) {
                return line.at_ms <= at_ms - kTakesEffectMs;
            });
            QVERIFY(settled != run.lines.rend());
            bool planned = false;
            for (auto line = settled.base() - 1; line != run.lines.end() && line->at_ms <= at_ms; ++line)
                planned = planned || std::abs(width_of(line->field) - microseconds) <= 2;
            QVERIFY2(planned, qPrintable(QStringLiteral("%1 µs at %2 ms").arg(microseconds).arg(at_ms)));
            ++checked;
        }
        QVERIFY(checked > 50);
        QVERIFY(std::abs(column.back().second - width_of(150)) <= 2);

        // The widths a tick apart grow by more and more, hold, then by less and less.
        std::vector<double> steps;
        for (std::size_t i = 1; i < run.lines.size(); ++i)
            steps.push_back(width_of(run.lines[i].field) - width_of(run.lines[i - 1].field));
        const double cruise = 60 * 0.05 * (2400 - 544) / 180.0; // 60 °/s in one tick, in µs
        const auto peak = std::max_element(steps.begin(), steps.end());
        QVERIFY2(std::abs(*peak - cruise) <= 1.5, qPrintable(QString::number(*peak)));
        QVERIFY(steps.front() < cruise / 2 && steps.back() < cruise / 2);
        for (auto step = steps.begin() + 1; step <= peak; ++step)
            QVERIFY2(*step >= *(step - 1) - 1.5, qPrintable(QString::number(*step))); // a width rounds to 1 µs
        for (auto step = peak + 1; step != steps.end(); ++step)
            QVERIFY2(*step <= *(step - 1) + 1.5, qPrintable(QString::number(*step)));
        QVERIFY(std::count_if(steps.begin(), steps.end(), [&](double step) { return std::abs(step - cruise) <= 1.5; }) >
                5);
    }

    // Two servos of one command, 10° and 90° apart: with synchronized arrival they end on the
    // same tick; without it the short one ends long before.
    void synchronized_servos_end_in_one_tick_data()
    {
        QTest::addColumn<bool>("synchronized");
        QTest::newRow("synchronized") << true;
        QTest::newRow("each on its own") << false;
    }

    void synchronized_servos_end_in_one_tick()
    {
        QFETCH(bool, synchronized);
        PlannedRun run(ArmSettings{});
        std::vector<std::pair<int, double>> last_line_ms(2, {0, 0});
        QObject::connect(&run.channel, &ServoChannel::went_out, [&](const QByteArray& line) {
            const int servo = line.left(1).toInt();
            if (servo == 1 || servo == 2)
                last_line_ms[static_cast<std::size_t>(servo - 1)] = {servo, run.clock.now_ns() / kNsPerMs};
        });
        QVERIFY(run.motion.move(0, 90, 50) && run.motion.move(1, 90, 50)); // at once: nothing known yet
        SmoothMotion::Way way;
        if (synchronized)
            way.group = 1;
        QVERIFY(run.motion.move(0, 100, 50, way) && run.motion.move(1, 0, 50, way));
        run.clock.run_until(10'000 * kNsPerMs);
        const double apart = std::abs(last_line_ms[0].second - last_line_ms[1].second);
        if (synchronized)
            QCOMPARE(apart, 0.0);
        else
            QVERIFY2(apart >= 1500, qPrintable(QString::number(apart))); // 90° at 50 °/s against 10°
    }
};

QTEST_GUILESS_MAIN(MotionOnTheChipTest)
#include "tst_motion_on_the_chip.moc"
