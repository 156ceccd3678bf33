// The delay entry: whatever is typed, an accepted delay is a positive number of
// milliseconds that matches the digits typed.
#include "logic/commands/DelayText.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<int> delay = parse_delay(text);
    if (!delay)
        return 0;
    if (*delay <= 0)
        std::abort();
    QString digits;
    for (const QChar c : text)
        if (c.isDigit())
            digits += c;
    if (digits.toLongLong() != *delay)
        std::abort();
    return 0;
}
