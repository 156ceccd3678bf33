/*
 * Turns byte counts into time on the wire and sets that against the time passed since start().
 * Callers pass running totals, so only the growth since start() counts.
 */
#include "logic/motion/LinePace.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

constexpr qint64 kNsPerMs = 1'000'000;
constexpr qint64 kNsPerSecond = 1'000'000'000;

int whole_ms_up(qint64 ns)
{
    return static_cast<int>((std::max<qint64>(ns, 0) + kNsPerMs - 1) / kNsPerMs);
}

} // namespace

qint64 LinePace::wire_ns(qint64 bytes)
{
    // Multiplying first keeps the precision: one byte gives 1,041,666 ns, which wire_ms() rounds
    // up to 2.
    return bytes * kBitsPerByte * kNsPerSecond / kBaud;
}

int LinePace::wire_ms(qint64 bytes)
{
    return whole_ms_up(wire_ns(bytes));
}

void LinePace::start(qint64 sent)
{
    sent_at_start_ = sent;
    started_ns_ = clock_->now_ns();
}

int LinePace::wire_ms_since_start(qint64 sent) const
{
    return wire_ms(sent - sent_at_start_);
}

int LinePace::ms_left(qint64 sent) const
{
    // Before the first start() there is nothing to wait for.
    if (started_ns_ < 0)
        return 0;
    return whole_ms_up(wire_ns(sent - sent_at_start_) - (clock_->now_ns() - started_ns_));
}

QString outpaced_warning(int wire_ms)
{
    return QCoreApplication::translate("line_pace", "Задержка была короче времени передачи команды (%1 мс): "
                                                    "команды шли с этой скоростью")
        .arg(wire_ms);
}
