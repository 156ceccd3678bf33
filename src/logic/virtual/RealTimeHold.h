#pragma once

#include <chrono>
#include <cstdint>

// Holds an emulated clock to the wall clock: after each slice of emulation the thread
// sleeps for as long as the chip's time is ahead of the monotonic clock.
class RealTimeHold {
public:
    explicit RealTimeHold(uint32_t frequency) : frequency_(frequency) {}

    // From now on, `cycle` stands for this moment; after a pause, so the chip does not race
    // to catch up the time it was paused.
    void restart(uint64_t cycle);
    // Sleeps while the chip at `cycle` is ahead of real time.
    void hold(uint64_t cycle);

private:
    using Clock = std::chrono::steady_clock;
    uint32_t frequency_;
    Clock::time_point start_ = Clock::now();
    uint64_t start_cycle_ = 0;
};
