/*
 * Reads and writes one on/off user setting, both ways through the same key.
 */
#include "logic/motion/SmoothMotionChoice.h"

#include "logic/base/UserSettings.h"

#include <QString>

namespace smooth_motion_choice {
namespace {

// If this text changes, choices stored under the old one are no longer found.
const QString kKey = QStringLiteral("playback/smooth_motion");

} // namespace

bool kept()
{
    return user_settings::flag(kKey, true);
}

void keep(bool on)
{
    user_settings::set_flag(kKey, on);
}

} // namespace smooth_motion_choice
