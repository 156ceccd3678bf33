#pragma once

#include "logic/commands/Command.h"

#include <QByteArray>
#include <stdexcept>
#include <vector>

// The command file: a JSON array of {"angles": [4 numbers], "speeds": [4 numbers]}, with
// an optional "delay" (whole milliseconds) after them. Members of other tools are kept,
// in their order; the previous version of the program reads "angles" and "speeds" alone.
namespace command_file {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file's text in nlohmann/json's dump(4) layout, non-ASCII escaped, with LF line ends
// and no line end after the last bracket; writing it in text mode gives CR LF on Windows.
QByteArray to_text(const std::vector<Command>& commands);

// Accepts any JSON layout; refuses anything but a list of well-formed commands,
// saying which element is wrong, so a bad file never reaches the command list.
std::vector<Command> parse(const QByteArray& text);

// Writes the file so that a failure leaves the previous one as it was: a temporary file
// beside it is renamed over it only once everything was written. Devices (/dev/null)
// are written directly, never replaced. Fails with a std::runtime_error.
void save(const QString& path, const std::vector<Command>& commands);
// Reads and checks a file; fails with a std::runtime_error and changes nothing.
std::vector<Command> load(const QString& path);

} // namespace command_file
