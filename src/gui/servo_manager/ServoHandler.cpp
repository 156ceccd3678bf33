/*
 * Turns slider steps, grip placements, stored poses and queued lines into servo moves, and keeps
 * the sliders, their labels, the target arrays and the arm's pose in step with them. A request
 * usually updates the shown angle and target first and then goes to the motion object, which was
 * built on the window's serial channel. Refusals come back as signals: one raised during a slider
 * step is held until the drag or key burst ends, others open an error box at once. Sliders are set
 * with their signals blocked when code moves them, so a change made here does not come back as a
 * user's step. The window's channel and arm pose must exist before this object is made, since the
 * constructor already uses both.
 */
#include "gui/servo_manager/ServoHandler.h"

#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/StatusLine.h"
#include "logic/arm/ArmPose.h"
#include "logic/arm/BoardRestart.h"
#include "logic/arm/WireAngle.h"
#include "logic/base/Guard.h"
#include "logic/base/UserSettings.h"
#include "logic/motion/SmoothMotionChoice.h"

#include <QLabel>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace {

// No key for this long ends a burst of slider steps made with keys.
constexpr int kKeyBurstEndMs = 1000;

// The constructor reads these keys and the setters below write them, so a changed key would lose
// the user's kept choice.
const QString kSlidersFollowKey = QStringLiteral("playback/sliders_follow_playback");
const QString kSynchronizedKey = QStringLiteral("playback/synchronized");
const QString kOfflineKey = QStringLiteral("view/offline");

// A whole number the slider can take, or nothing.
std::optional<int> slider_value(const QSlider& slider, const ServoValue& value)
{
    // A fraction or a text has no slider position, so it gives nothing instead of being rounded.
    if (!value.is_number_integer())
        return std::nullopt;
    // Compared at 64 bits before narrowing: 4294967386 would wrap to 90 as a 32-bit int and look
    // like a valid angle.
    const auto number = value.get<std::int64_t>();
    if (number < slider.minimum() || number > slider.maximum())
        return std::nullopt;
    return static_cast<int>(number);
}

} // namespace

ServoHandler::ServoHandler(ServoControllerApp& parent)
    : parent(parent), sliders_follow_playback_(user_settings::flag(kSlidersFollowKey)),
      synchronized_(user_settings::flag(kSynchronizedKey)),
      // No line is lost to a restarting board: the channel holds them until it can hear.
      motion_(parent.servo_channel(), 0)
{
    motion_.set_enabled(smooth_motion_choice::kept());
    motion_.set_limits(arm_settings());
    offline_ = user_settings::flag(kOfflineKey);
    channel().set_stand_in_board(offline_);
    connect(&motion_, &SmoothMotion::finished, this, &ServoHandler::motion_finished);
    connect(&motion_, &SmoothMotion::send_failed, this, &ServoHandler::motion_send_failed);
    connect(&motion_, &SmoothMotion::refused, this,
            [this](const ServoChannel::SendResult& result) { report_refusal(result); });
    connect(&channel(), &ServoChannel::held_line_failed, this, [this](const QString& error) {
        guarded([&] { report_failure(tr("Произошла ошибка при отправке данных: %1").arg(error)); });
    });
    connect(&channel(), &ServoChannel::ready, this,
            [this](bool restarted) { guarded([&] { board_ready(restarted); }); });
    burst_end_.setSingleShot(true);
    burst_end_.setInterval(kKeyBurstEndMs);
    connect(&burst_end_, &QTimer::timeout, this, [this] { guarded([&] { show_held_refusal(); }); });
    grip_tick_.setSingleShot(true);
    grip_tick_.setInterval(TrajectoryPlanner::kTickMs);
    // With nothing waiting the timer is left stopped, so the next placement goes out at once.
    // Otherwise it is started again before the waiting angles are applied, which keeps the spacing
    // between placements.
    connect(&grip_tick_, &QTimer::timeout, this, guard([this] {
        if (!grip_waiting_)
            return;
        const std::array<int, 4> angles = *std::exchange(grip_waiting_, std::nullopt);
        grip_tick_.start();
        apply_grip(angles);
    }));
}

ServoChannel& ServoHandler::channel() const
{
    return parent.servo_channel();
}

ArmPose& ServoHandler::pose() const
{
    return *parent.arm_pose;
}

const ArmSettings& ServoHandler::arm_settings() const
{
    return pose().settings();
}

// The pose takes the settings first, because show_limits reads them back from it. The motion gets
// its own copy of the call, so both work to the same limits.
void ServoHandler::set_arm_settings(const ArmSettings& settings)
{
    pose().set_settings(settings);
    motion_.set_limits(settings);
    show_limits();
}

// Puts new settings in force and moves the servos whose wire angle they change. The result says
// whether any glide was started and which target, if any, the new limits cut, with the value it
// had before.
ServoHandler::Applied ServoHandler::apply_arm_settings(const ArmSettings& settings)
{
    const ArmSettings before = arm_settings();
    Command targets;
    for (std::size_t i = 0; i < targets.angles.size(); ++i) {
        targets.angles[i] = target_angles[i];
        targets.speeds[i] = target_speeds[i];
    }
    // Tried on a temporary pose while the old targets still stand: set_arm_settings pulls the
    // sliders and target_angles into the new ranges, and the angle to report would be gone.
    Applied applied{false, ArmPose(settings).first_limited_angle(targets), 0};
    if (applied.limited)
        applied.limited_from = target_angles.at(static_cast<std::size_t>(applied.limited->index));
    // A copy, taken before the settings change, of what each servo was last told under the old
    // ones.
    const ArmPose::Told told = pose().told();
    set_arm_settings(settings);
    for (int i = 0; i < ArmPose::kServos; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const ServoSettings& was = before.servos[index];
        const ServoSettings& is = settings.servos[index];
        // A servo never told on this connection stands wherever the board put it; one whose
        // last line is the line for its target now has nowhere to go.
        if (!told[index])
            continue;
        // The old settings turn the last told angle into what went over the wire. Comparing wire
        // angles, not user angles, catches a changed conversion even where the target number
        // stayed the same.
        const ServoValue last_line = wire_angle(was, *told[index]);
        if (last_line == wire_angle(is, target_angles[index]))
            continue;
        // The servo still stands at the old wire angle, so the glide starts from that position
        // expressed in the new settings' user degrees.
        const double from = user_angle_of_wire(is, wire_degrees_of(last_line));
        motion_.glide(i, from, target_angles[index], target_speeds[index]);
        applied.moved = true;
    }
    return applied;
}

ServoValue ServoHandler::within_limits(int index, const ServoValue& angle) const
{
    return pose().within_limits(index, angle);
}

// Narrowing a range makes the slider clamp its value. With a target of 170 and a new maximum of
// 150 the slider drops to 150, and label and target follow; nothing is sent to the servo from
// here.
void ServoHandler::show_limits()
{
    const ArmSettings& settings = arm_settings();
    for (std::size_t i = 0; i < settings.servos.size(); ++i) {
        const ServoSettings& servo = settings.servos[i];
        QSlider& slider = *parent.ui->angle_sliders.at(i);
        const QSignalBlocker quiet(slider);
        slider.setRange(servo.min, servo.max);
        if (slider.value() != target_angles.at(i))
            show_angle(static_cast<int>(i), slider.value());
    }
}

void ServoHandler::set_smooth_motion(bool on)
{
    motion_.set_enabled(on);
    smooth_motion_choice::keep(on);
}

void ServoHandler::set_sliders_follow_playback(bool on)
{
    sliders_follow_playback_ = on;
    user_settings::set_flag(kSlidersFollowKey, on);
}

void ServoHandler::set_synchronized(bool on)
{
    synchronized_ = on;
    user_settings::set_flag(kSynchronizedKey, on);
}

// The channel changes over at once, and the kept flag lets the constructor restore the same mode
// at the next start.
void ServoHandler::set_offline(bool on)
{
    offline_ = on;
    channel().set_stand_in_board(on);
    user_settings::set_flag(kOfflineKey, on);
}

// The fraction is cut toward zero, so 90.7 gives 90. Label and target change before the send, and
// stay changed if the send is refused.
void ServoHandler::update_angle_slider(int num, double value)
{
    const int angle = static_cast<int>(std::trunc(value));
    show_angle(num, angle);
    send_slider_step(*parent.ui->angle_sliders.at(num), [&] { motion_.move(num, angle, target_speeds.at(num)); });
}

// Passes the unchanged target angle along with the new speed, so the motion knows where the servo
// is meant to end up.
void ServoHandler::update_speed_slider(int num, double value)
{
    const int speed = static_cast<int>(std::trunc(value));
    show_speed(num, speed);
    send_slider_step(*parent.ui->speed_sliders.at(num),
                     [&] { motion_.change_speed(num, target_angles.at(num), speed); });
}

// Marks the slider for the length of the send, so report_refusal can tell a slider step from other
// sends. The scope guard clears the mark even if the send throws.
template <typename Send>
void ServoHandler::send_slider_step(const QSlider& slider, Send send)
{
    stepping_slider_ = &slider;
    const auto done = qScopeGuard([this] { stepping_slider_ = nullptr; });
    send();
}

// Call it only while a slider step is being sent, since it reads stepping_slider_ without checking
// for null.
void ServoHandler::hold_slider_refusal(const QString& text)
{
    // Steps made while the box is open (a slider held on its groove keeps stepping) are told
    // by it; of the others, the first refusal says why and the rest are for the same reason.
    if (failure_box_open_)
        return;
    if (held_refusal_.isEmpty())
        held_refusal_ = text;
    // A drag ends with the release; keys and the wheel end when none came for a while.
    if (stepping_slider_->isSliderDown())
        burst_end_.stop();
    else
        burst_end_.start();
}

void ServoHandler::slider_released()
{
    show_held_refusal();
}

// Reached from both the slider's release and the burst timer; whichever comes second finds no text
// and does nothing.
void ServoHandler::show_held_refusal()
{
    burst_end_.stop();
    if (held_refusal_.isEmpty())
        return;
    // The text is cleared before the box opens, so a call arriving while it is up can't show the
    // same refusal again.
    report_failure(std::exchange(held_refusal_, QString()));
}

// Sets label, target and pose together but leaves the slider and the servo to the caller. Outside
// a grip placement it also counts as a move from elsewhere, which drops a waiting grip.
void ServoHandler::show_angle(int num, int angle)
{
    target_angles.at(num) = angle;
    parent.ui->angle_labels.at(num)->setText(QStringLiteral("%1°").arg(angle));
    pose().set_target(num, angle);
    if (!placing_grip_)
        note_target_moved();
}

// Leaves the sliders, their labels and target_angles as they are; the pose alone learns the new
// target.
bool ServoHandler::move_servo(int index, const ServoValue& angle, const ServoValue& speed, const SmoothMotion::Way& way)
{
    pose().set_target(index, angle);
    note_target_moved();
    return motion_.move(index, angle, speed, way);
}

// The waiting grip has to go too, or the next tick would set the arm moving again after the stop.
void ServoHandler::stop_motion()
{
    motion_.stop();
    grip_waiting_.reset();
}

// A newer move overrides a grip still waiting for its tick; left in place, it would pull the
// servos back.
void ServoHandler::note_target_moved()
{
    grip_waiting_.reset();
    emit targets_moved();
}

// Limits how often a drag reaches the servos. The first placement goes at once; of those arriving
// within the tick the last one wins, so for A, B, C in quick succession A and then C are applied.
void ServoHandler::place_grip(const std::array<int, 4>& angles)
{
    if (grip_tick_.isActive()) {
        grip_waiting_ = angles;
        return;
    }
    grip_tick_.start();
    apply_grip(angles);
}

// While the flag is set, show_angle neither emits targets_moved nor drops the waiting grip, so a
// placement isn't mistaken for a move from elsewhere.
void ServoHandler::apply_grip(const std::array<int, 4>& angles)
{
    placing_grip_ = true;
    const auto done = qScopeGuard([this] { placing_grip_ = false; });
    for (std::size_t i = 0; i < angles.size(); ++i) {
        const int num = static_cast<int>(i);
        QSlider& slider = *parent.ui->angle_sliders.at(i);
        // Clamped to the slider's range first, so a request for 200 on a slider ending at 180 is
        // skipped when the target is already 180.
        const int angle = std::clamp(angles[i], slider.minimum(), slider.maximum());
        if (angle == target_angles[i])
            continue;
        {
            const QSignalBlocker quiet(slider);
            slider.setValue(angle);
        }
        // As the slider would: its label and target, then the servo through the motion.
        show_angle(num, angle);
        motion_.move(num, angle, target_speeds[i]);
    }
}

void ServoHandler::show_speed(int num, int speed)
{
    target_speeds.at(num) = speed;
    parent.ui->speed_labels.at(num)->setText(tr("%1°/с").arg(speed));
}

// All or nothing: every angle and speed is checked before the first slider moves, so a pose that
// doesn't fit leaves the display untouched.
bool ServoHandler::show_pose(const Command& command)
{
    for (std::size_t i = 0; i < 4; ++i)
        if (!slider_value(*parent.ui->angle_sliders[i], within_limits(static_cast<int>(i), command.angles[i])) ||
            !slider_value(*parent.ui->speed_sliders[i], command.speeds[i]))
            return false;
    follow_pose(command);
    return true;
}

// Updates the pose without touching sliders, labels or target_angles, and sends nothing.
void ServoHandler::show_target(const Command& command)
{
    for (int i = 0; i < ArmPose::kServos; ++i)
        pose().set_target(i, within_limits(i, command.angles.at(static_cast<std::size_t>(i))));
}

// Unlike show_pose, takes each value by itself: one that doesn't fit leaves its slider where it
// was while the others still follow.
void ServoHandler::follow_pose(const Command& command)
{
    for (std::size_t i = 0; i < 4; ++i) {
        const int num = static_cast<int>(i);
        QSlider& angle_slider = *parent.ui->angle_sliders[i];
        if (const auto angle = slider_value(angle_slider, within_limits(num, command.angles[i]))) {
            const QSignalBlocker quiet(angle_slider);
            angle_slider.setValue(*angle);
            show_angle(num, *angle);
        }
        QSlider& speed_slider = *parent.ui->speed_sliders[i];
        if (const auto speed = slider_value(speed_slider, command.speeds[i])) {
            const QSignalBlocker quiet(speed_slider);
            speed_slider.setValue(*speed);
            show_speed(num, *speed);
        }
    }
}

// Servo numbers count from 1 here, while the rest of the class uses indexes from 0.
bool ServoHandler::send_servo_angle(int servo_num, const ServoValue& angle, const ServoValue& speed)
{
    command_queue.push_back({servo_num, angle, speed});
    return process_command_queue();
}

bool ServoHandler::process_command_queue()
{
    bool all_went = true;
    while (!command_queue.empty()) {
        // Taken off the queue before it is sent, so a call made during the send goes on with the
        // next line instead of repeating this one.
        const QueuedLine line = std::move(command_queue.front());
        command_queue.pop_front();
        // The send stands before the && so that it still runs after an earlier failure; the other
        // way round, one refused line would swallow the rest.
        all_went = motion_.send_at_once(line.servo_num - 1, line.angle, line.speed) && all_went;
    }
    return all_went;
}

// Going home wins over sending the sliders' pose when both settings are on. With neither, the
// servos stay put, and the user is told if a restart left one away from its slider.
void ServoHandler::board_ready(bool restarted)
{
    // A board that stopped reading at once, or went, is not there to be moved.
    if (!channel().is_open() || channel().is_stalled())
        return;
    const ArmSettings& settings = arm_settings();
    // A servo told nothing during the wait stands where the restart put it, whatever its slider says.
    bool off_the_sliders = false;
    for (std::size_t i = 0; restarted && i < settings.servos.size(); ++i) {
        // The restart angle is in wire degrees, so it is converted for each servo before being
        // compared with the target in user degrees.
        const int attached = user_angle_at_wire(settings.servos[i], board_restart::kRestartWireDegrees);
        off_the_sliders = off_the_sliders || (!pose().told(static_cast<int>(i)) && target_angles.at(i) != attached);
    }
    if (restarted)
        motion_.assume_restarted(settings);
    if (settings.home_on_connect)
        go_home();
    else if (settings.sliders_on_connect)
        send_pose();
    else if (off_the_sliders)
        parent.ui->message_label->show_text(tr("Манипулятор стоит в позе после перезапуска (93°), не в позе слайдеров: "
                                               "«Домой» или «Перейти к позе» отправят позу"),
                                            kWarningColor);
}

// Fills the arrays alone: sliders, labels and pose keep their values, and nothing is sent.
void ServoHandler::set_targets(const std::array<int, 4>& angles, const std::array<int, 4>& speeds)
{
    target_angles = angles;
    target_speeds = speeds;
}

// All sliders and targets are set before anything goes out, so a refused send still leaves the
// home pose on display.
bool ServoHandler::go_home()
{
    const ArmSettings& settings = arm_settings();
    for (std::size_t i = 0; i < settings.servos.size(); ++i) {
        const int home = settings.servos[i].home;
        QSlider& slider = *parent.ui->angle_sliders.at(i);
        const QSignalBlocker quiet(slider);
        slider.setValue(home);
        show_angle(static_cast<int>(i), home);
    }
    return send_pose();
}

// Stops at the first refused servo and returns false; those before it have already been given
// their move.
bool ServoHandler::send_pose()
{
    // One box for a pose that can't go, not one a servo. Every servo gets its line, even one
    // whose target it is already: the board may hold it elsewhere.
    for (std::size_t i = 0; i < target_angles.size(); ++i)
        if (!motion_.move(static_cast<int>(i), target_angles.at(i), target_speeds.at(i),
                          SmoothMotion::Way{TrajectoryPlanner::Easing::Even, std::nullopt, true}))
            return false;
    return true;
}

// A result without a refusal returns before any text is shown. The refused signal ends here,
// whichever kind of send caused it.
void ServoHandler::report_refusal(const ServoChannel::SendResult& result)
{
    using Refusal = ServoChannel::SendResult::Refusal;
    QString text;
    switch (result.refusal) {
    case Refusal::NoConnection:
        text = tr("Соединение с портом не установлено.");
        break;
    case Refusal::PortClosed:
        text = tr("Порт закрыт для передачи сигнала.");
        break;
    case Refusal::WriteFailed:
        text = tr("Произошла ошибка при отправке данных: %1").arg(result.error);
        break;
    case Refusal::None:
        return;
    }
    // A box in the middle of a drag would cut it short: the slider's steps go on moving the
    // slider, its label and the target, and the box waits for the drag's end.
    if (stepping_slider_)
        hold_slider_refusal(text);
    else
        report_failure(text);
}

void ServoHandler::report_failure(const QString& text)
{
    if (failure_box_open_)
        return;
    // Set before the box opens, so failures reported while it is up are dropped instead of
    // stacking more boxes. The guard lowers it again however the call ends.
    failure_box_open_ = true;
    const auto reopen = qScopeGuard([this] { failure_box_open_ = false; });
    parent.dialogs.error(&parent, text);
}
