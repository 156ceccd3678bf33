// kinetra-cli verify against its floors, each measured in the same run and taking turns with
// it round by round, so a busy spell of the machine falls on both:
//   - verify of 1,000 commands (half an hour of smooth motion) on the model, against check of
//     the same file: two processes, from start to exit;
//   - the check on the emulated board of a minute of motion, against libsimavr alone running
//     the same firmware for the same simulated time, fed the same bytes at the same times.
// Prints the main benchmark's table; never fails on a time.
#include "BareChip.h"
#include "logic/commands/CommandFile.h"
#include "logic/verify/PlaybackRehearsal.h"
#include "logic/verify/SequenceVerifier.h"
#include "logic/virtual/VirtualBoard.h"
#include "logic/virtual/VirtualBoardSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <avr_uart.h>
#include <sim_avr.h>
#include <sim_elf.h>
#include <sim_irq.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <vector>

namespace {

constexpr int kProcessRounds = 7;
constexpr int kBoardRounds = 3;
constexpr double kNsPerMs = 1e6;
constexpr uint64_t kCyclesPerMs = 16000;
constexpr uint64_t kCyclesPerByte = 16000000ULL * 10 / 9600;

// Two poses 120° apart at 100 °/s: 1.2 s of motion and the 500 ms hold a command.
QByteArray back_and_forth(int commands)
{
    QByteArray text = "[";
    for (int i = 0; i < commands; ++i)
        text += QByteArray(i ? ",\n" : "\n") + (i % 2 ? R"({"angles":[150,60,120,30],"speeds":[100,100,100,100]})"
                                                      : R"({"angles":[30,120,60,150],"speeds":[100,100,100,100]})");
    return text + "\n]";
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

double process_ms(const QStringList& arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(KINETRA_CLI), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return static_cast<double>(timer.nsecsElapsed()) / kNsPerMs;
}

struct Fed {
    uint64_t at;
    uint8_t byte;
};

// The floor: the firmware on libsimavr alone from the sketch's start to the same end, the bytes
// raised into the UART at their times and the line's pace, no frame looked at.
double bare_emulator_ms(const QString& firmware_path, const std::vector<PlaybackRehearsal::Line>& lines, double run_ms)
{
    elf_firmware_t firmware{};
    if (elf_read_firmware(firmware_path.toLocal8Bit().constData(), &firmware) != 0)
        return -1;
    QElapsedTimer timer;
    timer.start();
    const BareChip chip = bare_chip(firmware);
    avr_t* avr = chip.avr;
    avr_irq_t* input = chip.input;
    // The session's clock starts at the restart; the sketch at the bootloader's end.
    const double sketch_ms = VirtualBoardSession::kRestartMs - VirtualBoard::kBootloaderMs;
    std::deque<Fed> fed;
    for (const PlaybackRehearsal::Line& line : lines)
        for (const char byte : line.bytes)
            fed.push_back(
                {static_cast<uint64_t>((sketch_ms + static_cast<double>(line.sent_ns) / kNsPerMs) * kCyclesPerMs),
                 static_cast<uint8_t>(byte)});
    const uint64_t base = avr->cycle;
    const auto end = static_cast<uint64_t>((sketch_ms + run_ms) * kCyclesPerMs);
    uint64_t next_byte = 0;
    while (avr->cycle - base < end && avr->state != cpu_Done && avr->state != cpu_Crashed) {
        const uint64_t now = avr->cycle - base;
        if (!fed.empty() && std::max(fed.front().at, next_byte) <= now) {
            avr_raise_irq(input, fed.front().byte);
            fed.pop_front();
            next_byte = now + kCyclesPerByte;
        }
        avr_run(avr);
    }
    avr_terminate(avr);
    return static_cast<double>(timer.nsecsElapsed()) / kNsPerMs;
}

void row(const char* name, double value, double floor)
{
    std::printf("| %s | %.3f ms | %.3f ms | %.2f |\n", name, value, floor, floor > 0 ? value / floor : 0.0);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    VirtualBoardSession::set_module_folder(QStringLiteral(KINETRA_STAGE_DIR "/lib"));
    QTemporaryDir folder;
    const QString long_list = folder.filePath(QStringLiteral("half-an-hour.json"));
    const QString minute = folder.filePath(QStringLiteral("a-minute.json"));
    for (const auto& [path, commands] : {std::pair{long_list, 1000}, std::pair{minute, 35}}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(back_and_forth(commands)) <= 0)
            return 1;
    }

    std::vector<double> verify;
    std::vector<double> check;
    for (int round = 0; round < kProcessRounds; ++round) {
        verify.push_back(process_ms({"verify", long_list, "--smooth", "--quiet"}));
        check.push_back(process_ms({"check", long_list}));
    }

    QFile resource(QStringLiteral(":/virtual/controller.elf"));
    QTemporaryFile firmware;
    if (!resource.open(QIODevice::ReadOnly) || !firmware.open() || firmware.write(resource.readAll()) <= 0 ||
        !firmware.flush())
        return 1;
    const std::vector<Command> commands = command_file::load(minute);
    std::vector<PlaybackRehearsal::Line> lines;
    PlaybackRehearsal::Hooks hooks;
    hooks.line = [&](const PlaybackRehearsal::Line& line) { lines.push_back(line); };
    PlaybackRehearsal rehearsal(ArmSettings{}, {500, true, false, true});
    if (!rehearsal.run(commands, hooks))
        return 1;
    SequenceVerifier::Options options;
    options.on_virtual_board = true;
    const SequenceVerifier verifier(ArmSettings{}, ArmModel{}, options);
    std::vector<double> on_board;
    std::vector<double> bare;
    bool passed = true;
    for (int round = 0; round < kBoardRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        passed = verifier.verify(commands).passed() && passed;
        on_board.push_back(static_cast<double>(timer.nsecsElapsed()) / kNsPerMs);
        bare.push_back(
            bare_emulator_ms(firmware.fileName(), lines, static_cast<double>(rehearsal.duration_ns()) / kNsPerMs));
    }
    const double simulated_ms = static_cast<double>(rehearsal.duration_ns()) / kNsPerMs;

    std::printf("| figure | value | floor | ratio |\n|---|---:|---:|---:|\n");
    row("verify on the model, 1,000 commands (28 min of motion), process", median(verify), median(check));
    std::printf("| verify --virtual, %.1f s of motion%s | %.3f ms | %.3f ms | %.2f |\n", simulated_ms / 1000,
                passed ? "" : " (found something!)", median(on_board), median(bare), median(on_board) / median(bare));
    std::printf("| verify --virtual, times real time | %.2f | (absolute) | |\n",
                (simulated_ms + VirtualBoardSession::kRestartMs) / median(on_board));
    std::printf("| bare emulator, times real time | %.2f | (absolute) | |\n",
                (simulated_ms + VirtualBoardSession::kRestartMs) / median(bare));
    return 0;
}
