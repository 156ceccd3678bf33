#pragma once

#include "logic/arm/ArmGeometry.h"

// The arm's build as the user set it in "Размеры…", kept between runs under view/model/.
// A value that is missing or makes no sense takes its default, the others keep theirs.
namespace arm_model_settings {

struct Loaded {
    ArmModel model;
    // A value was there but made no sense (no number, out of its range): it has its default.
    bool damaged = false;
};

// Entries never written give their defaults and are no damage.
Loaded load_checked();
ArmModel load();
void save(const ArmModel& model);

} // namespace arm_model_settings
