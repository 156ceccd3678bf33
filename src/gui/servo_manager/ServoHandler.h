#pragma once

#include "logic/arm/ArmSettings.h"
#include "logic/commands/Command.h"
#include "logic/link/ServoLine.h"
#include "logic/motion/SmoothMotion.h"

#include <QObject>
#include <QString>

#include <array>
#include <deque>
#include <optional>
#include <vector>

class ServoControllerApp;

// The servos' current targets, and the servo line that carries one servo's target to
// the board: "{servo_num},{angle},{speed}" and a line feed, ASCII. Every line goes
// through its motion, which nobody else drives.
class ServoHandler : public QObject {
    Q_OBJECT

public:
    explicit ServoHandler(ServoControllerApp& parent);

    void update_angle_slider(int num, double value);
    void update_speed_slider(int num, double value);
    // Sends one line now, or opens the refusal or failure box; false when it did not go.
    bool send_servo_angle(int servo_num, const ServoValue& angle, const ServoValue& speed);
    bool process_command_queue();

    // The one way to the servos' motion: a new target for servo `index` (0-based), smooth
    // or at once as the playback menu says; false when a line sent at once did not go.
    bool move_servo(int index, const ServoValue& angle, const ServoValue& speed);
    // Ends every motion where it stands, with no further line.
    void stop_motion() { motion_.stop(); }
    bool motion_running() const { return motion_.moving(); }
    // Bytes of every servo line sent so far, for pacing playback to the line.
    qint64 bytes_sent() const { return motion_.bytes_sent(); }
    // A board that does not restart on open (or a test) needs no wait before moving smoothly.
    void set_board_settle_ms(int settle_ms) { motion_.set_settle_ms(settle_ms); }
    // Moves the sliders, their value labels and the targets to the command's values without
    // the sends a slider makes. False, and nothing changed, when a slider cannot show one.
    bool show_pose(const Command& command);

    // The arm's own settings, read from the user's settings when the window is made. Every
    // line goes to the wire through them.
    const ArmSettings& arm_settings() const { return arm_settings_; }
    // New settings: each angle slider's range becomes its servo's limits, and a slider outside
    // them moves in, with its target and label, and nothing is sent.
    void set_arm_settings(const ArmSettings& settings);
    // Sets the sliders' ranges to the limits of the settings in force, as above.
    void show_limits();
    // The user's angle for servo `index` held to its limits, when it has limits of its own.
    ServoValue within_limits(int index, const ServoValue& angle) const;
    // True when the kept settings were damaged and some had to take their defaults.
    bool arm_settings_damaged() const { return arm_settings_damaged_; }

    // The board hears now: the lines held meanwhile go out in servo order; after a restart
    // every other servo counts as where the restart put it (without one nothing is known
    // until its first line); the home pose follows when the settings ask for it.
    void board_ready(const std::vector<QByteArray>& held, bool restarted);
    // All four servos to their home angles (smooth when smooth motion is on), the sliders
    // with them; false when a line did not go.
    bool go_home();

    // The two choices of the playback menu, kept between runs.
    void set_smooth_motion(bool on);
    bool smooth_motion() const { return motion_.enabled(); }
    void set_sliders_follow_playback(bool on);
    bool sliders_follow_playback() const { return sliders_follow_playback_; }
    // The same for playback with the sliders following it: each value a slider can't show
    // leaves that slider and its target as they were, and the others follow.
    void follow_pose(const Command& command);
    // "Без платы": while no port is open, every line counts as taken by a board and goes
    // nowhere, with no box. Kept between runs.
    void set_offline(bool on);
    bool offline() const { return offline_; }

    static QString servo_line(int servo_num, const ServoValue& angle, const ServoValue& speed)
    {
        return ::servo_line(servo_num, angle, speed);
    }

    ServoControllerApp& parent;
    std::array<int, 4> target_angles{90, 90, 90, 90};
    std::array<int, 4> target_speeds{50, 50, 50, 50};
    // The lines on their way to the board. send_servo_angle queues one line and sends it
    // at once, so with a board that reads it holds no more than that one; a line is taken
    // off before it is written, so a line that failed is dropped and never goes out later
    // behind the next. While the board takes no data the queue keeps each servo's latest
    // line, at most one a servo, and sends them once it takes data again: the servos go to
    // their latest targets, not through the stale steps in between.
    std::deque<QString> command_queue;
    // The pose being moved to, in the user's angles: the sliders, or the command being played.
    std::array<double, 4> pose_targets{90, 90, 90, 90};
    // The angle each servo was last told on this connection, every smooth step included;
    // nothing when no line has reached it since the port was opened.
    std::array<std::optional<double>, 4> told_angles{};
    // A port has been opened: the board may have restarted, so no position is known.
    void forget_told_angles();

signals:
    // The motion's own: every servo has come to rest, and a line of a motion was refused
    // or failed (and reported), which ended every motion; motion_finished() follows.
    void motion_finished();
    void motion_send_failed();
    // pose_targets or told_angles changed.
    void pose_changed();

private:
    void report_failure(const QString& text);
    // Keeps `line` as its servo's latest, in place of an older one of the same servo.
    void hold(const QString& line);
    // The board takes data again: the held lines go out.
    void send_held_lines();
    void show_angle(int num, int angle);
    void show_speed(int num, int speed);
    void note_target(int index, const ServoValue& angle);
    void note_told(int servo_num, const ServoValue& angle);

    // A slider held on its groove keeps stepping while a box is open; those steps
    // must not stack a box on top of the open one.
    bool failure_box_open_ = false;
    // The user's angle of each servo's line held while the board takes no data: told once
    // the line is written, so the arm view follows the board, not the slider.
    std::array<std::optional<ServoValue>, 4> held_angles_{};
    // The connection the queued lines were meant for: a line held for one never goes to the next.
    quint64 queued_for_ = 0;
    bool sliders_follow_playback_ = false;
    bool offline_ = false;
    ArmSettings arm_settings_;
    bool arm_settings_damaged_ = false;
    // Every line goes through it: at once, or in steps at the servo's speed when smooth
    // motion is on.
    SmoothMotion motion_;
};
