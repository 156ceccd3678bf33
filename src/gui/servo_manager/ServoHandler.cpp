/*
 * Turns slider moves, poses and playback commands into servo lines, and keeps the targets and told
 * angles that go with them. A new target goes to the motion object, which calls back into
 * send_servo_angle for each line. There the line is taken as sent while offline with no port open,
 * handed to the link while the board restarts, held in the queue while the board takes no data, or
 * written through the queue at once. Lines that had to wait go out from board_ready or
 * send_held_lines. Servos are counted from 0 for sliders, targets and motion, and from 1 where a
 * line is sent.
 */
#include "gui/servo_manager/ServoHandler.h"

#include "gui/servo_manager/SerialHandler.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/UIComponents.h"
#include "logic/arm/ArmSettingsStore.h"
#include "logic/arm/WireAngle.h"
#include "logic/base/Guard.h"
#include "logic/base/UserSettings.h"
#include "logic/link/ServoLine.h"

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

// The servo library's attach() puts every servo at 1500 µs, 92.7° in its mapping: where a
// board that has just restarted holds them.
constexpr double kAttachedWireAngle = 93;

const QString kSmoothMotionKey = QStringLiteral("playback/smooth_motion");
const QString kSlidersFollowKey = QStringLiteral("playback/sliders_follow_playback");
const QString kOfflineKey = QStringLiteral("view/offline");

// A whole number the slider can take, or nothing.
std::optional<int> slider_value(const QSlider& slider, const ServoValue& value)
{
    // A number not stored as an integer is refused, not rounded.
    if (!value.is_number_integer())
        return std::nullopt;
    const auto number = value.get<std::int64_t>();
    // Checked in 64 bits before the cast: 4294967386 cut to 32 bits would come out as 90 and pass
    // for a real angle.
    if (number < slider.minimum() || number > slider.maximum())
        return std::nullopt;
    return static_cast<int>(number);
}

std::optional<double> angle_of(const ServoValue& value)
{
    if (!value.is_number())
        return std::nullopt;
    return value.get<double>();
}

// Where the line puts the servo, in the user's angles: the trim and the direction cancel
// out on the way back from the wire, and what stays is the angle held to the limits.
std::optional<double> user_angle(const ServoSettings& servo, const ServoValue& angle)
{
    // Where limited_angle has no answer the angle is taken as given, and one that is not a number
    // ends as nothing.
    return angle_of(limited_angle(servo, angle).value_or(angle));
}

} // namespace

// parent.serial_handler must exist already: the motion is built on its link, and the signal that
// ends a stall is connected here.
ServoHandler::ServoHandler(ServoControllerApp& parent)
    : parent(parent), sliders_follow_playback_(user_settings::flag(kSlidersFollowKey)),
      // No line is lost to a restarting board: the link holds them until it can hear.
      motion_(parent.serial_handler->ser, 0, [this](int servo_num, const ServoValue& angle, const ServoValue& speed) {
          return send_servo_angle(servo_num, angle, speed);
      })
{
    // The stored flags go straight to the members, because the public setters would write them
    // back to the user's settings.
    motion_.set_enabled(user_settings::flag(kSmoothMotionKey));
    offline_ = user_settings::flag(kOfflineKey);
    motion_.set_stand_in_board(offline_);
    const arm_settings_store::Loaded arm = arm_settings_store::load();
    arm_settings_ = arm.settings;
    arm_settings_damaged_ = arm.damaged;
    connect(&motion_, &SmoothMotion::finished, this, &ServoHandler::motion_finished);
    connect(&motion_, &SmoothMotion::send_failed, this, &ServoHandler::motion_send_failed);
    connect(&parent.serial_handler->ser, &SerialLink::taking_data_again, this,
            [this] { guarded([this] { send_held_lines(); }); });
}

void ServoHandler::set_arm_settings(const ArmSettings& settings)
{
    arm_settings_ = settings;
    show_limits();
}

ServoValue ServoHandler::within_limits(int index, const ServoValue& angle) const
{
    // An angle limited_angle can't handle comes back unchanged, so callers still have to check
    // what they get, as slider_value does. An index out of range throws.
    return limited_angle(arm_settings_.servos.at(static_cast<std::size_t>(index)), angle).value_or(angle);
}

void ServoHandler::show_limits()
{
    for (std::size_t i = 0; i < arm_settings_.servos.size(); ++i) {
        const ServoSettings& servo = arm_settings_.servos[i];
        QSlider& slider = *parent.ui->angle_sliders.at(i);
        // setRange moves a value that lies outside the new range, and unblocked that would count
        // as the user's move and send a line.
        const QSignalBlocker quiet(slider);
        slider.setRange(servo.min, servo.max);
        // With a slider at 150 and a new maximum of 120, setRange has left the slider at 120 and
        // the target at 150; show_angle brings target and label to 120.
        if (slider.value() != target_angles.at(i))
            show_angle(static_cast<int>(i), slider.value());
    }
}

void ServoHandler::set_smooth_motion(bool on)
{
    motion_.set_enabled(on);
    user_settings::set_flag(kSmoothMotionKey, on);
}

void ServoHandler::set_sliders_follow_playback(bool on)
{
    sliders_follow_playback_ = on;
    user_settings::set_flag(kSlidersFollowKey, on);
}

void ServoHandler::set_offline(bool on)
{
    // An open port outweighs this flag: send_servo_angle tests both for each line, so lines still
    // go to a board that is connected.
    offline_ = on;
    motion_.set_stand_in_board(on);
    user_settings::set_flag(kOfflineKey, on);
}

void ServoHandler::update_angle_slider(int num, double value)
{
    // The fraction is cut off, so 90.9 becomes 90. The motion is called directly, not through
    // move_servo, because show_angle has already noted the target.
    const int angle = static_cast<int>(std::trunc(value));
    show_angle(num, angle);
    motion_.move(num, angle, target_speeds.at(num));
}

void ServoHandler::update_speed_slider(int num, double value)
{
    const int speed = static_cast<int>(std::trunc(value));
    show_speed(num, speed);
    // The angle passed is the target already in force, so a new speed does not change where the
    // servo is headed.
    motion_.change_speed(num, target_angles.at(num), speed);
}

void ServoHandler::show_angle(int num, int angle)
{
    // Neither the slider nor the motion is touched here; callers that want a line sent do it
    // themselves.
    target_angles.at(num) = angle;
    parent.ui->angle_labels.at(num)->setText(QStringLiteral("%1°").arg(angle));
    note_target(num, angle);
}

bool ServoHandler::move_servo(int index, const ServoValue& angle, const ServoValue& speed)
{
    // Changes the pose target but not target_angles, so a played command leaves the sliders' own
    // targets alone unless follow_pose is called too.
    note_target(index, angle);
    return motion_.move(index, angle, speed);
}

void ServoHandler::note_target(int index, const ServoValue& angle)
{
    // A value that is not a number leaves the last target standing, and an unchanged one returns
    // early, so pose_changed is not emitted for nothing.
    const auto target = angle_of(angle);
    if (!target || *target == pose_targets.at(static_cast<std::size_t>(index)))
        return;
    pose_targets.at(static_cast<std::size_t>(index)) = *target;
    emit pose_changed();
}

void ServoHandler::forget_told_angles()
{
    told_angles = {};
    emit pose_changed();
}

void ServoHandler::show_speed(int num, int speed)
{
    target_speeds.at(num) = speed;
    parent.ui->speed_labels.at(num)->setText(tr("%1°/с").arg(speed));
}

bool ServoHandler::show_pose(const Command& command)
{
    // All eight values are checked before one is set, so a refusal changes nothing. Angles are
    // first held to the servo's limits, but speeds are not: a speed of 0 fails on a slider that
    // starts at 1.
    for (std::size_t i = 0; i < 4; ++i)
        if (!slider_value(*parent.ui->angle_sliders[i], within_limits(static_cast<int>(i), command.angles[i])) ||
            !slider_value(*parent.ui->speed_sliders[i], command.speeds[i]))
            return false;
    follow_pose(command);
    return true;
}

void ServoHandler::follow_pose(const Command& command)
{
    for (std::size_t i = 0; i < 4; ++i) {
        const int num = static_cast<int>(i);
        QSlider& angle_slider = *parent.ui->angle_sliders[i];
        if (const auto angle = slider_value(angle_slider, within_limits(num, command.angles[i]))) {
            // With signals on, setValue would act like a drag and send a line; show_angle then
            // updates what the signal would have.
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

bool ServoHandler::send_servo_angle(int servo_num, const ServoValue& angle, const ServoValue& speed)
{
    const SerialHandler& link = *parent.serial_handler;
    // Counts as told though nothing is written, so told_angles keeps following the motion without
    // a board.
    if (offline_ && !link.is_open()) {
        note_told(servo_num, angle);
        return true;
    }
    if (!link.has_connection()) {
        report_failure(tr("Соединение с портом не установлено."));
        return false;
    }
    if (!link.is_open()) {
        report_failure(tr("Порт закрыт для передачи сигнала."));
        return false;
    }
    // Lines left from an earlier connection are dropped before this one joins the queue.
    if (queued_for_ != link.ser.connection_id()) {
        command_queue.clear();
        queued_for_ = link.ser.connection_id();
    }
    const QString line = ::servo_line(arm_settings_, servo_num, angle, speed);
    // The link keeps the bytes until board_ready gets them back; the angle counts as told from
    // now.
    if (link.board_restarting()) {
        parent.serial_handler->hold_line(servo_num, wire_bytes(line));
        note_told(servo_num, angle);
        return true;
    }
    // Said once, when the board stopped taking data; the line waits without a box.
    if (link.ser.stalled()) {
        // False although the line is kept, since it has not reached the board. Its angle waits in
        // held_angles_ for send_held_lines.
        hold(line);
        if (servo_num >= 1 && servo_num <= 4)
            held_angles_.at(static_cast<std::size_t>(servo_num - 1)) = angle;
        return false;
    }
    command_queue.push_back(line);
    if (!process_command_queue())
        return false;
    note_told(servo_num, angle);
    return true;
}

void ServoHandler::note_told(int servo_num, const ServoValue& angle)
{
    if (servo_num < 1 || servo_num > 4)
        return;
    const auto index = static_cast<std::size_t>(servo_num - 1);
    // The limited angle is recorded, not the requested one: 170 asked of a servo with a maximum of
    // 120 is told as 120.
    told_angles.at(index) = user_angle(arm_settings_.servos.at(index), angle);
    emit pose_changed();
}

void ServoHandler::board_ready(const std::vector<QByteArray>& held, bool restarted)
{
    // Through the queue, so a board that stops reading keeps them as it keeps any line.
    for (const QByteArray& bytes : held)
        command_queue.push_back(QString::fromUtf8(bytes));
    // A failed write ends it here, before the home pose could add more lines behind it.
    if (!held.empty() && !process_command_queue())
        return;
    // With nothing held no write has tested the port, so it is tested here.
    if (!parent.serial_handler->is_open())
        return;
    // Without a restart the loop ends before its first pass, and the motion is told no positions.
    for (std::size_t i = 0; restarted && i < arm_settings_.servos.size(); ++i)
        motion_.assume_standing(static_cast<int>(i), user_angle_at_wire(arm_settings_.servos[i], kAttachedWireAngle));
    if (arm_settings_.home_on_connect)
        go_home();
}

bool ServoHandler::go_home()
{
    // Every slider, label and target is set before the first move, so they show the home pose even
    // when a move then fails.
    for (std::size_t i = 0; i < arm_settings_.servos.size(); ++i) {
        const int home = arm_settings_.servos[i].home;
        QSlider& slider = *parent.ui->angle_sliders.at(i);
        const QSignalBlocker quiet(slider);
        slider.setValue(home);
        show_angle(static_cast<int>(i), home);
    }
    // One box for a pose that can't go, not one a servo.
    for (std::size_t i = 0; i < arm_settings_.servos.size(); ++i)
        if (!motion_.move(static_cast<int>(i), target_angles.at(i), target_speeds.at(i)))
            return false;
    return true;
}

bool ServoHandler::process_command_queue()
{
    SerialHandler& link = *parent.serial_handler;
    // An empty queue also gives false, so callers push a line or check for emptiness first.
    if (!link.is_open() || command_queue.empty())
        return false;
    while (!command_queue.empty()) {
        const QString line = command_queue.front();
        command_queue.pop_front();
        QString error;
        const SerialLink::WriteFailure failure = link.write_now(wire_bytes(line), error);
        if (failure == SerialLink::WriteFailure::None)
            continue;
        // A stalled line goes back into the queue, an unfinished one is lost but leaves the rest
        // queued, and other failures drop everything. This is settled before the box opens, as
        // sliders can go on stepping behind it.
        if (failure == SerialLink::WriteFailure::Stalled)
            hold(line); // nothing of it went
        else if (failure != SerialLink::WriteFailure::Unfinished)
            command_queue.clear();
        report_failure(tr("Произошла ошибка при отправке данных: %1").arg(error));
        return false;
    }
    return true;
}

void ServoHandler::hold(const QString& line)
{
    // The servo number is the text before the first comma. With "1,40,50" and "2,90,50" queued,
    // holding "2,120,50" removes "2,90,50" and leaves "1,40,50", "2,120,50".
    const QString servo = line.section(QLatin1Char(','), 0, 0);
    const auto same_servo = [&servo](const QString& queued) { return queued.section(QLatin1Char(','), 0, 0) == servo; };
    const auto older = std::find_if(command_queue.begin(), command_queue.end(), same_servo);
    if (older != command_queue.end())
        command_queue.erase(older);
    command_queue.push_back(line);
}

void ServoHandler::send_held_lines()
{
    const SerialHandler& link = *parent.serial_handler;
    if (queued_for_ != link.ser.connection_id())
        command_queue.clear();
    // The stale positions the planner knows are not where the servos are going now.
    if (!command_queue.empty())
        motion_.forget_positions();
    // Taken out before the write, so these angles are told once or not at all.
    const auto held = std::exchange(held_angles_, {});
    // A queue cleared above makes this false, so angles whose lines were dropped are not told.
    if (!process_command_queue() || queued_for_ != link.ser.connection_id())
        return;
    for (std::size_t i = 0; i < held.size(); ++i)
        if (held.at(i))
            note_told(static_cast<int>(i) + 1, *held.at(i));
}

void ServoHandler::report_failure(const QString& text)
{
    if (failure_box_open_)
        return;
    failure_box_open_ = true;
    // Clears the flag however the dialog call ends; left set by an exception, it would silence
    // every later failure.
    const auto reopen = qScopeGuard([this] { failure_box_open_ = false; });
    parent.dialogs.error(&parent, text);
}
