#pragma once

#include "logic/arm/ArmPose.h"
#include "logic/arm/ArmSettings.h"
#include "logic/commands/Command.h"

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <vector>

// Automatic playback of a list, exactly as the window and `kinetra-cli play` would make it
// (the sequencer, smooth motion with its limits and easing, synchronized arrival and the
// line's pace), on a simulated clock and a stand-in board: a sequence of half an hour plays in
// the time its steps take to work out. It tells what went out and when, and where the servos
// were told to stand at every moment something went.
class PlaybackRehearsal {
public:
    struct Options {
        int delay_ms = 500;
        bool smooth = true;
        bool synchronized = false;
        // The board restarts on open: every servo starts where attach puts it. Otherwise nobody
        // knows where they stand until their first line.
        bool restarting = true;
    };

    // A servo line as it went: when playback sent it, when its first byte went on the wire
    // (after the lines before it, at 9600 baud), and its bytes.
    struct Line {
        qint64 sent_ns = 0;
        qint64 on_wire_ns = 0;
        int servo = 0; // 0-based
        QByteArray bytes;
    };

    struct Hooks {
        // Lines went `at_ns` into the run, on the way to command `command` (from 1): where each
        // servo stands by now as far as anyone knows, in the user's angles held to the limits:
        // its last line, or where a restart put it.
        std::function<void(int command, qint64 at_ns, const ArmPose::Told& told)> moment;
        // Command `command` was just played: where the servos stood before it, and after the
        // lines it sent at once.
        std::function<void(int command, qint64 at_ns, const ArmPose::Told& before, const ArmPose::Told& after)> played;
        std::function<void(const Line& line)> line;
        // How far the run has come, from 0 to 1; false cancels it.
        std::function<bool(double done)> progress;
    };

    // Beyond 31 days a run is taken to never end (a speed of a billionth of a degree a second
    // would outlast the universe): it stops there, told by stopped_at_limit().
    static constexpr qint64 kLongestRunNs = 31LL * 24 * 3600 * 1'000'000'000;

    PlaybackRehearsal(const ArmSettings& settings, Options options);

    // Plays `commands` to the end of the last one's wait; false when cancelled.
    bool run(const std::vector<Command>& commands, const Hooks& hooks);

    qint64 duration_ns() const { return duration_ns_; }
    const std::vector<qint64>& command_start_ns() const { return command_start_ns_; }
    // The longest a wait shorter than the line's time held a command back, as playback tells it.
    int outpaced_ms() const { return outpaced_ms_; }
    // The longest a line waited for the ones before it to leave, and when it was sent.
    qint64 longest_wait_ns() const { return longest_wait_ns_; }
    qint64 longest_wait_sent_ns() const { return longest_wait_sent_ns_; }
    bool stopped_at_limit() const { return stopped_at_limit_; }

private:
    ArmSettings settings_;
    Options options_;
    qint64 duration_ns_ = 0;
    std::vector<qint64> command_start_ns_;
    int outpaced_ms_ = 0;
    qint64 longest_wait_ns_ = 0;
    qint64 longest_wait_sent_ns_ = 0;
    bool stopped_at_limit_ = false;
};
