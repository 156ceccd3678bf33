/*
 * Builds one move per servo from a command, indexing both by the same number from 0, and copies a
 * single way into each so that easing and group cannot differ between servos.
 */
#include "logic/motion/CommandMoves.h"

std::array<CommandMove, ArmPose::kServos> command_moves(const Command& command, const ArmPose& pose,
                                                        std::optional<int> group)
{
    const SmoothMotion::Way way{SmoothMotion::planned(command.easing), group, false};
    std::array<CommandMove, ArmPose::kServos> moves;
    for (int servo = 0; servo < ArmPose::kServos; ++servo) {
        const auto at = static_cast<std::size_t>(servo);
        moves.at(at) = {servo, pose.within_limits(servo, command.angles.at(at)), command.speeds.at(at), way};
    }
    return moves;
}
