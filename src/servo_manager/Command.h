#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <array>

// A number as a command holds it: whole numbers from the sliders, or whatever number a
// command file held (a fraction or a value outside the slider ranges is kept as loaded).
using ServoValue = nlohmann::ordered_json;

// One recorded pose: angles and speeds of servos 1 to 4, in servo order.
// NOLINTNEXTLINE(bugprone-exception-escape): json values move without throwing
struct Command {
    std::array<ServoValue, 4> angles;
    std::array<ServoValue, 4> speeds;

    bool operator==(const Command&) const = default;
};

// Decimal text of a number: digits for whole numbers, the shortest round-trip form
// with a fraction part for the others (90.0, 45.5).
QString value_text(const ServoValue& value);

// "Команда 1: Углы [90, 135, 90, 90], Скорости [50, 50, 50, 50]"
QString command_entry_text(int number, const Command& command);
