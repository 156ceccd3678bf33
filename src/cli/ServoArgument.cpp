/*
 * Turns one comma-separated text into three range-checked whole numbers, or into a message that
 * quotes the text and says what was expected.
 */
#include "cli/ServoArgument.h"

#include <QStringList>

#include <array>

namespace {

// Digits only: no sign, no space, no fraction.
std::optional<int> whole_in(const QString& field, int low, int high)
{
    // Three digits are enough for the highest limit, 180, and keep toInt() from overflowing.
    // Leading zeros pass: "007" reads as 7.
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
    const QStringList fields = text.split(u',');
    // split() keeps empty parts, so "1,,50" has three fields and is refused later for its angle,
    // while "1,90" is refused here.
    if (fields.size() != 3) {
        error = tr("Неверная строка сервопривода «%1»: нужно N,A,S — номер сервопривода, угол и скорость через "
                   "запятую")
                    .arg(text);
        return std::nullopt;
    }
    struct Field {
        int low;
        int high;
        const char* out_of_range; // the line, then `low` and `high`
    };
    // The order here is the order of the typed fields and of the constructor's arguments.
    static constexpr std::array<Field, 3> kFields{{
        {1, 4,
         QT_TRANSLATE_NOOP("ServoArgument", "Неверная строка сервопривода «%1»: номер сервопривода — целое число "
                                            "от %2 до %3")},
        {0, 180,
         QT_TRANSLATE_NOOP("ServoArgument", "Неверная строка сервопривода «%1»: угол — целое число от %2 до %3")},
        {1, 100,
         QT_TRANSLATE_NOOP("ServoArgument", "Неверная строка сервопривода «%1»: скорость — целое число от %2 до %3")},
    }};
    std::array<int, 3> values{};
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        const auto value = whole_in(fields[static_cast<qsizetype>(i)], kFields[i].low, kFields[i].high);
        // The first bad field ends the check, so one message is given even when several are wrong.
        if (!value) {
            // One pass, so a "%2" the user typed stays as typed.
            error = tr(kFields[i].out_of_range)
                        .arg(text, QString::number(kFields[i].low), QString::number(kFields[i].high));
            return std::nullopt;
        }
        values[i] = *value;
    }
    return ServoArgument(values[0], values[1], values[2]);
}
