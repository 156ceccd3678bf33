#pragma once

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
