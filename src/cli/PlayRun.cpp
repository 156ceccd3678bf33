/*
 * Plays a list of commands over one port session: the sequencer decides when each command is due,
 * play() turns it into servo moves, and the smooth motion carries them out over the session's
 * channel. The constructor wires these together, and run() starts the sequencer once the session
 * has opened the port and let it settle. The end comes from the sequencer finishing or from the
 * session itself, whose finishing signal halts sequencer and motion before the port closes.
 */
#include "cli/PlayRun.h"

#include "cli/CliArguments.h"
#include "cli/Console.h"
#include "logic/base/UserSettings.h"
#include "logic/motion/CommandMoves.h"
#include "logic/motion/LinePace.h"
#include "logic/motion/SmoothMotionChoice.h"

// Members are built in the order the header declares them: motion_ takes the channel of session_,
// so session_ must stay declared before it, which also keeps the channel alive until motion_ is
// gone.
PlayRun::PlayRun(Console& console, StopSignals& stops, const CliRequest& request, const ArmSetup& arm,
                 std::vector<Command> commands)
    : console_(console), commands_(std::move(commands)), delay_ms_(request.delay_ms), loop_count_(request.loop_count),
      quiet_(request.quiet), session_(console, stops, request.port, arm.settle_ms, arm.settings, request.trace),
      // Every start is unknown until a line has gone out after the settle time.
      motion_(session_.channel(), arm.settle_ms),
      sequencer_({[this] { return static_cast<int>(commands_.size()); },
                  [this](int index) { play(index); },
                  [this](int index) { return commands_.at(static_cast<std::size_t>(index)).delay; },
                  [this] { return motion_.moving(); },
                  [this] { return session_.channel().bytes_sent(); },
                  {}})
{
    motion_.set_enabled(request.smooth.value_or(smooth_motion_choice::kept()));
    motion_.set_limits(arm.settings);
    synchronized_ = request.synchronized.value_or(user_settings::flag(QStringLiteral("playback/synchronized")));
    console_.set_quiet(request.quiet);
    // A board that restarted holds its servos where attach put them: the first command goes
    // there from that pose, as in the window.
    connect(&session_.channel(), &ServoChannel::ready, this, [this, settings = arm.settings](bool restarted) {
        if (restarted)
            motion_.assume_restarted(settings);
    });
    connect(&motion_, &SmoothMotion::finished, this, [this] { sequencer_.motion_finished(); });
    connect(&sequencer_, &PlaybackSequencer::step_played, this,
            [this](int index, int count) { session_.guarded([&] { show_step(index, count); }); });
    connect(&sequencer_, &PlaybackSequencer::pass_started, this, [this](int pass) {
        // With a count of 3, looping stays on through passes 1 and 2 and goes off as pass 3
        // starts; a count of 0 fails the second test, so playback repeats until stopped.
        if (pass >= loop_count_ && loop_count_ > 0)
            sequencer_.set_loop(false); // this pass is the last
    });
    connect(&motion_, &SmoothMotion::refused, this,
            [this](const ServoChannel::SendResult& result) { session_.guarded([&] { session_.refused(result); }); });
    connect(&sequencer_, &PlaybackSequencer::finished, this, [this] { session_.finish_when_sent(); });
    connect(&session_, &PortSession::finishing, this, [this] {
        // The session marks itself finished before it emits this, so a further finish brought on
        // by stopping these two changes nothing.
        sequencer_.stop();
        motion_.stop();
        warn_if_outpaced();
    });
}

int PlayRun::run()
{
    return session_.run([this] {
        sequencer_.set_loop(loop_count_ != 1);
        sequencer_.start(delay_ms_);
    });
}

void PlayRun::play(int index)
{
    // A stop found here has already ended the run and halted the sequencer, so no move of this
    // command begins.
    if (session_.stop_asked())
        return;
    const Command& command = commands_.at(static_cast<std::size_t>(index));
    // The window's playback plans the same: the command's easing, its servos arriving
    // together when synchronized.
    for (const CommandMove& move :
         command_moves(command, session_.channel_pose(), synchronized_ ? std::optional<int>(index) : std::nullopt))
        if (!motion_.move(move.servo, move.angle, move.speed, move.way))
            return; // reported; the run is ending
}

void PlayRun::warn_if_outpaced()
{
    const int wire_ms = sequencer_.outpaced_ms();
    if (wire_ms > 0 && !quiet_)
        console_.note(outpaced_warning(wire_ms));
}

void PlayRun::show_step(int index, int count)
{
    console_.progress(loop_count_ == 1 ? tr("команда %1/%2").arg(index + 1).arg(count)
                                       : tr("цикл %1, команда %2/%3").arg(sequencer_.pass()).arg(index + 1).arg(count));
}
