#pragma once

#include "logic/arm/ArmSettings.h"
#include "logic/commands/Command.h"

#include <QByteArray>
#include <QString>

// The line that carries one servo's target to the board: "{servo_num},{angle},{speed}"
// and a line feed, ASCII.
QString servo_line(int servo_num, const ServoValue& angle, const ServoValue& speed);
// A servo line as the bytes on the wire: the one encoding the window and the command line
// both send.
QByteArray wire_bytes(const QString& line);
QByteArray servo_line_bytes(int servo_num, const ServoValue& angle, const ServoValue& speed);
// The line for the user's angle as this arm's servo takes it (see wire_angle); a servo
// number outside 1 to 4 has no settings and goes as given.
QString servo_line(const ArmSettings& arm, int servo_num, const ServoValue& angle, const ServoValue& speed);
