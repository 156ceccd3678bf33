#include "logic/motion/TrajectoryPlanner.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace {

constexpr double kTickSeconds = TrajectoryPlanner::kTickSeconds;
// A motion whose duration is within this of a whole number of ticks ends on that tick: the
// duration of an even motion is a whole number of ticks, give or take its rounding.
constexpr double kTickSlack = 1e-9;
// A distance this small (in degrees) is no distance: a servo that can stop within it of its
// target stops on it rather than going past and back.
constexpr double kDistanceSlack = 1e-9;
// The step in progress over which an eased way's slope is taken.
constexpr double kSlopeStep = 1e-4;

const QEasingCurve& curve_of(TrajectoryPlanner::Easing easing)
{
    static const QEasingCurve linear(QEasingCurve::Linear);
    static const QEasingCurve sine(QEasingCurve::InOutSine);
    static const QEasingCurve quad(QEasingCurve::InOutQuad);
    static const QEasingCurve cubic(QEasingCurve::InOutCubic);
    switch (easing) {
    case TrajectoryPlanner::Easing::Sine:
        return sine;
    case TrajectoryPlanner::Easing::Quad:
        return quad;
    case TrajectoryPlanner::Easing::Cubic:
        return cubic;
    case TrajectoryPlanner::Easing::Even:
        break;
    }
    return linear;
}

// The steepest slope of each in-out curve over progress 0 to 1, as a multiple of the even
// speed: the sine's is pi/2, the quadratic's 2, the cubic's 3.
double peak_speed_of(TrajectoryPlanner::Easing easing)
{
    switch (easing) {
    case TrajectoryPlanner::Easing::Sine:
        return std::numbers::pi / 2;
    case TrajectoryPlanner::Easing::Quad:
        return 2;
    case TrajectoryPlanner::Easing::Cubic:
        return 3;
    case TrajectoryPlanner::Easing::Even:
        break;
    }
    return 1;
}

// The largest bend of each curve, as a multiple of distance over duration squared: the
// sine's is pi^2/2 (at both ends), the quadratic's 4 (all the way), the cubic's 12 (in the
// middle, where it turns from speeding up to slowing down).
double peak_acceleration_of(TrajectoryPlanner::Easing easing)
{
    switch (easing) {
    case TrajectoryPlanner::Easing::Sine:
        return std::numbers::pi * std::numbers::pi / 2;
    case TrajectoryPlanner::Easing::Quad:
        return 4;
    case TrajectoryPlanner::Easing::Cubic:
        return 12;
    case TrajectoryPlanner::Easing::Even:
        break;
    }
    return 0;
}

double slope_of(TrajectoryPlanner::Easing easing, double progress)
{
    const QEasingCurve& curve = curve_of(easing);
    const double low = std::max(0.0, progress - kSlopeStep);
    const double high = std::min(1.0, progress + kSlopeStep);
    return (curve.valueForProgress(high) - curve.valueForProgress(low)) / (high - low);
}

std::optional<double> positive(std::optional<double> value)
{
    if (value && std::isfinite(*value) && *value > 0)
        return value;
    return std::nullopt;
}

long arrival_of(double duration)
{
    return std::max(1L, static_cast<long>(std::ceil(duration / kTickSeconds - kTickSlack)));
}

} // namespace

TrajectoryPlanner::Servo& TrajectoryPlanner::at(int servo)
{
    return const_cast<Servo&>(std::as_const(*this).at(servo));
}

const TrajectoryPlanner::Servo& TrajectoryPlanner::at(int servo) const
{
    if (servo < 0 || servo >= kServos)
        throw std::out_of_range("servo index out of range");
    return servos_[static_cast<std::size_t>(servo)];
}

void TrajectoryPlanner::set_limits(int servo, const Limits& limits)
{
    at(servo).limits = Limits{positive(limits.max_speed), positive(limits.acceleration)};
}

const TrajectoryPlanner::Limits& TrajectoryPlanner::limits(int servo) const
{
    return at(servo).limits;
}

void TrajectoryPlanner::note_sent(int servo, double angle, bool known)
{
    Servo& state = at(servo);
    state.position = known && std::isfinite(angle) ? std::optional<double>(angle) : std::nullopt;
    state.velocity = 0;
    state.motion.reset();
    state.pending.reset();
}

void TrajectoryPlanner::forget_positions()
{
    for (Servo& servo : servos_) {
        servo.position.reset();
        servo.velocity = 0;
        servo.motion.reset();
        servo.pending.reset();
    }
}

bool TrajectoryPlanner::position_known(int servo) const
{
    return at(servo).position.has_value();
}

std::optional<double> TrajectoryPlanner::position(int servo) const
{
    return at(servo).position;
}

double TrajectoryPlanner::velocity(int servo) const
{
    return at(servo).velocity;
}

std::optional<TrajectoryPlanner::Step> TrajectoryPlanner::set_target(int servo, const Target& target)
{
    Servo& state = at(servo);
    if (!state.position || !std::isfinite(target.angle) || !std::isfinite(target.speed) || target.speed <= 0) {
        state.motion.reset();
        state.pending.reset();
        state.velocity = 0;
        return Step{servo, target.angle, true};
    }
    if (!state.motion && *state.position == target.angle) {
        // Already there and at rest: nothing to plan, as a pose that changes nothing.
        state.pending.reset();
        return std::nullopt;
    }
    state.pending = target;
    return std::nullopt;
}

// The tick on which the whole-degree rule ended a motion of `distance` at `speed`: the first
// k at which floor(speed * 0.05 * k) reaches the distance, worked out with the very same
// product so that it never differs by a rounding.
long TrajectoryPlanner::ticks_of_even_motion(double distance, double speed)
{
    if (distance <= 0)
        return 0;
    const double per_tick = speed * kTickSeconds;
    const double guess = std::ceil(std::ceil(distance) / per_tick);
    long ticks = guess < 1 ? 1 : static_cast<long>(guess);
    while (ticks > 1 && std::floor(per_tick * static_cast<double>(ticks - 1)) >= distance)
        --ticks;
    while (std::floor(per_tick * static_cast<double>(ticks)) < distance)
        ++ticks;
    return ticks;
}

void TrajectoryPlanner::add_piece(Motion& motion, double duration, double acceleration)
{
    if (duration <= 0)
        return;
    motion.pieces[static_cast<std::size_t>(motion.piece_count++)] = Piece{duration, acceleration};
    motion.duration += duration;
}

// The way of a servo that may speed up and slow down at `acceleration`, from `velocity`, to
// the target at no more than `cruise`: in the shortest time, or in exactly `duration`.
// Going away from the target, or too fast to stop before it, the servo first comes to rest,
// and then goes (back) to the target from there.
void TrajectoryPlanner::plan_pieces(Motion& motion, double velocity, double acceleration, double cruise,
                                    std::optional<double> duration)
{
    motion.start_velocity = velocity;
    double position = motion.from;
    double distance = motion.to - position;
    double way = distance > 0 ? 1 : (distance < 0 ? -1 : (velocity > 0 ? 1 : -1));
    double speed = way * velocity; // towards the target
    if (speed < 0 || speed * speed / (2 * acceleration) > std::abs(distance) + kDistanceSlack) {
        const double braking = std::abs(velocity) / acceleration;
        add_piece(motion, braking, velocity > 0 ? -acceleration : acceleration);
        position += velocity * braking / 2;
        distance = motion.to - position;
        way = distance >= 0 ? 1 : -1;
        speed = 0;
    }
    const double length = std::max(std::abs(distance), speed * speed / (2 * acceleration));
    const double stopping = speed * speed / (2 * acceleration);
    double peak = 0;
    double cruising = 0;
    if (!duration) {
        if (speed > cruise) {
            peak = cruise;
            cruising = (length - stopping) / cruise;
        } else if ((2 * cruise * cruise - speed * speed) / (2 * acceleration) <= length) {
            peak = cruise;
            cruising = (length - (2 * cruise * cruise - speed * speed) / (2 * acceleration)) / cruise;
        } else {
            peak = std::sqrt(acceleration * length + speed * speed / 2); // a triangle
        }
    } else {
        // The peak speed that covers the length in exactly the time left: speeding up (or
        // slowing down) to it, holding it, and slowing down to stop.
        const double left = *duration - motion.duration;
        const double holding_on =
            speed > 0 ? (length - stopping) / speed + speed / acceleration : std::numeric_limits<double>::infinity();
        if (left <= holding_on) {
            const double sum = acceleration * left + speed;
            const double root = std::sqrt(std::max(0.0, sum * sum - 4 * (speed * speed / 2 + acceleration * length)));
            peak = (sum - root) / 2;
        } else {
            peak = (length - stopping) / (left - speed / acceleration);
        }
        cruising = std::max(0.0, left - std::abs(peak - speed) / acceleration - peak / acceleration);
    }
    add_piece(motion, std::abs(peak - speed) / acceleration, peak >= speed ? way * acceleration : -way * acceleration);
    add_piece(motion, cruising, 0);
    add_piece(motion, peak / acceleration, -way * acceleration);
}

// An eased way from where the servo stands: a servo that may only speed up and slow down at
// its acceleration first comes to rest, as the curve starts from rest.
void TrajectoryPlanner::plan_eased(Motion& motion, const Servo& state, const Target& target,
                                   std::optional<double> duration)
{
    const auto acceleration = state.limits.acceleration;
    double position = motion.from;
    if (acceleration && state.velocity != 0) {
        const double braking = std::abs(state.velocity) / *acceleration;
        motion.start_velocity = state.velocity;
        add_piece(motion, braking, state.velocity > 0 ? -*acceleration : *acceleration);
        position += state.velocity * braking / 2;
    }
    motion.easing = target.easing;
    motion.eased_from = position;
    const double distance = std::abs(motion.to - position);
    if (distance <= 0)
        return;
    double eased = 0;
    if (duration) {
        eased = *duration - motion.duration;
    } else {
        eased = static_cast<double>(ticks_of_even_motion(distance, target.speed)) * kTickSeconds;
        if (const auto max_speed = state.limits.max_speed)
            eased = std::max(eased, distance * peak_speed_of(target.easing) / *max_speed);
        if (acceleration)
            eased = std::max(eased, std::sqrt(distance * peak_acceleration_of(target.easing) / *acceleration));
    }
    motion.eased_duration = eased;
    motion.duration += eased;
}

TrajectoryPlanner::Motion TrajectoryPlanner::plan(const Servo& state, const Target& target,
                                                  std::optional<double> duration)
{
    Motion motion;
    motion.from = *state.position;
    motion.to = target.angle;
    const Limits& limits = state.limits;
    const double cruise = limits.max_speed ? std::min(target.speed, *limits.max_speed) : target.speed;
    if (target.easing != Easing::Even) {
        plan_eased(motion, state, target, duration);
    } else if (limits.acceleration) {
        plan_pieces(motion, state.velocity, *limits.acceleration, cruise, duration);
    } else if (duration) {
        // Nothing holds its speed back: it goes evenly over the time it is given.
        motion.start_velocity = (motion.to - motion.from) / *duration;
        add_piece(motion, *duration, 0);
    } else {
        motion.ticked = true;
        motion.speed = cruise;
        motion.arrival = ticks_of_even_motion(std::abs(motion.to - motion.from), cruise);
        motion.duration = static_cast<double>(motion.arrival) * kTickSeconds;
        return motion;
    }
    motion.arrival = arrival_of(motion.duration);
    return motion;
}

std::pair<double, double> TrajectoryPlanner::curve_at(const Motion& motion, double time)
{
    double left = std::clamp(time, 0.0, motion.duration);
    double position = motion.from;
    double velocity = motion.start_velocity;
    for (int i = 0; i < motion.piece_count; ++i) {
        const Piece& piece = motion.pieces[static_cast<std::size_t>(i)];
        if (left < piece.duration)
            return {position + velocity * left + piece.acceleration * left * left / 2,
                    velocity + piece.acceleration * left};
        position += velocity * piece.duration + piece.acceleration * piece.duration * piece.duration / 2;
        velocity += piece.acceleration * piece.duration;
        left -= piece.duration;
    }
    if (motion.eased_duration <= 0)
        return {position, velocity};
    const double progress = std::min(1.0, left / motion.eased_duration);
    const double distance = motion.to - motion.eased_from;
    return {motion.eased_from + distance * curve_of(motion.easing).valueForProgress(progress),
            distance / motion.eased_duration * slope_of(motion.easing, progress)};
}

// Whether a new target lets a motion of the whole-degree kind go on at its pace, as a slider
// dragged on ahead of its servo: the same speed, the same way, on its own.
bool TrajectoryPlanner::goes_on(const Motion& motion, const Servo& state, const Target& target)
{
    if (!motion.ticked || target.group || target.easing != Easing::Even || state.limits.acceleration)
        return false;
    const double cruise = state.limits.max_speed ? std::min(target.speed, *state.limits.max_speed) : target.speed;
    const double position = *state.position;
    return cruise == motion.speed && (motion.to > motion.from) == (target.angle > position) && target.angle != position;
}

void TrajectoryPlanner::start_pending()
{
    if (std::none_of(servos_.begin(), servos_.end(), [](const Servo& servo) { return servo.pending.has_value(); }))
        return;
    std::array<std::optional<Motion>, kServos> plans;
    std::map<int, double> group_durations;
    for (int servo = 0; servo < kServos; ++servo) {
        Servo& state = servos_[static_cast<std::size_t>(servo)];
        if (!state.pending)
            continue;
        const Target& target = *state.pending;
        if (state.motion && goes_on(*state.motion, state, target)) {
            Motion& motion = *state.motion;
            motion.to = target.angle;
            motion.arrival =
                std::max(motion.ticks + 1, ticks_of_even_motion(std::abs(motion.to - motion.from), motion.speed));
            state.pending.reset();
            continue;
        }
        const bool at_rest_there =
            *state.position == target.angle && (state.velocity == 0 || !state.limits.acceleration);
        if (at_rest_there) {
            state.motion.reset();
            state.velocity = 0;
            state.pending.reset();
            continue;
        }
        plans[static_cast<std::size_t>(servo)] = plan(state, target, std::nullopt);
        if (target.group) {
            double& longest = group_durations[*target.group];
            longest = std::max(longest, plans[static_cast<std::size_t>(servo)]->duration);
        }
    }
    for (int servo = 0; servo < kServos; ++servo) {
        Servo& state = servos_[static_cast<std::size_t>(servo)];
        auto& planned = plans[static_cast<std::size_t>(servo)];
        if (!state.pending)
            continue;
        if (planned && state.pending->group) {
            const double longest = group_durations[*state.pending->group];
            // The longest keeps its own way; the others are given its time.
            if (planned->duration < longest)
                planned = plan(state, *state.pending, longest);
            planned->arrival = arrival_of(longest);
        }
        state.motion = planned;
        state.pending.reset();
    }
}

std::vector<TrajectoryPlanner::Step> TrajectoryPlanner::tick()
{
    start_pending();
    std::vector<Step> steps;
    for (int servo = 0; servo < kServos; ++servo) {
        Servo& state = servos_[static_cast<std::size_t>(servo)];
        if (!state.motion)
            continue;
        Motion& motion = *state.motion;
        ++motion.ticks;
        if (motion.ticks >= motion.arrival) {
            state.position = motion.to;
            state.velocity = 0;
            state.motion.reset();
            steps.push_back(Step{servo, *state.position, true});
            continue;
        }
        double position = 0;
        double velocity = 0;
        if (motion.ticked) {
            const double distance = std::abs(motion.to - motion.from);
            const double travelled =
                std::min(distance, motion.speed * kTickSeconds * static_cast<double>(motion.ticks));
            const double way = motion.to >= motion.from ? 1 : -1;
            position = motion.from + way * travelled;
            velocity = travelled < distance ? way * motion.speed : 0;
        } else {
            std::tie(position, velocity) = curve_at(motion, static_cast<double>(motion.ticks) * kTickSeconds);
        }
        state.velocity = velocity;
        if (position != *state.position) {
            state.position = position;
            steps.push_back(Step{servo, position, false});
        }
    }
    return steps;
}

bool TrajectoryPlanner::moving() const
{
    for (int servo = 0; servo < kServos; ++servo)
        if (moving(servo))
            return true;
    return false;
}

bool TrajectoryPlanner::moving(int servo) const
{
    if (servo < 0 || servo >= kServos)
        return false;
    const Servo& state = servos_[static_cast<std::size_t>(servo)];
    return state.motion.has_value() || state.pending.has_value();
}

std::optional<double> TrajectoryPlanner::destination(int servo) const
{
    const Servo& state = at(servo);
    if (state.pending)
        return state.pending->angle;
    if (state.motion)
        return state.motion->to;
    return std::nullopt;
}

void TrajectoryPlanner::stop()
{
    for (Servo& servo : servos_) {
        servo.motion.reset();
        servo.pending.reset();
        servo.velocity = 0;
    }
}

bool TrajectoryPlanner::fits_a_tick(const QList<QByteArray>& lines)
{
    qsizetype bytes = 0;
    for (const QByteArray& line : lines)
        bytes += line.size();
    return bytes <= kLineBytesPerTick;
}
