#pragma once

#include <cmath>
#include <optional>

// How a hobby servo's library maps an angle to the width of its pulse: 544 µs is 0°, 2400 µs
// is 180°, evenly between. The sketch takes any value of 544 and up as a width, so the same
// mapping serves what is sent (a fraction of a degree goes as microseconds) and what a
// board's pin is measured to pulse.
namespace servo_pulse {

inline constexpr double kShortest = 544;
inline constexpr double kLongest = 2400;
inline constexpr double kDegrees = 180;

constexpr double degrees_of(double microseconds)
{
    return (microseconds - kShortest) * kDegrees / (kLongest - kShortest);
}

constexpr double microseconds_of(double degrees)
{
    return kShortest + degrees / kDegrees * (kLongest - kShortest);
}

// The whole angle whose pulse a measured width is, when it is one: within 1 µs of the
// library's pulse for it (544 + a · 1856 / 180, rounded; the library works in whole
// microseconds and a pin is measured to about one). 1059 µs is 50°, which the proportion
// alone puts at 49.9°. Nothing for any other width.
inline std::optional<double> whole_degrees_of(double microseconds)
{
    const double nearest = std::round(degrees_of(microseconds));
    if (nearest < 0 || nearest > kDegrees || std::abs(microseconds - std::round(microseconds_of(nearest))) > 1.0)
        return std::nullopt;
    return nearest;
}

} // namespace servo_pulse
