#include "logic/motion/PlaybackSequencer.h"

#include "logic/base/Guard.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

PlaybackSequencer::PlaybackSequencer(Hooks hooks, MotionClock& clock, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)),
      timer_(clock.timer(MotionClock::Repeat::Once, [this] { wait_over(); })), pace_(clock)
{
}

void PlaybackSequencer::start(int delay)
{
    timer_->stop();
    awaiting_motion_ = false;
    running_ = true;
    ++generation_;
    delay_ = delay;
    play_index_ = 0;
    pass_ = 1;
    outpaced_ms_ = 0;
    limited_.clear();
    step();
}

void PlaybackSequencer::stop()
{
    running_ = false;
    ++generation_;
    timer_->stop();
    awaiting_motion_ = false;
}

void PlaybackSequencer::step()
{
    if (running_ && loop_ && play_index_ >= hooks_.count() && hooks_.count() > 0) {
        play_index_ = 0;
        emit pass_started(++pass_);
    }
    if (!running_ || play_index_ >= hooks_.count()) {
        const bool ended_by_itself = running_;
        running_ = false;
        if (ended_by_itself)
            emit finished();
        return;
    }
    const int index = play_index_;
    const unsigned run = generation_;
    if (hooks_.sent)
        pace_.start(hooks_.sent());
    if (hooks_.limited && hooks_.limited(index))
        limited_.insert(index + 1);
    hooks_.play(index);
    // A box opened by a send runs the event loop: the user may have stopped this run,
    // or stopped it and started another, which now goes on by itself.
    if (run != generation_)
        return;
    play_index_ = index + 1;
    emit step_played(index, hooks_.count());
    if (run != generation_)
        return;
    // Taken now: the list may change while the motion goes on.
    const std::optional<int> own = hooks_.hold ? hooks_.hold(index) : std::nullopt;
    wait_ = own.value_or(delay_);
    awaiting_motion_ = hooks_.moving && hooks_.moving();
    if (!awaiting_motion_)
        hold();
}

void PlaybackSequencer::hold()
{
    timer_->start(wait_);
}

void PlaybackSequencer::wait_over()
{
    // Checked when the wait ends rather than when it begins, so that lines written during
    // the wait (a slider moved meanwhile) count as well.
    if (running_ && hooks_.sent) {
        const qint64 sent = hooks_.sent();
        if (const int left = pace_.ms_left(sent); left > 0) {
            outpaced_ms_ = std::max(outpaced_ms_, pace_.wire_ms_since_start(sent));
            timer_->start(left);
            return;
        }
    }
    step();
}

void PlaybackSequencer::motion_finished()
{
    if (!running_ || !awaiting_motion_)
        return;
    awaiting_motion_ = false;
    hold();
}

QString limited_commands_warning(const std::set<int>& commands)
{
    if (commands.empty())
        return {};
    constexpr qsizetype kNamed = 5;
    QStringList numbers;
    for (const int number : commands) {
        if (numbers.size() == kNamed) {
            numbers.last() += QChar(0x2026);
            break;
        }
        numbers << QString::number(number);
    }
    return QCoreApplication::translate("PlaybackSequencer", "Углы ограничены в командах: %1")
        .arg(numbers.join(QStringLiteral(", ")));
}
