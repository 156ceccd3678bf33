#include "logic/arm/WireAngle.h"

#include "logic/base/ServoPulse.h"

#include <algorithm>
#include <cmath>

namespace {

// Trims come in tenths; a sum of them is whole when this close to a whole number.
constexpr double kWholeWithin = 1e-6;

// A whole wire angle goes in degrees, a fractional one as its pulse.
ServoValue in_degrees_or_pulse(double wire)
{
    const double whole = std::round(wire);
    if (std::abs(wire - whole) < kWholeWithin)
        return static_cast<int>(whole);
    return wire_pulse(wire);
}

} // namespace

ServoValue wire_angle(const ServoSettings& servo, const ServoValue& angle)
{
    if (servo.drives_as_given() || !angle.is_number())
        return angle;
    const double user = angle.get<double>();
    if (!std::isfinite(user))
        return angle;
    return in_degrees_or_pulse(wire_degrees(servo, user));
}

double wire_degrees(const ServoSettings& servo, double angle)
{
    const double held = std::clamp(angle, double(servo.min), double(servo.max));
    const double turned = servo.reversed ? ServoSettings::kHighest - held : held;
    // Held again after the trim: a fraction under 0 would give a pulse under 544, which the
    // library reads as degrees and so turns the servo to the far end.
    return std::clamp(turned + servo.trim, double(ServoSettings::kLowest), double(ServoSettings::kHighest));
}

int wire_pulse(double wire_degrees)
{
    const double held = std::clamp(wire_degrees, double(ServoSettings::kLowest), double(ServoSettings::kHighest));
    return static_cast<int>(std::lround(servo_pulse::microseconds_of(held)));
}

ServoValue wire_angle_of_step(const ServoSettings& servo, double angle)
{
    return in_degrees_or_pulse(wire_degrees(servo, angle));
}

std::optional<ServoValue> limited_angle(const ServoSettings& servo, const ServoValue& angle)
{
    if (servo.drives_as_given() || !angle.is_number())
        return std::nullopt;
    const double user = angle.get<double>();
    if (user < servo.min)
        return ServoValue(servo.min);
    if (user > servo.max)
        return ServoValue(servo.max);
    return std::nullopt;
}

int user_angle_at_wire(const ServoSettings& servo, double wire_degrees)
{
    return std::clamp(static_cast<int>(std::lround(user_angle_of_wire(servo, wire_degrees))), servo.min, servo.max);
}

double user_angle_of_wire(const ServoSettings& servo, double wire_degrees)
{
    const double untrimmed = wire_degrees - servo.trim;
    return servo.reversed ? ServoSettings::kHighest - untrimmed : untrimmed;
}

double wire_degrees_of(const ServoValue& wire)
{
    const double value = wire.is_number() ? wire.get<double>() : 0.0;
    return value >= servo_pulse::kShortest ? servo_pulse::degrees_of(value) : value;
}
