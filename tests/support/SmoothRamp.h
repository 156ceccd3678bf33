#pragma once

#include <QByteArray>
#include <QList>

namespace test_support {

// The angle fields a smooth motion without limits or easing sends from `from` to `to` at
// `speed`, tick by tick: at tick k the servo stands at from + sign(to - from) * min(|to -
// from|, speed * 0.05 * k), sent in degrees where that is a whole degree and in microseconds
// (544 + a * 1856 / 180, rounded) elsewhere, until the tick that reaches the target sends the
// target itself.
QList<int> smooth_fields(int from, int to, int speed);
// The same as the servo lines "n,field,speed\n" for servo `servo`, counted from 1.
QByteArray smooth_lines(int servo, int from, int to, int speed);
// The degrees an angle field stands for: the value, or for a pulse width of 544 µs and up its
// angle.
double degrees_of_field(int field);

} // namespace test_support
