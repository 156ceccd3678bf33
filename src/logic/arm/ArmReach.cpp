#include "logic/arm/ArmReach.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace {

// The shoulders' angles are looked at every 3°: the farthest reach then stands within a tenth
// of a millimetre of the exact one (a part 200 mm out turns 1.5° at most before the next look
// at the stretched arm, which loses 200 · (1 − cos 1.5°) of its reach).
constexpr double kShoulderStepDeg = 3.0;
constexpr double kColumnStepDeg = 1.0;
constexpr double kGripStepDeg = 5.0;
// The base as the views draw it: 30 mm wide from the side, 20 mm round from above.
constexpr double kBaseHalfWidthMm = 15.0;
constexpr double kBaseRadiusMm = 20.0;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// The servo's range in the user's angles, its ends the right way round and within 0–180.
std::pair<double, double> range_of(const ServoSettings& servo)
{
    const auto low = static_cast<double>(
        std::clamp(std::min(servo.min, servo.max), ServoSettings::kLowest, ServoSettings::kHighest));
    const auto high = static_cast<double>(
        std::clamp(std::max(servo.min, servo.max), ServoSettings::kLowest, ServoSettings::kHighest));
    return {low, high};
}

// `from` to `to` in steps of about `step`, both ends included.
template <typename Visit>
void each_step(double from, double to, double step, const Visit& visit)
{
    const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(to - from) / step)));
    for (int i = 0; i <= steps; ++i)
        visit(from + (to - from) * i / steps);
}

} // namespace

void ArmReach::Box::add(double across, double up)
{
    low = std::min(low, across);
    high = std::max(high, across);
    bottom = std::min(bottom, up);
    top = std::max(top, up);
}

ArmReach::ArmReach(const ArmModel& model, const ArmSettings& settings) : model_(sane_model(model)), settings_(settings)
{
    // Plain names, not bindings of a pair: the lambdas below take them.
    const std::pair<double, double> column_range = range_of(settings_.servos[0]);
    const std::pair<double, double> left_range = range_of(settings_.servos[1]);
    const std::pair<double, double> right_range = range_of(settings_.servos[2]);
    const std::pair<double, double> grip_range = range_of(settings_.servos[3]);
    const double column_low = column_range.first;
    const double column_high = column_range.second;
    const double left_low = left_range.first;
    const double left_high = left_range.second;
    const double right_low = right_range.first;
    const double right_high = right_range.second;
    const double grip_low = grip_range.first;
    const double grip_high = grip_range.second;
    const ArmModel::Joint& column = model_.joints[0];
    column_from_ = column.sign * column_low + column.offset_deg;
    column_to_ = column.sign * column_high + column.offset_deg;

    // The jaws open widest at one angle of the grip's range: the parts' room counts them so.
    double widest = grip_low;
    double widest_opening = -1.0;
    each_step(grip_low, grip_high, kGripStepDeg, [&](double grip) {
        const double opening = std::clamp(model_.joints[3].sign * grip + model_.joints[3].offset_deg, 0.0, 180.0);
        if (opening > widest_opening) {
            widest_opening = opening;
            widest = grip;
        }
    });

    side_ = {-kBaseHalfWidthMm, kBaseHalfWidthMm, 0.0, model_.base_mm};
    nearest_ = std::numeric_limits<double>::infinity();
    farthest_ = -std::numeric_limits<double>::infinity();
    const auto look = [&](double left, double right) {
        if (right < right_low || right > right_high || !model_.shoulders_allow(left - right))
            return;
        const ArmPoints points = arm_points({90.0, left, right, widest}, model_);
        if (points.grip_tip.height < 0.0)
            return;
        for (const ArmPlanePoint& part :
             {points.elbow, points.wrist, points.grip_tip, points.upper_jaw_tip, points.lower_jaw_tip})
            side_.add(part.reach, part.height);
        nearest_ = std::min(nearest_, points.grip_tip.reach);
        farthest_ = std::max(farthest_, points.grip_tip.reach);
    };
    each_step(left_low, left_high, kShoulderStepDeg, [&](double left) {
        each_step(right_low, right_high, kShoulderStepDeg, [&](double right) { look(left, right); });
        // The shoulders' limit cuts the grid aslant: its edges are looked at too.
        look(left, left - model_.shoulders_min_deg);
        look(left, left - model_.shoulders_max_deg);
    });
    if (nearest_ > farthest_) // no pose keeps the grip tip above the table
        nearest_ = farthest_ = 0.0;

    // From above, every part's reach swept through the column's range, and the base.
    top_ = {-kBaseRadiusMm, kBaseRadiusMm, -kBaseRadiusMm, kBaseRadiusMm};
    each_step(column_from_, column_to_, kColumnStepDeg, [&](double direction) {
        const double cos = std::cos(radians(direction));
        const double sin = std::sin(radians(direction));
        for (const double reach : {side_.low, side_.high})
            top_.add(reach * cos, reach * sin);
    });
}
