#pragma once

#include "logic/arm/ArmSettings.h"

// The arm settings kept between runs in the user's settings file, beside the playback
// choices: arm/servo1/min … arm/servo4/home, arm/restart_ms ("auto" or a number) and
// arm/home_on_connect and arm/sliders_on_connect. The window and the command line read the
// same entries.
namespace arm_settings_store {

struct Loaded {
    ArmSettings settings;
    // A value was there but unusable (of the wrong kind, out of range, or a servo's entries
    // only partly there): that servo, or that entry, has its defaults.
    bool damaged = false;
};

// Entries never written give their defaults and are no damage.
Loaded load();
void save(const ArmSettings& settings);

} // namespace arm_settings_store
