#pragma once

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

} // namespace servo_pulse
