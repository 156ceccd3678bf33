/*
 * Keeps one pending line per servo behind a single-shot timer; when it fires, take() empties the
 * slots and their lines go out with ended(). begin() and drop() use take() to discard leftovers.
 */
#include "logic/link/RestartHold.h"

#include "logic/base/Guard.h"

#include <stdexcept>

RestartHold::RestartHold(QObject* parent) : QObject(parent)
{
    clock_.setSingleShot(true);
    connect(&clock_, &QTimer::timeout, this, [this] { guarded([this] { emit ended(take()); }); });
}

void RestartHold::begin(int ms)
{
    drop();
    // Without a positive time the clock stays stopped, so waiting() is false at once.
    if (ms > 0)
        clock_.start(ms);
}

void RestartHold::drop()
{
    clock_.stop();
    take();
}

void RestartHold::hold(int servo_num, const QByteArray& line)
{
    if (servo_num < 1 || servo_num > kServos)
        throw std::out_of_range("servo number out of range");
    held_.at(static_cast<std::size_t>(servo_num - 1)) = line;
}

std::vector<QByteArray> RestartHold::take()
{
    std::vector<QByteArray> lines;
    for (std::optional<QByteArray>& line : held_)
        if (line)
            lines.push_back(*std::exchange(line, std::nullopt));
    return lines;
}
