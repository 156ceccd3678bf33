/*
 * Turns typed text into a positive int, or nullopt when the pattern or the range refuses it.
 */
#include "logic/commands/DelayText.h"

#include <QRegularExpression>

#include <climits>

std::optional<int> parse_delay(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*([+-]?)([0-9](?:_?[0-9])*)\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch() || match.captured(1) == QLatin1String("-"))
        return std::nullopt;
    bool fits = false;
    // "1_000" gives 1000; digits too many for 64 bits clear fits instead of wrapping.
    const qlonglong value = match.captured(2).remove(QLatin1Char('_')).toLongLong(&fits);
    if (!fits || value <= 0 || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}
