#pragma once

#include "logic/base/ServoPulse.h"
#include "logic/virtual/AvrChip.h"
#include "logic/virtual/BoardPty.h"

#include <QObject>
#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QTemporaryFile;
class QThread;

// A board that runs the controller sketch on an emulated ATmega328P at 16 MHz, behind a
// pseudo-terminal that the program opens like the port of a real board. Opening the port
// restarts it as an Uno's does: what comes in the bootloader's 1400 ms is lost, then the
// sketch's setup() runs. The servo pulses on its pins 4 to 7 are measured with the chip's
// cycle counter. The chip runs on a thread of its own that alone calls the emulator.
//
// Its signals are emitted on that thread: connect them with a receiver object, so they
// arrive on the receiver's thread.
class VirtualBoard : public QObject {
    Q_OBJECT

public:
    enum class Pace {
        RealTime,    // held to the wall clock, as a real board
        FreeRunning, // as fast as the machine goes, for the tests
    };
    // What a program waits after opening the port before its lines reach the sketch.
    static constexpr int kRestartMs = 1600;
    // The bootloader's time after an open, on the wall clock in either pace.
    static constexpr int kBootloaderMs = 1400;
    // Pulse-width changes smaller than this are the timer's jitter, not a move.
    static constexpr double kJitterMicroseconds = 3.0;
    static constexpr double kShortestPulse = servo_pulse::kShortest;
    static constexpr double kLongestPulse = servo_pulse::kLongest;

    // The angle the servo library gives a pulse width: 544 µs is 0°, 2400 µs is 180°.
    static constexpr double angle_of(double microseconds) { return servo_pulse::degrees_of(microseconds); }

    explicit VirtualBoard(Pace pace = Pace::RealTime, QObject* parent = nullptr);
    ~VirtualBoard() override;

    // Starts the board on the controller firmware built into the program; false with the
    // reason when the emulator or its port could not be made.
    bool start(QString& error);
    // The same on a firmware file of one's own.
    bool start_with(const QString& firmware_path, QString& error);
    // libsimavr reads the firmware from a path: the built-in one, in a private temporary file
    // for the time it takes to load; nullptr with the reason.
    static std::unique_ptr<QTemporaryFile> built_in_firmware(QString& error);
    // Stops the chip and closes its port.
    void stop();
    bool running() const { return running_; }
    // The device name to open, empty before start().
    QString port_name() const { return port_name_; }

    // Since the port was last opened, in the chip's own time: its milliseconds, and the
    // bytes that reached its serial input.
    double board_ms() const { return board_ms_.load(); }
    qint64 delivered_bytes() const { return delivered_.load(); }
    // Those and the ones the bootloader's time lost: every byte taken from the port.
    qint64 taken_bytes() const { return delivered_.load() + dropped_.load(); }
    // True once the sketch runs after the restart, and while it is paused for want of input.
    bool sketch_running() const { return sketch_running_.load(); }
    bool paused() const { return paused_.load(); }
    std::vector<AvrChip::LogEntry> servo_log() const;

signals:
    // The bootloader's time is over and the sketch starts.
    void sketch_started();
    // A servo's pulse width changed by kJitterMicroseconds or more; 0 when its pin stopped
    // pulsing (the board restarts). `at_ms` is the time since the port was first opened: the
    // chip's time, and the wall time the board spent paused or closed before it, so that it
    // never goes back, across restarts too.
    void pulse_changed(int servo, double microseconds, double at_ms);
    // The chip's CPU stopped while the board ran; the port is closed.
    void stopped(const QString& state);

private:
    enum class Phase { Closed, Booting, Running };

    void run(std::unique_ptr<AvrChip> chip);
    void step(AvrChip& chip);
    void begin_restart();
    void boot(AvrChip& chip);
    // Runs the chip to the slice's end, feeding it bytes at the line's pace; false once
    // its CPU stopped.
    bool run_slice(AvrChip& chip, uint64_t slice_end);
    void feed(AvrChip& chip);
    void pulse_ended(int servo, double microseconds);
    void forget_pulses();
    bool idle() const;
    void pause();
    void publish(const AvrChip& chip);
    uint64_t clock(const AvrChip& chip) const { return chip.cycle() - chip_base_; }
    // The time pulse_changed() gives: see there.
    double since_first_open_ms() const;

    Pace pace_;
    BoardPty pty_;
    QString port_name_;
    QThread* thread_ = nullptr;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stop_requested_{false};
    std::atomic<bool> running_{false};
    std::atomic<double> board_ms_{0};
    std::atomic<qint64> delivered_{0};
    std::atomic<qint64> dropped_{0};
    std::atomic<bool> sketch_running_{false};
    std::atomic<bool> paused_{false};
    mutable std::mutex log_mutex_;
    std::vector<AvrChip::LogEntry> log_;

    // The thread's own.
    Phase phase_ = Phase::Closed;
    uint32_t frequency_ = 16000000;
    uint64_t clock_ = 0;     // cycles since the port was opened
    uint64_t chip_base_ = 0; // the chip's cycle counter at clock_ 0
    uint64_t next_byte_ = 0;
    uint64_t last_input_ = 0;
    int pulsed_ = 0; // a bit for each servo whose pin pulsed since the restart
    std::array<double, AvrChip::kServos> reported_{};
    int log_count_ = -1;
    std::chrono::steady_clock::time_point boot_started_;
    std::optional<std::chrono::steady_clock::time_point> first_open_;
    double open_base_ms_ = 0; // since the first open, when this open's clock_ was 0
    double paused_ms_ = 0;    // the wall time paused since this open
    bool line_ended_ = false; // the last byte in was a line feed
};
