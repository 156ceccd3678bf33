/*
 * Builds the text and bytes of one servo command; the overload with arm settings first passes the
 * angle through wire_angle().
 */
#include "logic/link/ServoLine.h"

#include "logic/arm/WireAngle.h"

QString servo_line(int servo_num, const ServoValue& angle, const ServoValue& speed)
{
    // Both texts go in through one arg() call, so a place marker inside the first is not replaced
    // by the second.
    return QStringLiteral("%1,%2,%3\n").arg(servo_num).arg(value_text(angle), value_text(speed));
}

QByteArray wire_bytes(const QString& line)
{
    return line.toUtf8();
}

QByteArray servo_line_bytes(int servo_num, const ServoValue& angle, const ServoValue& speed)
{
    return wire_bytes(servo_line(servo_num, angle, speed));
}

QString servo_line(const ArmSettings& arm, int servo_num, const ServoValue& angle, const ServoValue& speed)
{
    if (servo_num < 1 || servo_num > ArmSettings::kServos)
        return servo_line(servo_num, angle, speed);
    return servo_line(servo_num, wire_angle(arm.servos[static_cast<std::size_t>(servo_num - 1)], angle), speed);
}
