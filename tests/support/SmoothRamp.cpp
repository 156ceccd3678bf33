/*
 * Works out the output a smooth motion should give: smooth_fields() steps along the ramp,
 * smooth_lines() turns its fields into text, and degrees_of_field() undoes the encoding, up to
 * rounding.
 */
#include "SmoothRamp.h"

#include <cmath>

namespace test_support {

QList<int> smooth_fields(int from, int to, int speed)
{
    QList<int> fields;
    if (from == to)
        return fields;
    const double distance = std::abs(to - from);
    const double sign = to > from ? 1 : -1;
    // From 0 to 10 at speed 50 each tick adds 2.5 degrees, giving 570, 5, 621, 10. The speed must
    // be above zero, or the target is never reached and the loop does not end.
    for (int k = 1; fields.isEmpty() || fields.last() != to; ++k) {
        const double travelled = std::min(distance, speed * 0.05 * k);
        const double angle = from + sign * travelled;
        if (travelled >= distance)
            fields.append(to);
        else if (angle == std::round(angle))
            fields.append(static_cast<int>(angle));
        else
            fields.append(static_cast<int>(std::lround(544 + angle / 180.0 * 1856.0)));
    }
    return fields;
}

QByteArray smooth_lines(int servo, int from, int to, int speed)
{
    QByteArray lines;
    for (const int field : smooth_fields(from, to, speed))
        lines += QByteArray::number(servo) + ',' + QByteArray::number(field) + ',' + QByteArray::number(speed) + '\n';
    return lines;
}

double degrees_of_field(int field)
{
    return field >= 544 ? (field - 544) * 180.0 / 1856.0 : field;
}

} // namespace test_support
