#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

// The time that motion and playback go by: the wall clock, with Qt's timers, in the window
// and the command line; or a simulated one that a check runs a whole sequence on without
// waiting, firing each timer in turn as its time comes.
class MotionClock {
public:
    // A timer on this clock. Its callback runs when it fires, on the clock's thread.
    class Timer {
    public:
        virtual ~Timer() = default;
        // Starts it afresh: once in `ms`, or every `ms` until stopped.
        virtual void start(int ms) = 0;
        virtual void stop() = 0;
        virtual bool is_active() const = 0;
    };
    enum class Repeat { Once, Every };

    virtual ~MotionClock() = default;
    // Nanoseconds since the clock began.
    virtual qint64 now_ns() const = 0;
    virtual std::unique_ptr<Timer> timer(Repeat repeat, std::function<void()> fire) = 0;

    // The wall clock, one for the process.
    static MotionClock& wall();
};

// A clock that stands still until it is run: run_until() moves it on to each timer's time in
// turn and fires it there, so a sequence of an hour plays in the time its steps take to work.
class SimulatedClock final : public MotionClock {
public:
    SimulatedClock();
    ~SimulatedClock() override;
    SimulatedClock(const SimulatedClock&) = delete;
    SimulatedClock& operator=(const SimulatedClock&) = delete;

    qint64 now_ns() const override { return now_ns_; }
    std::unique_ptr<Timer> timer(Repeat repeat, std::function<void()> fire) override;

    // When the next timer fires; -1 when none is active.
    qint64 next_due_ns() const;
    // Fires every timer due up to `ns`, in order of their times (timers set meanwhile too),
    // and stands at `ns` at the end.
    void run_until(qint64 ns);
    // Fires the next timer due, moving the clock to its time; false when none is active.
    bool run_next();

private:
    class SimulatedTimer;
    friend class SimulatedTimer;

    qint64 now_ns_ = 0;
    quint64 order_ = 0; // of the timers started at one time, the first started fires first
    std::vector<SimulatedTimer*> timers_;
};
