/*
 * Plans each servo's motion as a series of lines: set_target() and set_speed() begin or change a
 * motion, and each tick() works out the position reached and returns a line when it differs from
 * what was last sent. The planner does not record the lines it returns; the caller must report
 * them through note_sent(), since motions from rest start there and ticks compare against it.
 * Without a known numeric position or a positive speed nothing is planned, and the line carries
 * the target at once.
 */
#include "logic/motion/MotionPlanner.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

constexpr double kTickSeconds = MotionPlanner::kTickMs / 1000.0;

// An angle on the way keeps the target's kind: whole numbers stay whole in the line.
ServoValue angle_value(double angle)
{
    // The bound keeps the cast within long long; 90.0 becomes 90, while 90.5 stays a fraction.
    if (angle == std::floor(angle) && std::abs(angle) < 1e15)
        return static_cast<long long>(angle);
    return angle;
}

} // namespace

MotionPlanner::Servo& MotionPlanner::at(int servo)
{
    return const_cast<Servo&>(std::as_const(*this).at(servo));
}

const MotionPlanner::Servo& MotionPlanner::at(int servo) const
{
    if (servo < 0 || servo >= kServos)
        throw std::out_of_range("servo index out of range");
    return servos_[static_cast<std::size_t>(servo)];
}

void MotionPlanner::begin(Servo& state, const Motion& motion)
{
    state.motion = motion;
    ++state.begun;
}

void MotionPlanner::note_sent(int servo, const ServoValue& angle, bool known)
{
    Servo& state = at(servo);
    const auto number = number_of(angle);
    // An unknown position leaves `sent` empty, so the next target goes out directly instead of
    // being planned from a guess.
    state.sent = known ? number : std::nullopt;
    state.sent_value = angle;
}

void MotionPlanner::forget_positions()
{
    for (Servo& servo : servos_) {
        servo.sent.reset();
        servo.sent_value = ServoValue();
        servo.motion.reset();
    }
}

double MotionPlanner::reached(const Motion& motion)
{
    const double distance = std::abs(motion.to - motion.from);
    // Travel comes from the tick count, not from adding steps, so rounding down never piles up: at
    // 0.6 a tick, four ticks give 0, 1, 1 and 2. The minimum stops it at the target, even a
    // fractional one.
    const double travelled =
        std::min(distance, std::floor(motion.speed * kTickSeconds * static_cast<double>(motion.ticks)));
    return motion.from + (motion.to >= motion.from ? travelled : -travelled);
}

std::optional<MotionPlanner::Line> MotionPlanner::set_target(int servo, const ServoValue& angle,
                                                             const ServoValue& speed)
{
    Servo& state = at(servo);
    const auto to = number_of(angle);
    const auto velocity = number_of(speed);
    if (!state.sent || !to || !velocity || *velocity <= 0) {
        state.motion.reset();
        return Line{servo, angle, speed};
    }
    const double position = state.motion ? reached(*state.motion) : *state.sent;
    if (state.motion && *velocity == state.motion->speed) {
        // Still going the same way from where it stands (a slider dragged on): the motion
        // goes on at its pace instead of starting its count again, so a drag that never
        // pauses still moves a slow servo.
        Motion& motion = *state.motion;
        // Moving from 10 to 50 and now at 30, a new target of 40 keeps the count, but 20 lies
        // behind and begins a new motion from 30.
        const bool same_way = (motion.to > motion.from) == (*to > position) && *to != position;
        if (same_way) {
            motion.to = *to;
            motion.target = angle;
            return std::nullopt;
        }
    }
    // When the number matches but the value differs, a motion of no length still begins, so the
    // next tick sends the target as given.
    if (position == *to && state.sent_value == angle)
        state.motion.reset();
    else
        begin(state, Motion{position, *to, *velocity, angle, speed, 0});
    return std::nullopt;
}

MotionPlanner::Line MotionPlanner::set_speed(int servo, const ServoValue& angle, const ServoValue& speed)
{
    Servo& state = at(servo);
    const auto velocity = number_of(speed);
    const auto to = number_of(angle);
    // A motion under way already has its destination, so `angle` needs to be a number only when
    // the servo is at rest.
    if (!velocity || *velocity <= 0 || (!state.motion && (!state.sent || !to))) {
        state.motion.reset();
        return Line{servo, angle, speed};
    }
    if (state.motion) {
        const Motion& motion = *state.motion;
        const double position = reached(motion);
        // The count restarts from the present position; applying the new speed to ticks already
        // past would make the servo jump.
        begin(state, Motion{position, motion.to, *velocity, motion.target, speed, 0});
        return Line{servo, angle_value(position), speed};
    }
    if (*state.sent == *to)
        return Line{servo, angle, speed};
    // At rest away from its target (a pose was played, or a motion stopped on its way):
    // the speed slider's line must not carry the servo there at once.
    begin(state, Motion{*state.sent, *to, *velocity, angle, speed, 0});
    return Line{servo, state.sent_value, speed};
}

std::optional<MotionPlanner::Line> MotionPlanner::tick(int servo)
{
    Servo& state = at(servo);
    if (!state.motion)
        return std::nullopt;
    Motion& motion = *state.motion;
    ++motion.ticks;
    const double position = reached(motion);
    const bool arrived = position == motion.to;
    // On arrival the target goes out exactly as it was given. Both values are copied here because
    // the reset below ends the motion they are read from.
    const ServoValue angle = arrived ? motion.target : angle_value(position);
    const ServoValue speed = motion.speed_value;
    if (arrived)
        state.motion.reset();
    // A slow motion stays at one position for several ticks, and those repeats would only load the
    // serial line.
    if (state.sent && *state.sent == position && state.sent_value == angle)
        return std::nullopt;
    return Line{servo, angle, speed};
}

std::vector<MotionPlanner::Line> MotionPlanner::tick()
{
    std::vector<Line> lines;
    for (int servo = 0; servo < kServos; ++servo)
        if (auto line = tick(servo))
            lines.push_back(std::move(*line));
    return lines;
}

bool MotionPlanner::moving() const
{
    for (const Servo& servo : servos_)
        if (servo.motion)
            return true;
    return false;
}

bool MotionPlanner::moving(int servo) const
{
    // A servo out of range counts as not moving here, whereas the calls that go through at()
    // throw.
    return servo >= 0 && servo < kServos && servos_[static_cast<std::size_t>(servo)].motion.has_value();
}

unsigned long MotionPlanner::motions_begun(int servo) const
{
    return at(servo).begun;
}

std::optional<MotionPlanner::Line> MotionPlanner::destination(int servo) const
{
    const Servo& state = at(servo);
    if (!state.motion)
        return std::nullopt;
    return Line{servo, state.motion->target, state.motion->speed_value};
}

void MotionPlanner::stop()
{
    // What was last sent stays known, so a later target is still planned from there, unlike after
    // forget_positions().
    for (Servo& servo : servos_)
        servo.motion.reset();
}

void MotionPlanner::stop(int servo)
{
    at(servo).motion.reset();
}
