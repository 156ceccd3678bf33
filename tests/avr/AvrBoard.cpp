/*
 * Runs a compiled sketch in simavr, feeds it serial bytes at wire speed and reads the servo calls
 * it logged from the emulated RAM. send() only queues bytes; step() passes one on when flow
 * control and the byte clock allow it, then advances the core. Bytes therefore move only inside
 * run_ms() and run_until_sent(), and all times are cycles of the emulated chip, not host time.
 */
#include "AvrBoard.h"

#include <avr_uart.h>
#include <sim_avr.h>
#include <sim_elf.h>
#include <sim_irq.h>

#include <cstring>
#include <stdexcept>

namespace {

constexpr uint32_t kFrequency = 16000000;
// One byte on the wire: a start bit, eight data bits and a stop bit at 9600 baud.
constexpr uint64_t kCyclesPerByte = kFrequency * 10 / 9600;
constexpr uint32_t kDataSegment = 0x800000; // where the GNU linker places the AVR's RAM
constexpr std::size_t kEntrySize = 4;       // kind, pin, value (int16_t, little-endian)

// The ELF file offsets RAM addresses by kDataSegment, while simavr's data array starts at 0: a
// symbol at 0x800120 is found at index 0x120.
uint32_t symbol_address(const elf_firmware_t& firmware, const char* name)
{
    for (uint32_t i = 0; i < firmware.symbolcount; ++i)
        if (std::strcmp(firmware.symbol[i]->symbol, name) == 0)
            return firmware.symbol[i]->addr - kDataSegment;
    throw std::runtime_error(std::string("the sketch has no symbol ") + name);
}

} // namespace

AvrBoard::AvrBoard(const std::string& elf_path)
{
    elf_firmware_t firmware{};
    if (elf_read_firmware(elf_path.c_str(), &firmware) != 0)
        throw std::runtime_error("cannot read " + elf_path);
    avr_ = avr_make_mcu_by_name("atmega328p");
    if (!avr_)
        throw std::runtime_error("simavr knows no atmega328p");
    avr_init(avr_);
    avr_->log = 0;
    avr_->frequency = kFrequency;
    avr_load_firmware(avr_, &firmware);
    log_address_ = symbol_address(firmware, "servo_log");
    count_address_ = symbol_address(firmware, "servo_log_count");

    uart_input_ = avr_io_getirq(avr_, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_INPUT);
    // The callbacks receive this pointer, so the object must stay at its address while the
    // emulator lives.
    avr_irq_register_notify(avr_io_getirq(avr_, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUT_XON), &AvrBoard::on_xon, this);
    avr_irq_register_notify(avr_io_getirq(avr_, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUT_XOFF), &AvrBoard::on_xoff,
                            this);
}

AvrBoard::~AvrBoard()
{
    if (avr_) {
        avr_terminate(avr_);
        // avr_terminate() releases what the core holds but not the core structure itself.
        free(avr_);
    }
}

void AvrBoard::on_xon(avr_irq_t*, uint32_t, void* board)
{
    static_cast<AvrBoard*>(board)->receiving_ = true;
}

void AvrBoard::on_xoff(avr_irq_t*, uint32_t, void* board)
{
    static_cast<AvrBoard*>(board)->receiving_ = false;
}

void AvrBoard::send(const QByteArray& bytes)
{
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
}

void AvrBoard::step()
{
    if (!pending_.empty() && receiving_ && avr_->cycle >= next_byte_cycle_) {
        avr_raise_irq(uart_input_, pending_.front());
        pending_.pop_front();
        // Spaces the bytes by 16000000 * 10 / 9600 = 16666 cycles, about 1.04 ms, so the sketch
        // cannot receive them faster than a real line delivers.
        next_byte_cycle_ = avr_->cycle + kCyclesPerByte;
    }
    const int state = avr_run(avr_);
    if (state == cpu_Done || state == cpu_Crashed)
        throw std::runtime_error("the emulated board stopped");
}

void AvrBoard::run_ms(double milliseconds)
{
    // 20 ms become 320000 cycles. The last step may run slightly past the end, since a step is
    // never cut short.
    const uint64_t end = avr_->cycle + static_cast<uint64_t>(milliseconds * kFrequency / 1000);
    while (avr_->cycle < end)
        step();
}

void AvrBoard::run_until_sent(double then_ms)
{
    while (!pending_.empty())
        step();
    // An empty queue only means that the UART has the last byte; the sketch needs this extra time
    // to read it and act.
    run_ms(then_ms);
}

std::vector<AvrBoard::Call> AvrBoard::calls() const
{
    std::vector<Call> result;
    const std::size_t count = avr_->data[count_address_];
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* entry = avr_->data + log_address_ + i * kEntrySize;
        // Joins the low and high byte and restores the sign: 0x5A, 0x00 gives 90 and 0xFF, 0xFF
        // gives -1.
        result.push_back({entry[0], entry[1], static_cast<int16_t>(entry[2] | (entry[3] << 8))});
    }
    return result;
}

std::vector<std::pair<int, int>> AvrBoard::writes() const
{
    std::vector<std::pair<int, int>> result;
    for (const Call& call : calls())
        if (call.kind == 2)
            result.emplace_back(call.pin, call.value);
    return result;
}

void AvrBoard::clear_log()
{
    // Resetting the count is enough: calls() reads no further than it, and the sketch's next entry
    // overwrites the first.
    avr_->data[count_address_] = 0;
}
