/*
 * Works out where the arm's joints stand by walking outward from the base, each point being an
 * earlier one plus a length along an angle. arm_points first passes the model through sane_model,
 * so the lengths and signs it computes with are in range whatever the caller gave. The points lie
 * in the arm's upright plane, and ArmPoints::top turns one of them by the column's angle for the
 * view from above.
 */
#include "logic/arm/ArmGeometry.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kJawOpeningAt180Deg = 45.0;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

double joint_angle(const ArmModel& model, const ArmAngles& angles, std::size_t joint)
{
    const ArmModel::Joint& turn = model.joints.at(joint);
    return turn.sign * angles.at(joint) + turn.offset_deg;
}

ArmPlanePoint along(const ArmPlanePoint& from, double length, double degrees)
{
    return {from.reach + length * std::cos(radians(degrees)), from.height + length * std::sin(radians(degrees))};
}

double length_in_range(double length, double fallback)
{
    // Tested before the clamp, which would let NaN through; an infinite length takes the fallback
    // too, not the nearest limit.
    if (!std::isfinite(length))
        return fallback;
    return std::clamp(length, ArmModel::kMinLengthMm, ArmModel::kMaxLengthMm);
}

} // namespace

ArmTopPoint ArmPoints::top(const ArmPlanePoint& point) const
{
    return {point.reach * std::cos(radians(column_deg)), point.reach * std::sin(radians(column_deg))};
}

ArmModel sane_model(ArmModel model)
{
    const ArmModel defaults;
    model.base_mm = length_in_range(model.base_mm, defaults.base_mm);
    model.lower_mm = length_in_range(model.lower_mm, defaults.lower_mm);
    model.upper_mm = length_in_range(model.upper_mm, defaults.upper_mm);
    model.grip_mm = length_in_range(model.grip_mm, defaults.grip_mm);
    for (ArmModel::Joint& joint : model.joints) {
        // A sign of 0 counts as 1, and any negative one, such as -3, as -1.
        joint.sign = joint.sign < 0 ? -1 : 1;
        if (!std::isfinite(joint.offset_deg))
            joint.offset_deg = 0.0;
    }
    return model;
}

ArmPoints arm_points(const ArmAngles& angles, const ArmModel& built)
{
    const ArmModel model = sane_model(built);
    ArmPoints points;
    points.column_deg = joint_angle(model, angles, 0);
    const double lower_deg = joint_angle(model, angles, 1);
    const double upper_deg = joint_angle(model, angles, 2) - 90.0;
    // Clamped after sign and offset: a grip at 90 with sign -1 and no offset comes to -90 and is
    // drawn closed.
    const double grip_deg = std::clamp(joint_angle(model, angles, 3), 0.0, 180.0);
    points.jaw_opening_deg = grip_deg / 180.0 * kJawOpeningAt180Deg;

    // With the default model and all servos at 90, the elbow is at reach 0, height 140, the wrist
    // at 80, 140 and the grip's tip at 120, 140.
    points.shoulder = {0.0, model.base_mm};
    points.elbow = along(points.shoulder, model.lower_mm, lower_deg);
    points.wrist = along(points.elbow, model.upper_mm, upper_deg);
    points.grip_tip = along(points.wrist, model.grip_mm, upper_deg);
    points.upper_jaw_tip = along(points.wrist, model.grip_mm, upper_deg + points.jaw_opening_deg);
    points.lower_jaw_tip = along(points.wrist, model.grip_mm, upper_deg - points.jaw_opening_deg);

    // The shoulder stands on the base, so only what hangs from it can reach the table.
    if (points.elbow.height < 0.0)
        points.below_floor << QCoreApplication::translate("arm_geometry", "локоть");
    // The jaw tips count on their own: with a level grip of 40 mm at height 10, jaws open 45° put
    // the lower tip at about -18 while the axis stays above the floor.
    const bool grip_below = std::min({points.wrist.height, points.grip_tip.height, points.upper_jaw_tip.height,
                                      points.lower_jaw_tip.height}) < 0.0;
    if (grip_below)
        points.below_floor << QCoreApplication::translate("arm_geometry", "захват");
    return points;
}
