#include "logic/link/ServoChannel.h"

#include "logic/arm/WireAngle.h"
#include "logic/base/Guard.h"
#include "logic/link/ServoLine.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

bool names_a_servo(int servo_num)
{
    return servo_num >= 1 && servo_num <= ArmPose::kServos;
}

} // namespace

ServoChannel::ServoChannel(ArmPose& pose, Policy policy, QObject* parent)
    : QObject(parent), pose_(pose), policy_(policy)
{
    connect(&restart_, &RestartHold::ended, this, [this] { guarded([this] { end_restart_wait(); }); });
    connect(&link_, &SerialLink::taking_data_again, this, [this] { guarded([this] { resume(); }); });
    connect(&unplug_, &PortWatch::gone, this, [this] { guarded([this] { device_gone(); }); });
}

// Releasing the channel frees the board for other programs at once.
ServoChannel::~ServoChannel()
{
    close();
}

bool ServoChannel::open(const QString& port, int restart_ms, QString& error, Watch watch)
{
    if (!link_.open(port, error))
        return false;
    // The lines held were meant for the connection just replaced; the board on this one may
    // have restarted, so nothing it was told holds either.
    drop_held();
    restart_.drop();
    unplug_.stop();
    if (watch == Watch::Unplug && policy_ == Policy::HoldThroughStall)
        unplug_.watch(port);
    pose_.forget_told();
    restart_.begin(restart_ms);
    if (restart_ms <= 0)
        emit ready(false);
    return true;
}

void ServoChannel::close()
{
    restart_.drop();
    drop_held();
    unplug_.stop();
    link_.close();
}

QByteArray ServoChannel::line(const ArmSettings& arm, int servo_num, const ServoValue& angle, const ServoValue& speed,
                              Form form)
{
    if (form == Form::Step && names_a_servo(servo_num) && angle.is_number())
        return wire_bytes(servo_line(
            servo_num, wire_angle_of_step(arm.servos[static_cast<std::size_t>(servo_num - 1)], angle.get<double>()),
            speed));
    return wire_bytes(servo_line(arm, servo_num, angle, speed));
}

qint64 ServoChannel::line_length(const ArmSettings& arm, int servo_num, const ServoValue& angle,
                                 const ServoValue& speed, Form form)
{
    return line(arm, servo_num, angle, speed, form).size();
}

qint64 ServoChannel::line_length(int servo_num, const ServoValue& angle, const ServoValue& speed, Form form) const
{
    return line_length(pose_.settings(), servo_num, angle, speed, form);
}

ServoChannel::SendResult ServoChannel::send(int servo_num, const ServoValue& angle, const ServoValue& speed, Form form)
{
    using Outcome = SendResult::Outcome;
    using Refusal = SendResult::Refusal;
    const QByteArray bytes = line(pose_.settings(), servo_num, angle, speed, form);
    if (stand_in_board_ && !is_open()) {
        bytes_sent_ += bytes.size();
        emit went_out(bytes);
        note_told(servo_num, angle);
        return {Outcome::Sent, Refusal::None, {}, bytes.size(), false};
    }
    if (!has_connection())
        return {Outcome::Refused, Refusal::NoConnection, {}, 0, false};
    if (!is_open())
        return {Outcome::Refused, Refusal::PortClosed, {}, 0, false};
    if (board_restarting()) {
        hold({servo_num, bytes, angle});
        note_told(servo_num, angle);
        return {Outcome::Held, Refusal::None, {}, 0, false};
    }
    // Said once, when the board stopped taking data; the line waits without a word.
    if (link_.stalled() && policy_ == Policy::HoldThroughStall) {
        hold({servo_num, bytes, angle});
        return {Outcome::Held, Refusal::None, {}, 0, true};
    }
    return write(servo_num, bytes, angle);
}

void ServoChannel::note_told(int servo_num, const ServoValue& angle)
{
    if (!names_a_servo(servo_num))
        return;
    pose_.set_told(servo_num - 1, angle);
    emit told(servo_num, angle);
}

ServoChannel::SendResult ServoChannel::write(int servo_num, const QByteArray& bytes, const ServoValue& angle)
{
    using Outcome = SendResult::Outcome;
    using Refusal = SendResult::Refusal;
    QString error;
    switch (link_.write_now(bytes, error)) {
    case SerialLink::WriteFailure::None:
        bytes_sent_ += bytes.size();
        emit went_out(bytes);
        note_told(servo_num, angle);
        return {Outcome::Sent, Refusal::None, {}, bytes.size(), false};
    case SerialLink::WriteFailure::Stalled:
        // Nothing of it went: it is this servo's latest line until the board reads again.
        if (policy_ == Policy::HoldThroughStall)
            hold({servo_num, bytes, angle});
        emit stalled();
        break;
    case SerialLink::WriteFailure::Unfinished:
        // The rest of it goes out by itself once the board reads again.
        emit stalled();
        break;
    case SerialLink::WriteFailure::DeviceGone:
        drop_held();
        restart_.drop();
        unplug_.stop();
        emit gone();
        break;
    default:
        // A line taken off before a failed write is lost, and never goes out later behind the
        // next; neither do the ones held with it.
        drop_held();
        break;
    }
    return {Outcome::Refused, Refusal::WriteFailed, error, 0, false};
}

void ServoChannel::hold(Held held)
{
    const auto same_servo = [&held](const Held& kept) { return kept.servo_num == held.servo_num; };
    held_.erase(std::remove_if(held_.begin(), held_.end(), same_servo), held_.end());
    held_.push_back(std::move(held));
}

bool ServoChannel::write_held()
{
    std::vector<Held> lines = std::exchange(held_, {});
    for (auto line = lines.begin(); line != lines.end(); ++line) {
        const SendResult result = write(line->servo_num, line->bytes, line->angle);
        if (result.outcome == SendResult::Outcome::Sent)
            continue;
        // A board that stopped reading again keeps the rest for later, ahead of the line
        // that stalled; any other failure has dropped them all.
        if (link_.stalled())
            held_.insert(held_.begin(), std::make_move_iterator(std::next(line)), std::make_move_iterator(lines.end()));
        emit held_line_failed(result.error);
        return false;
    }
    return true;
}

void ServoChannel::end_restart_wait()
{
    if (!is_open())
        return;
    std::stable_sort(held_.begin(), held_.end(),
                     [](const Held& a, const Held& b) { return a.servo_num < b.servo_num; });
    write_held();
    if (is_open())
        emit ready(true);
}

void ServoChannel::resume()
{
    emit taking_data_again();
    if (!held_.empty())
        write_held();
}

void ServoChannel::device_gone()
{
    if (!is_open())
        return;
    restart_.drop();
    drop_held();
    link_.close();
    emit gone();
}
