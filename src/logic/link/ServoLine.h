#pragma once

#include "logic/commands/Command.h"

#include <QString>

// The line that carries one servo's target to the board: "{servo_num},{angle},{speed}"
// and a line feed, ASCII.
QString servo_line(int servo_num, const ServoValue& angle, const ServoValue& speed);
