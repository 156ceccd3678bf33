/*
 * Turns a list of commands into JSON text and back, and moves that text to and from disk. Loading
 * reads the whole file, parses it into a JSON document and checks it element by element; the list
 * is returned only if every element passes. Saving builds the whole text first, then writes it
 * through a temporary file. A command's member record links the two directions: reading fills it
 * for an unusual layout, and writing follows it to restore the order and the foreign members.
 * Angles a servo can't take as they stand do not stop a load; separate functions find them for a
 * warning.
 */
#include "logic/commands/CommandFile.h"

#include "logic/base/ErrorTexts.h"
#include "logic/base/JsonText.h"
#include "logic/base/WholeFile.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

namespace command_file {
namespace {

using Json = nlohmann::ordered_json;

void append_number(std::string& out, const ServoValue& value)
{
    if (!value.is_number_integer()) {
        out += value.dump(); // the shortest form that reads back the same, with a fraction
        return;
    }
    // The longest results, 18446744073709551615 and -9223372036854775808, take 20 characters, so
    // the conversion can't run out of room. It writes no ending zero; the end pointer gives the
    // length.
    char digits[24];
    const std::to_chars_result end =
        value.is_number_unsigned() ? std::to_chars(std::begin(digits), std::end(digits), value.get<std::uint64_t>())
                                   : std::to_chars(std::begin(digits), std::end(digits), value.get<std::int64_t>());
    out.append(digits, end.ptr);
}

// The key goes out unescaped, so it must be a plain fixed name. No comma or line break follows the
// closing bracket: the caller adds them when another member comes.
void append_values(std::string& out, const char* key, const std::array<ServoValue, 4>& values)
{
    out += "        \"";
    out += key;
    out += "\": [\n";
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += "            ";
        append_number(out, values[i]);
        out += i + 1 < values.size() ? ",\n" : "\n";
    }
    out += "        ]";
}

void append_delay(std::string& out, int delay)
{
    out += "        \"delay\": ";
    out += std::to_string(delay);
}

void append_easing(std::string& out, Easing way)
{
    out += "        \"easing\": \"";
    // The easing must not be Even here, as easing_word gives null for it.
    out += easing_word(way);
    out += '"';
}

// A member the program does not know, laid out as dump(4) lays it out two levels deep,
// non-ASCII escaped so that the file stays ASCII.
void append_other(std::string& out, const std::string& key, const Json& value)
{
    out += "        ";
    // Dumping the key as a JSON string adds the quotes and escapes whatever a foreign name
    // contains.
    out += Json(key).dump(-1, ' ', true);
    out += ": ";
    const std::string text = value.dump(4, ' ', true);
    // A line break in the dump is always one of its own: strings have theirs escaped.
    for (const char c : text) {
        out += c;
        // The first line follows the key, so only later lines are shifted: a nested member dumped
        // with 4 spaces ends up at 12, and its closing brace at 8.
        if (c == '\n')
            out += "        ";
    }
}

void append_command(std::string& out, const Command& command)
{
    out += "    {\n";
    if (command.members.is_null()) {
        append_values(out, "angles", command.angles);
        out += ",\n";
        append_values(out, "speeds", command.speeds);
        if (command.delay) {
            out += ",\n";
            append_delay(out, *command.delay);
        }
        if (command.easing != Easing::Even) {
            out += ",\n";
            append_easing(out, command.easing);
        }
    } else {
        // The record decides the order, and the fields supply the values. A "delay" or "easing"
        // with no matching field value falls through to append_other, which writes back what was
        // loaded.
        bool first = true;
        for (auto member = command.members.begin(); member != command.members.end(); ++member) {
            if (!first)
                out += ",\n";
            first = false;
            const std::string& key = member.key();
            if (key == "angles")
                append_values(out, "angles", command.angles);
            else if (key == "speeds")
                append_values(out, "speeds", command.speeds);
            else if (key == "delay" && command.delay)
                append_delay(out, *command.delay);
            else if (key == "easing" && command.easing != Easing::Even)
                append_easing(out, command.easing);
            else
                append_other(out, key, member.value());
        }
    }
    out += "\n    }";
}

[[noreturn]] void fail(const QString& text)
{
    throw FormatError(text.toStdString());
}

QString command_number(std::size_t index)
{
    // Indexes count from 0, the numbers in messages from 1.
    return QString::number(index + 1);
}

std::array<ServoValue, 4> values_of(const Json& element, const char* key, std::size_t index)
{
    const auto member = element.find(key);
    // The array test is needed besides the size, since an object with four members also has size
    // 4. As fail never returns, the code below can rely on an array of four.
    if (member == element.end() || !member->is_array() || member->size() != 4)
        fail(QCoreApplication::translate("command_file", "команда %1: нет массива %2 из 4 чисел")
                 .arg(command_number(index), QLatin1String(key)));
    std::array<ServoValue, 4> values;
    for (std::size_t i = 0; i < 4; ++i) {
        const Json& value = (*member)[i];
        // Any number passes, so 200 or 45.5 is kept as loaded.
        if (!value.is_number())
            fail(QCoreApplication::translate("command_file", "команда %1: элемент %2 массива %3 не число")
                     .arg(command_number(index), QString::number(i + 1), QLatin1String(key)));
        values[i] = value;
    }
    return values;
}

Command command_of(const Json& element, std::size_t index)
{
    // Without this check, find would come up empty on a number or a string, and the message would
    // blame a missing "angles" array.
    if (!element.is_object())
        fail(QCoreApplication::translate("command_file", "команда %1: не объект JSON").arg(command_number(index)));
    // The braces evaluate left to right, so bad angles are reported before bad speeds.
    Command command{values_of(element, "angles", index), values_of(element, "speeds", index), std::nullopt, nullptr};
    const auto delay = element.find("delay");
    if (delay != element.end())
        command.delay = hold_time_of(*delay);
    // An easing of no known name is kept as loaded and moves evenly, as an older version does.
    const auto easing = element.find("easing");
    if (easing != element.end())
        command.easing = easing_of(*easing);
    const bool eases = command.easing != Easing::Even;
    // An extra "name", or "speeds" placed before "angles", is enough to need a record. The element
    // is copied whole, then the members the fields stand for become null; a "delay" of 0 is no
    // hold time, so it keeps its value.
    if (!in_usual_layout(element, command.delay.has_value(), eases)) {
        command.members = element;
        command.members["angles"] = nullptr;
        command.members["speeds"] = nullptr;
        if (command.delay)
            command.members["delay"] = nullptr;
        if (eases)
            command.members["easing"] = nullptr;
    }
    return command;
}

} // namespace

// Written out directly rather than through a JSON document: a list of 100,000 commands
// saves several times faster. The layout is the one nlohmann/json's dump(4) gives.
QByteArray to_text(const std::vector<Command>& commands)
{
    // The general path would put a line break between the brackets, unlike dump(4).
    if (commands.empty())
        return "[]";
    std::string out;
    // A command with eight two-digit values takes 200 bytes, and 208 with three-digit ones. A
    // delay of 300 adds 22 more; the string then grows as needed.
    out.reserve(commands.size() * 220);
    out += "[\n";
    for (std::size_t i = 0; i < commands.size(); ++i) {
        append_command(out, commands[i]);
        out += i + 1 < commands.size() ? ",\n" : "\n";
    }
    out += "]";
    return QByteArray::fromStdString(out);
}

std::vector<Command> parse(const QByteArray& text, const StopAsked& stop_asked)
{
    Json document;
    try {
        document = json_text::parse(text, stop_asked);
    } catch (const json_text::SyntaxError& e) {
        throw FormatError(e.what());
    }
    if (!document.is_array())
        fail(QCoreApplication::translate("command_file", "в файле должен быть массив команд JSON"));
    std::vector<Command> commands;
    commands.reserve(document.size());
    for (std::size_t index = 0; index < document.size(); ++index) {
        // An empty function must not be called, so it is tested first. The question comes at
        // elements 0, 4096, 8192 and so on, which keeps its cost low.
        if (stop_asked && index % 4096 == 0 && stop_asked())
            throw ReadStopped();
        commands.push_back(command_of(document[index], index));
    }
    return commands;
}

bool is_servo_angle(const ServoValue& angle)
{
    if (angle.is_number_integer())
        return angle.is_number_unsigned() ? angle.get<std::uint64_t>() <= 180
                                          : angle.get<std::int64_t>() >= 0 && angle.get<std::int64_t>() <= 180;
    // The value must be a number, as parse ensures; get would throw for a string.
    const double degrees = angle.get<double>();
    // 90.0 passes as a whole number and 45.5 does not; NaN fails the range comparisons.
    return degrees >= 0 && degrees <= 180 && std::floor(degrees) == degrees;
}

std::vector<int> commands_with_odd_angles(const std::vector<Command>& commands, std::size_t at_most)
{
    std::vector<int> numbers;
    // The scan ends once enough are found. Speeds are not looked at.
    for (std::size_t i = 0; i < commands.size() && numbers.size() < at_most; ++i)
        if (!std::all_of(commands[i].angles.begin(), commands[i].angles.end(), is_servo_angle))
            numbers.push_back(static_cast<int>(i + 1));
    return numbers;
}

QString odd_angles_warning(const std::vector<Command>& commands)
{
    constexpr std::size_t kShown = 5;
    // One more than is shown is asked for, to learn whether others exist without scanning the
    // whole list. With commands 1 to 7 odd, six numbers come back, five are named and the sixth
    // becomes the ellipsis.
    const std::vector<int> numbers = commands_with_odd_angles(commands, kShown + 1);
    if (numbers.empty())
        return {};
    QStringList shown;
    for (std::size_t i = 0; i < std::min(numbers.size(), kShown); ++i)
        shown << QString::number(numbers[i]);
    if (numbers.size() > kShown)
        shown << QStringLiteral("…");
    return QCoreApplication::translate("command_file", "углы вне 0–180° или дробные в командах: %1")
        .arg(shown.join(QStringLiteral(", ")));
}

namespace {

void fail_with(const QFileDevice& file)
{
    throw std::runtime_error(error_text::of_system(file.errorString()).toStdString());
}

// Unbuffered, because a buffered QFileDevice reports a short write at flush time as
// success (seen with a full disk); the count that write() returns here is the truth.
void write_whole(QFileDevice& file, const QByteArray& bytes)
{
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text | QIODevice::Unbuffered))
        fail_with(file);
    // A failed write returns -1 and also lands here. A short write may set no error, and then
    // errorString would have nothing useful to say, hence a message of its own.
    if (file.write(bytes) != bytes.size()) {
        if (file.error() == QFileDevice::NoError)
            throw std::runtime_error(
                QCoreApplication::translate("command_file", "диск принял только часть файла (он заполнен?)")
                    .toStdString());
        fail_with(file);
    }
}

} // namespace

void save(const QString& path, const std::vector<Command>& commands)
{
    // A FIFO would hold the window until another program read it, and a device is no
    // place for a command list.
    require_regular_file(path);
    // The text is complete before the temporary file is opened, so a failure while building it
    // leaves the disk untouched.
    const QByteArray text = to_text(commands);
    QSaveFile file(path);
    write_whole(file, text);
    // Until commit succeeds the target keeps its old content: an exception from write_whole
    // destroys the QSaveFile uncommitted, which discards the temporary file.
    if (!file.commit())
        fail_with(file);
}

std::vector<Command> load(const QString& path, const StopAsked& stop_asked)
{
    // The same stop question serves both stages, so a stop can end the reading as well as the
    // parsing.
    return parse(read_whole_file(path, stop_asked), stop_asked);
}

} // namespace command_file
