#include "servo_manager/CommandFile.h"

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
            throw FormatError(element_name(index) + ": \"" + key + "\" element " +
                              std::to_string(i + 1) + " is not a number");
        values[i] = value;
    }
    return values;
}

}  // namespace

QByteArray to_text(const std::vector<Command>& commands)
{
    Json document = Json::array();
    for (const Command& command : commands)
        document.push_back({{"angles", values_json(command.angles)},
                            {"speeds", values_json(command.speeds)}});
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

}  // namespace command_file
