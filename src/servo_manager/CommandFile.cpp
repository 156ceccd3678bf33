/*
 * Turns a list of commands into JSON text and back, and stores that text on disk. Saving builds
 * the whole text in memory before a file is opened, then writes it through a temporary file that
 * replaces the target, or straight into an existing target that is not a regular file. Loading
 * checks the structure of each element and throws FormatError at the first fault, so a caller gets
 * the full list or none. Write failures leave as std::runtime_error.
 */
#include "servo_manager/CommandFile.h"

#include "utils/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <charconv>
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
    // The longest 64-bit value, sign included, takes 20 characters, so to_chars cannot run out of
    // room and its error code needs no check. Unsigned values are read as such because those above
    // the signed maximum would turn negative.
    char digits[24];
    const std::to_chars_result end =
        value.is_number_unsigned() ? std::to_chars(std::begin(digits), std::end(digits), value.get<std::uint64_t>())
                                   : std::to_chars(std::begin(digits), std::end(digits), value.get<std::int64_t>());
    out.append(digits, end.ptr);
}

void append_values(std::string& out, const std::array<ServoValue, 4>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += "            ";
        append_number(out, values[i]);
        out += i + 1 < values.size() ? ",\n" : "\n";
    }
}

std::string element_name(std::size_t index)
{
    return "command " + std::to_string(index + 1);
}

// Only the count and the type are checked, not the range: 500 or 45.5 passes unchanged. Errors
// count from one, so index 0 is named command 1.
std::array<ServoValue, 4> values_of(const Json& element, const char* key, std::size_t index)
{
    const auto member = element.find(key);
    if (member == element.end())
        throw FormatError(element_name(index) + ": the member \"" + key + "\" is missing");
    if (!member->is_array() || member->size() != 4)
        throw FormatError(element_name(index) + ": \"" + key + "\" must be an array of 4 numbers");
    std::array<ServoValue, 4> values;
    for (std::size_t i = 0; i < 4; ++i) {
        const Json& value = (*member)[i];
        if (!value.is_number())
            throw FormatError(element_name(index) + ": \"" + key + "\" element " + std::to_string(i + 1) +
                              " is not a number");
        values[i] = value;
    }
    return values;
}

} // namespace

// Written out directly rather than through a JSON document: a list of 100,000 commands
// saves several times faster. The layout is the one nlohmann/json's dump(4) gives.
QByteArray to_text(const std::vector<Command>& commands)
{
    // The code below would put a line break between the brackets of an empty list, unlike dump(4).
    if (commands.empty())
        return "[]";
    std::string out;
    // Eight three-digit integers make an entry of 208 bytes, so 220 a command avoids regrowth for
    // such lists; longer numbers only cost a reallocation.
    out.reserve(commands.size() * 220);
    out += "[\n";
    for (std::size_t i = 0; i < commands.size(); ++i) {
        out += "    {\n        \"angles\": [\n";
        append_values(out, commands[i].angles);
        out += "        ],\n        \"speeds\": [\n";
        append_values(out, commands[i].speeds);
        out += i + 1 < commands.size() ? "        ]\n    },\n" : "        ]\n    }\n";
    }
    out += "]";
    return QByteArray::fromStdString(out);
}

std::vector<Command> parse(const QByteArray& text)
{
    Json document;
    try {
        document = Json::parse(text.cbegin(), text.cend());
    } catch (const Json::exception& e) {
        throw FormatError(e.what());
    }
    if (!document.is_array())
        throw FormatError("the file must hold a JSON array of commands");
    std::vector<Command> commands;
    commands.reserve(document.size());
    for (std::size_t index = 0; index < document.size(); ++index) {
        const Json& element = document[index];
        if (!element.is_object())
            throw FormatError(element_name(index) + ": not a JSON object");
        commands.push_back({values_of(element, "angles", index), values_of(element, "speeds", index)});
    }
    return commands;
}

namespace {

void fail_with(const QFileDevice& file)
{
    throw std::runtime_error(file.errorString().toStdString());
}

// Unbuffered, because a buffered QFileDevice reports a short write at flush time as
// success (seen with a full disk); the count that write() returns here is the truth.
void write_whole(QFileDevice& file, const QByteArray& bytes)
{
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text | QIODevice::Unbuffered))
        fail_with(file);
    if (file.write(bytes) != bytes.size()) {
        // A short write can leave no error set, and errorString() would then not tell the cause.
        if (file.error() == QFileDevice::NoError)
            throw std::runtime_error("the disk took only part of the file (is it full?)");
        fail_with(file);
    }
}

} // namespace

void save(const QString& path, const std::vector<Command>& commands)
{
    const QByteArray text = to_text(commands);
    const QFileInfo target(path);
    if (target.isDir())
        throw std::runtime_error(path.toStdString() + " is a folder");
    // A device or pipe is written in place, since QSaveFile works by putting a regular file at the
    // path.
    if (target.exists() && !target.isFile()) {
        QFile device(path);
        write_whole(device, text);
        if (!device.flush())
            fail_with(device);
        return;
    }
    // The old file stays as it was until commit() renames the new one over it; if the write throws
    // first, the destructor discards the temporary file.
    QSaveFile file(path);
    write_whole(file, text);
    if (!file.commit())
        fail_with(file);
}

std::vector<Command> load(const QString& path)
{
    return parse(read_whole_file(path));
}

} // namespace command_file
