#pragma once

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct avr_t;
struct avr_irq_t;

// The emulated ATmega328P of the virtual board, on libsimavr: the firmware loaded and
// checked, its serial input, the servo pulses on port D's pins 4 to 7 and the servo log in
// its memory. Not thread-safe: one thread makes it and alone calls it.
class AvrChip {
    Q_DECLARE_TR_FUNCTIONS(AvrChip)

public:
    static constexpr int kServos = 4;
    static constexpr int kFirstServoPin = 4; // PD4 is the sketch's first servo

    struct LogEntry {
        int kind; // 1: attach(pin), 2: write(value)
        int pin;
        int value;
        bool operator==(const LogEntry&) const = default;
    };
    // A servo pin's pulse that just ended: the servo (0 to 3) and its width.
    using PulseListener = std::function<void(int servo, double microseconds)>;
    using OutputListener = std::function<void(uint8_t byte)>;

    // Reads and checks the firmware and runs its first steps; nullptr with the reason, in
    // the user's words, when the file is no firmware for this chip or its CPU stops at once.
    static std::unique_ptr<AvrChip> load(const QString& firmware_path, QString& error);
    ~AvrChip();
    AvrChip(const AvrChip&) = delete;
    AvrChip& operator=(const AvrChip&) = delete;

    uint64_t cycle() const;
    uint32_t frequency() const;
    // Runs until the cycle counter reaches `end`; false once the CPU has stopped.
    bool run_until(uint64_t end);
    // The CPU's state in words: "работает", "аварийно остановлен" and so on.
    QString state_text() const;
    // Restarts the chip as its reset line does; pulses begun before it are forgotten.
    void reset();

    // True while the serial input's buffer has room for a byte.
    bool ready_for_byte() const { return receiving_; }
    void receive(uint8_t byte);

    void on_pulse(PulseListener listener) { pulse_listener_ = std::move(listener); }
    void on_output(OutputListener listener) { output_listener_ = std::move(listener); }

    // The servo library's log in the chip's memory, oldest first; empty for a firmware
    // built without it.
    std::vector<LogEntry> servo_log() const;
    int servo_log_count() const;

private:
    AvrChip() = default;
    bool read(const QString& firmware_path, QString& error);
    void connect_pins();
    void pin_changed(int servo, uint32_t level);

    struct PinHook {
        AvrChip* chip;
        int servo;
    };

    avr_t* avr_ = nullptr;
    PinHook hooks_[kServos] = {};
    avr_irq_t* uart_input_ = nullptr;
    uint32_t log_address_ = 0;
    uint32_t count_address_ = 0;
    bool has_log_ = false;
    bool receiving_ = true;
    uint64_t rise_[kServos] = {};
    bool high_[kServos] = {};
    PulseListener pulse_listener_;
    OutputListener output_listener_;
};
