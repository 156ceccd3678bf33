// Measures what users feel, each figure beside its floor from the same run:
// slider to wire, playback pacing, smooth motion ticks, window open, process start, memory,
// idle cost, big lists and their edits, the motion planner's ticks, the grip's inverse solve,
// the arm view's frame and a drag of its grip.
// Prints a table; never fails on a time. Process start and idle need an X display (Xvfb);
// without one those rows are left out and memory is read from offscreen processes. Group
// names as arguments (wire, pacing, smooth, planner, open, process, viewstart, english, view,
// drag, idle, lists, edits, reloads, reach, and floor, which only runs when named)
// measure only those.
#include "PeakMemory.h"
#include "TestSupport.h"

#include "gui/launcher/MainApp.h"
#include "gui/servo_manager/ArmViewWindow.h"
#include "gui/servo_manager/CommandManager.h"
#include "gui/servo_manager/SerialHandler.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/ServoHandler.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/ArmView.h"
#include "gui/widgets/CommandListModel.h"
#include "logic/arm/ArmGeometry.h"
#include "logic/base/LargeBlocks.h"
#include "logic/commands/CommandFile.h"
#include "logic/link/ServoChannel.h"
#include "logic/motion/LinePace.h"
#include "logic/motion/MotionPlanner.h"
#include "logic/motion/TrajectoryPlanner.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using namespace test_support;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// A count whose floor may be zero is printed beside it without a ratio.
enum class Floor { Positive, MayBeZero, None };

struct Row {
    QString name;
    double value;
    double floor;
    QString unit;
    Floor kind;
};
std::vector<Row> rows;

void report(const QString& name, double value, double floor, const QString& unit, Floor kind = Floor::Positive)
{
    rows.push_back({name, value, floor, unit, kind});
    std::fprintf(stderr, "  measured %s\n", qPrintable(name));
}

// Waits until a whole servo line is readable on the master.
void wait_for_line(PtyPair& pty)
{
    while (!pty.read_available(1000).endsWith('\n')) {
    }
}

// The floor: the same bytes written by write(2) on the same pty, read the same way, with the
// line set raw at 9600 baud as the serial port sets it (a cooked line would turn each
// newline into two bytes on its way).
void plain_writes(PtyPair& pty, int count, std::vector<double>& times)
{
    const int slave = ::open(qPrintable(pty.slave_name()), O_WRONLY | O_NOCTTY);
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::cfsetspeed(&raw, B9600);
    ::tcsetattr(slave, TCSANOW, &raw);
    for (int i = 0; i < count; ++i) {
        const QByteArray line = ServoChannel::line(ArmSettings{}, 1, i % 181, 50);
        const auto start = Clock::now();
        if (::write(slave, line.constData(), static_cast<size_t>(line.size())) != line.size())
            break;
        wait_for_line(pty);
        times.push_back(ms_since(start));
    }
    ::close(slave);
}

// One block of slider changes on the connected window, each timed until its line is readable.
void slider_block(ServoHandler& servos, PtyPair& pty, int block, int changes, std::vector<double>& times)
{
    for (int i = 0; i < changes; ++i) {
        const auto start = Clock::now();
        servos.update_angle_slider(0, (block * changes + i) % 181);
        wait_for_line(pty);
        times.push_back(ms_since(start));
    }
}

// The floor and the slider take turns in blocks of 500 changes, so a busy spell of the
// machine falls on both; the window lets go of the port while the floor writes. A servo
// with settings of its own (reversed, a fractional trim: every line mapped, most in µs)
// takes its turn beside the servo at the defaults, whose row is today's.
void slider_to_wire()
{
    AppFolder app;
    app.write_settings("[arm]\nrestart_ms=0\n"); // a pty is no board that restarts
    RecordingDialogs dialogs;
    PtyPair pty;
    constexpr int kBlocks = 20;
    constexpr int kChangesPerBlock = 500;
    std::vector<double> floor_times, times, mapped_times, warm_up;
    plain_writes(pty, 1000, warm_up);
    auto window = make_window(dialogs, {pty.slave_name()});
    ServoHandler& servos = *window->servo_handler;
    const ArmSettings plain = servos.arm_settings();
    ArmSettings mapped = plain;
    mapped.servos[0] = {0, 180, 0.5, true, 90};
    for (int block = 0; block < kBlocks; ++block) {
        plain_writes(pty, kChangesPerBlock, floor_times);
        window->serial_handler->connect_port();
        slider_block(servos, pty, block, kChangesPerBlock, times);
        servos.set_arm_settings(mapped);
        slider_block(servos, pty, block, kChangesPerBlock, mapped_times);
        servos.set_arm_settings(plain);
        window->serial_handler->disconnect_port();
    }
    report("slider to wire, median", percentile(times, 50), percentile(floor_times, 50), "ms");
    report("slider to wire, 99th percentile", percentile(times, 99), percentile(floor_times, 99), "ms");
    report("slider to wire with the arm's settings, median (floor: at the defaults)", percentile(mapped_times, 50),
           percentile(times, 50), "ms");
}

// Arrival times of the lines on the master, taken by a reader thread as they come.
class WireClock {
public:
    explicit WireClock(PtyPair& pty) : pty_(pty), reader_([this] { run(); }) {}
    // Milliseconds on the clock the arrivals are stamped with.
    double now() const { return ms_since(start_); }
    ~WireClock()
    {
        stop_ = true;
        reader_.join();
    }
    std::vector<std::pair<double, QByteArray>> lines()
    {
        const std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    void run()
    {
        QByteArray partial;
        while (!stop_) {
            partial += pty_.read_available(5);
            qsizetype end;
            while ((end = partial.indexOf('\n')) >= 0) {
                const std::lock_guard lock(mutex_);
                lines_.emplace_back(now(), partial.left(end));
                partial.remove(0, end + 1);
            }
        }
    }
    PtyPair& pty_;
    const Clock::time_point start_ = Clock::now();
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::pair<double, QByteArray>> lines_;
    std::thread reader_;
};

// Step k's lines are 4k to 4k+3: the error of each interval beyond the delay and the
// time the previous step's four lines took to go out, or beyond the time the line needs
// for those four lines when that is longer (a step never starts sooner).
std::vector<double> pacing_errors(const std::vector<std::pair<double, QByteArray>>& lines, int delay)
{
    std::vector<double> errors;
    for (std::size_t k = 1; k < lines.size() / 4; ++k) {
        const double interval = lines[4 * k].first - lines[4 * (k - 1)].first;
        const double sends = lines[4 * (k - 1) + 3].first - lines[4 * (k - 1)].first;
        qint64 bytes = 0;
        for (std::size_t line = 4 * (k - 1); line < 4 * k; ++line)
            bytes += lines[line].second.size() + 1; // and its line feed
        const double wire = static_cast<double>(LinePace::wire_ns(bytes)) / 1e6;
        errors.push_back(std::abs(interval - std::max(delay + sends, wire)));
    }
    return errors;
}

// Floor: a bare precise single-shot timer writing the same four lines with write(2) at each
// firing, seen on the same master by the same reader; it waits whole milliseconds, the delay
// or the lines' time on the wire when that is longer, as the program does.
std::vector<double> bare_timer_errors(PtyPair& pty, int delay, int steps)
{
    const int slave = ::open(qPrintable(pty.slave_name()), O_WRONLY | O_NOCTTY);
    const QByteArray step = "1,90,50\n2,90,50\n3,90,50\n4,90,50\n";
    WireClock wire(pty);
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    int fired = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (int line = 0; line < 4; ++line)
            if (::write(slave, step.constData() + 8 * line, 8) != 8)
                return;
        if (++fired < steps)
            timer.start(std::max(delay, LinePace::wire_ms(step.size())));
    });
    timer.start(0);
    while (fired < steps)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QThread::msleep(20);
    ::close(slave);
    return pacing_errors(wire.lines(), delay);
}

std::vector<double> auto_play_errors(ServoControllerApp& window, PtyPair& pty, int delay)
{
    WireClock wire(pty);
    window.command_manager->auto_play();
    while (window.command_manager->auto_play_running())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QThread::msleep(20);
    return pacing_errors(wire.lines(), delay);
}

// The floor and the program take turns in rounds, so a busy spell of the machine falls on both.
void playback_pacing(int delay, int steps, int rounds)
{
    AppFolder app;
    app.write_settings("[arm]\nrestart_ms=0\n"); // a pty is no board that restarts
    RecordingDialogs dialogs;
    PtyPair pty;
    auto window = make_window(dialogs, {pty.slave_name()});
    for (int i = 0; i < steps; ++i)
        window->command_manager->add_command();
    window->ui->delay_entry->setText(QString::number(delay));
    std::vector<double> floor_errors, errors;
    for (int round = 0; round < rounds; ++round) {
        const std::vector<double> bare = bare_timer_errors(pty, delay, steps);
        floor_errors.insert(floor_errors.end(), bare.begin(), bare.end());
        window->serial_handler->connect_port();
        const std::vector<double> played = auto_play_errors(*window, pty, delay);
        errors.insert(errors.end(), played.begin(), played.end());
        window->serial_handler->disconnect_port();
    }
    report(QStringLiteral("playback pacing at %1 ms, 99th percentile error").arg(delay), percentile(errors, 99),
           percentile(floor_errors, 99), "ms");
}

// How far each tick of one servo's lines is from the 50 ms after the one before.
std::vector<double> tick_errors(const std::vector<std::pair<double, QByteArray>>& lines)
{
    std::vector<double> errors;
    for (std::size_t i = 1; i < lines.size(); ++i)
        errors.push_back(std::abs(lines[i].first - lines[i - 1].first - MotionPlanner::kTickMs));
    return errors;
}

struct TickRun {
    std::vector<double> errors;
    double last_line_ms = 0; // from the start to the last line's arrival
};

// Floor: a bare repeating precise timer at the tick, writing a line with write(2) at each
// firing, seen on the same master by the same reader.
TickRun bare_ticks(PtyPair& pty, int ticks)
{
    const int slave = ::open(qPrintable(pty.slave_name()), O_WRONLY | O_NOCTTY);
    WireClock wire(pty);
    QTimer timer;
    timer.setInterval(MotionPlanner::kTickMs);
    timer.setTimerType(Qt::PreciseTimer);
    int fired = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (::write(slave, "1,90,20\n", 8) != 8 || ++fired == ticks)
            timer.stop();
    });
    const double start = wire.now();
    timer.start();
    while (timer.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QThread::msleep(20);
    ::close(slave);
    const auto lines = wire.lines();
    return {tick_errors(lines), lines.empty() ? 0 : lines.back().first - start};
}

// One smooth motion of servo 1 from the window, its start made known by a line sent at once.
TickRun smooth_ticks(ServoControllerApp& window, PtyPair& pty, int from, int to, int speed)
{
    ServoHandler& servos = *window.servo_handler;
    window.serial_handler->connect_port();
    servos.move_servo(0, from, speed);
    pty.read_available(100);
    WireClock wire(pty);
    const double start = wire.now();
    servos.move_servo(0, to, speed);
    while (servos.motion_running())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QThread::msleep(20);
    window.serial_handler->disconnect_port();
    const auto lines = wire.lines();
    return {tick_errors(lines), lines.empty() ? 0 : lines.back().first - start};
}

// The window's ticks and a bare timer's take turns in rounds. At 20 °/s every tick sends a
// line; 90 to 0 at 45 °/s is the ramp the emulated board test checks, about 2 s.
void smooth_motion_ticks()
{
    AppFolder app;
    app.write_settings("[arm]\nrestart_ms=0\n"); // a pty is no board that restarts
    RecordingDialogs dialogs;
    PtyPair pty;
    auto window = make_window(dialogs, {pty.slave_name()});
    window->servo_handler->set_board_settle_ms(0);
    window->servo_handler->set_smooth_motion(true);
    std::vector<double> floor_errors, errors, floor_ramps, ramps;
    for (int round = 0; round < 5; ++round) {
        const TickRun bare = bare_ticks(pty, 60);
        floor_errors.insert(floor_errors.end(), bare.errors.begin(), bare.errors.end());
        const TickRun smooth = smooth_ticks(*window, pty, 0, 60, 20);
        errors.insert(errors.end(), smooth.errors.begin(), smooth.errors.end());
        floor_ramps.push_back(bare_ticks(pty, 40).last_line_ms);
        ramps.push_back(smooth_ticks(*window, pty, 90, 0, 45).last_line_ms);
    }
    report("smooth motion tick error, median", percentile(errors, 50), percentile(floor_errors, 50), "ms");
    report("smooth motion tick error, 99th percentile", percentile(errors, 99), percentile(floor_errors, 99), "ms");
    report("smooth ramp 90 to 0 at 45 °/s, target to last line", percentile(ramps, 50), percentile(floor_ramps, 50),
           "ms");
}

// Four servos' motions 0 to 180 and back at 60, 70, 80 and 90 °/s on today's whole-degree
// planner, as smooth motion drives it: every tick's lines noted back as sent. At these
// speeds each servo sends a line every tick. Returns nanoseconds per tick.
double whole_degree_ticks(int motions, double& sink)
{
    MotionPlanner planner;
    for (int servo = 0; servo < MotionPlanner::kServos; ++servo)
        planner.note_sent(servo, 0, true);
    long ticks = 0;
    const auto start = Clock::now();
    for (int motion = 0; motion < motions; ++motion) {
        for (int servo = 0; servo < MotionPlanner::kServos; ++servo)
            planner.set_target(servo, motion % 2 ? 0 : 180, 60 + 10 * servo);
        for (; planner.moving(); ++ticks) {
            for (const MotionPlanner::Line& line : planner.tick()) {
                planner.note_sent(line.servo, line.angle, true);
                sink += line.angle.get<double>();
            }
        }
    }
    return ms_since(start) * 1e6 / static_cast<double>(ticks);
}

// The same motions on the trajectory planner, each servo limited to 120 °/s and 240 °/s² and
// eased (sine, quadratic, cubic, sine): about the same 60 ticks a motion, every servo
// stepping every tick.
double planned_ticks(int motions, double& sink)
{
    using Easing = TrajectoryPlanner::Easing;
    constexpr std::array<Easing, TrajectoryPlanner::kServos> easings{Easing::Sine, Easing::Quad, Easing::Cubic,
                                                                     Easing::Sine};
    TrajectoryPlanner planner;
    for (int servo = 0; servo < TrajectoryPlanner::kServos; ++servo) {
        planner.set_limits(servo, TrajectoryPlanner::Limits{120, 240});
        planner.note_sent(servo, 0, true);
    }
    long ticks = 0;
    const auto start = Clock::now();
    for (int motion = 0; motion < motions; ++motion) {
        for (int servo = 0; servo < TrajectoryPlanner::kServos; ++servo)
            planner.set_target(servo,
                               TrajectoryPlanner::Target{motion % 2 ? 0.0 : 180.0, 60.0 + 10 * servo,
                                                         easings[static_cast<std::size_t>(servo)], std::nullopt});
        for (; planner.moving(); ++ticks)
            for (const TrajectoryPlanner::Step& step : planner.tick())
                sink += step.angle;
    }
    return ms_since(start) * 1e6 / static_cast<double>(ticks);
}

// The planner's cost per tick against today's, blocks of 200 motions each taking turns.
void planner_ticks()
{
    std::vector<double> floor_ns, ns;
    double sink = 0;
    for (int block = 0; block < 41; ++block) {
        floor_ns.push_back(whole_degree_ticks(200, sink));
        ns.push_back(planned_ticks(200, sink));
    }
    report("planner cost per tick, four limited eased servos, against today's planner", percentile(ns, 50),
           percentile(floor_ns, 50), "ns");
    if (sink == 42) // keeps the work from being optimised away
        std::fprintf(stderr, "\n");
}

template <typename Make>
double open_ms(Make make)
{
    const auto start = Clock::now();
    auto window = make();
    window->show();
    window->grab();
    return ms_since(start);
}

std::unique_ptr<QMainWindow> empty_window(int width, int height)
{
    auto window = std::make_unique<QMainWindow>();
    window->setFixedSize(width, height);
    return window;
}

// Each window and its empty twin take turns, so a busy spell of the machine falls on both.
void window_open()
{
    AppFolder app;
    RecordingDialogs dialogs;
    std::vector<double> empty_launcher, launcher, empty_servo, servo, servo_given_ports;
    for (int i = 0; i < 41; ++i) {
        empty_launcher.push_back(open_ms([] { return empty_window(850, 450); }));
        launcher.push_back(open_ms([&] { return std::make_unique<MainApp>(dialogs); }));
        empty_servo.push_back(open_ms([] { return empty_window(910, 700); }));
        servo.push_back(open_ms([&] { return std::make_unique<ServoControllerApp>(dialogs); }));
        empty_servo.push_back(open_ms([] { return empty_window(910, 700); }));
        servo_given_ports.push_back(open_ms([&] { return make_window(dialogs, {"/dev/ttyACM0"}); }));
    }
    report("launcher built and painted", percentile(launcher, 50), percentile(empty_launcher, 50), "ms");
    report("servo manager built and painted", percentile(servo, 50), percentile(empty_servo, 50), "ms");
    // The same without the system's port scan, which the window waits for: its own work.
    report("servo manager built and painted, port list given", percentile(servo_given_ports, 50),
           percentile(empty_servo, 50), "ms");
}

// Sees top-level windows being mapped as the X server maps them. Xvfb runs no window
// manager, so every client's window is a child of the root and the root's substructure
// events carry each map, timed here to a fraction of a millisecond. (A window-listing tool
// polled in a loop took about 45 ms a look, as long as the start-up it was timing.)
class MapWatcher {
public:
    MapWatcher() : connection_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(connection_))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, screen->root, XCB_CW_EVENT_MASK, &mask);
        pid_atom_ = atom("_NET_WM_PID");
        name_atom_ = atom("_NET_WM_NAME");
        utf8_atom_ = atom("UTF8_STRING");
        usable_ = pid_atom_ != XCB_ATOM_NONE && name_atom_ != XCB_ATOM_NONE;
    }
    ~MapWatcher() { xcb_disconnect(connection_); }
    MapWatcher(const MapWatcher&) = delete;
    MapWatcher& operator=(const MapWatcher&) = delete;

    bool usable() const { return usable_; }

    // Drops the events of windows that came and went before.
    void forget_earlier()
    {
        // A round trip, so every event the server sent before it is here to be dropped.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            std::free(event);
    }

    // Waits until a window of process `pid` titled `title` is mapped and gives the time the
    // event arrived; false once the process has ended or the deadline has passed.
    bool wait_for_map(qint64 pid, const QString& title, const std::function<bool()>& running,
                      Clock::time_point deadline, Clock::time_point& mapped)
    {
        const QByteArray wanted = title.toUtf8();
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const auto arrived = Clock::now();
                const bool map = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const xcb_window_t window = map ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
                std::free(event);
                if (map && property(window, pid_atom_, XCB_ATOM_CARDINAL) == pid_bytes(pid) &&
                    property(window, name_atom_, utf8_atom_) == wanted) {
                    mapped = arrived;
                    return true;
                }
            }
            if (xcb_connection_has_error(connection_) || !running())
                return false;
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            ::poll(&fd, 1, 20);
        }
        return false;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return result;
    }

    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
    {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, name, type, 0, 1024), nullptr);
        QByteArray value;
        if (reply)
            value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        std::free(reply);
        return value;
    }

    static QByteArray pid_bytes(qint64 pid)
    {
        const auto value = static_cast<uint32_t>(pid);
        return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
    }

    xcb_connection_t* connection_;
    xcb_atom_t pid_atom_ = XCB_ATOM_NONE;
    xcb_atom_t name_atom_ = XCB_ATOM_NONE;
    xcb_atom_t utf8_atom_ = XCB_ATOM_NONE;
    bool usable_ = false;
};

// The CPU time of all the process's threads so far, those that ended included; -1 if unknown.
double cpu_ms(qint64 pid)
{
    clockid_t clock;
    timespec spent{};
    if (::clock_getcpuclockid(static_cast<pid_t>(pid), &clock) != 0 || ::clock_gettime(clock, &spent) != 0)
        return -1;
    return static_cast<double>(spent.tv_sec) * 1e3 + static_cast<double>(spent.tv_nsec) / 1e6;
}

// The window programs the process rows start, and how the watcher knows their windows.
// A program given settings runs on a settings folder of its own holding just them.
struct WindowProgram {
    QString path;
    QString title;
    QStringList arguments{};
    QByteArray settings{};
};

// KINETRA_BENCH_SERVO_MANAGER names another build's staged ServoManager to measure against the
// same floors, for a before and after; by default it is this build's.
const QString kServoManagerPath =
    qEnvironmentVariable("KINETRA_BENCH_SERVO_MANAGER", QStringLiteral(KINETRA_SERVO_MANAGER));
const WindowProgram kServoManager{kServoManagerPath, QStringLiteral("Менеджер Сервоприводов")};
const WindowProgram kContentFloor{QStringLiteral(KINETRA_BENCH_CONTENT_FLOOR),
                                  QStringLiteral("Менеджер Сервоприводов")};
const WindowProgram kEmptyWindow{QStringLiteral(KINETRA_BENCH_WINDOW_PROCESS), QStringLiteral("Empty")};
const WindowProgram kConnectedWindow{QStringLiteral(KINETRA_BENCH_CONNECTED_WINDOW),
                                     QStringLiteral("Менеджер Сервоприводов")};
// The same with the arm view open, told by the settings the view keeps; watched until the
// view's window is mapped, which the servo manager opens once it is shown itself.
const QByteArray kViewOpen = "[view]\nopen=true\n";
const QString kViewTitle = QStringLiteral("Вид манипулятора");
const WindowProgram kServoManagerWithView{kServoManagerPath, kViewTitle, {}, kViewOpen};
const WindowProgram kContentFloorWithView{QStringLiteral(KINETRA_BENCH_CONTENT_FLOOR), kViewTitle, {"--view"}};
// Russian and English, each told by the settings, so both read the same kind of file.
const WindowProgram kServoManagerRussian{
    kServoManagerPath, QStringLiteral("Менеджер Сервоприводов"), {}, "[ui]\nlanguage=ru\n"};
const WindowProgram kServoManagerEnglish{kServoManagerPath, QStringLiteral("Servo Manager"), {}, "[ui]\nlanguage=en\n"};
const WindowProgram kConnectedWindowWithView{QStringLiteral(KINETRA_BENCH_CONNECTED_WINDOW), kViewTitle, {}, kViewOpen};

// A window program started on the display (or offscreen without one), killed when it goes.
class WindowProcess {
public:
    WindowProcess(const WindowProgram& program, MapWatcher* watcher) : program_(program), watcher_(watcher)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", watcher ? "xcb" : "offscreen");
        env.remove("KINETRA_LANGUAGE"); // the language comes from the program's settings
        if (!program.settings.isEmpty()) {
            QDir(settings_.path()).mkpath("Kinetra");
            QFile ini(settings_.filePath("Kinetra/ServoManager.ini"));
            if (ini.open(QIODevice::WriteOnly))
                ini.write(program.settings);
            env.insert("XDG_CONFIG_HOME", settings_.path());
        }
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (watcher_)
            watcher_->forget_earlier();
        started_ = Clock::now();
        process_.start(program.path, program.arguments);
        process_.waitForStarted();
    }
    ~WindowProcess()
    {
        process_.kill();
        process_.waitForFinished();
    }
    WindowProcess(const WindowProcess&) = delete;
    WindowProcess& operator=(const WindowProcess&) = delete;

    qint64 pid() const { return process_.processId(); }
    bool running() { return process_.state() == QProcess::Running && !process_.waitForFinished(0); }

    // Milliseconds from the start to the window's map; -1 if it never showed. Without a
    // display, waits a fixed second instead and gives -1.
    double wait_until_shown()
    {
        if (!watcher_) {
            QThread::msleep(1000);
            return -1;
        }
        Clock::time_point mapped;
        if (!watcher_->wait_for_map(
                pid(), program_.title, [this] { return running(); }, started_ + std::chrono::seconds(10), mapped))
            return -1;
        return std::chrono::duration<double, std::milli>(mapped - started_).count();
    }

private:
    WindowProgram program_;
    MapWatcher* watcher_;
    QTemporaryDir settings_;
    QProcess process_;
    Clock::time_point started_;
};

struct ProcessRun {
    double start_to_shown_ms = -1;
    double cpu_to_shown_ms = -1;
    double peak_kib = -1;
};

// Times the start to the window's map and takes the CPU time spent by then, then reads the
// peak resident memory once the first paint and what follows it have settled.
ProcessRun run_process(const WindowProgram& program, MapWatcher* watcher)
{
    WindowProcess process(program, watcher);
    ProcessRun run;
    run.start_to_shown_ms = process.wait_until_shown();
    if (watcher && run.start_to_shown_ms < 0)
        return run;
    run.cpu_to_shown_ms = cpu_ms(process.pid());
    QThread::msleep(300);
    run.peak_kib = peak_resident_kib(process.pid());
    return run;
}

// The one watcher of the run, or nullptr without a display. It stays connected: Xvfb resets
// itself when its last client leaves, and a connection made during the reset fails.
MapWatcher* display_watcher()
{
    static const std::unique_ptr<MapWatcher> watcher = [] {
        auto made = qEnvironmentVariableIsSet("DISPLAY") ? std::make_unique<MapWatcher>() : nullptr;
        return made && made->usable() ? std::move(made) : nullptr;
    }();
    return watcher.get();
}

// The program and its two floors take turns, each round starting with the next of them, so a
// busy spell of the machine and whatever one leaves behind for the next fall on all alike.
void processes()
{
    MapWatcher* const watcher = display_watcher();
    const std::array<const WindowProgram*, 3> programs{&kServoManager, &kContentFloor, &kEmptyWindow};
    std::array<std::vector<double>, 3> times, cpu, peaks;
    for (int round = 0; round < 61; ++round)
        for (std::size_t turn = 0; turn < programs.size(); ++turn) {
            const std::size_t which = (turn + static_cast<std::size_t>(round)) % programs.size();
            const ProcessRun run = run_process(*programs[which], watcher);
            times[which].push_back(run.start_to_shown_ms);
            cpu[which].push_back(run.cpu_to_shown_ms);
            peaks[which].push_back(run.peak_kib);
        }
    const auto median = [](const std::vector<double>& values) { return percentile(values, 50); };
    if (watcher) {
        report("process start to shown window, against the content floor", median(times[0]), median(times[1]), "ms");
        report("process start to shown window, against the empty window", median(times[0]), median(times[2]), "ms");
        report("content floor's start to shown window, against the empty window", median(times[1]), median(times[2]),
               "ms");
        report("CPU time of all threads to shown window, against the content floor", median(cpu[0]), median(cpu[1]),
               "ms");
    }
    report("peak resident memory, against the content floor", median(peaks[0]) / 1024, median(peaks[1]) / 1024, "MiB");
    report("peak resident memory, against the empty window", median(peaks[0]) / 1024, median(peaks[2]) / 1024, "MiB");
    report("content floor's peak resident memory, against the empty window", median(peaks[1]) / 1024,
           median(peaks[2]) / 1024, "MiB");
}

// `program` and `floor` started in turns, each round starting with the other one.
std::pair<std::vector<ProcessRun>, std::vector<ProcessRun>>
alternating_runs(const WindowProgram& program, const WindowProgram& floor, int rounds, MapWatcher* watcher)
{
    std::vector<ProcessRun> program_runs, floor_runs;
    for (int round = 0; round < rounds; ++round) {
        const bool program_first = round % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool the_program = (turn == 0) == program_first;
            (the_program ? program_runs : floor_runs).push_back(run_process(the_program ? program : floor, watcher));
        }
    }
    return {program_runs, floor_runs};
}

double median_of(const std::vector<ProcessRun>& runs, double ProcessRun::*field)
{
    std::vector<double> values(runs.size());
    std::transform(runs.begin(), runs.end(), values.begin(), [field](const ProcessRun& run) { return run.*field; });
    return percentile(values, 50);
}

// The start of `program` against `floor`, in turns, to the watched window's map; nothing
// without a display.
void alternating_starts(const char* figure, const WindowProgram& program, const WindowProgram& floor, int rounds)
{
    MapWatcher* const watcher = display_watcher();
    if (!watcher)
        return;
    const auto [program_runs, floor_runs] = alternating_runs(program, floor, rounds, watcher);
    report(figure, median_of(program_runs, &ProcessRun::start_to_shown_ms),
           median_of(floor_runs, &ProcessRun::start_to_shown_ms), "ms");
}

// The servo manager and its content floor alone, in turns: the start, its CPU and the peak
// memory, with no third program between them.
void against_the_content_floor()
{
    MapWatcher* const watcher = display_watcher();
    const auto [program_runs, floor_runs] = alternating_runs(kServoManager, kContentFloor, 61, watcher);
    if (watcher) {
        report("process start to shown window, against the content floor, the two alone in turns",
               median_of(program_runs, &ProcessRun::start_to_shown_ms),
               median_of(floor_runs, &ProcessRun::start_to_shown_ms), "ms");
        report("CPU time of all threads to shown window, against the content floor, the two alone in turns",
               median_of(program_runs, &ProcessRun::cpu_to_shown_ms),
               median_of(floor_runs, &ProcessRun::cpu_to_shown_ms), "ms");
    }
    report("peak resident memory, against the content floor, the two alone in turns",
           median_of(program_runs, &ProcessRun::peak_kib) / 1024, median_of(floor_runs, &ProcessRun::peak_kib) / 1024,
           "MiB");
}

// The servo manager started with its arm view open, against the content floor opening the
// same second window; to the view's window shown.
void start_with_the_view()
{
    alternating_starts("process start to shown arm view, against the content floor with the same second window",
                       kServoManagerWithView, kContentFloorWithView, 41);
}

// The servo manager started in English, with its catalogue loaded, against the same program
// in Russian; to the window shown.
void start_in_english()
{
    alternating_starts("process start to shown window in English, against the same in Russian", kServoManagerEnglish,
                       kServoManagerRussian, 61);
}

// A widget that fills its background and draws nothing else: the floor of one frame.
class BackgroundOnly : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Base));
    }
};

// One frame of the arm view at its first size, the arm lagging behind its target so both
// are drawn, against a frame of a widget that only fills its background, in turns. Then the
// view with its grid, scale and reach against the same view without them, as it drew before
// it had them, in turns too.
void arm_view_frame()
{
    ArmView view;
    view.resize(480, 360);
    view.show_target({60, 60, 150, 120});
    for (int servo = 0; servo < 4; ++servo)
        view.show_sent(servo, 90.0 - 10.0 * servo);
    ArmView plain;
    plain.resize(480, 360);
    plain.show_target({60, 60, 150, 120});
    for (int servo = 0; servo < 4; ++servo)
        plain.show_sent(servo, 90.0 - 10.0 * servo);
    plain.set_guides_shown(false);
    BackgroundOnly floor;
    floor.resize(480, 360);
    QImage image(480, 360, QImage::Format_ARGB32_Premultiplied);
    const auto frame_ms = [&image](QWidget& widget) {
        const auto start = Clock::now();
        widget.render(&image);
        return ms_since(start);
    };
    std::vector<double> frames, floor_frames, plain_frames;
    for (int i = 0; i < 2100; ++i) {
        const double view_ms = frame_ms(view);
        const double floor_ms = frame_ms(floor);
        const double plain_ms = frame_ms(plain);
        if (i < 100)
            continue; // fonts and caches warm up
        frames.push_back(view_ms);
        floor_frames.push_back(floor_ms);
        plain_frames.push_back(plain_ms);
    }
    report("arm view frame at 480x360, median", percentile(frames, 50), percentile(floor_frames, 50), "ms");
    report("arm view frame at 480x360, 99th percentile", percentile(frames, 99), percentile(floor_frames, 99), "ms");
    report("arm view frame with grid and reach, against without them, median", percentile(frames, 50),
           percentile(plain_frames, 50), "ms");
    report("arm view frame with grid and reach, against without them, 99th percentile", percentile(frames, 99),
           percentile(plain_frames, 99), "ms");
}

// A drag step of the grip against a slider step, with the window connected to a pty and the
// arm view open: from the pointer's move on the view to its lines handed to the servo channel
// (the drag's set goes out within the event, as a slider's line does within its change),
// against the grip's slider moved to its line handed on, in turns. Each step comes after the
// event loop idled through the 50 ms tick of the drag's last set, so the drag's step is the
// first of a tick and goes at once, and the slider's starts as cold.
void drag_step()
{
    AppFolder app;
    app.write_settings("[arm]\nrestart_ms=0\n"); // a pty is no board that restarts
    RecordingDialogs dialogs;
    PtyPair pty;
    auto window = make_window(dialogs, {pty.slave_name()});
    window->serial_handler->connect_port();
    window->ui->actions.arm_view->trigger();
    ArmView& view = *window->arm_view->view;
    int lines = 0;
    QObject::connect(&window->servo_channel(), &ServoChannel::told, [&lines] { ++lines; });
    const auto mouse = [&view](QEvent::Type type, const QPointF& at) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, view.mapToGlobal(at), button, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    };
    const auto idle_a_tick = [] {
        QTimer tick;
        tick.setSingleShot(true);
        tick.start(MotionPlanner::kTickMs + 5);
        while (tick.isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    const ArmPoints aim = view.target();
    const QPointF tip = view.side_pixel(aim.grip_tip);
    mouse(QEvent::MouseButtonPress, tip);
    std::vector<double> drags, slides;
    int silent = 0;
    for (int i = 0; i < 330; ++i) {
        idle_a_tick();
        const int before = lines;
        // Up and out, and back, by turns: both shoulders move at every step.
        const QPointF to = tip + QPointF(i % 2 == 0 ? 6.0 : -6.0, i % 2 == 0 ? -20.0 : 0.0);
        auto start = Clock::now();
        mouse(QEvent::MouseMove, to);
        const double drag_ms = ms_since(start);
        silent += lines == before ? 1 : 0;
        pty.read_available();
        idle_a_tick();
        start = Clock::now();
        window->ui->angle_sliders[3]->setValue(i % 2 == 0 ? 80 : 100);
        const double slide_ms = ms_since(start);
        pty.read_available();
        if (i < 30)
            continue; // caches warm up
        drags.push_back(drag_ms);
        slides.push_back(slide_ms);
    }
    if (silent > 0)
        std::fprintf(stderr, "  %d drag steps sent nothing\n", silent);
    report("drag step, pointer event to its lines handed to the channel, against a slider step's, median",
           percentile(drags, 50), percentile(slides, 50), "ms");
    report("drag step, pointer event to its lines handed to the channel, against a slider step's, 99th percentile",
           percentile(drags, 99), percentile(slides, 99), "ms");
}

// The grip's inverse solve against arm_points, the forward model it inverts: the same 1,000
// poses, the solve given where each puts the grip tip (from home, as the command line solves),
// and the solve of points out of reach, every tenth pose's point moved out from the shoulder
// to 250 mm. Blocks of a pass over the poses take turns, 20 warming up, then the median of 200
// blocks' time a call.
void inverse_solve()
{
    const ArmModel model;
    const ArmSettings settings;
    const ArmAngles home{90, 90, 90, 90};
    std::vector<ArmAngles> poses;
    std::vector<ArmSpacePoint> points;
    std::vector<ArmSpacePoint> beyond;
    for (int i = 0; poses.size() < 1000; ++i) {
        const ArmAngles pose{5.3 + i * 37 % 170, 0.7 + i * 53 % 179, 0.4 + i * 71 % 179, 0};
        const ArmPoints forward = arm_points(pose, model);
        if (!forward.below_floor.isEmpty())
            continue;
        poses.push_back(pose);
        const ArmTopPoint above = forward.top(forward.grip_tip);
        points.push_back({above.x, above.y, forward.grip_tip.height});
        // Moved out along the line from the shoulder to 250 mm from it, past the 200 mm reach.
        const double rise = forward.grip_tip.height - model.base_mm;
        const double out = 250.0 / std::hypot(above.x, above.y, rise);
        beyond.push_back({out * above.x, out * above.y, model.base_mm + out * rise});
    }
    volatile double sink = 0;
    const auto per_call_ns = [&](const auto& pass) {
        const auto start = Clock::now();
        pass();
        return ms_since(start) * 1e6 / static_cast<double>(poses.size());
    };
    const auto forward = [&] {
        for (const ArmAngles& pose : poses)
            sink = sink + arm_points(pose, model).grip_tip.reach;
    };
    const auto whole = [&] {
        for (const ArmSpacePoint& point : points)
            sink = sink + solve_grip(point, home, model, settings).angles[1];
    };
    const auto exact = [&] {
        for (const ArmSpacePoint& point : points)
            sink = sink + solve_grip_exact(point, home, model, settings).angles[1];
    };
    const auto out_of_reach = [&] {
        for (std::size_t i = 0; i < beyond.size(); i += 10)
            sink = sink + solve_grip(beyond[i], home, model, settings).angles[1];
    };
    std::vector<double> forward_ns, whole_ns, exact_ns, beyond_ns;
    for (int block = 0; block < 220; ++block) {
        const double f = per_call_ns(forward);
        const double w = per_call_ns(whole);
        const double e = per_call_ns(exact);
        const double b = per_call_ns(out_of_reach) * 10.0; // a tenth of the points, a call each
        if (block < 20)
            continue;
        forward_ns.push_back(f);
        whole_ns.push_back(w);
        exact_ns.push_back(e);
        beyond_ns.push_back(b);
    }
    report("one inverse solve to whole degrees, against one arm_points call, median", percentile(whole_ns, 50),
           percentile(forward_ns, 50), "ns");
    report("one inverse solve, exact, against one arm_points call, median", percentile(exact_ns, 50),
           percentile(forward_ns, 50), "ns");
    report("one inverse solve of a point out of reach, against one arm_points call, median", percentile(beyond_ns, 50),
           percentile(forward_ns, 50), "ns");
}

// What a process does while nothing happens: the context switches of each of its threads
// and its CPU time, summed over all threads, dead ones included.
struct Activity {
    std::map<QString, double> switches; // by thread id
    double cpu_spent_ms = -1;

    static Activity of(qint64 pid)
    {
        Activity activity;
        const QString task_dir = QStringLiteral("/proc/%1/task").arg(pid);
        for (const QString& tid : QDir(task_dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString status = task_dir + '/' + tid + QStringLiteral("/status");
            activity.switches[tid] = proc_status_field(status, "voluntary_ctxt_switches") +
                                     proc_status_field(status, "nonvoluntary_ctxt_switches");
        }
        activity.cpu_spent_ms = cpu_ms(pid);
        return activity;
    }
};

struct IdleRun {
    double main_thread = 0;
    double all_threads = 0;
    double cpu_ms = 0;
    double threads = 0;
};

// The switches made between two looks: a thread born in between counts from zero.
IdleRun idle_between(const Activity& before, const Activity& after, qint64 pid)
{
    IdleRun run;
    for (const auto& [tid, count] : after.switches) {
        const auto earlier = before.switches.find(tid);
        const double made = count - (earlier == before.switches.end() ? 0 : earlier->second);
        run.all_threads += made;
        if (tid == QString::number(pid))
            run.main_thread = made;
    }
    run.cpu_ms = after.cpu_spent_ms - before.cpu_spent_ms;
    run.threads = static_cast<double>(after.switches.size());
    return run;
}

// Ten seconds of a shown window left alone, looked at from outside after it has settled.
IdleRun idle_run(const WindowProgram& program, MapWatcher& watcher)
{
    WindowProcess process(program, &watcher);
    if (process.wait_until_shown() < 0)
        return {-1, -1, -1, -1};
    QThread::sleep(2);
    const Activity before = Activity::of(process.pid());
    QThread::sleep(10);
    return idle_between(before, Activity::of(process.pid()), process.pid());
}

// The servo manager connected to a pty, and the content floor, each idle in turns. A timer
// that polls anything shows here as switches of the main thread.
void idle()
{
    MapWatcher* const watcher = display_watcher();
    if (!watcher)
        return;
    std::vector<IdleRun> window, floor, with_view, floor_with_view;
    for (int round = 0; round < 3; ++round) {
        window.push_back(idle_run(kConnectedWindow, *watcher));
        floor.push_back(idle_run(kContentFloor, *watcher));
        with_view.push_back(idle_run(kConnectedWindowWithView, *watcher));
        floor_with_view.push_back(idle_run(kContentFloorWithView, *watcher));
    }
    const auto median = [](const std::vector<IdleRun>& runs, double IdleRun::*field) {
        std::vector<double> values(runs.size());
        std::transform(runs.begin(), runs.end(), values.begin(), [field](const IdleRun& run) { return run.*field; });
        return percentile(values, 50);
    };
    report("idle 10 s connected, main thread's context switches", median(window, &IdleRun::main_thread),
           median(floor, &IdleRun::main_thread), "", Floor::MayBeZero);
    report("idle 10 s connected, all threads' context switches", median(window, &IdleRun::all_threads),
           median(floor, &IdleRun::all_threads), "", Floor::MayBeZero);
    report("idle 10 s connected, CPU time", median(window, &IdleRun::cpu_ms), median(floor, &IdleRun::cpu_ms), "ms",
           Floor::MayBeZero);
    report("idle 10 s connected, threads", median(window, &IdleRun::threads), median(floor, &IdleRun::threads), "",
           Floor::MayBeZero);
    report("idle 10 s connected with the arm view open, main thread's context switches",
           median(with_view, &IdleRun::main_thread), median(floor_with_view, &IdleRun::main_thread), "",
           Floor::MayBeZero);
    report("idle 10 s connected with the arm view open, CPU time", median(with_view, &IdleRun::cpu_ms),
           median(floor_with_view, &IdleRun::cpu_ms), "ms", Floor::MayBeZero);
}

void big_lists()
{
    AppFolder app;
    RecordingDialogs dialogs;
    auto window = make_window(dialogs);
    CommandManager& commands = *window->command_manager;
    window->ui->command_listbox->resize(860, 240);
    std::vector<Command> many;
    for (int i = 0; i < 100000; ++i)
        many.push_back({{i % 181, 45, 135, 0}, {50, 50, 20, 100}});
    commands.command_list.assign(many);
    const QString path = app.file(QStringLiteral("big.json"));
    dialogs.save_answers << path;
    auto start = Clock::now();
    commands.save_commands();
    const double save = ms_since(start);

    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray text = file.readAll();
    start = Clock::now();
    const nlohmann::json parsed = nlohmann::json::parse(text.cbegin(), text.cend());
    const double bare_parse = ms_since(start);
    start = Clock::now();
    const std::string dumped = parsed.dump(4);
    const double bare_dump = ms_since(start);

    commands.command_list.assign({});
    dialogs.open_answers << path;
    start = Clock::now();
    commands.load_commands();
    window->ui->command_listbox->grab();
    const double load = ms_since(start);
    report("load, check and show 100,000 commands", load, bare_parse, "ms");
    report("save 100,000 commands", save, bare_dump, "ms");

    for (const std::size_t size : {std::size_t{10000}, std::size_t{100000}}) {
        std::vector<double> times;
        for (int i = 0; i < 20; ++i) {
            commands.command_list.assign(std::vector<Command>(size - 1, many.front()));
            start = Clock::now();
            commands.add_command();
            window->ui->command_listbox->grab();
            times.push_back(ms_since(start));
        }
        report(QStringLiteral("add_command at %1 commands, with repaint").arg(size), percentile(times, 50), 0, "ms",
               Floor::None);
    }
}

// Each edit of the list and its undo on 100,000 commands, until the list box has painted
// again. Floor: a bare reset of the same model, painted the same way. The edits act on the
// middle of the list, and each turn measures the floor, the edit and the undo in a row.
void edits_of_a_big_list()
{
    AppFolder app;
    RecordingDialogs dialogs;
    auto window = make_window(dialogs);
    CommandManager& commands = *window->command_manager;
    QListView* list = window->ui->command_listbox;
    list->resize(860, 240);
    std::vector<Command> many;
    for (int i = 0; i < 100000; ++i)
        many.push_back({{i % 181, 45, 135, 0}, {50, 50, 20, 100}});
    commands.command_list.assign(std::move(many));
    commands.undo_stack_for_tests().clear();
    const int middle = 50000;
    const auto shown = [&](auto&& step) {
        const auto start = Clock::now();
        step();
        list->grab();
        return ms_since(start);
    };
    const auto select = [&] {
        list->selectionModel()->setCurrentIndex(list->model()->index(middle, 0), QItemSelectionModel::ClearAndSelect);
        list->scrollTo(list->currentIndex());
    };
    const std::vector<std::pair<QString, std::function<void()>>> edits{
        {"add", [&] { commands.add_command(); }},
        {"delete", [&] { commands.delete_command(); }},
        {"insert", [&] { commands.insert_command(); }},
        {"duplicate", [&] { commands.duplicate_command(); }},
        {"replace", [&] { commands.replace_command(); }},
        {"move down", [&] { commands.move_down(); }},
        {"drag 1,000 entries up", [&] { commands.move_command(middle, middle - 1000); }},
        {"hold time",
         [&] {
             dialogs.text_answers << QStringLiteral("300");
             commands.edit_hold_time();
         }},
    };
    for (const auto& [name, edit] : edits) {
        std::vector<double> floor, done, undone;
        for (int i = 0; i < 21; ++i) {
            select();
            floor.push_back(shown([&] { window->ui->command_model->rebuild(); }));
            select();
            done.push_back(shown(edit));
            undone.push_back(shown([&] { commands.undo(); }));
        }
        commands.undo_stack_for_tests().clear();
        report(QStringLiteral("%1 at 100,000 commands, shown").arg(name), percentile(done, 50), percentile(floor, 50),
               "ms");
        report(QStringLiteral("%1, its undo, shown").arg(name), percentile(undone, 50), percentile(floor, 50), "ms");
    }
}

// The undo history keeps each list a load replaced, within its bound: resident memory after
// 21 reloads of a 100,000-command file, against after the first load.
void reloads_of_a_big_list()
{
    AppFolder app;
    RecordingDialogs dialogs;
    auto window = make_window(dialogs);
    CommandManager& commands = *window->command_manager;
    std::vector<Command> many;
    for (int i = 0; i < 100000; ++i)
        many.push_back({{i % 181, 45, 135, 0}, {50, 50, 20, 100}});
    const QString path = app.file(QStringLiteral("big.json"));
    app.write(QStringLiteral("big.json"), command_file::to_text(many));
    many.clear();
    many.shrink_to_fit();
    const auto resident = [] { return proc_status_field(QStringLiteral("/proc/self/status"), "VmRSS"); };
    dialogs.open_answers << path;
    commands.load_commands();
    const double after_one = resident();
    for (int i = 0; i < 20; ++i) {
        dialogs.open_answers << path;
        commands.load_commands();
    }
    report("resident memory after 21 reloads of 100,000 commands, against after one", resident() / 1024,
           after_one / 1024, "MiB");
}

} // namespace

int main(int argc, char* argv[])
{
    map_large_blocks_apart(); // as the window programs do
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Names given on the command line pick the groups to measure; none measures them all.
    const QStringList picked = application.arguments().mid(1);
    const auto wanted = [&](const char* group) { return picked.isEmpty() || picked.contains(group); };
    std::fprintf(stderr, "measuring...\n");
    if (wanted("wire"))
        slider_to_wire();
    if (wanted("pacing")) {
        playback_pacing(20, 100, 5);
        playback_pacing(500, 15, 4);
    }
    if (wanted("smooth"))
        smooth_motion_ticks();
    if (wanted("planner"))
        planner_ticks();
    if (wanted("open"))
        window_open();
    if (wanted("process"))
        processes();
    // Only when named: the process group has the same pair among its three.
    if (picked.contains("floor"))
        against_the_content_floor();
    if (wanted("viewstart"))
        start_with_the_view();
    if (wanted("english"))
        start_in_english();
    if (wanted("view"))
        arm_view_frame();
    if (wanted("drag"))
        drag_step();
    if (wanted("idle"))
        idle();
    if (wanted("lists"))
        big_lists();
    if (wanted("edits"))
        edits_of_a_big_list();
    if (wanted("reloads"))
        reloads_of_a_big_list();
    if (wanted("reach"))
        inverse_solve();

    std::printf("| figure | value | floor | ratio |\n|---|---:|---:|---:|\n");
    for (const Row& row : rows) {
        const QByteArray value = QStringLiteral("%1 %2").arg(row.value, 0, 'f', 3).arg(row.unit).trimmed().toUtf8();
        const QByteArray floor = QStringLiteral("%1 %2").arg(row.floor, 0, 'f', 3).arg(row.unit).trimmed().toUtf8();
        if (row.kind == Floor::None)
            std::printf("| %s | %s | (absolute) | |\n", qPrintable(row.name), value.constData());
        else if (row.floor > 0)
            std::printf("| %s | %s | %s | %.2f |\n", qPrintable(row.name), value.constData(), floor.constData(),
                        row.value / row.floor);
        else
            std::printf("| %s | %s | %s | |\n", qPrintable(row.name), value.constData(), floor.constData());
    }
    return 0;
}
