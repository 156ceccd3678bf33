#pragma once

#include "logic/arm/ArmSettings.h"

#include <QString>

// How long a board is deaf after its port opens. Most boards restart then, and their boot
// loader swallows what arrives meanwhile; boards with USB on the chip itself do not.
namespace board_restart {

constexpr int kRestartingMs = 1600;
// The servo library's attach() puts every servo at 1500 µs, 92.7° in its mapping: where a
// board that has just restarted holds them, as a wire angle.
constexpr double kRestartWireDegrees = 93;

// 0 for the boards with native USB (Leonardo, Micro, Yún, Esplora, LilyPad Arduino USB),
// kRestartingMs for every other one, a board nobody knows included. Menu options after
// the board's name ("arduino:avr:micro:cpu=…") don't change it.
int restart_ms(const QString& fqbn);

// The wait the arm's settings ask for: their own number, or the board's rule.
int wait_ms(const ArmSettings& settings, const QString& fqbn);

} // namespace board_restart
