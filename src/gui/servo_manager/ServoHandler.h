#pragma once

#include "logic/arm/ArmPose.h"
#include "logic/arm/ArmSettings.h"
#include "logic/commands/Command.h"
#include "logic/link/ServoChannel.h"
#include "logic/motion/SmoothMotion.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <deque>
#include <optional>

class QSlider;
class ServoControllerApp;

// The servos' current targets, and the way each target goes to the board: the sliders and
// playback give a target, the motion (smooth or at once) turns it into servo lines, and the
// servo channel formats and writes them. This handler shows the targets on the sliders and
// reports a line that did not go in a box; it touches neither the port nor the lines.
class ServoHandler : public QObject {
    Q_OBJECT

public:
    explicit ServoHandler(ServoControllerApp& parent);

    void update_angle_slider(int num, double value);
    void update_speed_slider(int num, double value);
    // A slider's refused steps open no box while it is dragged or stepped by keys: their
    // box opens once, when the drag ends here, or a second after the last key.
    void slider_released();
    // One servo line at once, past any smooth motion; a refusal or a failure opens its box.
    // False when the line did not go.
    bool send_servo_angle(int servo_num, const ServoValue& angle, const ServoValue& speed);
    // Hands the lines queued by send_servo_angle to the motion, oldest first.
    bool process_command_queue();

    // The one way to the servos' motion: a new target for servo `index` (0-based), smooth
    // or at once as the playback menu says, eased and arriving with others as `way` says;
    // false when a line sent at once did not go.
    bool move_servo(int index, const ServoValue& angle, const ServoValue& speed, const SmoothMotion::Way& way = {});
    // Ends every motion where it stands, with no further line: a placement of the grip
    // waiting for its tick goes too.
    void stop_motion();
    bool motion_running() const { return motion_.moving(); }
    // A board that does not restart on open (or a test) needs no wait before moving smoothly.
    void set_board_settle_ms(int settle_ms) { motion_.set_settle_ms(settle_ms); }
    // Moves the sliders, their value labels and the targets to the command's values without
    // the sends a slider makes. False, and nothing changed, when a slider cannot show one.
    bool show_pose(const Command& command);

    // The arm's own settings, read from the user's settings when the window is made. Every
    // line goes to the wire through them.
    const ArmSettings& arm_settings() const;
    // New settings: each angle slider's range becomes its servo's limits, and a slider outside
    // them moves in, with its target and label, and nothing is sent.
    void set_arm_settings(const ArmSettings& settings);
    // What applying new settings did: whether a servo was sent on its way, and the first
    // target the new limits held back.
    struct Applied {
        bool moved = false;
        std::optional<ArmPose::LimitedAngle> limited;
        int limited_from = 0; // that target before
    };
    // The same, and then every servo told on this connection whose last line is not the line
    // for its target under the new settings goes there from where that line put it, at its
    // speed, smoothly whether or not smooth motion is on.
    Applied apply_arm_settings(const ArmSettings& settings);
    // Sets the sliders' ranges to the limits of the settings in force, as above.
    void show_limits();
    // The user's angle for servo `index` held to its limits, when it has limits of its own.
    ServoValue within_limits(int index, const ServoValue& angle) const;

    // The targets a recorded pose takes, set without the sliders and without a line: for a
    // caller that records poses it never slid to, as the tests do.
    void set_targets(const std::array<int, 4>& angles, const std::array<int, 4>& speeds);

    // The grip placed by its position (the arm view's drag and keys): four targets that go
    // out as a slider's do, the sliders following them without sends of their own and each
    // servo whose target changes moved through the motion, smooth or at once. At most one set
    // goes a tick (50 ms), so a drag never outruns the line: a set given within a tick of the
    // last waits for the tick's end, and a newer one takes its place.
    void place_grip(const std::array<int, 4>& angles);
    // A set given to place_grip waits for the tick.
    bool grip_waiting() const { return grip_waiting_.has_value(); }
    // A set went out less than a tick ago: one given now would wait.
    bool grip_tick_running() const { return grip_tick_.isActive(); }

    // All four servos to their home angles (smooth when smooth motion is on), the sliders
    // with them; false when a line did not go.
    bool go_home();
    // The sliders' pose, every servo's line (smooth when smooth motion is on); false when a
    // line did not go.
    bool send_pose();

    // The two choices of the playback menu, kept between runs.
    void set_smooth_motion(bool on);
    bool smooth_motion() const { return motion_.enabled(); }
    void set_sliders_follow_playback(bool on);
    bool sliders_follow_playback() const { return sliders_follow_playback_; }
    // "Согласованное движение": a command's servos start together and arrive in one tick.
    void set_synchronized(bool on);
    bool synchronized() const { return synchronized_; }
    // The same for playback with the sliders following it: each value a slider can't show
    // leaves that slider and its target as they were, and the others follow.
    void follow_pose(const Command& command);
    // The arm view's target becomes the command's pose, held to the limits: nothing is sent
    // and the sliders stay, as for a pose a check found wrong.
    void show_target(const Command& command);
    // "Без платы": while no port is open, every line counts as taken by a board and goes
    // nowhere, with no box. Kept between runs.
    void set_offline(bool on);
    bool offline() const { return offline_; }

    ServoControllerApp& parent;
    std::array<int, 4> target_angles{90, 90, 90, 90};
    std::array<int, 4> target_speeds{50, 50, 50, 50};
    // A line send_servo_angle was asked for.
    struct QueuedLine {
        int servo_num;
        ServoValue angle;
        ServoValue speed;
    };
    // The lines on their way to the motion: send_servo_angle queues one and hands it on at
    // once, so the queue is empty again whenever it returns. Lines that wait for the board
    // wait in the servo channel, not here.
    std::deque<QueuedLine> command_queue;

signals:
    // The motion's own: every servo has come to rest, and a line of a motion was refused
    // or failed (and reported), which ended every motion; motion_finished() follows.
    void motion_finished();
    void motion_send_failed();
    // A slider, a command, "Домой" or playback moved a target: anything but place_grip. A set
    // of place_grip still waiting for its tick was dropped, the newer move winning.
    void targets_moved();

private:
    ServoChannel& channel() const;
    ArmPose& pose() const;
    // The board hears now: after a restart every servo not told since counts as where the
    // restart put it (without one nothing is known until its first line); the home pose or
    // the sliders' pose follows when the settings ask for it, and otherwise the status line
    // says when the arm stands elsewhere than the sliders show.
    void board_ready(bool restarted);
    void report_refusal(const ServoChannel::SendResult& result);
    void report_failure(const QString& text);
    // Sends a slider's step; a refusal of it is held for the end of the drag or key burst.
    template <typename Send>
    void send_slider_step(const QSlider& slider, Send send);
    void hold_slider_refusal(const QString& text);
    void show_held_refusal();
    void show_angle(int num, int angle);
    void show_speed(int num, int speed);
    // One set of place_grip, now.
    void apply_grip(const std::array<int, 4>& angles);
    // Every target change but the grip's own comes through here.
    void note_target_moved();

    // A slider held on its groove keeps stepping while a box is open; those steps
    // must not stack a box on top of the open one.
    bool failure_box_open_ = false;
    // The slider whose step is being sent, and the box its refused steps have held back.
    const QSlider* stepping_slider_ = nullptr;
    QString held_refusal_;
    // Runs out a second after a held refusal of steps made with keys (or the wheel): the burst
    // is over then.
    QTimer burst_end_;
    bool sliders_follow_playback_ = false;
    bool synchronized_ = false;
    bool offline_ = false;
    // The grip's tick, the set waiting for its end, and whether a set is being applied.
    QTimer grip_tick_;
    std::optional<std::array<int, 4>> grip_waiting_;
    bool placing_grip_ = false;
    // Every line goes through it: at once, or in steps at the servo's speed when smooth
    // motion is on.
    SmoothMotion motion_;
};
