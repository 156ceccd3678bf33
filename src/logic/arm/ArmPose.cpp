/*
 * Holds what is known of the servos' angles: the target asked for, the angle last told, and the
 * pulse measured. Angles are kept in the user's degrees, and the settings convert them to and from
 * the wire's. Changes are announced through changed(), after the new state is stored, so a
 * listener reads the new values.
 */
#include "logic/arm/ArmPose.h"

#include "logic/arm/WireAngle.h"
#include "logic/base/ServoPulse.h"

#include <stdexcept>
#include <utility>

namespace {

// Any number, infinite too: the pose keeps what it was told.
std::optional<double> any_number_of(const ServoValue& value)
{
    if (!value.is_number())
        return std::nullopt;
    return value.get<double>();
}

} // namespace

ArmPose::ArmPose(const ArmSettings& settings, QObject* parent) : QObject(parent), settings_(settings) {}

// The check comes before the cast, as a negative index would turn into a huge unsigned one.
std::size_t ArmPose::at(int index)
{
    if (index < 0 || index >= kServos)
        throw std::out_of_range("servo index out of range");
    return static_cast<std::size_t>(index);
}

const ServoSettings& ArmPose::servo(int index) const
{
    return settings_.servos[at(index)];
}

// Targets and told angles stay as they were, even where the new limits would hold them
// differently; measured angles are worked out on request and so follow the new settings.
void ArmPose::set_settings(const ArmSettings& settings)
{
    if (settings == settings_)
        return;
    settings_ = settings;
    emit changed();
}

ServoValue ArmPose::wire_value(int index, const ServoValue& angle) const
{
    return wire_angle(servo(index), angle);
}

ServoValue ArmPose::within_limits(int index, const ServoValue& angle) const
{
    return limited_angle(servo(index), angle).value_or(angle);
}

double ArmPose::user_angle_of_wire(int index, double wire_degrees) const
{
    // The leading :: is needed: the member of the same name hides the free function.
    return ::user_angle_of_wire(servo(index), wire_degrees);
}

double ArmPose::user_angle_of_pulse(int index, double microseconds) const
{
    return user_angle_of_wire(index, servo_pulse::degrees_of(microseconds));
}

std::optional<ArmPose::LimitedAngle> ArmPose::first_limited_angle(const Command& command) const
{
    for (int i = 0; i < kServos; ++i) {
        const ServoValue& asked = command.angles.at(static_cast<std::size_t>(i));
        ServoValue held = within_limits(i, asked);
        if (held != asked)
            return LimitedAngle{i, std::move(held)};
    }
    return std::nullopt;
}

double ArmPose::target(int index) const
{
    return targets_[at(index)];
}

void ArmPose::set_target(int index, const ServoValue& angle)
{
    const auto target = any_number_of(angle);
    double& kept = targets_[at(index)];
    // A value that is no number leaves the target standing, and an equal one sends no signal.
    if (!target || *target == kept)
        return;
    kept = *target;
    emit changed();
}

std::optional<double> ArmPose::told(int index) const
{
    return told_[at(index)];
}

// Unlike a target, a value that is no number clears the told angle, and the signal goes out even
// when nothing differs.
void ArmPose::set_told(int index, const ServoValue& angle)
{
    // Where the line puts the servo, in the user's angles: the trim and the direction cancel
    // out on the way back from the wire, and what stays is the angle held to the limits.
    told_[at(index)] = any_number_of(within_limits(index, angle));
    emit changed();
}

void ArmPose::forget_told()
{
    told_ = {};
    emit changed();
}

void ArmPose::start_measuring()
{
    measuring_ = true;
    // Zero stands for no reading yet, so pulses from an earlier measurement, or set before this
    // call, do not show.
    pulses_.fill(0);
    emit changed();
}

void ArmPose::stop_measuring()
{
    measuring_ = false;
    pulses_.fill(0);
    emit changed();
}

void ArmPose::set_pulse(int index, double microseconds)
{
    pulses_[at(index)] = microseconds;
    emit changed();
}

double ArmPose::pulse(int index) const
{
    return pulses_[at(index)];
}

std::optional<double> ArmPose::measured_angle(int index) const
{
    const double microseconds = pulse(index);
    if (!measuring_ || microseconds <= 0)
        return std::nullopt;
    return user_angle_of_pulse(index, microseconds);
}

std::optional<double> ArmPose::measured_whole_angle(int index) const
{
    if (!measured_angle(index))
        return std::nullopt;
    // The wire angle is the one made whole, before the settings turn it into the user's;
    // measured_angle above serves just as the test for a usable reading.
    const std::optional<double> wire = servo_pulse::whole_degrees_of(pulse(index));
    if (!wire)
        return std::nullopt;
    return user_angle_of_wire(index, *wire);
}
