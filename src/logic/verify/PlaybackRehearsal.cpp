/*
 * Plays a command list through the sequencer, smooth motion and servo channel, with a simulated
 * clock in place of real time. The sequencer starts the commands and asks for their delays, the
 * motion turns them into servo lines, and the channel's signal tells when each line went and how
 * long it queued for the wire. All of them share one clock, so the loop in run() just fires the
 * next due event until the sequencer stops, the limit is passed or a hook cancels. The callbacks
 * hold run()'s locals by reference and are good only within that call.
 */
#include "logic/verify/PlaybackRehearsal.h"

#include "logic/arm/BoardRestart.h"
#include "logic/arm/WireAngle.h"
#include "logic/link/ServoChannel.h"
#include "logic/motion/CommandMoves.h"
#include "logic/motion/LinePace.h"
#include "logic/motion/MotionClock.h"
#include "logic/motion/PlaybackSequencer.h"
#include "logic/motion/SmoothMotion.h"

#include <algorithm>

namespace {

// How often a run tells how far it has come, in clock events.
constexpr int kEventsPerProgress = 2048;

} // namespace

PlaybackRehearsal::PlaybackRehearsal(const ArmSettings& settings, Options options)
    : settings_(settings), options_(options)
{
}

bool PlaybackRehearsal::run(const std::vector<Command>& commands, const Hooks& hooks)
{
    command_start_ns_.assign(commands.size(), 0);
    SimulatedClock clock;
    ArmPose pose(settings_);
    ServoChannel channel(pose, ServoChannel::Policy::RefuseOnStall);
    channel.set_stand_in_board(true);
    SmoothMotion motion(channel, 0, clock);
    motion.set_enabled(options_.smooth);
    motion.set_limits(settings_);
    // Where each servo stands as far as anyone knows: where a restart put it, then its lines.
    ArmPose::Told standing{};
    if (options_.restarting) {
        motion.assume_restarted(settings_);
        for (std::size_t servo = 0; servo < standing.size(); ++servo)
            standing.at(servo) = user_angle_at_wire(settings_.servos.at(servo), board_restart::kRestartWireDegrees);
    }
    // Takes over only the servos the pose has an angle for, so one without a line yet keeps its
    // restart angle or stays unknown.
    const auto stand = [&] {
        for (int servo = 0; servo < ArmPose::kServos; ++servo)
            if (const auto told = pose.told(servo))
                standing.at(static_cast<std::size_t>(servo)) = told;
    };

    int command = 0; // the one being played, from 1
    bool went = false;
    qint64 wire_free_ns = 0;
    QObject::connect(&channel, &ServoChannel::went_out, [&](const QByteArray& bytes) {
        went = true;
        const qint64 now = clock.now_ns();
        // The wire is a queue: a line starts now or when the line before it has left, whichever is
        // later. If the wire gets free at 5 ms and a line comes at 3 ms, it starts at 5 ms and has
        // waited 2 ms.
        const qint64 on_wire = std::max(now, wire_free_ns);
        wire_free_ns = on_wire + LinePace::wire_ns(bytes.size());
        if (on_wire - now > longest_wait_ns_) {
            longest_wait_ns_ = on_wire - now;
            longest_wait_sent_ns_ = now;
        }
        // The text before the comma is the servo's number from 1, so a line beginning "3," is
        // reported as servo 2.
        if (hooks.line)
            hooks.line({now, on_wire, bytes.left(bytes.indexOf(',')).toInt() - 1, bytes});
    });
    PlaybackSequencer sequencer(
        {[&] { return static_cast<int>(commands.size()); },
         [&](int index) {
             command = index + 1;
             command_start_ns_.at(static_cast<std::size_t>(index)) = clock.now_ns();
             // Copied before the moves, because stand() below overwrites `standing` with whatever
             // they send at once.
             const ArmPose::Told before = standing;
             const auto group = options_.synchronized ? std::optional<int>(index) : std::nullopt;
             for (const CommandMove& move : command_moves(commands.at(static_cast<std::size_t>(index)), pose, group))
                 motion.move(move.servo, move.angle, move.speed, move.way);
             stand();
             if (hooks.played)
                 hooks.played(command, clock.now_ns(), before, standing);
         },
         [&](int index) { return commands.at(static_cast<std::size_t>(index)).delay; },
         [&] { return motion.moving(); },
         [&] { return channel.bytes_sent(); },
         {}},
        clock);
    QObject::connect(&motion, &SmoothMotion::finished, [&] { sequencer.motion_finished(); });

    const auto tell_moment = [&] {
        stand();
        if (went && hooks.moment)
            hooks.moment(command, clock.now_ns(), standing);
        went = false;
    };
    sequencer.start(options_.delay_ms);
    // Tells what went out inside start() itself, before the loop runs its first clock event.
    tell_moment();
    int told_command = command;
    for (int events = 1; sequencer.running(); ++events) {
        // Looked at before the event runs, so the clock stays within the limit and so does the
        // duration taken from it.
        if (clock.next_due_ns() > kLongestRunNs) {
            stopped_at_limit_ = true;
            break;
        }
        if (!clock.run_next())
            break; // nothing left to wait for: the run has ended
        tell_moment();
        // At every command, and now and then during a long one.
        if ((command != told_command || events % kEventsPerProgress == 0) && hooks.progress &&
            !hooks.progress(static_cast<double>(command) / static_cast<double>(commands.size())))
            return false;
        told_command = command;
    }
    // A cancelled run returns before this point and leaves the duration and the outpaced time
    // unset.
    duration_ns_ = clock.now_ns();
    outpaced_ms_ = sequencer.outpaced_ms();
    return true;
}
