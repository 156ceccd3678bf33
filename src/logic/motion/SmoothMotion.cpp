#include "logic/motion/SmoothMotion.h"

#include "logic/arm/BoardRestart.h"
#include "logic/arm/WireAngle.h"
#include "logic/base/Guard.h"

#include <cmath>
#include <utility>

namespace {

std::optional<double> limit_of(const std::optional<int>& limit)
{
    return limit && *limit > 0 ? std::optional<double>(*limit) : std::nullopt;
}

} // namespace

SmoothMotion::SmoothMotion(ServoChannel& channel, int settle_ms, MotionClock& clock, QObject* parent)
    : QObject(parent), channel_(channel), settle_ms_(settle_ms),
      // Four servos at eleven bytes a line every 50 ms is 880 B/s, which 9600 baud (960 B/s)
      // still carries; a shorter tick would queue lines behind each other.
      ticks_(clock.timer(MotionClock::Repeat::Every, [this] { tick(); }))
{
    // Lines went to the board past the motion, held while it took no data: where each servo
    // stands is not what the planner knows.
    connect(&channel_, &ServoChannel::taking_data_again, this, [this] {
        if (channel_.holds_lines())
            forget_positions();
    });
}

TrajectoryPlanner::Easing SmoothMotion::planned(Easing easing)
{
    switch (easing) {
    case Easing::Sine:
        return TrajectoryPlanner::Easing::Sine;
    case Easing::Quad:
        return TrajectoryPlanner::Easing::Quad;
    case Easing::Cubic:
        return TrajectoryPlanner::Easing::Cubic;
    case Easing::Even:
        break;
    }
    return TrajectoryPlanner::Easing::Even;
}

void SmoothMotion::set_limits(const ArmSettings& arm)
{
    for (int servo = 0; servo < TrajectoryPlanner::kServos; ++servo) {
        const ServoSettings& settings = arm.servos.at(static_cast<std::size_t>(servo));
        planner_.set_limits(servo, {limit_of(settings.max_speed), limit_of(settings.acceleration)});
    }
}

void SmoothMotion::set_enabled(bool enabled)
{
    enabled_ = enabled;
    if (enabled || !moving())
        return;
    std::vector<int> moving_servos;
    for (int servo = 0; servo < TrajectoryPlanner::kServos; ++servo)
        if (planner_.moving(servo))
            moving_servos.push_back(servo);
    halt();
    for (const int servo : moving_servos) {
        const Given& target = given_.at(static_cast<std::size_t>(servo));
        if (!send_now(servo, target.angle, target.speed))
            return;
    }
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

bool SmoothMotion::send(int servo, const ServoValue& angle, const ServoValue& speed, ServoChannel::Form form)
{
    const ServoChannel::SendResult result = channel_.send(servo + 1, angle, speed, form);
    if (result.went())
        return true;
    if (result.outcome == ServoChannel::SendResult::Outcome::Refused)
        emit refused(result);
    return false;
}

bool SmoothMotion::send_now(int servo, const ServoValue& angle, const ServoValue& speed)
{
    if (!send(servo, angle, speed, ServoChannel::Form::Target)) {
        end_motion();
        return false;
    }
    // A line may name a servo the arm has not (a file's, sent as it stands).
    if (servo >= 0 && servo < TrajectoryPlanner::kServos)
        planner_.note_sent(servo, number_of(angle).value_or(NAN), start_known_now());
    note_rest();
    return true;
}

bool SmoothMotion::move(int servo, const ServoValue& angle, const ServoValue& speed, const Way& way)
{
    forget_if_reopened();
    // Nothing moves on a port that is not open: the line is refused at once, as always
    // (unless the stand-in board takes it).
    if (!enabled_ || !channel_.takes_lines())
        return send_now(servo, angle, speed);
    return plan(servo, angle, speed, way);
}

bool SmoothMotion::plan(int servo, const ServoValue& angle, const ServoValue& speed, const Way& way)
{
    const auto to = number_of(angle);
    const auto velocity = number_of(speed);
    // Values no motion can follow (a file's) go as they stand.
    if (!to || !velocity || servo < 0 || servo >= TrajectoryPlanner::kServos)
        return send_now(servo, angle, speed);
    given_.at(static_cast<std::size_t>(servo)) = {angle, speed};
    if (planner_.set_target(servo, {*to, *velocity, way.easing, way.group}))
        return send_now(servo, angle, speed);
    if (!planner_.moving(servo)) {
        if (way.resend)
            return send_now(servo, angle, speed);
        note_rest();
        return true;
    }
    // The first step a whole tick after the target was set; a clock already going takes the
    // new target at its next tick.
    if (!ticks_->is_active())
        ticks_->start(TrajectoryPlanner::kTickMs);
    note_rest();
    return true;
}

bool SmoothMotion::change_speed(int servo, const ServoValue& angle, const ServoValue& speed)
{
    forget_if_reopened();
    if (!enabled_ || !channel_.takes_lines())
        return send_now(servo, angle, speed);
    // Restarting a moving servo's motion at every step of a dragged speed slider would hold
    // it still for as long as the drag lasts: it goes on, faster or slower.
    if (planner_.moving(servo))
        return plan(servo, given_.at(static_cast<std::size_t>(servo)).angle, speed, Way{});
    return plan(servo, angle, speed, Way{TrajectoryPlanner::Easing::Even, std::nullopt, true});
}

bool SmoothMotion::send_at_once(int servo, const ServoValue& angle, const ServoValue& speed)
{
    forget_if_reopened();
    return send_now(servo, angle, speed);
}

bool SmoothMotion::glide(int servo, double from, const ServoValue& angle, const ServoValue& speed)
{
    forget_if_reopened();
    if (!channel_.takes_lines() || servo < 0 || servo >= TrajectoryPlanner::kServos)
        return send_now(servo, angle, speed);
    planner_.note_sent(servo, from, true);
    return plan(servo, angle, speed, Way{});
}

void SmoothMotion::assume_standing(int servo, const ServoValue& angle)
{
    forget_if_reopened();
    if (const auto at = number_of(angle); at && !planner_.position_known(servo))
        planner_.note_sent(servo, *at, true);
}

void SmoothMotion::assume_restarted(const ArmSettings& arm)
{
    for (std::size_t servo = 0; servo < arm.servos.size(); ++servo)
        assume_standing(static_cast<int>(servo),
                        user_angle_at_wire(arm.servos.at(servo), board_restart::kRestartWireDegrees));
}

void SmoothMotion::tick()
{
    // Opened again under a running motion: the board has restarted and its servos stand
    // wherever it put them, so the rest of the motion would start from a guess.
    if (forget_if_reopened())
        return;
    for (const TrajectoryPlanner::Step& step : planner_.tick()) {
        const Given& target = given_.at(static_cast<std::size_t>(step.servo));
        // The last line of a motion is its target as it was given: a stopped arm holds the
        // same line as ever, a whole-degree pose a whole-degree line.
        const bool sent = step.arrived ? send(step.servo, target.angle, target.speed, ServoChannel::Form::Target)
                                       : send(step.servo, step.angle, target.speed, ServoChannel::Form::Step);
        if (!sent) {
            // One report for a failed motion, not one a tick: the channel has said it.
            end_motion();
            return;
        }
    }
    if (!planner_.moving())
        ticks_->stop();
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
    ticks_->stop();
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
