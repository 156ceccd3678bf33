#pragma once

#include "logic/arm/ArmGeometry.h"

// The arm's build as the user set it in "Размеры…", kept between runs under view/model/.
// A value that is missing or makes no sense takes its default, the others keep theirs.
namespace arm_model_settings {

ArmModel load();
void save(const ArmModel& model);

} // namespace arm_model_settings
