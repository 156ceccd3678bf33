/*
 * Keeps the servo targets, their labels and sliders in step and sends lines to the board. A slider
 * value is cut to a whole number, stored and labelled, then passed to motion, which calls back
 * into send_servo_angle with what is to be transmitted. That method tests the link, queues one
 * line and has process_command_queue write it; success or failure returns to motion as a bool.
 * show_pose sets sliders and labels from a command without starting a motion.
 */
#include "servo_manager/ServoHandler.h"

#include "servo_manager/SerialHandler.h"
#include "servo_manager/ServoControllerApp.h"
#include "servo_manager/ServoLine.h"
#include "servo_manager/UIComponents.h"

#include <QLabel>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>
#include <cstdint>
#include <optional>

namespace {

// An Uno-class board restarts when its port opens and its boot loader may swallow what
// arrives meanwhile; a line sent sooner after opening leaves the servo's position unknown.
constexpr int kBoardRestartMs = 2000;

} // namespace

// The serial handler must be created before this object, because motion is given its connection
// here.
ServoHandler::ServoHandler(ServoControllerApp& parent)
    : parent(parent), motion(parent.serial_handler->ser, kBoardRestartMs,
                             [this](int servo_num, const ServoValue& angle, const ServoValue& speed) {
                                 return send_servo_angle(servo_num, angle, speed);
                             })
{
}

void ServoHandler::update_angle_slider(int num, double value)
{
    // Cuts toward zero instead of rounding, so 89.7 becomes 89.
    const int angle = static_cast<int>(std::trunc(value));
    show_angle(num, angle);
    motion.move(num, angle, target_speeds.at(num));
}

void ServoHandler::update_speed_slider(int num, double value)
{
    const int speed = static_cast<int>(std::trunc(value));
    show_speed(num, speed);
    // The current target angle goes along with the new speed. A servo number out of range has
    // already thrown in show_speed, before motion is touched.
    motion.change_speed(num, target_angles.at(num), speed);
}

void ServoHandler::show_angle(int num, int angle)
{
    target_angles.at(num) = angle;
    parent.ui->angle_labels.at(num)->setText(QStringLiteral("%1°").arg(angle));
}

void ServoHandler::show_speed(int num, int speed)
{
    target_speeds.at(num) = speed;
    parent.ui->speed_labels.at(num)->setText(QStringLiteral("%1°/с").arg(speed));
}

namespace {

// A whole number the slider can take, or nothing.
std::optional<int> slider_value(const QSlider& slider, const ServoValue& value)
{
    if (!value.is_number_integer())
        return std::nullopt;
    // Compared as 64 bits before narrowing: 4294967386 is refused here, while a cast straight to
    // int would commonly turn it into 90.
    const auto number = value.get<std::int64_t>();
    if (number < slider.minimum() || number > slider.maximum())
        return std::nullopt;
    return static_cast<int>(number);
}

} // namespace

bool ServoHandler::show_pose(const Command& command)
{
    // All eight values are checked and collected before a widget changes, so a command with one
    // unusable value returns false and leaves the display and targets whole.
    std::array<int, 4> angles{}, speeds{};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto angle = slider_value(*parent.ui->angle_sliders[i], command.angles[i]);
        const auto speed = slider_value(*parent.ui->speed_sliders[i], command.speeds[i]);
        if (!angle || !speed)
            return false;
        angles[i] = *angle;
        speeds[i] = *speed;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        // With signals blocked, setValue() moves the handle but tells no connected slot, so
        // showing a pose does not start a motion. The labels and targets must therefore be set by
        // hand below.
        const QSignalBlocker quiet_angle(parent.ui->angle_sliders[i]);
        const QSignalBlocker quiet_speed(parent.ui->speed_sliders[i]);
        parent.ui->angle_sliders[i]->setValue(angles[i]);
        parent.ui->speed_sliders[i]->setValue(speeds[i]);
        show_angle(static_cast<int>(i), angles[i]);
        show_speed(static_cast<int>(i), speeds[i]);
    }
    return true;
}

bool ServoHandler::send_servo_angle(int servo_num, const ServoValue& angle, const ServoValue& speed)
{
    const SerialHandler& link = *parent.serial_handler;
    // Never connected and connected but closed get different messages. Nothing is queued in either
    // case, so no old line waits to be sent after a later connect.
    if (!link.has_connection()) {
        report_failure(QStringLiteral("Соединение с портом не установлено."));
        return false;
    }
    if (!link.is_open()) {
        report_failure(QStringLiteral("Порт закрыт для передачи сигнала."));
        return false;
    }
    command_queue.push_back(::servo_line(servo_num, angle, speed));
    return process_command_queue();
}

bool ServoHandler::process_command_queue()
{
    SerialHandler& link = *parent.serial_handler;
    if (!link.is_open() || command_queue.empty())
        return false;
    const QByteArray bytes = command_queue.front().toUtf8();
    // Taken off the queue before the write, so a line that fails is dropped and not tried again
    // ahead of the next one.
    command_queue.pop_front();
    QString error;
    if (link.write_now(bytes, error))
        return true;
    report_failure(QStringLiteral("Произошла ошибка при отправке данных: %1").arg(error));
    return false;
}

void ServoHandler::report_failure(const QString& text)
{
    // The box runs an event loop, in which further sends can fail. Those failures are passed over
    // while it is open, so boxes do not pile up; the guard clears the flag however the call ends.
    if (failure_box_open_)
        return;
    failure_box_open_ = true;
    const auto reopen = qScopeGuard([this] { failure_box_open_ = false; });
    parent.dialogs.error(&parent, text);
}
