/*
 * Keeps a command's hold time in step with the record of its file layout, and renders commands as
 * text or as a memory figure. The delay field carries the value, while members, when not null,
 * carries only the order of known keys and the content of foreign ones. set_delay() has to update
 * both, and in_usual_layout() tells when the record can be dropped.
 */
#include "logic/commands/Command.h"

#include <QCoreApplication>

#include <climits>
#include <cstdint>

void Command::set_delay(std::optional<int> milliseconds)
{
    // Taken before the assignment below, because the removal branch must know whether the old
    // "delay" entry stood for a hold time.
    const bool had_one = delay.has_value();
    delay = milliseconds;
    // Without a layout record the field alone says everything.
    if (members.is_null())
        return;
    if (!milliseconds) {
        // Only a hold time goes; a "delay" that never was one stays as the file had it.
        if (had_one)
            members.erase("delay");
    } else if (members.contains("delay")) {
        // Null marks a value written from the field; assigning in place keeps the member's
        // position.
        members["delay"] = nullptr;
    } else {
        // Right after "speeds", where a command made here has it.
        ServoValue reordered = ServoValue::object();
        // An ordered object appends new keys at its end, so inserting in the middle means
        // rebuilding: name, angles, speeds, note becomes name, angles, speeds, delay, note.
        for (auto& [key, value] : members.items()) {
            reordered[key] = std::move(value);
            if (key == "speeds")
                reordered["delay"] = nullptr;
        }
        members = std::move(reordered);
    }
    // Back in the usual layout, the command is again the same as one made here.
    if (in_usual_layout(members, delay.has_value()))
        members = nullptr;
}

bool in_usual_layout(const ServoValue& members, bool has_delay)
{
    static const std::array<const char*, 3> kUsual{"angles", "speeds", "delay"};
    const std::size_t count = has_delay ? 3 : 2;
    // Also keeps the index into kUsual below 3. A foreign "delay" makes three members against an
    // expected two, so its record is kept.
    if (members.size() != count)
        return false;
    std::size_t i = 0;
    for (auto member = members.begin(); member != members.end(); ++member, ++i)
        if (member.key() != kUsual[i])
            return false;
    return true;
}

std::optional<int> hold_time_of(const ServoValue& value)
{
    // Tested first because is_number_integer() is true for unsigned values too, and one above the
    // signed 64-bit range would turn negative if read as signed. 300 passes; 0 and 2147483648 give
    // nullopt.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return number >= 1 && number <= INT_MAX ? std::optional<int>(static_cast<int>(number)) : std::nullopt;
    }
    // Turns away 300.0 and "300" alike: a fraction form or a string is no hold time.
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

QString command_entry_text(int number, const Command& command)
{
    const QString angles = list_text(command.angles);
    const QString speeds = list_text(command.speeds);
    // One arg() call fills all places in a single pass, so inserted text is never searched for
    // place markers.
    if (command.delay)
        return QCoreApplication::translate("command", "Команда %1: Углы %2, Скорости %3, задержка %4 мс")
            .arg(QString::number(number), angles, speeds, QString::number(*command.delay));
    return QCoreApplication::translate("command", "Команда %1: Углы %2, Скорости %3")
        .arg(QString::number(number), angles, speeds);
}

namespace {

// What a JSON value holds on the heap beyond its own bytes, as nlohmann/json keeps it.
std::size_t heap_bytes(const ServoValue& value)
{
    // Recurses through nested values. An object's entry size already includes the member value
    // itself, so only that value's own heap is added; numbers, booleans and null live inside the
    // value and add 0.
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
    default:
        return 0;
    }
}

} // namespace

std::size_t in_memory_size(const Command& command)
{
    // sizeof(Command) already covers the eight values and the members handle, so a command of
    // plain numbers with null members comes to exactly that size.
    std::size_t bytes = sizeof(Command) + heap_bytes(command.members);
    for (const auto* values : {&command.angles, &command.speeds})
        for (const ServoValue& value : *values)
            bytes += heap_bytes(value);
    return bytes;
}
