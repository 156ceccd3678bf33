#include "logic/motion/SmoothMotion.h"

#include "logic/base/Guard.h"

#include <utility>
#include <vector>

SmoothMotion::SmoothMotion(ServoChannel& channel, int settle_ms, QObject* parent)
    : QObject(parent), channel_(channel), settle_ms_(settle_ms)
{
    // Lines went to the board past the motion, held while it took no data: where each servo
    // stands is not what the planner knows.
    connect(&channel_, &ServoChannel::taking_data_again, this, [this] {
        if (channel_.holds_lines())
            forget_positions();
    });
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
    if (enabled || !moving())
        return;
    std::vector<MotionPlanner::Line> targets;
    for (int servo = 0; servo < MotionPlanner::kServos; ++servo)
        if (const auto line = planner_.destination(servo))
            targets.push_back(*line);
    halt();
    for (const MotionPlanner::Line& line : targets)
        if (!send(line))
            break;
    note_rest();
}

bool SmoothMotion::start_known_now() const
{
    if (!channel_.is_open())
        return channel_.stand_in_board();
    return channel_.ms_since_open() >= settle_ms_;
}

bool SmoothMotion::forget_if_reopened()
{
    if (channel_.connection_id() == connection_)
        return false;
    connection_ = channel_.connection_id();
    halt();
    planner_.forget_positions();
    note_rest();
    return true;
}

bool SmoothMotion::send(const MotionPlanner::Line& line)
{
    const ServoChannel::SendResult result = channel_.send(line.servo + 1, line.angle, line.speed);
    if (!result.went()) {
        if (result.outcome == ServoChannel::SendResult::Outcome::Refused)
            emit refused(result);
        return false;
    }
    // A line may name a servo the arm has not (a file's, sent as it stands).
    if (line.servo >= 0 && line.servo < MotionPlanner::kServos)
        planner_.note_sent(line.servo, line.angle, start_known_now());
    return true;
}

bool SmoothMotion::send_at_once(int servo, const ServoValue& angle, const ServoValue& speed)
{
    forget_if_reopened();
    return send({servo, angle, speed});
}

bool SmoothMotion::send_now(const MotionPlanner::Line& line)
{
    if (!send(line)) {
        end_motion();
        return false;
    }
    note_rest();
    return true;
}

bool SmoothMotion::move(int servo, const ServoValue& angle, const ServoValue& speed, bool resend)
{
    forget_if_reopened();
    // Nothing moves on a port that is not open: the line is refused at once, as always
    // (unless the stand-in board takes it).
    if (!enabled_ || !channel_.takes_lines()) {
        // A glide under way would go on over the line.
        planner_.stop(servo);
        clock(servo).stop();
        return send_now({servo, angle, speed});
    }
    return plan(servo, angle, speed, resend);
}

bool SmoothMotion::glide(int servo, double from, const ServoValue& angle, const ServoValue& speed)
{
    forget_if_reopened();
    if (!channel_.takes_lines())
        return send_now({servo, angle, speed});
    planner_.stop(servo);
    planner_.note_sent(servo, from, true);
    return plan(servo, angle, speed, false);
}

bool SmoothMotion::plan(int servo, const ServoValue& angle, const ServoValue& speed, bool resend)
{
    const unsigned long begun = planner_.motions_begun(servo);
    if (const auto at_once = planner_.set_target(servo, angle, speed)) {
        clock(servo).stop();
        return send_now(*at_once);
    }
    if (!planner_.moving(servo)) {
        clock(servo).stop();
        if (resend)
            return send_now({servo, angle, speed});
    } else if (planner_.motions_begun(servo) != begun) {
        clock(servo).start(); // the first tick a whole tick after the target was set
    }
    note_rest();
    return true;
}

bool SmoothMotion::change_speed(int servo, const ServoValue& angle, const ServoValue& speed)
{
    forget_if_reopened();
    if (!enabled_ || !channel_.takes_lines())
        return send_now({servo, angle, speed});
    const MotionPlanner::Line line = planner_.set_speed(servo, angle, speed);
    // A moving servo keeps its clock: restarting it at every step of a dragged speed
    // slider would hold the servo still for as long as the drag lasts.
    if (!planner_.moving(servo))
        clock(servo).stop();
    else if (!clock(servo).isActive())
        clock(servo).start();
    return send_now(line);
}

void SmoothMotion::assume_standing(int servo, const ServoValue& angle)
{
    forget_if_reopened();
    if (!planner_.position_known(servo))
        planner_.note_sent(servo, angle, true);
}

void SmoothMotion::tick(int servo)
{
    // Opened again under a running motion: the board has restarted and its servos stand
    // wherever it put them, so the rest of the motion would start from a guess.
    if (forget_if_reopened())
        return;
    const auto line = planner_.tick(servo);
    if (line && !send(*line)) {
        // One report for a failed motion, not one a tick: the sender has shown it.
        end_motion();
        return;
    }
    if (!planner_.moving(servo))
        clock(servo).stop();
    note_rest();
}

void SmoothMotion::note_rest()
{
    const bool was_moving = std::exchange(was_moving_, moving());
    if (was_moving && !was_moving_)
        emit finished();
}

void SmoothMotion::forget_positions()
{
    halt();
    planner_.forget_positions();
    note_rest();
}

void SmoothMotion::halt()
{
    planner_.stop();
    for (QTimer& timer : ticks_)
        timer.stop();
}

void SmoothMotion::end_motion()
{
    halt();
    emit send_failed();
    note_rest();
}

void SmoothMotion::stop()
{
    halt();
    was_moving_ = false;
}
