#pragma once

#include <QString>

#include <optional>

// A delay as the user types it: whole milliseconds greater than 0, with optional white
// space, an optional sign, and digits with single underscores between them.
std::optional<int> parse_delay(const QString& text);
