#pragma once

#include "logic/virtual/AvrChip.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

// The virtual board in the chip's own time: no pseudo-terminal and no thread. The caller
// hands it bytes that arrive at given times and runs it to a time of its choosing, as fast
// as the machine goes; every servo frame's pulse is reported as it ends. It starts as a board
// that has just restarted: what arrives in the bootloader's time is lost, then the sketch
// starts. Several may run at once, each on the thread that made it.
class ChipTimeBoard {
public:
    // A servo (0 to 3) pulsed `microseconds` wide; its pulse ended `at_ms` after the start.
    using FrameListener = std::function<void(int servo, double microseconds, double at_ms)>;

    ChipTimeBoard();
    ~ChipTimeBoard();
    ChipTimeBoard(const ChipTimeBoard&) = delete;
    ChipTimeBoard& operator=(const ChipTimeBoard&) = delete;

    bool start(const QString& firmware_path, QString& error);
    // `bytes` reach the chip's serial input from `at_ms` on, one at a time at the line's
    // pace, after whatever was fed before them.
    void feed(const QByteArray& bytes, double at_ms);
    // Runs the chip until `ms` after the start; false once its CPU has stopped.
    bool run_until(double ms);
    double ms() const;
    // Every byte taken from the input: the ones the sketch got and the ones the bootloader lost.
    qint64 taken_bytes() const { return taken_; }
    QString state_text() const;
    void on_frame(FrameListener listener) { frame_listener_ = std::move(listener); }

private:
    struct Arrival {
        uint64_t at;
        uint8_t byte;
    };
    void boot_to(uint64_t end);
    uint64_t now() const;

    std::unique_ptr<AvrChip> chip_;
    std::deque<Arrival> input_;
    FrameListener frame_listener_;
    uint64_t clock_ = 0;     // cycles since the start
    uint64_t chip_base_ = 0; // the chip's cycle counter at clock_ 0
    uint64_t next_byte_ = 0; // the line carries no byte before this
    bool booted_ = false;
    qint64 taken_ = 0;
};
