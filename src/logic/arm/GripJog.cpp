/*
 * Moves the grip by keeping an asked point and solving servo angles for it. Each step takes the
 * point and angles of the last placement, or derives them from the caller's targets when there is
 * none, shifts them and stores the result as the next starting place. turn() on the axis and
 * open_grip() change one servo directly, without the solver.
 */
#include "logic/arm/GripJog.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Nearer the column's axis than this, the point has no direction of its own to turn or to
// move out along: the column's does instead.
constexpr double kOnAxisMm = 0.5;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// The limits are put in order first, as std::clamp is undefined when its lower bound is above its
// upper one.
double within(const ServoSettings& servo, double angle)
{
    return std::clamp(angle, static_cast<double>(std::min(servo.min, servo.max)),
                      static_cast<double>(std::max(servo.min, servo.max)));
}

} // namespace

void GripJog::set_arm(const ArmModel& model, const ArmSettings& settings)
{
    model_ = sane_model(model);
    settings_ = settings;
    forget();
}

ArmSpacePoint GripJog::asked(const ArmAngles& targets) const
{
    return placed_ ? placed_->asked : grip_position(targets, model_);
}

ArmAngles GripJog::current(const ArmAngles& targets) const
{
    return placed_ ? placed_->angles : targets;
}

GripJog::Placed GripJog::solve(const ArmSpacePoint& point, const ArmAngles& from)
{
    const GripSolution solution = solve_grip(point, from, model_, settings_);
    Placed placed;
    for (std::size_t i = 0; i < 3; ++i)
        placed.angles.at(i) = std::round(solution.angles.at(i));
    // The jaws keep the angle they had; the solution sets just the first three servos.
    placed.angles[3] = from[3];
    // Out of reach, the stored point becomes the nearest reachable one, so steps beyond the
    // boundary don't pile up and a step back takes effect at once.
    placed.asked = solution.reachable ? point : solution.nearest;
    placed.reachable = solution.reachable;
    placed_ = placed;
    return placed;
}

GripJog::Placed GripJog::place(const ArmSpacePoint& point, const ArmAngles& targets)
{
    return solve(point, current(targets));
}

GripJog::Placed GripJog::turn(double degrees, const ArmAngles& targets)
{
    const ArmSpacePoint point = asked(targets);
    const ArmAngles from = current(targets);
    // Turning a point on the axis would leave it in place, so the column's angle is moved instead,
    // within its limits.
    if (std::hypot(point.x, point.y) < kOnAxisMm) {
        Placed placed{from, point, true};
        const ArmModel::Joint& column = model_.joints[0];
        placed.angles[0] = std::round(within(settings_.servos[0], from[0] + column.sign * degrees));
        placed_ = placed;
        return placed;
    }
    const double cos = std::cos(radians(degrees));
    // A plain rotation about the vertical axis: (100, 0) turned by 90° becomes (0, 100), with the
    // height unchanged.
    const double sin = std::sin(radians(degrees));
    return solve({point.x * cos - point.y * sin, point.x * sin + point.y * cos, point.z}, from);
}

GripJog::Placed GripJog::reach_out(double mm, const ArmAngles& targets)
{
    const ArmSpacePoint point = asked(targets);
    const ArmAngles from = current(targets);
    // The plane's forward direction, where the column stands; a point behind the axis (the
    // arm reaching back) has a negative reach along it.
    const ArmModel::Joint& column = model_.joints[0];
    const double column_rad = radians(column.sign * from[0] + column.offset_deg);
    double along_x = std::cos(column_rad);
    double along_y = std::sin(column_rad);
    double reach = 0.0;
    const double from_axis = std::hypot(point.x, point.y);
    if (from_axis >= kOnAxisMm) {
        // Keeps the direction on the side the column faces. With the column along +x and the point
        // at (-50, 0), the sign is -1, the direction (1, 0) and the reach -50; a step of 10 gives
        // -40, so the point passes over the axis without the direction flipping.
        const double sign = point.x * along_x + point.y * along_y < 0.0 ? -1.0 : 1.0;
        along_x = sign * point.x / from_axis;
        along_y = sign * point.y / from_axis;
        reach = sign * from_axis;
    }
    reach += mm;
    return solve({reach * along_x, reach * along_y, point.z}, from);
}

GripJog::Placed GripJog::rise(double mm, const ArmAngles& targets)
{
    const ArmSpacePoint point = asked(targets);
    return solve({point.x, point.y, point.z + mm}, current(targets));
}

GripJog::Placed GripJog::open_grip(double degrees, const ArmAngles& targets)
{
    // Whether the point was reachable is carried over, since the jaws don't move it; with nothing
    // asked yet it counts as reachable.
    Placed placed{current(targets), asked(targets), !placed_ || placed_->reachable};
    const ArmModel::Joint& grip = model_.joints[3];
    placed.angles[3] = std::round(within(settings_.servos[3], placed.angles[3] + grip.sign * degrees));
    placed_ = placed;
    return placed;
}
