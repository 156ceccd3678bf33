/*
 * Keeps a command's typed fields in step with the record of its members' order, and turns loaded
 * JSON values into hold times, easings, list text and a memory size. Both setters write the field
 * first, then adjust the record, and drop it once in_usual_layout finds nothing unusual left. The
 * fields hold the real values and the record only their places, so a change has to reach both.
 * Values unfit for a hold time, a number or an easing give nothing or Even instead of an
 * exception.
 */
#include "logic/commands/Command.h"

#include <cmath>

#include <QCoreApplication>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Puts `key`, holding null, right after `after` (or at the end when it is missing).
void insert_after(ServoValue& members, const char* after, const char* key)
{
    ServoValue reordered = ServoValue::object();
    bool placed = false;
    // Values are moved out, leaving the old object hollow until the assignment at the end replaces
    // it. The key must not be in the object yet: inserting "easing" after "speeds" turns angles,
    // speeds, name into angles, speeds, easing, name.
    for (auto& [name, value] : members.items()) {
        reordered[name] = std::move(value);
        if (name == after) {
            reordered[key] = nullptr;
            placed = true;
        }
    }
    if (!placed)
        reordered[key] = nullptr;
    members = std::move(reordered);
}

} // namespace

void Command::set_easing(Easing way)
{
    // Read before the field is overwritten: it tells a member that stands for our easing from a
    // foreign one such as "bounce", which Even must leave in place.
    const bool had_one = easing != Easing::Even;
    easing = way;
    if (members.is_null()) {
        // Our own layout always has room for it after the hold time.
        return;
    }
    if (way == Easing::Even) {
        if (had_one)
            members.erase("easing");
    } else if (members.contains("easing")) {
        members["easing"] = nullptr;
    } else {
        // Any "delay" serves as the anchor, a foreign one too, since only its position matters
        // here.
        insert_after(members, members.contains("delay") ? "delay" : "speeds", "easing");
    }
    // For example, angles, easing, speeds set to Even leaves angles, speeds, and the record is
    // dropped.
    if (in_usual_layout(members, delay.has_value(), easing != Easing::Even))
        members = nullptr;
}

void Command::set_delay(std::optional<int> milliseconds)
{
    const bool had_one = delay.has_value();
    delay = milliseconds;
    if (members.is_null())
        return;
    if (!milliseconds) {
        // Only a hold time goes; a "delay" that never was one stays as the file had it.
        if (had_one)
            members.erase("delay");
    } else if (members.contains("delay")) {
        // Null marks the place only; a foreign value such as "fast" is lost here, but its position
        // stays.
        members["delay"] = nullptr;
    } else {
        // Right after "speeds", where a command made here has it.
        insert_after(members, "speeds", "delay");
    }
    // Back in the usual layout, the command is again the same as one made here.
    if (in_usual_layout(members, delay.has_value(), easing != Easing::Even))
        members = nullptr;
}

bool in_usual_layout(const ServoValue& members, bool has_delay, bool has_easing)
{
    std::vector<const char*> usual{"angles", "speeds"};
    if (has_delay)
        usual.push_back("delay");
    if (has_easing)
        usual.push_back("easing");
    // Comparing sizes first also keeps the index below within the list of usual names.
    if (members.size() != usual.size())
        return false;
    std::size_t i = 0;
    for (auto member = members.begin(); member != members.end(); ++member, ++i)
        if (member.key() != usual[i])
            return false;
    return true;
}

const char* easing_word(Easing way)
{
    switch (way) {
    case Easing::Sine:
        return "sine";
    case Easing::Quad:
        return "quad";
    case Easing::Cubic:
        return "cubic";
    case Easing::Even:
        break;
    }
    // Even has no word, so a caller must rule it out before using the result as a string.
    return nullptr;
}

Easing easing_of(const ServoValue& value)
{
    if (!value.is_string())
        return Easing::Even;
    const std::string& word = value.get_ref<const std::string&>();
    // Even is left out because its word is null and can't be compared with a string. The match is
    // exact: "Sine" gives Even.
    for (const Easing way : {Easing::Sine, Easing::Quad, Easing::Cubic})
        if (word == easing_word(way))
            return way;
    return Easing::Even;
}

std::optional<double> number_of(const ServoValue& value)
{
    if (!value.is_number())
        return std::nullopt;
    const double number = value.get<double>();
    // A double can also be infinite or NaN, which is_number accepts.
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<int> hold_time_of(const ServoValue& value)
{
    // Unsigned values go first because is_number_integer accepts them too: 18446744073709551615
    // read as signed would turn into -1. The range is checked in 64 bits before the cast, so
    // 2147483648 is refused rather than wrapped.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return number >= 1 && number <= INT_MAX ? std::optional<int>(static_cast<int>(number)) : std::nullopt;
    }
    // A value with a fraction part is refused even when whole, such as 300.0.
    if (!value.is_number_integer())
        return std::nullopt;
    const auto number = value.get<std::int64_t>();
    return number >= 1 && number <= INT_MAX ? std::optional<int>(static_cast<int>(number)) : std::nullopt;
}

QString value_text(const ServoValue& value)
{
    return QString::fromStdString(value.dump());
}

namespace {

QString list_text(const std::array<ServoValue, 4>& values)
{
    QString text = QStringLiteral("[");
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += QStringLiteral(", ");
        text += value_text(values[i]);
    }
    return text + QLatin1Char(']');
}

} // namespace

// The easing as the list names it, after the hold time.
QString easing_text(Easing way)
{
    switch (way) {
    case Easing::Sine:
        return QCoreApplication::translate("command", ", сглаживание: синус");
    case Easing::Quad:
        return QCoreApplication::translate("command", ", сглаживание: квадратичное");
    case Easing::Cubic:
        return QCoreApplication::translate("command", ", сглаживание: кубическое");
    case Easing::Even:
        break;
    }
    return {};
}

QString command_entry_text(int number, const Command& command)
{
    const QString angles = list_text(command.angles);
    const QString speeds = list_text(command.speeds);
    // One arg() call fills all the places in a single pass, so inserted text is not searched for
    // further % marks.
    if (command.delay)
        return QCoreApplication::translate("command", "Команда %1: Углы %2, Скорости %3, задержка %4 мс")
                   .arg(QString::number(number), angles, speeds, QString::number(*command.delay)) +
               easing_text(command.easing);
    return QCoreApplication::translate("command", "Команда %1: Углы %2, Скорости %3")
               .arg(QString::number(number), angles, speeds) +
           easing_text(command.easing);
}

namespace {

// What a JSON value holds on the heap beyond its own bytes, as nlohmann/json keeps it.
std::size_t heap_bytes(const ServoValue& value)
{
    switch (value.type()) {
    case ServoValue::value_t::object: {
        std::size_t bytes = sizeof(ServoValue::object_t);
        for (auto member = value.begin(); member != value.end(); ++member)
            bytes += sizeof(ServoValue::object_t::value_type) + member.key().capacity() + heap_bytes(member.value());
        return bytes;
    }
    case ServoValue::value_t::array: {
        std::size_t bytes = sizeof(ServoValue::array_t) + value.size() * sizeof(ServoValue);
        for (const ServoValue& element : value)
            bytes += heap_bytes(element);
        return bytes;
    }
    case ServoValue::value_t::string:
        return sizeof(ServoValue::string_t) + value.get_ref<const ServoValue::string_t&>().capacity();
    case ServoValue::value_t::binary:
        return sizeof(ServoValue::binary_t) + value.get_binary().size();
    // Numbers, booleans and null lie inside the value itself.
    default:
        return 0;
    }
}

} // namespace

std::size_t in_memory_size(const Command& command)
{
    // sizeof already covers the eight values and the record themselves, so only their heap is
    // added. A command of plain numbers without a record comes to exactly sizeof(Command).
    std::size_t bytes = sizeof(Command) + heap_bytes(command.members);
    for (const auto* values : {&command.angles, &command.speeds})
        for (const ServoValue& value : *values)
            bytes += heap_bytes(value);
    return bytes;
}
