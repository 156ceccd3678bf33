/*
 * Supplies timers on two kinds of time behind one interface: the wall clock wraps Qt's timers,
 * while the simulated clock moves only when it is run. Simulated timers enter themselves in their
 * clock's list and leave it when destroyed, so the clock must outlive them. run_next() picks the
 * earliest active timer, moves the time to it and fires it, and run_until() repeats that up to a
 * limit. Callbacks of both kinds go through guarded().
 */
#include "logic/motion/MotionClock.h"

#include "logic/base/Guard.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

constexpr qint64 kNsPerMs = 1'000'000;

class WallTimer final : public MotionClock::Timer {
public:
    WallTimer(MotionClock::Repeat repeat, std::function<void()> fire)
    {
        timer_.setSingleShot(repeat == MotionClock::Repeat::Once);
        // Motion steps and playback pacing depend on it; a coarse timer may fire 5 % early.
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [fire = std::move(fire)] { guarded(fire); });
    }
    void start(int ms) override { timer_.start(ms); }
    void stop() override { timer_.stop(); }
    bool is_active() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

class WallClock final : public MotionClock {
public:
    WallClock() { since_.start(); }
    qint64 now_ns() const override { return since_.nsecsElapsed(); }
    std::unique_ptr<Timer> timer(Repeat repeat, std::function<void()> fire) override
    {
        return std::make_unique<WallTimer>(repeat, std::move(fire));
    }

private:
    QElapsedTimer since_;
};

} // namespace

MotionClock& MotionClock::wall()
{
    static WallClock clock;
    return clock;
}

class SimulatedClock::SimulatedTimer final : public MotionClock::Timer {
public:
    SimulatedTimer(SimulatedClock& clock, Repeat repeat, std::function<void()> fire)
        : clock_(clock), repeat_(repeat), fire_(std::move(fire))
    {
        clock_.timers_.push_back(this);
    }
    ~SimulatedTimer() override
    {
        // The clock holds bare pointers, so a timer that stayed listed would be read after its
        // end.
        auto& timers = clock_.timers_;
        timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
    }
    SimulatedTimer(const SimulatedTimer&) = delete;
    SimulatedTimer& operator=(const SimulatedTimer&) = delete;

    void start(int ms) override
    {
        interval_ns_ = std::max<qint64>(ms, 0) * kNsPerMs;
        due_ns_ = clock_.now_ns_ + interval_ns_;
        // Each start takes a new number, so a restarted timer goes behind those already set for
        // the same time.
        order_ = clock_.order_++;
        active_ = true;
    }
    void stop() override { active_ = false; }
    bool is_active() const override { return active_; }

    qint64 due_ns() const { return due_ns_; }
    quint64 order() const { return order_; }
    void fire()
    {
        // The timer's next state is settled before the callback runs, so a stop() or start() made
        // inside the callback has the last word. Counting on from the due time keeps the beat
        // even: 20 ms started at 0 fires at 20, 40 and 60.
        if (repeat_ == Repeat::Every) {
            // A repeating timer of no interval would fire for ever at one time.
            due_ns_ += std::max<qint64>(interval_ns_, 1);
            order_ = clock_.order_++;
        } else {
            active_ = false;
        }
        guarded(fire_);
    }

private:
    SimulatedClock& clock_;
    Repeat repeat_;
    std::function<void()> fire_;
    qint64 interval_ns_ = 0;
    qint64 due_ns_ = 0;
    quint64 order_ = 0;
    bool active_ = false;
};

SimulatedClock::SimulatedClock() = default;
SimulatedClock::~SimulatedClock() = default;

std::unique_ptr<MotionClock::Timer> SimulatedClock::timer(Repeat repeat, std::function<void()> fire)
{
    return std::make_unique<SimulatedTimer>(*this, repeat, std::move(fire));
}

qint64 SimulatedClock::next_due_ns() const
{
    const SimulatedTimer* next = nullptr;
    for (const SimulatedTimer* timer : timers_)
        if (timer->is_active() &&
            (!next || std::pair(timer->due_ns(), timer->order()) < std::pair(next->due_ns(), next->order())))
            next = timer;
    return next ? next->due_ns() : -1;
}

bool SimulatedClock::run_next()
{
    SimulatedTimer* next = nullptr;
    for (SimulatedTimer* timer : timers_)
        if (timer->is_active() &&
            (!next || std::pair(timer->due_ns(), timer->order()) < std::pair(next->due_ns(), next->order())))
            next = timer;
    if (!next)
        return false;
    now_ns_ = std::max(now_ns_, next->due_ns());
    next->fire();
    return true;
}

void SimulatedClock::run_until(qint64 ns)
{
    // The next due time is asked for afresh each round because a callback may start or stop
    // timers. With a 20 ms repeating timer started at 0, running to 50 ms fires at 20 and 40, then
    // stands at 50 with 60 still due.
    for (qint64 due = next_due_ns(); due >= 0 && due <= ns; due = next_due_ns())
        run_next();
    now_ns_ = std::max(now_ns_, ns);
}
