/*
 * Renders a command as one line of text: command_entry_text joins its number with two bracketed
 * lists, which list_text builds from each value's JSON dump, so 90 and 90.0 stay distinct.
 */
#include "servo_manager/Command.h"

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
    return QStringLiteral("Команда %1: Углы %2, Скорости %3")
        .arg(number)
        .arg(list_text(command.angles), list_text(command.speeds));
}
