// The virtual board's cost: its CPU while a servo line comes every 50 ms, against a bare
// libsimavr loop running the same firmware held to real time and fed the same lines, and
// its CPU while idle after the last line. Then the window on it: how soon a column line
// written to the board shows in the arm view, and how long a disconnect waits for the
// emulator's thread. Last the first connect of a process, which loads the board's module,
// against one with the module already loaded. Printed as the main benchmark's table.
// Arguments pick the groups: "board" (all but the last) and "connect"; none measures both.
#include "BareChip.h"
#include "TestSupport.h"

#include "gui/servo_manager/ArmViewWindow.h"
#include "gui/servo_manager/SerialHandler.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/ArmView.h"
#include "gui/widgets/StatusLine.h"
#include "logic/virtual/VirtualBoard.h"
#include "logic/virtual/VirtualBoardSession.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <avr_uart.h>
#include <sim_avr.h>
#include <sim_elf.h>
#include <sim_irq.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <optional>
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
    const BareChip chip = bare_chip(firmware);
    avr_t* avr = chip.avr;
    avr_irq_t* input = chip.input;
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

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The width the servo library gives an angle, in whole microseconds.
int pulse_of(int angle)
{
    return 544 + angle * (2400 - 544) / 180;
}

constexpr int kMoves = 40;
constexpr int kDisconnects = 10;
constexpr int kBoardTimeoutMs = 15000;

// The window on the virtual board, as its user has it: the arm view open on the measured
// pulses.
class WindowOnBoard : public QObject {
public:
    test_support::WindowRig rig;

    [[nodiscard]] bool connect_board()
    {
        rig.ui().actions.connect_virtual->trigger();
        const bool connected = QTest::qWaitFor(
            [this] { return rig.ui().connection_label->text() == QStringLiteral("Подключено к виртуальной плате"); },
            kBoardTimeoutMs);
        if (connected && view() && !watched_) {
            view()->installEventFilter(this);
            QObject::connect(&rig.link().virtual_board(), &VirtualBoardSession::pulse_changed, this,
                             [this](int servo, double microseconds) {
                                 if (servo == 0 && near(microseconds) && !heard_) {
                                     heard_ = ms_since(written_);
                                     end_wait();
                                 }
                             });
            watched_ = true;
        }
        return connected && view();
    }
    ArmView* view() const { return rig.window->arm_view ? rig.window->arm_view->view : nullptr; }

    // Moves the column to `angle`: the milliseconds from the line's write until the window
    // heard the new pulse, and until the view had painted it; nothing if it did not come.
    std::optional<std::pair<double, double>> move_column(int angle)
    {
        expected_ = pulse_of(angle);
        heard_.reset();
        painted_.reset();
        written_ = Clock::now();
        // An event loop of its own: QTest's waits sleep between their looks at the events,
        // which would be timed too.
        QEventLoop loop;
        waiting_ = &loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        rig.ui().angle_sliders[0]->setValue(angle);
        loop.exec();
        waiting_ = nullptr;
        if (!heard_ || !painted_)
            return std::nullopt;
        return std::pair{*heard_, *painted_};
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The paint event comes before the view paints it: the width it paints is set by then.
        if (event->type() == QEvent::Paint && watched == view() && !painted_ && column_shown()) {
            painted_ = ms_since(written_);
            end_wait();
        }
        return false;
    }

private:
    bool near(double microseconds) const { return std::abs(microseconds - expected_) <= 2; }
    bool column_shown() const
    {
        static const QRegularExpression first(QStringLiteral("^Импульсы: (\\d+) / "));
        const QRegularExpressionMatch match = first.match(view()->pulse_readout());
        return match.hasMatch() && near(match.captured(1).toDouble());
    }

    void end_wait() const
    {
        if (waiting_ && heard_ && painted_)
            waiting_->quit();
    }

    bool watched_ = false;
    QEventLoop* waiting_ = nullptr;
    int expected_ = 0;
    Clock::time_point written_;
    std::optional<double> heard_;
    std::optional<double> painted_;
};

struct WindowFigures {
    double heard_ms = -1;
    double painted_ms = -1;
    int moves = 0;
    double disconnect_running_ms = -1;
    double disconnect_paused_ms = -1;
    double disconnect_longest_ms = -1;
};

WindowFigures window_figures()
{
    WindowFigures figures;
    WindowOnBoard window;
    if (!window.rig.show_active() || !window.connect_board())
        return figures;
    std::vector<double> heard;
    std::vector<double> painted;
    for (int i = 0; i < kMoves; ++i) {
        if (const auto times = window.move_column(20 + (i * 37) % 140)) {
            heard.push_back(times->first);
            painted.push_back(times->second);
        }
        QTest::qWait(60);
    }
    figures.heard_ms = median(heard);
    figures.painted_ms = median(painted);
    figures.moves = static_cast<int>(painted.size());

    // Disconnecting waits for the emulator's thread to end; half the time it is running
    // (just after a line), half the time paused for want of input.
    std::vector<double> running;
    std::vector<double> paused;
    for (int i = 0; i < kDisconnects; ++i) {
        if (i > 0 && !window.connect_board())
            break;
        const bool pause = i % 2 == 1;
        if (pause)
            QTest::qWait(1500); // the board pauses 1200 ms after its last input
        else
            window.move_column(90 + i);
        const auto start = Clock::now();
        window.rig.ui().actions.disconnect_port->trigger();
        (pause ? paused : running).push_back(ms_since(start));
    }
    figures.disconnect_running_ms = median(running);
    figures.disconnect_paused_ms = median(paused);
    running.insert(running.end(), paused.begin(), paused.end());
    if (!running.empty())
        figures.disconnect_longest_ms = *std::max_element(running.begin(), running.end());
    return figures;
}

struct ConnectTimes {
    double port_open_ms = -1;
    double connected_ms = -1;
};

// The first connect of a fresh window process, with its module loaded before the click or by it.
std::optional<ConnectTimes> first_connect(bool module_loaded)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(KINETRA_BENCH_VIRTUAL_CONNECT),
                  module_loaded ? QStringList{QStringLiteral("--loaded")} : QStringList{});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> numbers = process.readAllStandardOutput().trimmed().split(' ');
    if (numbers.size() != 2)
        return std::nullopt;
    return ConnectTimes{numbers[0].toDouble(), numbers[1].toDouble()};
}

constexpr int kConnectRounds = 15;

// The two take turns, each round starting with the other one, so a busy spell of the machine
// falls on both alike.
void first_connects()
{
    std::vector<double> open_first, open_loaded, connected_first, connected_loaded;
    for (int round = 0; round < kConnectRounds; ++round)
        for (int turn = 0; turn < 2; ++turn) {
            const bool loaded = (turn == 0) == (round % 2 == 0);
            const std::optional<ConnectTimes> times = first_connect(loaded);
            if (!times)
                continue;
            (loaded ? open_loaded : open_first).push_back(times->port_open_ms);
            (loaded ? connected_loaded : connected_first).push_back(times->connected_ms);
        }
    const double connected = median(connected_first);
    const double connected_floor = median(connected_loaded);
    const double open = median(open_first);
    const double open_floor = median(open_loaded);
    std::printf("| first virtual-board connect, click to \"Подключено к виртуальной плате\", against the module "
                "loaded before, median of %zu | %.1f ms | %.1f ms | %.2f |\n",
                connected_first.size(), connected, connected_floor, connected / connected_floor);
    std::printf("| first virtual-board connect, click to its port open, against the module loaded before, median of "
                "%zu | %.2f ms | %.2f ms | %.2f |\n",
                open_first.size(), open, open_floor, open / open_floor);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList picked = application.arguments().mid(1);
    const auto wanted = [&](const char* group) { return picked.isEmpty() || picked.contains(QLatin1String(group)); };
    if (!wanted("board")) {
        std::printf("| figure | value | floor | ratio |\n|---|---:|---:|---:|\n");
        if (wanted("connect"))
            first_connects();
        return 0;
    }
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
    const WindowFigures window = window_figures();

    std::printf("| figure | value | floor | ratio |\n|---|---:|---:|---:|\n");
    std::printf("| virtual board CPU, a line every 50 ms | %.3f %% | %.3f %% | %.2f |\n", lines, bare, lines / bare);
    std::printf("| virtual board CPU, idle 10 s after the last line | %.3f %% | (absolute) | |\n", idle);
    std::printf("| virtual board CPU, the next 10 s, paused | %.3f %% | (absolute) | |\n", paused);
    std::printf("| column line written to the arm view repainted, median of %d | %.1f ms | %.1f ms | %.2f |\n",
                window.moves, window.painted_ms, window.heard_ms, window.painted_ms / window.heard_ms);
    std::printf("| disconnect until the emulator's thread ended, running, median | %.2f ms | (absolute) | |\n",
                window.disconnect_running_ms);
    std::printf("| disconnect until the emulator's thread ended, paused, median | %.2f ms | (absolute) | |\n",
                window.disconnect_paused_ms);
    std::printf("| disconnect until the emulator's thread ended, longest of %d | %.2f ms | (absolute) | |\n",
                kDisconnects, window.disconnect_longest_ms);
    if (wanted("connect"))
        first_connects();
    return 0;
}
