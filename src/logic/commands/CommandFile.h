#pragma once

#include "logic/base/WholeFile.h"
#include "logic/commands/Command.h"

#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <string>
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
// saying which element is wrong, so a bad file never reaches the command list. A stop
// asked during the parse ends it with ReadStopped.
// The JSON rules are json_text's: no nesting deeper than 64 levels, nothing after the list.
std::vector<Command> parse(const QByteArray& text, const StopAsked& stop_asked = {});

// An angle the servo takes as it stands: a whole number of degrees from 0 to 180. The
// sketch reads a larger value as a pulse width and a fraction is cut off on the board.
bool is_servo_angle(const ServoValue& angle);

// The numbers (from 1) of the first `at_most` commands holding an angle the servo can't
// take as it stands: outside 0 to 180 degrees, or with a fraction.
std::vector<int> commands_with_odd_angles(const std::vector<Command>& commands, std::size_t at_most);
// "углы вне 0–180° или дробные в командах: 1, 2, 3, 4, 5, …" naming at most five of
// them; empty when every angle is one the servo takes.
QString odd_angles_warning(const std::vector<Command>& commands);

// Writes the file so that a failure leaves the previous one as it was: a temporary file
// beside it is renamed over it only once everything was written. Only a regular file is
// replaced: a folder, a FIFO or a device is refused untouched. Fails with a
// std::runtime_error.
void save(const QString& path, const std::vector<Command>& commands);
// Reads and checks a file; fails with a std::runtime_error and changes nothing. Only a
// regular file of at most kWholeFileLimit bytes is read.
std::vector<Command> load(const QString& path, const StopAsked& stop_asked = {});

} // namespace command_file
