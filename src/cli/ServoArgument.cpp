#include "cli/ServoArgument.h"

#include <QStringList>

#include <array>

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
    struct Field {
        int low;
        int high;
        const char16_t* what;
    };
    static constexpr std::array<Field, 3> kFields{
        {{1, 4, u"номер сервопривода"}, {0, 180, u"угол"}, {1, 100, u"скорость"}}};
    std::array<int, 3> values{};
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        const auto value = whole_in(fields[static_cast<qsizetype>(i)], kFields[i].low, kFields[i].high);
        if (!value) {
            error = prefix + QStringLiteral("%1 — целое число от %2 до %3")
                                 .arg(QString::fromUtf16(kFields[i].what))
                                 .arg(kFields[i].low)
                                 .arg(kFields[i].high);
            return std::nullopt;
        }
        values[i] = *value;
    }
    return ServoArgument(values[0], values[1], values[2]);
}
