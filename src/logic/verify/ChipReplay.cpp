/*
 * Replays collected lines on the virtual board and holds each reported pulse width against the
 * lines that could have caused it. add() keeps each line twice, as a planned width for its servo
 * and as raw bytes to feed; run() feeds the bytes slice by slice while the board's frame signal
 * passes each measurement to agrees(). That method moves a per-servo index forward and never back,
 * so lines must be added in time order, and a new replay needs a fresh object.
 */
#include "logic/verify/ChipReplay.h"

#include "logic/virtual/VirtualBoardSession.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kNsPerMs = 1e6;
constexpr double kShortestUs = 544;
constexpr double kLongestUs = 2400;
constexpr double kHighestDegrees = 180;
// The chip runs in slices of its time, so a cancel or the progress comes between them.
constexpr double kSliceMs = 500;
// After the last line, for its last frames to show it.
constexpr double kLastFramesMs = 100;

double ms_of(qint64 ns)
{
    return static_cast<double>(ns) / kNsPerMs;
}

} // namespace

double ChipReplay::planned_width(const QByteArray& line)
{
    // A line with no second field, or one that isn't a number, reads as 0 and so plans the
    // shortest width.
    const double field = line.split(',').value(1).trimmed().toDouble();
    if (field >= kShortestUs)
        return std::min(field, kLongestUs);
    // 90 gives 544 + 90 * 1856 / 180 = 1472 µs; anything from 180 up to just below 544 is held to
    // 180 degrees, so 2400 µs.
    return kShortestUs + std::clamp(field, 0.0, kHighestDegrees) * (kLongestUs - kShortestUs) / kHighestDegrees;
}

void ChipReplay::add(const PlaybackRehearsal::Line& line)
{
    // A line for a servo outside the array has no plan to be held to, but its bytes are still fed
    // to the board.
    if (line.servo >= 0 && line.servo < static_cast<int>(servos_.size()))
        servos_.at(static_cast<std::size_t>(line.servo))
            .lines.push_back({ms_of(line.sent_ns), ms_of(line.on_wire_ns), planned_width(line.bytes)});
    fed_.push_back({ms_of(line.sent_ns), line.bytes});
}

bool ChipReplay::agrees(ServoPlan& plan, double at_ms, double width_us, double& planned_us) const
{
    auto& lines = plan.lines;
    const double settled_by = at_ms - kTakesEffectMs;
    // Stops at the newest line that has had its time; older ones no longer excuse a width.
    while (plan.settled + 1 < lines.size() && lines[plan.settled + 1].on_wire_ms <= settled_by)
        ++plan.settled;
    if (!plan.any_settled) {
        if (lines.empty() || lines.front().on_wire_ms > settled_by)
            return true;
        plan.any_settled = true;
    }
    // Told as the plan's width the latest line sent, the one the servo should be going to.
    bool agreed = false;
    // With lines on the wire at 100 and 120 ms, a frame at 150 may match either, but one at 165
    // only the second.
    for (std::size_t i = plan.settled; i < lines.size() && lines[i].sent_ms <= at_ms; ++i) {
        planned_us = lines[i].width_us;
        agreed = agreed || std::abs(lines[i].width_us - width_us) <= kToleranceUs;
    }
    return agreed;
}

ChipReplay::Outcome ChipReplay::run(qint64 run_ns, const std::function<bool(double done)>& progress)
{
    Outcome outcome;
    QString error;
    if (!VirtualBoardSession::load(error)) {
        outcome.failure = tr("Виртуальная плата недоступна: %1").arg(error);
        return outcome;
    }
    VirtualBoardSession board(VirtualBoardSession::Pace::ChipTime);
    // The handlers write to locals by reference, so outcome is declared before the board and
    // outlives it.
    QObject::connect(&board, &VirtualBoardSession::frame, [&](int servo, double microseconds, double at_ms) {
        if (outcome.mismatch || servo < 0 || servo >= static_cast<int>(servos_.size()))
            return;
        // The board's clock includes its restart, which the plan's times don't; feeding and
        // running add the same offset back.
        const double run_ms = at_ms - VirtualBoardSession::kRestartMs;
        double planned_us = 0;
        if (!agrees(servos_.at(static_cast<std::size_t>(servo)), run_ms, microseconds, planned_us))
            outcome.mismatch =
                Mismatch{static_cast<qint64>(std::llround(run_ms * kNsPerMs)), servo, planned_us, microseconds};
    });
    QObject::connect(&board, &VirtualBoardSession::stopped, [&](const QString& state) {
        outcome.failure = tr("Виртуальная плата остановилась: %1").arg(state);
    });
    if (!board.start(error)) {
        outcome.failure = tr("Не удалось запустить виртуальную плату: %1").arg(error);
        return outcome;
    }
    double end_ms = ms_of(run_ns);
    // A last line sent at 1000 ms keeps the chip running to at least 1140, even when run_ns ends
    // sooner.
    if (!fed_.empty())
        end_ms = std::max(end_ms, fed_.back().at_ms + kTakesEffectMs + kLastFramesMs);
    std::size_t next = 0;
    for (double until = 0; until < end_ms && !outcome.mismatch && outcome.failure.isEmpty();) {
        until = std::min(until + kSliceMs, end_ms);
        // Lines due within a slice must be queued before the chip runs through it; next carries on
        // across slices, so each is fed once.
        for (; next < fed_.size() && fed_[next].at_ms <= until; ++next)
            board.feed(fed_[next].bytes, VirtualBoardSession::kRestartMs + fed_[next].at_ms);
        if (!board.run_until(VirtualBoardSession::kRestartMs + until))
            break;
        if (progress && !progress(until / end_ms)) {
            outcome.cancelled = true;
            break;
        }
    }
    return outcome;
}
