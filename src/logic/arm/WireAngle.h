#pragma once

#include "logic/arm/ArmSettings.h"
#include "logic/commands/Command.h"

#include <optional>

// The one way from the user's angle to the angle field of the servo line. The user's
// angle is what the sliders, commands, files and the undo stack hold; only the wire
// changes. A servo that drives as given gets the value untouched, so its line is the line
// of a program without arm settings, a file's fractions and out-of-range values included.
// Otherwise the angle is held to the limits, turned round when reversed, trimmed and held
// to 0–180; a whole result is sent in degrees, a fractional one in microseconds, which
// the sketch's servo library takes for any value of 544 and up.
ServoValue wire_angle(const ServoSettings& servo, const ServoValue& angle);

// Where a position on the way of a planned motion puts the servo on the wire, in degrees
// with their fraction: held to the limits, turned round when reversed, trimmed and held to
// 0–180. Unlike wire_angle it holds a servo at its defaults too, as a step between two
// angles is the program's own and must never leave the 0–180 a pulse can carry.
double wire_degrees(const ServoSettings& servo, double angle);

// The pulse in microseconds that a line carries for `wire_degrees` (held to 0–180): the
// servo library's 544 µs at 0° and 2400 µs at 180°, in between in proportion, rounded.
int wire_pulse(double wire_degrees);

// The angle field for a position on the way of a planned motion: a whole wire angle in
// degrees, anything else in microseconds, for every servo, its defaults included. So a slow
// motion goes in steps as fine as the servo resolves, not in whole degrees. The last line of
// a motion carries its target through wire_angle instead, exactly as a line sent at once.
ServoValue wire_angle_of_step(const ServoSettings& servo, double angle);

// The user's angle held to the servo's limits, when it lies outside them on a servo with
// settings of its own; nothing otherwise.
std::optional<ServoValue> limited_angle(const ServoSettings& servo, const ServoValue& angle);

// The whole user's angle at which the servo stands when the wire says `wire_degrees`
// (held to its limits): where a board that has just restarted put it.
int user_angle_at_wire(const ServoSettings& servo, double wire_degrees);

// The user's angle, fraction and all, at which the servo stands at `wire_degrees`: its trim
// and reverse taken back, its limits not applied, as a measured servo may stand anywhere.
double user_angle_of_wire(const ServoSettings& servo, double wire_degrees);

// The degrees a servo line's angle field stands for: the value itself, or for a value of 544
// and up the pulse width it gives, in degrees.
double wire_degrees_of(const ServoValue& wire);
