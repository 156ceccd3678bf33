#pragma once

#include "logic/arm/ArmGeometry.h"
#include "logic/arm/ArmSettings.h"

#include <optional>

// The grip placed by its position: the point the user asks the grip tip to go to, in
// millimetres, which the arm view's keys and its drag move, and the whole-degree targets
// solved from it. The point is the state, not the targets: each step adds to it and each
// solve starts from it, so five steps of 1 mm move it 5 mm even where one alone would round
// back to the same whole degrees. Until something is asked (and again once forgotten), the
// point is where the targets put the grip tip.
class GripJog {
public:
    // A set of targets for the four servos and what the asked point became.
    struct Placed {
        ArmAngles angles{}; // whole degrees, the grip's included
        // The point asked for; where that is out of reach, the nearest point the arm
        // reaches, on the boundary of its reach.
        ArmSpacePoint asked;
        bool reachable = true;
    };

    // A new model or new settings: what was asked is forgotten.
    void set_arm(const ArmModel& model, const ArmSettings& settings);
    const ArmModel& model() const { return model_; }
    const ArmSettings& settings() const { return settings_; }

    // Something else moved the targets (a slider, a command, "Домой", playback): the point
    // is where they put the grip tip again.
    void forget() { placed_.reset(); }
    bool placing() const { return placed_.has_value(); }
    // The asked point, or where `targets` put the grip tip while nothing is asked.
    ArmSpacePoint asked(const ArmAngles& targets) const;

    // The grip tip to `point` (a drag).
    Placed place(const ArmSpacePoint& point, const ArmAngles& targets);
    // The asked point turned round the column's axis by `degrees`, anticlockwise seen from
    // above (to the left for a user behind the arm); a point on the axis turns the column.
    Placed turn(double degrees, const ArmAngles& targets);
    // The asked point moved `mm` along the arm's plane: out from the column's axis, or in
    // towards it for a negative `mm` (the side view's right and left).
    Placed reach_out(double mm, const ArmAngles& targets);
    // The asked point moved `mm` up, or down for a negative `mm`.
    Placed rise(double mm, const ArmAngles& targets);
    // The jaws opened by `degrees` of their servo, or closed for a negative `degrees`, held
    // to its limits; the asked point stays.
    Placed open_grip(double degrees, const ArmAngles& targets);

private:
    // The targets the last set gave, or `targets` while nothing is asked.
    ArmAngles current(const ArmAngles& targets) const;
    Placed solve(const ArmSpacePoint& point, const ArmAngles& from);

    ArmModel model_;
    ArmSettings settings_;
    std::optional<Placed> placed_;
};
