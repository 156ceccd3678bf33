#pragma once

#include "servo_manager/MotionPlanner.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <functional>

class SerialLink;

// Drives the motion planner on the clock and hands its lines to a sender. Every servo
// line to the board goes through here, smooth or not, so it always knows the last
// angle each servo was sent on the current connection, and whether the board can have
// missed it while restarting after the port was opened.
class SmoothMotion : public QObject {
    Q_OBJECT

public:
    // Sends one line; false when it was refused or failed (already reported by the sender).
    using Sender = std::function<bool(int servo_num, const ServoValue& angle, const ServoValue& speed)>;

    // Lines sent sooner than `settle_ms` after the port opened may be lost to a board that
    // restarts on open (an Uno does for about two seconds), so they leave the start unknown.
    SmoothMotion(const SerialLink& link, int settle_ms, Sender send, QObject* parent = nullptr);

    // Off: every target goes out at once, exactly as without smooth motion.
    void set_enabled(bool enabled);
    bool enabled() const { return enabled_; }

    // A new target for servo `servo` (0-based): moved smoothly when enabled and the start
    // is known, else sent at once. False when a line sent at once was refused or failed.
    bool move(int servo, const ServoValue& angle, const ServoValue& speed);
    // The speed slider: retimes a moving servo, or sends its target with the new speed.
    bool change_speed(int servo, const ServoValue& angle, const ServoValue& speed);

    bool moving() const { return planner_.moving(); }
    // Ends every motion where it stands, with no further line.
    void stop();

signals:
    // Every servo has reached its target, or the motion was ended by a failed send.
    void finished();

private:
    bool send(const MotionPlanner::Line& line);
    void tick(int servo);
    void arrived(int servo);
    // Ends the motion after a failed send, telling whoever waits for it.
    void end_motion();
    QTimer& clock(int servo);
    bool start_known_now() const;
    void forget_if_reopened();

    const SerialLink& link_;
    int settle_ms_;
    Sender send_;
    bool enabled_ = false;
    MotionPlanner planner_;
    // One clock a servo, so that each motion's first tick comes a whole tick after its
    // target was set, whatever the other servos are doing.
    std::array<QTimer, MotionPlanner::kServos> ticks_;
    quint64 connection_ = 0;
};
