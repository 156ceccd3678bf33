#include "logic/virtual/RealTimeHold.h"

#include <thread>

namespace {

// A machine too busy to keep up is let to lag; the chip then goes on from there rather
// than running flat out to make up for it.
constexpr auto kLongestLag = std::chrono::milliseconds(100);

} // namespace

void RealTimeHold::restart(uint64_t cycle)
{
    start_ = Clock::now();
    start_cycle_ = cycle;
}

void RealTimeHold::hold(uint64_t cycle)
{
    const auto emulated = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(cycle - start_cycle_) / frequency_));
    const auto ahead = start_ + emulated - Clock::now();
    if (ahead > Clock::duration::zero())
        std::this_thread::sleep_for(ahead);
    else if (-ahead > kLongestLag)
        restart(cycle);
}
