#pragma once

#include "logic/commands/Command.h"
#include "logic/link/ServoLine.h"
#include "logic/motion/SmoothMotion.h"

#include <QString>

#include <array>
#include <deque>

class ServoControllerApp;

// The servos' current targets, and the servo line that carries one servo's target to
// the board: "{servo_num},{angle},{speed}" and a line feed, ASCII.
class ServoHandler {
public:
    explicit ServoHandler(ServoControllerApp& parent);

    void update_angle_slider(int num, double value);
    void update_speed_slider(int num, double value);
    // Sends one line now, or opens the refusal or failure box; false when it did not go.
    bool send_servo_angle(int servo_num, const ServoValue& angle, const ServoValue& speed);
    bool process_command_queue();
    // Moves the sliders, their value labels and the targets to the command's values without
    // the sends a slider makes. False, and nothing changed, when a slider cannot show one.
    bool show_pose(const Command& command);

    // The two choices of the playback menu, kept between runs.
    void set_smooth_motion(bool on);
    bool smooth_motion() const { return motion.enabled(); }
    void set_sliders_follow_playback(bool on);
    bool sliders_follow_playback() const { return sliders_follow_playback_; }
    // The same for playback with the sliders following it: each value a slider can't show
    // leaves that slider and its target as they were, and the others follow.
    void follow_pose(const Command& command);

    static QString servo_line(int servo_num, const ServoValue& angle, const ServoValue& speed)
    {
        return ::servo_line(servo_num, angle, speed);
    }

    ServoControllerApp& parent;
    std::array<int, 4> target_angles{90, 90, 90, 90};
    std::array<int, 4> target_speeds{50, 50, 50, 50};
    std::deque<QString> command_queue;
    // Every line goes through it: at once, or in steps at the servo's speed when smooth
    // motion is on.
    SmoothMotion motion;

private:
    void report_failure(const QString& text);
    void show_angle(int num, int angle);
    void show_speed(int num, int speed);

    // A slider held on its groove keeps stepping while a box is open; those steps
    // must not stack a box on top of the open one.
    bool failure_box_open_ = false;
    bool sliders_follow_playback_ = false;
};
