/*
 * Runs an AVR firmware file on libsimavr and passes on what the program does at its serial port
 * and servo pins. Loading checks the file, builds the chip, connects the callbacks, tries the
 * first millisecond and resets. From then on the caller moves time on with run_until() and hands
 * in bytes with receive(), while the listeners get the bytes sent and the width of each finished
 * pulse. Time is counted in CPU cycles. The callbacks hold pointers into the object, so it must
 * stay at the address where it was made.
 */
#include "logic/virtual/AvrChip.h"

#include "logic/base/ErrorTexts.h"

#include <QFile>

#include <avr_ioport.h>
#include <avr_uart.h>
#include <sim_avr.h>
#include <sim_elf.h>
#include <sim_irq.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr uint32_t kDataSegment = 0x800000; // where the GNU linker places the AVR's RAM
constexpr std::size_t kEntrySize = 4;       // kind, pin, value (int16_t, little-endian)
constexpr char kChipName[] = "atmega328p";
constexpr uint32_t kDefaultFrequency = 16000000;
// The first steps that must not stop the CPU: a millisecond of the chip's time.
constexpr uint64_t kFirstSlice = kDefaultFrequency / 1000;

// libsimavr reports on standard output ("Loaded … .text"), and the program's own lines
// there are fixed; the emulator's words are never the user's business.
void quiet_logger(avr_t*, const int, const char*, va_list) {}

// The logger is one for the whole library, so it is set once however many chips are loaded, and
// from whichever threads.
void silence_libsimavr()
{
    static std::once_flag once;
    std::call_once(once, [] { avr_global_logger_set(&quiet_logger); });
}

// The reader's buffers are the caller's to free. Freeing null does nothing, so a structure that
// began zeroed and was only partly filled can be passed too.
void free_firmware(elf_firmware_t& firmware)
{
    std::free(firmware.flash);
    std::free(firmware.eeprom);
    std::free(firmware.fuse);
    std::free(firmware.lockbits);
    for (uint32_t i = 0; i < firmware.symbolcount; ++i)
        std::free(firmware.symbol[i]);
    std::free(static_cast<void*>(firmware.symbol));
}

// Symbols below the data segment, such as functions in flash, are passed over. Taking the
// segment's base away gives an index into the chip's memory: 0x800100 becomes 0x100. When nothing
// matches, `address` is left as it was.
bool find_symbol(const elf_firmware_t& firmware, const char* name, uint32_t& address)
{
    for (uint32_t i = 0; i < firmware.symbolcount; ++i) {
        if (std::strcmp(firmware.symbol[i]->symbol, name) == 0 && firmware.symbol[i]->addr >= kDataSegment) {
            address = firmware.symbol[i]->addr - kDataSegment;
            return true;
        }
    }
    return false;
}

constexpr qint64 kElfHeaderSize = 20;

// A 32-bit little-endian ELF file for the AVR machine (83).
bool avr_elf_header(const QByteArray& head)
{
    // The size is tested first, so a shorter file never has its bytes indexed. The literal is in
    // two pieces because the E of ELF is a hex digit and would otherwise be read as part of the
    // \x7f escape.
    return head.size() == kElfHeaderSize &&
           head.startsWith("\x7f"
                           "ELF") &&
           head[4] == 1 && head[5] == 1 && static_cast<uint8_t>(head[18]) == 83 && head[19] == 0;
}

// libsimavr raises XON when its serial input has room again and XOFF when the sender should hold
// back. Both handlers get a pointer to the chip's receiving_ flag and ignore the value.
void uart_xon(avr_irq_t*, uint32_t, void* receiving)
{
    *static_cast<bool*>(receiving) = true;
}

void uart_xoff(avr_irq_t*, uint32_t, void* receiving)
{
    *static_cast<bool*>(receiving) = false;
}

} // namespace

std::unique_ptr<AvrChip> AvrChip::load(const QString& firmware_path, QString& error)
{
    std::unique_ptr<AvrChip> chip(new AvrChip);
    if (!chip->read(firmware_path, error))
        return nullptr;
    // libsimavr takes some junk for firmware and crashes on its first instructions.
    if (!chip->run_until(chip->cycle() + kFirstSlice)) {
        error = tr("процессор остановился на первых командах прошивки (%1)").arg(chip->state_text());
        return nullptr;
    }
    // The trial run has already moved the program on and may have left pins high, so the chip goes
    // back to its start before the caller gets it.
    chip->reset();
    return chip;
}

bool AvrChip::read(const QString& firmware_path, QString& error)
{
    silence_libsimavr();
    QFile file(firmware_path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = tr("файл прошивки %1 не читается: %2").arg(firmware_path, error_text::of_system(file.errorString()));
        return false;
    }
    // libsimavr's reader takes any ELF file on trust and crashes on one for another machine.
    if (!avr_elf_header(file.read(kElfHeaderSize))) {
        error = tr("файл %1 — не программа для микроконтроллера AVR").arg(firmware_path);
        return false;
    }
    file.close();
    // Zeroed, so that freeing it after a failed read meets only null or real pointers.
    elf_firmware_t firmware{};
    const QByteArray path = firmware_path.toLocal8Bit();
    if (elf_read_firmware(path.constData(), &firmware) != 0) {
        free_firmware(firmware);
        error = tr("файл прошивки %1 не читается").arg(firmware_path);
        return false;
    }
    // Frees the buffers on every return from here on, which on success is after the chip has
    // loaded the program and the symbols have been looked up.
    struct Freed {
        elf_firmware_t& firmware;
        ~Freed() { free_firmware(firmware); }
    } freed{firmware};
    if (firmware.flashsize == 0 || !firmware.flash) {
        error = tr("в файле %1 нет программы для микроконтроллера").arg(firmware_path);
        return false;
    }
    // The name is a fixed-size field that may have no terminator, so both the comparison and the
    // length below are bounded by its size. An empty name fails here as well and gets its own
    // wording.
    if (std::strncmp(firmware.mmcu, kChipName, sizeof firmware.mmcu) != 0) {
        const QString named =
            QString::fromLatin1(firmware.mmcu, static_cast<qsizetype>(qstrnlen(firmware.mmcu, sizeof firmware.mmcu)));
        error =
            named.isEmpty()
                ? tr("прошивка собрана не для %1, а для «неизвестного микроконтроллера»").arg(QLatin1String(kChipName))
                : tr("прошивка собрана не для %1, а для «%2»").arg(QLatin1String(kChipName), named);
        return false;
    }
    avr_ = avr_make_mcu_by_name(kChipName);
    if (!avr_) {
        error = tr("эмулятор не знает микроконтроллер %1").arg(QLatin1String(kChipName));
        return false;
    }
    avr_init(avr_);
    avr_->log = 0;
    avr_->frequency = kDefaultFrequency;
    avr_load_firmware(avr_, &firmware);
    // Both symbols are needed for the log to be read. Firmware without them still loads, and its
    // log just reads as empty.
    has_log_ =
        find_symbol(firmware, "servo_log", log_address_) && find_symbol(firmware, "servo_log_count", count_address_);

    // Bytes come from the link as the program sends them, not from the console, and the
    // board never waits on a sleeping input.
    uint32_t flags = 0;
    // The flags are read, changed and written back, so that the other ones stay as libsimavr set
    // them.
    avr_ioctl(avr_, AVR_IOCTL_UART_GET_FLAGS('0'), &flags);
    flags &= ~(AVR_UART_FLAG_POLL_SLEEP | AVR_UART_FLAG_STDIO);
    avr_ioctl(avr_, AVR_IOCTL_UART_SET_FLAGS('0'), &flags);
    uart_input_ = avr_io_getirq(avr_, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_INPUT);
    avr_irq_register_notify(avr_io_getirq(avr_, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUT_XON), &uart_xon, &receiving_);
    avr_irq_register_notify(avr_io_getirq(avr_, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUT_XOFF), &uart_xoff,
                            &receiving_);
    // The listener is looked up at each byte, so it can be set or replaced after loading.
    avr_irq_register_notify(
        avr_io_getirq(avr_, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUTPUT),
        [](avr_irq_t*, uint32_t value, void* chip) {
            auto* self = static_cast<AvrChip*>(chip);
            if (self->output_listener_)
                self->output_listener_(static_cast<uint8_t>(value));
        },
        this);
    connect_pins();
    return true;
}

void AvrChip::connect_pins()
{
    for (int servo = 0; servo < kServos; ++servo) {
        // libsimavr keeps the address of this entry and hands it back at each change of the pin,
        // so the entries have to live as long as the chip does.
        hooks_[servo] = {this, servo};
        avr_irq_register_notify(
            avr_io_getirq(avr_, AVR_IOCTL_IOPORT_GETIRQ('D'), kFirstServoPin + servo),
            [](avr_irq_t*, uint32_t value, void* hook) {
                const auto* pin = static_cast<PinHook*>(hook);
                pin->chip->pin_changed(pin->servo, value);
            },
            &hooks_[servo]);
    }
}

AvrChip::~AvrChip()
{
    if (avr_) {
        // Terminating releases what the chip holds inside; the structure itself was allocated by
        // libsimavr and is freed separately.
        avr_terminate(avr_);
        std::free(avr_);
    }
}

uint64_t AvrChip::cycle() const
{
    return avr_->cycle;
}

uint32_t AvrChip::frequency() const
{
    return avr_->frequency;
}

// Advances in whole steps of the emulator, so the cycle count can end somewhat past `end`. An
// `end` already reached runs nothing and returns true; false means the program finished or
// crashed, and state_text() tells which.
bool AvrChip::run_until(uint64_t end)
{
    while (avr_->cycle < end) {
        const int state = avr_run(avr_);
        if (state == cpu_Done || state == cpu_Crashed)
            return false;
    }
    return true;
}

QString AvrChip::state_text() const
{
    switch (avr_->state) {
    case cpu_Done:
        return tr("программа завершилась");
    case cpu_Crashed:
        return tr("процессор аварийно остановлен");
    case cpu_Stopped:
        return tr("процессор остановлен");
    case cpu_Sleeping:
        return tr("процессор спит");
    default:
        return tr("процессор работает");
    }
}

void AvrChip::reset()
{
    // A pulse cut short by the reset is forgotten; otherwise the pin going low later would be
    // measured from a rise before it.
    for (bool& high : high_)
        high = false;
    avr_reset(avr_);
    receiving_ = true;
}

void AvrChip::receive(uint8_t byte)
{
    avr_raise_irq(uart_input_, byte);
}

void AvrChip::pin_changed(int servo, uint32_t level)
{
    if (level) {
        high_[servo] = true;
        rise_[servo] = avr_->cycle;
        return;
    }
    if (!high_[servo])
        return; // low after a reset, or low again: no pulse ended
    high_[servo] = false;
    // Cycles between the rise and the fall, turned into microseconds: at 16 MHz, 24,000 cycles are
    // 1,500 µs.
    const double microseconds = static_cast<double>(avr_->cycle - rise_[servo]) * 1e6 / avr_->frequency;
    if (pulse_listener_)
        pulse_listener_(servo, microseconds);
}

int AvrChip::servo_log_count() const
{
    // The count is read as a single byte of the chip's memory, so it is at most 255.
    return has_log_ ? avr_->data[count_address_] : 0;
}

std::vector<AvrChip::LogEntry> AvrChip::servo_log() const
{
    std::vector<LogEntry> result;
    const int count = servo_log_count();
    for (int i = 0; i < count; ++i) {
        const uint8_t* entry = avr_->data + log_address_ + static_cast<std::size_t>(i) * kEntrySize;
        // The value is put together low byte first, and the cast brings back its sign: bytes 0xFF
        // 0xFF make 65535, which becomes -1.
        result.push_back({entry[0], entry[1], static_cast<int16_t>(entry[2] | (entry[3] << 8))});
    }
    return result;
}
