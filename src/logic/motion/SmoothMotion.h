#pragma once

#include "logic/link/ServoChannel.h"
#include "logic/motion/MotionPlanner.h"

#include <QObject>
#include <QTimer>

#include <array>

// Drives the motion planner on the clock and hands its lines to the servo channel. Every
// servo line to the board goes through here, smooth or not, so it always knows the last
// angle each servo was sent on the current connection, and whether the board can have
// missed it while restarting after the port was opened.
class SmoothMotion : public QObject {
    Q_OBJECT

public:
    // Lines sent sooner than `settle_ms` after the port opened may be lost to a board that
    // restarts on open (an Uno does for about two seconds), so they leave the start unknown.
    SmoothMotion(ServoChannel& channel, int settle_ms, QObject* parent = nullptr);

    // Off: every target goes out at once, exactly as without smooth motion. Turned off
    // during a motion, each moving servo's target goes out at once.
    void set_enabled(bool enabled);
    bool enabled() const { return enabled_; }
    // A board that does not restart on open (or a test) needs no wait.
    void set_settle_ms(int settle_ms) { settle_ms_ = settle_ms; }
    int settle_ms() const { return settle_ms_; }
    // A new target for servo `servo` (0-based): moved smoothly when enabled and the start
    // is known, else sent at once. False when a line sent at once was refused or failed.
    // With `resend`, a servo already standing on the target gets its line all the same.
    bool move(int servo, const ServoValue& angle, const ServoValue& speed, bool resend = false);
    // The arm's settings changed under a servo that stands at `from`, in the new settings'
    // terms: it goes to `angle` at `speed` smoothly, whether smooth motion is on or not, since
    // a servo turned round would otherwise cross its whole range at full speed.
    bool glide(int servo, double from, const ServoValue& angle, const ServoValue& speed);
    // The speed slider: retimes a moving servo, or sends its target with the new speed.
    bool change_speed(int servo, const ServoValue& angle, const ServoValue& speed);
    // One line at once, whatever smooth motion says; the servo's motion, if any, goes on.
    bool send_at_once(int servo, const ServoValue& angle, const ServoValue& speed);

    // A servo the board has put at `angle` by itself (a restart does), unless a line sent on
    // this connection already says where it is.
    void assume_standing(int servo, const ServoValue& angle);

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
    bool send(const MotionPlanner::Line& line);
    // Starts the planner's motion to the target; see move().
    bool plan(int servo, const ServoValue& angle, const ServoValue& speed, bool resend);
    // Sends a line at once; a failure ends every motion.
    bool send_now(const MotionPlanner::Line& line);
    void tick(int servo);
    // Ends every motion and stops the clocks.
    void halt();
    // Ends the motion after a failed send, telling whoever waits for it.
    void end_motion();
    // Emits finished() when the last motion has just ended.
    void note_rest();
    QTimer& clock(int servo);
    bool start_known_now() const;
    // True when the port was opened again since the last line: nothing is known then.
    bool forget_if_reopened();

    ServoChannel& channel_;
    int settle_ms_;
    bool enabled_ = false;
    MotionPlanner planner_;
    // One clock a servo, so that each motion's first tick comes a whole tick after its
    // target was set, whatever the other servos are doing.
    std::array<QTimer, MotionPlanner::kServos> ticks_;
    quint64 connection_ = 0;
    bool was_moving_ = false;
};
