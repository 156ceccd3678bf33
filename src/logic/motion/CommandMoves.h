#pragma once

#include "logic/arm/ArmPose.h"
#include "logic/commands/Command.h"
#include "logic/motion/SmoothMotion.h"

#include <array>
#include <optional>

// How automatic playback moves to a command's pose, in the window, on the command line and
// in a check of a sequence alike: each servo to its angle held to its limits, so a motion
// plans the way the servo can go rather than past its end, at the command's speed and
// easing, its servos arriving together when they share `group`.
// NOLINTNEXTLINE(bugprone-exception-escape): json values move without throwing
struct CommandMove {
    int servo = 0;
    ServoValue angle;
    ServoValue speed;
    SmoothMotion::Way way;
};

std::array<CommandMove, ArmPose::kServos> command_moves(const Command& command, const ArmPose& pose,
                                                        std::optional<int> group);
