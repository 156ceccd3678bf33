#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QObject>
#include <QString>

#include <memory>

#include "logic/virtual/VirtualBoardBackend.h"

class PulseTrace;

// One virtual board for whoever connects one, the window and the command line alike: the
// controller sketch on an emulated ATmega328P. At real-time pace it runs behind a
// pseudo-terminal that is opened like a real board's port, and a new board starts beside the
// running one, taking its place only once its port has opened. At chip-time pace it has no
// port: it is fed bytes at given times of the chip's own clock and reports each servo's
// width every frame, as fast as the machine goes. Several sessions may run at once.
//
// It writes the pulse trace when one is asked for, and gives out every change of a pulse
// width on the thread that made it.
class VirtualBoardSession : public QObject {
    Q_OBJECT

public:
    enum class Pace { RealTime, ChipTime };
    // What a program waits after opening the port before its lines reach the sketch: the
    // board restarts on open as an Uno does.
    static constexpr int kRestartMs = 1600;

    // The command line's name for it, in place of a port.
    static QString port_argument() { return QStringLiteral("virtual"); }
    static QString description() { return tr("Виртуальная плата"); }
    // Whether this build has the virtual board: Windows has no pseudo-terminals and no
    // libsimavr. Where it is not built, start() says so.
    static bool available();
    // Loads the board's module, once for the process, the first time it is asked for; false
    // with the loader's reason (the module or libsimavr missing), and then it is tried again
    // next time. start() loads it too.
    static bool load(QString& error);
    // Where the module is looked for: the application folder's lib/ beside bin/, or for the
    // tests, whose programs are not in an application folder, the folder given.
    static void set_module_folder(const QString& folder);

    explicit VirtualBoardSession(Pace pace = Pace::RealTime, QObject* parent = nullptr);
    ~VirtualBoardSession() override;
    VirtualBoardSession(const VirtualBoardSession&) = delete;
    VirtualBoardSession& operator=(const VirtualBoardSession&) = delete;

    // Another firmware than the built-in one; empty: the built-in one.
    void set_firmware(const QString& path) { firmware_path_ = path; }

    // Writes the pulses of the running board to `path` as CSV from now on; false with the
    // system's reason.
    bool trace_to(const QString& path, QString& error);

    // Starts a new board beside the running one, which it leaves as it is; false with the
    // reason, the running board untouched. At real-time pace the new board's port is
    // started_port(), and it takes the running one's place at take_started(); at chip-time
    // pace it is the running board at once.
    bool start(QString& error);
    QString started_port() const;
    // The started board becomes the running one, whose thread ends now.
    void take_started();
    // The started board goes; the running one stays.
    void drop_started();
    // The running board stops and its port closes; the trace is closed.
    void stop();
    bool running() const;
    QString port_name() const;
    // Every byte taken from the running board's port so far, since its last restart.
    qint64 taken_bytes() const;
    // The running board's own time since its last restart, which a busy machine may hold back
    // behind the wall clock.
    double board_ms() const;
    // The running board has paused its chip for want of input: what the last line did is on
    // its pins, and its clock stands still until the next byte.
    bool resting() const;

    // Chip-time pace: `bytes` reach the chip's serial input from `at_ms` of its clock on.
    void feed(const QByteArray& bytes, double at_ms);
    // Runs the chip to `at_ms`, reporting every frame on the way; false once its CPU stopped.
    bool run_until(double at_ms);
    double chip_ms() const;

signals:
    // A new board has started, before its port is opened.
    void started(const QString& port);
    // A servo's (0 to 3) pulse width changed, in microseconds; 0 when its pin stopped pulsing.
    void pulse_changed(int servo, double microseconds);
    // Chip-time pace: a servo's pulse ended, `at_ms` of the chip's clock after the start.
    void frame(int servo, double microseconds, double at_ms);
    // The running board's CPU stopped, in the emulator's words; its port is closed.
    void stopped(const QString& state);

    // From a board's own thread to this object's, queued: what a board told, and which board
    // told it. Not for the session's users.
    void board_pulsed(quintptr board, int servo, double microseconds, double at_ms);
    void board_halted(quintptr board, const QString& state);

private:
    bool start_real_time(VirtualBoardBackend& backend, QString& error);
    bool start_chip_time(VirtualBoardBackend& backend, QString& error);
    void record(int servo, double microseconds, double at_ms);
    void board_stopped(quintptr board, const QString& state);

    Pace pace_;
    QString firmware_path_;
    std::unique_ptr<VirtualBoardBackend::RealTime> board_;
    std::unique_ptr<VirtualBoardBackend::RealTime> started_;
    std::unique_ptr<VirtualBoardBackend::ChipTime> chip_;
    std::unique_ptr<PulseTrace> trace_;
};
