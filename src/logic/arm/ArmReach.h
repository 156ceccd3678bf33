#pragma once

#include "logic/arm/ArmGeometry.h"
#include "logic/arm/ArmSettings.h"

// Where the arm can put its grip tip, within the servos' limits and the shoulders' limit and
// above the table, and how much room the arm takes on its way there: what the arm view shades
// as the reach and what it fits its drawing to. Worked out once for a model and its settings.
class ArmReach {
public:
    // A box in millimetres, its sides as the views have them: `low` and `high` across (the
    // plane's reach, or x from above), `bottom` and `top` up (height, or y ahead).
    struct Box {
        double low = 0.0;
        double high = 0.0;
        double bottom = 0.0;
        double top = 0.0;

        double width() const { return high - low; }
        double height() const { return top - bottom; }
        // Grown to hold the point.
        void add(double across, double up);
    };

    explicit ArmReach(const ArmModel& model = {}, const ArmSettings& settings = {});

    const ArmModel& model() const { return model_; }
    const ArmSettings& settings() const { return settings_; }

    // Whether the grip tip reaches a point of the arm's plane, the column where it stands.
    bool reaches(const ArmPlanePoint& point) const { return grip_reaches(point, model_, settings_); }

    // The grip tip's reach in the arm's plane, nearest and farthest (negative: behind the
    // column's axis, the arm reaching back over it).
    double nearest_reach() const { return nearest_; }
    double farthest_reach() const { return farthest_; }
    // The arm's plane, from the side: the base and every part of the arm in each pose that
    // keeps the grip tip above the table.
    const Box& side() const { return side_; }
    // The same seen from above, with the column turned through its range: its sweep.
    const Box& top() const { return top_; }
    // The column's direction at its servo's lowest and highest angle, as ArmPoints has it
    // (0 to the right, 90 straight ahead); the sweep runs from one to the other.
    double column_from_deg() const { return column_from_; }
    double column_to_deg() const { return column_to_; }

private:
    ArmModel model_;
    ArmSettings settings_;
    double nearest_ = 0.0;
    double farthest_ = 0.0;
    Box side_;
    Box top_;
    double column_from_ = 0.0;
    double column_to_ = 180.0;
};
