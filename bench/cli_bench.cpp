// kinetra-cli send --settle 0 against its floor, a bare QCoreApplication + QSerialPort
// program writing the same line: from exec to the whole line on the pty master, and the
// peak resident memory (VmHWM) of each process, read as it exits. The two take turns round by round, so a
// busy spell of the machine falls on both. Prints a table; never fails on a time.
#include "PeakMemory.h"
#include "TestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using test_support::PtyPair;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRounds = 15;
constexpr int kWarmUp = 2;
const QByteArray kLine = "2,135,50\n";

std::vector<char*> c_arguments(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    return args;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Starts the program with its output thrown away and waits for the whole line on the
// master, then for the end.
double ms_to_line(const std::vector<std::string>& argv, PtyPair& pty)
{
    std::vector<char*> args = c_arguments(argv);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&pid, args[0], &files, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0)
        return -1;
    QByteArray wire;
    while (!wire.endsWith('\n') && wire.size() < 64) {
        const QByteArray more = pty.read_available(5000);
        if (more.isEmpty())
            break;
        wire += more;
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    int status = 0;
    waitpid(pid, &status, 0);
    return wire == kLine && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// VmHWM of the program as it exits: it runs traced and is held at its exit, where /proc
// still shows its memory. (wait4's ru_maxrss would not do: it counts the pages a child
// shares with its parent between fork and exec, the bench's own 15 MiB.)
double peak_kib_at_exit(const std::vector<std::string>& argv, PtyPair& pty)
{
    std::vector<char*> args = c_arguments(argv);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0); // held at the exec
    // NOLINTNEXTLINE(performance-no-int-to-ptr): ptrace takes its options as a pointer
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT));
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    double peak = -1;
    for (;;) {
        waitpid(pid, &status, 0);
        if (!WIFSTOPPED(status))
            break;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            peak = peak_resident_kib(pid);
            ptrace(PTRACE_CONT, pid, nullptr, nullptr);
        } else {
            // NOLINTNEXTLINE(performance-no-int-to-ptr): and the signal to pass on as one
            ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(WSTOPSIG(status))));
        }
    }
    pty.read_available(100);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? peak : -1;
}

} // namespace

int main()
{
    PtyPair pty;
    const std::string port = pty.slave_name().toStdString();
    // Held open here as well, so that between two programs the master sees no hang-up and
    // its poll waits for the line instead of returning at once.
    const int keep_open = ::open(port.c_str(), O_RDWR | O_NOCTTY);
    const std::string line = kLine.trimmed().toStdString();
    const std::vector<std::string> cli{KINETRA_CLI, "send", port, line, "--settle", "0"};
    const std::vector<std::string> floor{KINETRA_BENCH_SERIAL_WRITE, port, line};
    std::vector<double> cli_ms, floor_ms, cli_kib, floor_kib;
    for (int round = -kWarmUp; round < kRounds; ++round) {
        // Which goes first alternates, so neither always finds the caches warmed by the other.
        const bool cli_first = round % 2 == 0;
        const auto& [first, second] = cli_first ? std::pair{&cli, &floor} : std::pair{&floor, &cli};
        const double first_ms = ms_to_line(*first, pty);
        const double second_ms = ms_to_line(*second, pty);
        const double first_kib = peak_kib_at_exit(*first, pty);
        const double second_kib = peak_kib_at_exit(*second, pty);
        if (round < 0)
            continue;
        if (std::min({first_ms, second_ms, first_kib, second_kib}) < 0) {
            std::fprintf(stderr, "round %d failed: a program did not write its line whole\n", round);
            return 1;
        }
        cli_ms.push_back(cli_first ? first_ms : second_ms);
        floor_ms.push_back(cli_first ? second_ms : first_ms);
        cli_kib.push_back(cli_first ? first_kib : second_kib);
        floor_kib.push_back(cli_first ? second_kib : first_kib);
    }
    ::close(keep_open);
    std::printf("medians of %d rounds\n\n| figure | value | floor | ratio |\n|---|---:|---:|---:|\n", kRounds);
    std::printf("| kinetra-cli send, exec to the whole line | %.3f ms | %.3f ms | %.2f |\n", median(cli_ms),
                median(floor_ms), median(cli_ms) / median(floor_ms));
    std::printf("| kinetra-cli send, peak resident memory | %.3f MiB | %.3f MiB | %.2f |\n", median(cli_kib) / 1024,
                median(floor_kib) / 1024, median(cli_kib) / median(floor_kib));
    return 0;
}
