#include "servo_manager/CommandFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <string>

namespace command_file {
namespace {

using Json = nlohmann::ordered_json;

Json values_json(const std::array<ServoValue, 4>& values)
{
    Json array = Json::array();
    for (const ServoValue& value : values)
        array.push_back(value);
    return array;
}

std::string element_name(std::size_t index)
{
    return "command " + std::to_string(index + 1);
}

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

QByteArray to_text(const std::vector<Command>& commands)
{
    Json document = Json::array();
    for (const Command& command : commands)
        document.push_back({{"angles", values_json(command.angles)}, {"speeds", values_json(command.speeds)}});
    return QByteArray::fromStdString(document.dump(4));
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
    if (target.exists() && !target.isFile()) {
        QFile device(path);
        write_whole(device, text);
        if (!device.flush())
            fail_with(device);
        return;
    }
    QSaveFile file(path);
    write_whole(file, text);
    if (!file.commit())
        fail_with(file);
}

std::vector<Command> load(const QString& path)
{
    if (QFileInfo(path).isDir())
        throw std::runtime_error(path.toStdString() + " is a folder");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail_with(file);
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail_with(file);
    return parse(text);
}

} // namespace command_file
