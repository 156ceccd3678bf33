#pragma once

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

// The model with every length held to its range and every sign to ±1.
ArmModel sane_model(ArmModel model);
