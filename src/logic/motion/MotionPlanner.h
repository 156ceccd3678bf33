#pragma once

#include "logic/commands/Command.h"

#include <array>
#include <optional>
#include <vector>

// Smooth motion, worked out tick by tick: each servo moves from the last angle sent to it
// towards its target at its speed in degrees per second. At tick k of a motion from a to
// b at speed v the servo stands at a + sign(b - a) * min(|b - a|, floor(v * 0.05 * k)).
// Ticks are counted, not timed, so a late tick makes a motion longer, never a bigger step.
// It knows nothing of timers or ports: the caller ticks it and sends what it returns.
class MotionPlanner {
public:
    static constexpr int kServos = 4;
    static constexpr int kTickMs = 50;

    // One servo line to send; `servo` is 0-based.
    struct Line {
        int servo = 0;
        ServoValue angle;
        ServoValue speed;
        bool operator==(const Line&) const = default;
    };

    // Records a line that went out to `servo` by any path, the planner's own lines too. `known` says whether the board
    // can be trusted to have acted on it (it was not swallowed by a restarting board).
    void note_sent(int servo, const ServoValue& angle, bool known);
    // Every position is unknown again, as after the port was opened.
    void forget_positions();
    // Whether the board is known to have the servo at the last angle sent.
    bool position_known(int servo) const { return at(servo).sent.has_value(); }

    // A new target. Returns the line to send at once when the servo can't move smoothly:
    // its position is unknown, or the values are not ones a motion can follow. Otherwise
    // the motion starts (or, going the same way, goes on) and the lines come from tick().
    std::optional<Line> set_target(int servo, const ServoValue& angle, const ServoValue& speed);
    // A new speed: a moving servo is retimed from the angle it has reached, and the line
    // for it carries that angle. A servo at rest away from `angle` starts towards it from
    // where it stands, and the line carries that; one at rest on it gets it with the speed.
    Line set_speed(int servo, const ServoValue& angle, const ServoValue& speed);

    // One tick of one servo's motion: a line only where its angle changed.
    std::optional<Line> tick(int servo);
    // One tick of every servo, in servo order.
    std::vector<Line> tick();
    bool moving() const;
    bool moving(int servo) const;
    // How many motions the servo has begun; a new target that goes on the same way begins
    // none. A caller with a clock starts it afresh when this changes.
    unsigned long motions_begun(int servo) const;
    // The line that would end the servo's motion at once: its target at its speed.
    std::optional<Line> destination(int servo) const;
    // Ends every motion where it stands; nothing more is sent for it.
    void stop();
    // The same for one servo's motion.
    void stop(int servo);

private:
    struct Motion {
        double from = 0;
        double to = 0;
        double speed = 0;
        ServoValue target;
        ServoValue speed_value;
        long ticks = 0;
    };
    struct Servo {
        std::optional<double> sent; // the last angle sent, when the board had it
        ServoValue sent_value;
        std::optional<Motion> motion;
        unsigned long begun = 0;
    };

    static double reached(const Motion& motion);
    static void begin(Servo& state, const Motion& motion);
    Servo& at(int servo);
    const Servo& at(int servo) const;

    std::array<Servo, kServos> servos_{};
};
