#pragma once

#include "logic/arm/ArmSettings.h"

#include <QString>
#include <QStringList>

#include <array>

// The arm's build: its lengths in millimetres and how each servo's angle turns its joint.
// The defaults describe a common small four-servo desktop arm.
struct ArmModel {
    static constexpr double kMinLengthMm = 10.0;
    static constexpr double kMaxLengthMm = 500.0;

    // The joint turns by sign × angle + offset_deg, so an arm whose servo is mounted the
    // other way round, or at another zero, is drawn as it stands.
    struct Joint {
        int sign = 1;
        double offset_deg = 0.0;
    };

    double base_mm = 60.0;  // floor to the shoulder pivot
    double lower_mm = 80.0; // shoulder pivot to elbow
    double upper_mm = 80.0; // elbow to wrist
    double grip_mm = 40.0;  // wrist to the jaws' tips
    // Column, left shoulder, right shoulder, grip: the servos' order.
    std::array<Joint, 4> joints{};

    // How far the two shoulder servos may stand apart, left angle minus right angle, in the
    // user's degrees: the linkage of these kits jams beyond that. Two servos of 0–180° never
    // differ by more than 180°, so the defaults are no limit.
    static constexpr int kShoulderDifferenceLimitDeg = 180;
    int shoulders_min_deg = -kShoulderDifferenceLimitDeg;
    int shoulders_max_deg = kShoulderDifferenceLimitDeg;

    // Whether a left-minus-right difference is within the shoulders' limit.
    bool shoulders_allow(double difference_deg) const;
};

// A point in the arm's own upright plane, turned with the column: `reach` ahead of the
// column's axis (negative behind it), `height` above the floor; millimetres.
struct ArmPlanePoint {
    double reach = 0.0;
    double height = 0.0;
};

// A point seen from above: x to the right of the arm's base, y ahead of it; millimetres.
struct ArmTopPoint {
    double x = 0.0;
    double y = 0.0;
};

// Where the arm's joints stand for four servo angles. Widget-free, so anything that needs
// to know where the arm is (a drawing, a check of a pose) uses the one model.
struct ArmPoints {
    ArmPlanePoint shoulder; // the pivot on top of the base
    ArmPlanePoint elbow;
    ArmPlanePoint wrist;
    ArmPlanePoint grip_tip; // the end of the grip's axis, where closed jaws meet
    ArmPlanePoint upper_jaw_tip;
    ArmPlanePoint lower_jaw_tip;
    double column_deg = 90.0; // the column's direction: 0 right, 90 straight ahead
    double jaw_opening_deg = 0.0;
    double shoulders_deg = 0.0; // the left shoulder's angle minus the right one's, as the user's
    // The parts with a point below the floor, as the user reads them: "локоть", "захват".
    QStringList below_floor;

    ArmTopPoint top(const ArmPlanePoint& point) const;
};

// The four servo angles (column, left shoulder, right shoulder, grip) in degrees, as the
// sliders and commands hold them.
using ArmAngles = std::array<double, 4>;

// The left shoulder raises the lower arm above the forward horizontal; a parallel linkage
// holds the upper arm at the right shoulder's angle minus 90° from the horizontal, whatever
// the lower arm does; the jaws open from closed at 0° to 45° each side at 180°.
ArmPoints arm_points(const ArmAngles& angles, const ArmModel& built = {});

// The model with every length held to its range, every sign to ±1 and the shoulders' limit
// to ±180° (the whole range when its ends are the wrong way round).
ArmModel sane_model(ArmModel model);

// A point around the arm: x and y as the top view has them (x to the right of the base, y
// ahead of it), z above the floor; millimetres.
struct ArmSpacePoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Where the grip tip stands for four servo angles: arm_points' grip tip, seen in space.
ArmSpacePoint grip_position(const ArmAngles& angles, const ArmModel& built = {});

// The column and shoulder angles the inverse solve found for a grip tip position.
struct GripSolution {
    ArmAngles angles{};    // column, left and right shoulder solved; the grip as it was
    ArmSpacePoint grip;    // where these angles put the grip tip
    ArmSpacePoint nearest; // the reachable point nearest the asked one: the asked one when in reach
    // False when no pose within the servos' limits, the shoulders' limit and above the
    // table puts the grip tip there: the angles then stop on that boundary, at `nearest`.
    bool reachable = true;
};

// The inverse of arm_points for the grip tip, in closed form on the same model: the column,
// left- and right-shoulder angles that put the grip tip at `goal`, each servo within its
// min and max in `settings` and the shoulders within the model's limit. Of the poses that
// do (the elbow up or down, the column ahead or turned round with the arm reaching back),
// the one nearest `current` is taken. The angles are exact, not whole degrees.
GripSolution solve_grip_exact(const ArmSpacePoint& goal, const ArmAngles& current, const ArmModel& built,
                              const ArmSettings& settings);

// As solve_grip_exact, with each of the three angles then set to the whole degree below or
// above it, whichever combination within the limits puts the grip tip nearest `goal`
// (preferring one above the table): the servos, the sliders and the commands take whole
// degrees. The grip tip then stands within about 2.4 mm of the exact pose's.
GripSolution solve_grip(const ArmSpacePoint& goal, const ArmAngles& current, const ArmModel& built,
                        const ArmSettings& settings);

// Whether a pose within the servos' limits in `settings` and the shoulders' limit puts the
// grip tip on a point of the arm's own plane, above the table: the column's turn plays no
// part. What the arm view shades as the arm's reach; cheap, as the exact solve in reach is.
bool grip_reaches(const ArmPlanePoint& point, const ArmModel& built, const ArmSettings& settings);
