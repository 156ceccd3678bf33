// The virtual board's cost: its CPU while a servo line comes every 50 ms, against a bare
// libsimavr loop running the same firmware held to real time and fed the same lines, and
// its CPU while idle after the last line. Printed as the main benchmark's table.
#include "logic/virtual/VirtualBoard.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryFile>

#include <avr_uart.h>
#include <sim_avr.h>
#include <sim_elf.h>
#include <sim_irq.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSeconds = 10;
constexpr auto kLineEvery = std::chrono::milliseconds(50);
constexpr uint64_t kCyclesPerByte = 16000000ULL * 10 / 9600;

double cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QByteArray line(int i)
{
    return "1," + QByteArray::number(i % 181) + ",50\n";
}

// Percent of one core that `work` took over its run.
template <typename Work>
double core_percent(Work&& work)
{
    const double cpu = cpu_seconds();
    const auto start = Clock::now();
    work();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    return (cpu_seconds() - cpu) / wall * 100;
}

// The same firmware on libsimavr alone: run a slice, sleep the chip's lead over the clock,
// a line every 50 ms raised into the UART at the line's pace.
double bare_loop(const QString& firmware_path)
{
    elf_firmware_t firmware{};
    if (elf_read_firmware(firmware_path.toLocal8Bit().constData(), &firmware) != 0)
        return -1;
    avr_t* avr = avr_make_mcu_by_name("atmega328p");
    avr_init(avr);
    avr->frequency = 16000000;
    avr_load_firmware(avr, &firmware);
    uint32_t flags = 0;
    avr_ioctl(avr, AVR_IOCTL_UART_GET_FLAGS('0'), &flags);
    flags &= ~(AVR_UART_FLAG_POLL_SLEEP | AVR_UART_FLAG_STDIO);
    avr_ioctl(avr, AVR_IOCTL_UART_SET_FLAGS('0'), &flags);
    avr_irq_t* input = avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_INPUT);
    const double percent = core_percent([&] {
        const auto start = Clock::now();
        QByteArray pending;
        uint64_t next_byte = 0;
        int lines = 0;
        while (Clock::now() - start < std::chrono::seconds(kSeconds)) {
            const uint64_t slice_end = avr->cycle + 32000;
            while (avr->cycle < slice_end) {
                if (!pending.isEmpty() && avr->cycle >= next_byte) {
                    avr_raise_irq(input, static_cast<uint8_t>(pending.front()));
                    pending.remove(0, 1);
                    next_byte = avr->cycle + kCyclesPerByte;
                }
                avr_run(avr);
            }
            const auto chip_time = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(static_cast<double>(avr->cycle) / 16e6));
            if (Clock::now() - start >= kLineEvery * (lines + 1))
                pending += line(lines++);
            std::this_thread::sleep_until(start + chip_time);
        }
    });
    avr_terminate(avr);
    return percent;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QFile resource(QStringLiteral(":/virtual/controller.elf"));
    QTemporaryFile firmware;
    if (!resource.open(QIODevice::ReadOnly) || !firmware.open() || firmware.write(resource.readAll()) <= 0 ||
        !firmware.flush())
        return 1;

    VirtualBoard board;
    QString error;
    if (!board.start(error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const int port = ::open(board.port_name().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    std::this_thread::sleep_for(std::chrono::milliseconds(VirtualBoard::kRestartMs));
    const double lines = core_percent([&] {
        for (int i = 0; i < kSeconds * 1000 / 50; ++i) {
            const QByteArray text = line(i);
            if (::write(port, text.constData(), static_cast<size_t>(text.size())) != text.size())
                break;
            std::this_thread::sleep_for(kLineEvery);
        }
    });
    const double idle = core_percent([] { std::this_thread::sleep_for(std::chrono::seconds(kSeconds)); });
    // The first 1200 ms of those the sketch still runs, its read timing out; then it pauses.
    const double paused = core_percent([] { std::this_thread::sleep_for(std::chrono::seconds(kSeconds)); });
    ::close(port);
    board.stop();
    const double bare = bare_loop(firmware.fileName());

    std::printf("| figure | value | floor | ratio |\n|---|---:|---:|---:|\n");
    std::printf("| virtual board CPU, a line every 50 ms | %.3f %% | %.3f %% | %.2f |\n", lines, bare, lines / bare);
    std::printf("| virtual board CPU, idle 10 s after the last line | %.3f %% | (absolute) | |\n", idle);
    std::printf("| virtual board CPU, the next 10 s, paused | %.3f %% | (absolute) | |\n", paused);
    return 0;
}
