#include "cli/ServoArgument.h"

#include "servo_manager/ServoLine.h"

#include <QStringList>

namespace {

// Digits only: no sign, no space, no fraction.
std::optional<int> whole_in(const QString& field, int low, int high)
{
    if (field.isEmpty() || field.size() > 3)
        return std::nullopt;
    for (const QChar c : field)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int value = field.toInt();
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<ServoArgument> ServoArgument::parse(const QString& text, QString& error)
{
    const QString prefix = QStringLiteral("Неверная строка сервопривода «%1»: ").arg(text);
    const QStringList fields = text.split(u',');
    if (fields.size() != 3) {
        error = prefix + QStringLiteral("нужно N,A,S — номер сервопривода, угол и скорость через запятую");
        return std::nullopt;
    }
    const auto servo = whole_in(fields[0], 1, 4);
    if (!servo) {
        error = prefix + QStringLiteral("номер сервопривода — целое число от 1 до 4");
        return std::nullopt;
    }
    const auto angle = whole_in(fields[1], 0, 180);
    if (!angle) {
        error = prefix + QStringLiteral("угол — целое число от 0 до 180");
        return std::nullopt;
    }
    const auto speed = whole_in(fields[2], 1, 100);
    if (!speed) {
        error = prefix + QStringLiteral("скорость — целое число от 1 до 100");
        return std::nullopt;
    }
    return ServoArgument(*servo, *angle, *speed);
}

QByteArray ServoArgument::line() const
{
    return servo_line(servo_, angle_, speed_).toLatin1();
}
