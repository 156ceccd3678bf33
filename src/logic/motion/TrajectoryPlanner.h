#pragma once

#include <QByteArray>
#include <QList>

#include <array>
#include <optional>
#include <vector>

// The way of every servo to its target, worked out tick by tick on one shared 50 ms clock,
// in degrees with their fractions: the user's angles, before the wire mapping.
//
// - A servo without limits and a command without easing moves as smooth motion always did:
//   at tick k of a motion from a to b at speed v it stands at a + sign(b - a) * min(|b - a|,
//   v * 0.05 * k), and it arrives on the very tick the whole-degree rule of MotionPlanner
//   arrived on, so every motion takes the time it took.
// - A servo with an acceleration moves in a trapezoid: it speeds up at its acceleration,
//   holds the command's speed (no more than its maximum speed) and slows down to stop on the
//   target; a move too short for the full speed is a triangle. A new target is planned from
//   where the servo stands and how fast it goes, so its speed never jumps.
// - An easing keeps the duration the command's speed gives (the distance over the speed, in
//   whole ticks as ever) and reshapes the way within it: QEasingCurve's in-out curves. Where
//   the curve's peak would pass the servo's maximum speed or acceleration, the duration
//   stretches until it doesn't.
// - Targets given one group before a tick start together on it and arrive on the same tick:
//   the longest of them, with its limits, sets the time; the others go more slowly.
//
// Ticks are counted, not timed, so a late tick makes a motion longer, never a step bigger.
// The planner knows nothing of timers, ports or lines: the caller ticks it and sends what
// it yields, at most one position per servo a tick.
class TrajectoryPlanner {
public:
    static constexpr int kServos = 4;
    static constexpr int kTickMs = 50;
    static constexpr double kTickSeconds = kTickMs / 1000.0;
    // What the line carries in one tick: 9600 baud at 10 bits a byte.
    static constexpr int kLineBytesPerTick = 9600 / 10 * kTickMs / 1000;

    enum class Easing { Even, Sine, Quad, Cubic };

    // How fast a servo may go and speed up, in °/s and °/s²; empty for no limit.
    struct Limits {
        std::optional<double> max_speed;
        std::optional<double> acceleration;
        bool operator==(const Limits&) const = default;
    };

    struct Target {
        double angle = 0;
        double speed = 0; // the command's, °/s
        Easing easing = Easing::Even;
        // Targets of one group that are set before the same tick arrive together; a target
        // of no group (a slider moved by hand) goes on its own.
        std::optional<int> group;
    };

    // One servo's position for this tick; `servo` is 0-based.
    struct Step {
        int servo = 0;
        double angle = 0;
        // The motion ends here: `angle` is its target exactly, as it was given.
        bool arrived = false;
        bool operator==(const Step&) const = default;
    };

    void set_limits(int servo, const Limits& limits);
    const Limits& limits(int servo) const;

    // A line for `servo` went out by another path than this planner's steps (a line sent at
    // once, the home pose). `known` says whether the board can be trusted to have acted on it
    // (it was not swallowed by a restarting board). Either way a motion of that servo ends:
    // the board no longer stands where the motion had it.
    void note_sent(int servo, double angle, bool known);
    // Every position is unknown again, as after the port was opened; every motion ends.
    void forget_positions();
    bool position_known(int servo) const;
    // Where the servo stands: the last position yielded or noted.
    std::optional<double> position(int servo) const;
    // How fast it goes there, in °/s, signed as the angle grows or shrinks; 0 at rest.
    double velocity(int servo) const;

    // A new target, planned at the next tick from where the servo stands then. Returns the
    // step to send at once when the servo can't move smoothly: its position is unknown, or
    // the angle or speed is not one a motion can follow (not finite, a speed not above 0).
    // A later target for the same servo before the tick replaces this one.
    std::optional<Step> set_target(int servo, const Target& target);

    // One tick of every servo, in servo order: a step where the position changed, and the
    // last step of every motion that ends on this tick.
    std::vector<Step> tick();
    bool moving() const;
    bool moving(int servo) const;
    // The angle the servo is on its way to (its motion's target, or one waiting for the next
    // tick); nothing at rest. What would end its motion at once, as a line sent directly.
    std::optional<double> destination(int servo) const;
    // Ends every motion where it stands, at once; nothing more is yielded for it.
    void stop();

    // Whether one tick's lines fit what the line carries in that tick.
    static bool fits_a_tick(const QList<QByteArray>& lines);

private:
    // A stretch of constant acceleration (°/s²).
    struct Piece {
        double duration = 0;
        double acceleration = 0;
    };
    struct Motion {
        // Ticked: the rule of smooth motion without limits; Curve: pieces, then an eased way.
        bool ticked = false;
        double from = 0;
        double to = 0;
        double speed = 0;          // ticked: the speed, °/s
        double start_velocity = 0; // curve: at its start, °/s
        std::array<Piece, 4> pieces{};
        int piece_count = 0;
        Easing easing = Easing::Even; // of the eased way after the pieces
        double eased_from = 0;
        double eased_duration = 0; // 0: none
        double duration = 0;       // seconds, all of it
        long ticks = 0;            // ticks done
        long arrival = 0;          // the tick it ends on
    };
    struct Servo {
        Limits limits;
        std::optional<double> position;
        double velocity = 0;
        std::optional<Motion> motion;
        std::optional<Target> pending;
    };

    static long ticks_of_even_motion(double distance, double speed);
    static Motion plan(const Servo& state, const Target& target, std::optional<double> duration);
    static void plan_pieces(Motion& motion, double velocity, double acceleration, double cruise,
                            std::optional<double> duration);
    static void plan_eased(Motion& motion, const Servo& state, const Target& target, std::optional<double> duration);
    static void add_piece(Motion& motion, double duration, double acceleration);
    static std::pair<double, double> curve_at(const Motion& motion, double time);
    static bool goes_on(const Motion& motion, const Servo& state, const Target& target);
    void start_pending();
    Servo& at(int servo);
    const Servo& at(int servo) const;

    std::array<Servo, kServos> servos_{};
};
