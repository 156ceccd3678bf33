#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <optional>

// A number as a command holds it: whole numbers from the sliders, or whatever number a
// command file held (a fraction or a value outside the slider ranges is kept as loaded).
using ServoValue = nlohmann::ordered_json;

// How a smooth motion to a command's pose is shaped within the time its speeds give:
// evenly, or easing in and out along a sine, a square or a cube.
enum class Easing { Even, Sine, Quad, Cubic };

// One recorded pose: angles and speeds of servos 1 to 4, in servo order, the time to hold it
// in automatic playback when it has one of its own, and the easing of the motion to it.
// NOLINTNEXTLINE(bugprone-exception-escape): json values move without throwing
struct Command {
    std::array<ServoValue, 4> angles;
    std::array<ServoValue, 4> speeds;
    std::optional<int> delay; // whole milliseconds, 1 and up
    // Empty for a command in the usual layout ("angles", "speeds", then "delay" if any).
    // Otherwise every member in the order the file had them: the known ones hold null
    // there and are written from the fields above; the others (a "name" from another
    // tool, a "delay" that is no hold time) are kept as loaded.
    ServoValue members;
    Easing easing = Easing::Even;

    bool operator==(const Command&) const = default;

    // Sets or removes the own hold time; a "delay" the file held that was no hold time
    // gives way to it.
    void set_delay(std::optional<int> milliseconds);
    // Sets the easing; an "easing" the file held that was none of ours gives way to it. Even
    // removes the member.
    void set_easing(Easing way);
};

// Whether members in this order need no record: "angles", "speeds", "delay" when the command
// has a hold time, and "easing" when it eases.
bool in_usual_layout(const ServoValue& members, bool has_delay, bool has_easing = false);

// The file's word for an easing ("sine", "quad", "cubic"; nothing for even), and the easing a
// loaded "easing" names, Even for anything else.
const char* easing_word(Easing way);
Easing easing_of(const ServoValue& value);

// A loaded "delay" that is a hold time: a whole number from 1 to 2147483647.
std::optional<int> hold_time_of(const ServoValue& value);
// A value a motion can follow: a finite number; none for anything else.
std::optional<double> number_of(const ServoValue& value);

// The bytes the command takes in memory, its members' heap included.
std::size_t in_memory_size(const Command& command);

// Decimal text of a number: digits for whole numbers, the shortest round-trip form
// with a fraction part for the others (90.0, 45.5).
QString value_text(const ServoValue& value);

// "Команда 1: Углы [90, 135, 90, 90], Скорости [50, 50, 50, 50]", and
// ", задержка 300 мс" after it for a command with a hold time of its own.
QString command_entry_text(int number, const Command& command);
