#pragma once

#include "logic/motion/LinePace.h"

#include <QObject>
#include <QTimer>

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <set>

// Automatic playback, one command after another: it plays the command at the running
// position, waits until the command's motion has finished, then holds for the command's
// own hold time or the run's delay, and goes on with the next. After the last command
// the run counts as going for that command's wait, then ends by itself; while looping it
// goes on from the first instead. The list is read afresh at every step, so commands
// added during a run are played when the run reaches them. However short the wait, the
// next command (or the run's end) comes no sooner than the line can carry what was written
// since the last command started.
class PlaybackSequencer : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        std::function<int()> count;                        // the current number of commands
        std::function<void(int index)> play;               // sends the command; may run a nested event loop
        std::function<std::optional<int>(int index)> hold; // its own hold time, if any
        std::function<bool()> moving;                      // whether the motion just started is still going
        std::function<qint64()> sent;                      // bytes written to the line so far; none: no pacing
        std::function<bool(int index)> limited;            // whether the limits hold its angles back
    };

    explicit PlaybackSequencer(Hooks hooks, MotionClock& clock = MotionClock::wall(), QObject* parent = nullptr);

    // Starts from the first command, which is played at once.
    void start(int delay);
    // Ends the run; the waiting step is dropped, so a quick restart never runs two chains.
    void stop();
    bool running() const { return running_; }
    // The 0-based position the next step plays.
    int play_index() const { return play_index_; }
    // Whole passes begun, from 1; only a loop makes more than one.
    int pass() const { return pass_; }
    // A step is waiting: on the timer, or for the motion to end.
    bool waiting() const { return timer_->is_active() || awaiting_motion_; }

    void set_loop(bool loop) { loop_ = loop; }
    bool loop() const { return loop_; }

    // The motion the last step started has ended; its hold starts now.
    void motion_finished();

    // The longest wire time, in whole milliseconds, that held a command back in this run
    // because its wait was shorter; 0 while every wait covered the line's time.
    int outpaced_ms() const { return outpaced_ms_; }
    // The commands (numbered from 1) whose angles the limits held back in this run.
    const std::set<int>& limited_commands() const { return limited_; }

signals:
    // A command was played: `index` 0-based, `count` the list's length at that moment.
    void step_played(int index, int count);
    // A loop went back to the first command; `pass` counts from 2.
    void pass_started(int pass);
    // The run ended by itself after its last wait (not by stop()).
    void finished();

private:
    void step();
    void hold();
    // The wait is over: the next step, once the line has carried the last command.
    void wait_over();

    Hooks hooks_;
    std::unique_ptr<MotionClock::Timer> timer_;
    bool running_ = false;
    bool loop_ = false;
    int play_index_ = 0;
    int pass_ = 0;
    int delay_ = 0;
    int wait_ = 0;                 // the wait after the command just played
    bool awaiting_motion_ = false; // its motion is still going
    unsigned generation_ = 0;      // changes at every start and stop
    LinePace pace_;                // since the command just played started
    int outpaced_ms_ = 0;
    std::set<int> limited_;
};

// "Углы ограничены в командах: 1, 3" for the commands a run named, the first five of them; empty
// for none: what a run says as it ends, in the window and the command line alike.
QString limited_commands_warning(const std::set<int>& commands);
