#pragma once

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

struct avr_t;
struct avr_irq_t;

// An emulated Arduino Uno (ATmega328P at 16 MHz) running a sketch built against the test
// Servo library. Bytes sent reach UART0 at 9600 baud, respecting its XON/XOFF; the servo
// log is read back from the sketch's RAM by the addresses of its ELF symbols.
class AvrBoard {
public:
    struct Call {
        int kind; // 1: attach(pin), 2: write(value)
        int pin;
        int value;
        bool operator==(const Call&) const = default;
    };

    explicit AvrBoard(const std::string& elf_path);
    ~AvrBoard();
    AvrBoard(const AvrBoard&) = delete;
    AvrBoard& operator=(const AvrBoard&) = delete;

    // Queues bytes for the serial line; they go in while the board runs.
    void send(const QByteArray& bytes);
    // Runs the board for the given time of its own clock.
    void run_ms(double milliseconds);
    // Runs until every queued byte went in, then for the given time more.
    void run_until_sent(double then_ms = 20);

    std::vector<Call> calls() const;
    // The write() calls as (pin, angle), oldest first.
    std::vector<std::pair<int, int>> writes() const;
    void clear_log();

private:
    static void on_xon(avr_irq_t* irq, uint32_t value, void* board);
    static void on_xoff(avr_irq_t* irq, uint32_t value, void* board);
    void step();

    avr_t* avr_ = nullptr;
    avr_irq_t* uart_input_ = nullptr;
    uint32_t log_address_ = 0;
    uint32_t count_address_ = 0;
    bool receiving_ = true;
    uint64_t next_byte_cycle_ = 0;
    std::deque<uint8_t> pending_;
};
