/*
 * Plays timed serial input into an emulated chip, counting time in cycles since the start. Fed
 * bytes queue up in input_; run_until first passes the bootloader's time, which discards those
 * that fall due, then alternates between handing over a due byte and running the chip to the next
 * point of interest. start must succeed before run_until can do anything.
 */
#include "logic/virtual/ChipTimeBoard.h"

#include "logic/virtual/VirtualBoard.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint64_t kCyclesPerMs = 16000;
// One byte on the wire at 9600 baud: a start bit, eight data bits and a stop bit.
constexpr uint64_t kCyclesPerByte = 16000000ULL * 10 / 9600;
constexpr uint64_t kBootCycles = static_cast<uint64_t>(VirtualBoard::kBootloaderMs) * kCyclesPerMs;

uint64_t cycles_of(double ms)
{
    return ms <= 0 ? 0 : static_cast<uint64_t>(std::llround(ms * static_cast<double>(kCyclesPerMs)));
}

} // namespace

ChipTimeBoard::ChipTimeBoard() = default;
ChipTimeBoard::~ChipTimeBoard() = default;

bool ChipTimeBoard::start(const QString& firmware_path, QString& error)
{
    chip_ = AvrChip::load(firmware_path, error);
    if (!chip_)
        return false;
    chip_->on_pulse([this](int servo, double microseconds) {
        // Looked up at each pulse, so a listener set after the start still gets the later ones.
        if (frame_listener_)
            frame_listener_(servo, microseconds, static_cast<double>(now()) / kCyclesPerMs);
    });
    return true;
}

uint64_t ChipTimeBoard::now() const
{
    // Pulses end in the middle of a chip run, when clock_ still holds the time the run began; only
    // the chip's counter is current.
    return booted_ ? chip_->cycle() - chip_base_ : clock_;
}

double ChipTimeBoard::ms() const
{
    return static_cast<double>(clock_) / kCyclesPerMs;
}

QString ChipTimeBoard::state_text() const
{
    return chip_ ? chip_->state_text() : QString();
}

void ChipTimeBoard::feed(const QByteArray& bytes, double at_ms)
{
    const uint64_t at = cycles_of(at_ms);
    for (const char byte : bytes)
        input_.push_back({at, static_cast<uint8_t>(byte)});
}

// The bootloader's time: the sketch does not run, and what comes is lost as it comes.
void ChipTimeBoard::boot_to(uint64_t end)
{
    clock_ = std::min(end, kBootCycles);
    while (!input_.empty() && std::max(input_.front().at, next_byte_) <= clock_) {
        next_byte_ = std::max(input_.front().at, next_byte_) + kCyclesPerByte;
        input_.pop_front();
        ++taken_;
    }
    if (clock_ < kBootCycles)
        return;
    chip_->reset();
    // Unsigned wrap-around is harmless here: with the counter at 1000 and clock_ at 22400000 the
    // base wraps, and adding clock_ gives 1000 again.
    chip_base_ = chip_->cycle() - clock_;
    booted_ = true;
}

bool ChipTimeBoard::run_until(double ms)
{
    if (!chip_)
        return false;
    const uint64_t end = cycles_of(ms);
    if (!booted_)
        boot_to(end);
    while (booted_ && clock_ < end) {
        uint64_t next = end;
        if (!input_.empty()) {
            const uint64_t due = std::max(input_.front().at, next_byte_);
            if (due <= clock_ && chip_->ready_for_byte()) {
                chip_->receive(input_.front().byte);
                input_.pop_front();
                ++taken_;
                next_byte_ = clock_ + kCyclesPerByte;
                continue;
            }
            // A full input buffer is looked at again a byte's time later.
            next = std::min(end, due > clock_ ? due : clock_ + kCyclesPerByte);
        }
        if (!chip_->run_until(chip_base_ + next))
            return false;
        // Read back rather than set to next, as the chip may stop a little past it.
        clock_ = chip_->cycle() - chip_base_;
    }
    return true;
}
