#pragma once

#include <QString>

// A board's fully qualified name as arduino-cli reads it:
// vendor:architecture:board[:option=value[,option=value…]]. Each name is letters, digits,
// "_", "-" and "."; a value may hold "=" as well. Checked before anything runs, so a typo
// is told at once instead of after arduino-cli has been started for it.
namespace fqbn {

bool is_well_formed(const QString& text);

} // namespace fqbn
