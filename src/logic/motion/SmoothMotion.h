#pragma once

#include "logic/arm/ArmSettings.h"
#include "logic/commands/Command.h"
#include "logic/link/ServoChannel.h"
#include "logic/motion/MotionClock.h"
#include "logic/motion/TrajectoryPlanner.h"

#include <QObject>

#include <array>
#include <memory>
#include <optional>

// Drives the trajectory planner on one shared 50 ms clock and hands its steps to the servo
// channel. Every servo line to the board goes through here, smooth or not, so it always knows
// where each servo was sent on the current connection, and whether the board can have missed
// it while restarting after the port was opened. Each tick sends at most one line a servo, so
// no tick asks more of the line than it carries: a target set during a motion (a slider
// dragged) is the servo's target from the next tick, never a line of its own.
class SmoothMotion : public QObject {
    Q_OBJECT

public:
    // How a target is reached.
    struct Way {
        TrajectoryPlanner::Easing easing = TrajectoryPlanner::Easing::Even;
        // Targets of one group set before a tick arrive together (a command's servos, when
        // synchronized arrival is on); none for a servo that goes on its own.
        std::optional<int> group;
        // A servo that already stands on the target gets its line all the same.
        bool resend = false;
    };

    // A command's easing, as the planner shapes it.
    static TrajectoryPlanner::Easing planned(Easing easing);

    // Lines sent sooner than `settle_ms` after the port opened may be lost to a board that
    // restarts on open (an Uno does for about two seconds), so they leave the start unknown.
    SmoothMotion(ServoChannel& channel, int settle_ms, MotionClock& clock = MotionClock::wall(),
                 QObject* parent = nullptr);

    // Off: every target goes out at once, exactly as without smooth motion. Turned off
    // during a motion, each moving servo's target goes out at once.
    void set_enabled(bool enabled);
    bool enabled() const { return enabled_; }
    // A board that does not restart on open (or a test) needs no wait.
    void set_settle_ms(int settle_ms) { settle_ms_ = settle_ms; }
    int settle_ms() const { return settle_ms_; }
    // Each servo's maximum speed and acceleration, from the arm's settings.
    void set_limits(const ArmSettings& arm);

    // A new target for servo `servo` (0-based): moved smoothly when enabled and the start
    // is known, else sent at once. False when a line sent at once was refused or failed.
    bool move(int servo, const ServoValue& angle, const ServoValue& speed, const Way& way);
    bool move(int servo, const ServoValue& angle, const ServoValue& speed) { return move(servo, angle, speed, Way{}); }
    // The speed slider: a moving servo goes on to its target at the new speed from the next
    // tick; one at rest on its target gets its line with the new speed.
    bool change_speed(int servo, const ServoValue& angle, const ServoValue& speed);
    // One line at once, whatever smooth motion says; the servo's motion, if any, ends.
    bool send_at_once(int servo, const ServoValue& angle, const ServoValue& speed);
    // The arm's settings changed under a servo that stands at `from`, in the new settings'
    // terms: it goes to `angle` at `speed` smoothly, whether smooth motion is on or not, since
    // a servo turned round would otherwise cross its whole range at full speed.
    bool glide(int servo, double from, const ServoValue& angle, const ServoValue& speed);

    // A servo the board has put at `angle` by itself (a restart does), unless a line sent on
    // this connection already says where it is.
    void assume_standing(int servo, const ServoValue& angle);
    // The board has just restarted: every servo stands where its attach put it, in `arm`'s
    // terms, unless a line sent since says otherwise.
    void assume_restarted(const ArmSettings& arm);

    bool moving() const { return planner_.moving(); }
    // Ends every motion where it stands, with no further line and no finished(): whoever
    // stops it is not waiting for it.
    void stop();
    // Lines went to the board past the motion (held while it took no data): where each
    // servo stands is unknown again, so the next target of each goes out at once.
    void forget_positions();

signals:
    // Every servo has come to rest: at its target, or where a failed send, a new
    // connection or turning smooth motion off ended its motion.
    void finished();
    // A line of a motion was refused or failed, which ended every motion; finished() follows.
    void send_failed();
    // A line the channel refused, sent at once or on a tick: the reason for its one report.
    // A line held while the board takes no data is not refused; it goes out later.
    void refused(const ServoChannel::SendResult& result);

private:
    // The line of a target as it was given, for the last line of its motion and for a line
    // sent at once.
    struct Given {
        ServoValue angle;
        ServoValue speed;
    };

    bool send(int servo, const ServoValue& angle, const ServoValue& speed, ServoChannel::Form form);
    // Sends a target's line at once; a failure ends every motion.
    bool send_now(int servo, const ServoValue& angle, const ServoValue& speed);
    // Plans the target; see move().
    bool plan(int servo, const ServoValue& angle, const ServoValue& speed, const Way& way);
    void tick();
    // Ends every motion and stops the clock.
    void halt();
    // Ends the motion after a failed send, telling whoever waits for it.
    void end_motion();
    // Emits finished() when the last motion has just ended.
    void note_rest();
    bool start_known_now() const;
    // True when the port was opened again since the last line: nothing is known then.
    bool forget_if_reopened();

    ServoChannel& channel_;
    int settle_ms_;
    bool enabled_ = false;
    TrajectoryPlanner planner_;
    std::array<Given, TrajectoryPlanner::kServos> given_{};
    std::unique_ptr<MotionClock::Timer> ticks_;
    quint64 connection_ = 0;
    bool was_moving_ = false;
};
