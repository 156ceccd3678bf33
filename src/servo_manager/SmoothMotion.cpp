#include "servo_manager/SmoothMotion.h"

#include "servo_manager/SerialLink.h"
#include "utils/Guard.h"

SmoothMotion::SmoothMotion(const SerialLink& link, int settle_ms, Sender send, QObject* parent)
    : QObject(parent), link_(link), settle_ms_(settle_ms), send_(std::move(send))
{
    for (int servo = 0; servo < MotionPlanner::kServos; ++servo) {
        QTimer& timer = clock(servo);
        // Four servos at ten bytes a line every 50 ms is 800 B/s, which 9600 baud (about
        // 960 B/s) still carries; a shorter tick would queue lines behind each other.
        timer.setInterval(MotionPlanner::kTickMs);
        timer.setTimerType(Qt::PreciseTimer);
        connect(&timer, &QTimer::timeout, this, [this, servo] { guarded([&] { tick(servo); }); });
    }
}

QTimer& SmoothMotion::clock(int servo)
{
    return ticks_.at(static_cast<std::size_t>(servo));
}

void SmoothMotion::set_enabled(bool enabled)
{
    enabled_ = enabled;
    if (!enabled)
        stop();
}

bool SmoothMotion::start_known_now() const
{
    return link_.is_open() && link_.ms_since_open() >= settle_ms_;
}

void SmoothMotion::forget_if_reopened()
{
    if (link_.connection_id() == connection_)
        return;
    stop();
    planner_.forget_positions();
    connection_ = link_.connection_id();
}

bool SmoothMotion::send(const MotionPlanner::Line& line)
{
    if (!send_(line.servo + 1, line.angle, line.speed))
        return false;
    planner_.note_sent(line.servo, line.angle, start_known_now());
    return true;
}

bool SmoothMotion::move(int servo, const ServoValue& angle, const ServoValue& speed)
{
    forget_if_reopened();
    if (!enabled_)
        return send({servo, angle, speed});
    const bool was_moving = planner_.moving(servo);
    if (const auto at_once = planner_.set_target(servo, angle, speed)) {
        clock(servo).stop();
        if (send(*at_once))
            return true;
        end_motion();
        return false;
    }
    if (!planner_.moving(servo))
        arrived(servo);
    else if (!was_moving)
        clock(servo).start(); // the first tick a whole tick after the target was set
    return true;
}

bool SmoothMotion::change_speed(int servo, const ServoValue& angle, const ServoValue& speed)
{
    forget_if_reopened();
    if (!enabled_)
        return send({servo, angle, speed});
    const MotionPlanner::Line line = planner_.set_speed(servo, angle, speed);
    if (planner_.moving(servo))
        clock(servo).start(); // the rest of the motion is counted from now
    if (send(line))
        return true;
    end_motion();
    return false;
}

void SmoothMotion::tick(int servo)
{
    const auto line = planner_.tick(servo);
    if (line && !send(*line)) {
        // One report for a failed motion, not one a tick: the sender has shown it.
        end_motion();
        return;
    }
    if (!planner_.moving(servo))
        arrived(servo);
}

void SmoothMotion::arrived(int servo)
{
    clock(servo).stop();
    if (!moving())
        emit finished();
}

void SmoothMotion::end_motion()
{
    const bool was_moving = moving();
    stop();
    if (was_moving)
        emit finished();
}

void SmoothMotion::stop()
{
    planner_.stop();
    for (QTimer& timer : ticks_)
        timer.stop();
}
