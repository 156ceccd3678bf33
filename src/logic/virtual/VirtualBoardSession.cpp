/*
 * Loads the emulator's module into one process-wide record and runs a session's boards through the
 * backend it returns. At real-time pace start() leaves a new board in started_, and take_started()
 * moves it into board_; at chip-time pace the board goes straight into chip_. A real-time board
 * reports on its own thread, so its calls come back as queued signals tagged with its address, and
 * only those of board_ are passed on. A chip-time board reports directly, while run_until() drives
 * it on the caller's thread.
 */
#include "logic/virtual/VirtualBoardSession.h"

#include "logic/base/Guard.h"
#include "logic/virtual/PulseTrace.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace {

// Destroying a QLibrary does not unload what it loaded, so the end of this static leaves the
// module's code in place.
struct Module {
    QString folder;
    QLibrary library;
    // Once loaded, never unloaded: its boards' threads and its code stay until the process ends.
    VirtualBoardBackend* backend = nullptr;
};

Module& module()
{
    static Module loaded;
    return loaded;
}

QString module_folder()
{
    const QString& chosen = module().folder;
    // A program in /opt/app/bin looks in /opt/app/bin/../lib; a chosen folder is used as it
    // stands.
    return chosen.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib")) : chosen;
}

// Which board told something, as a queued call can carry it.
quintptr identity(const std::unique_ptr<VirtualBoardBackend::RealTime>& board)
{
    // The address serves only for comparison, so a late call may carry that of a board already
    // gone. No board gives 0.
    return reinterpret_cast<quintptr>(board.get());
}

} // namespace

bool VirtualBoardSession::available()
{
#ifdef KINETRA_VIRTUAL_BOARD
    return true;
#else
    return false;
#endif
}

void VirtualBoardSession::set_module_folder(const QString& folder)
{
    // Has an effect only until a load succeeds: after that load() returns before it reads the
    // folder.
    module().folder = folder;
}

bool VirtualBoardSession::load(QString& error)
{
    if (!available()) {
        error = tr("в этой сборке виртуальной платы нет");
        return false;
    }
    Module& loaded = module();
    if (loaded.backend)
        return true;
    // The name has no prefix or suffix: QLibrary tries the platform's own, such as
    // libkinetra-virtual-board.so on Linux.
    loaded.library.setFileName(QDir(module_folder()).filePath(QString::fromLatin1(kVirtualBoardModule)));
    if (!loaded.library.load()) {
        error = loaded.library.errorString();
        return false;
    }
    const auto factory = reinterpret_cast<VirtualBoardFactory>(loaded.library.resolve(kVirtualBoardFactory));
    if (!factory) {
        // The reason is read before unload(), which could replace it. `backend` stays null, so the
        // next call starts over.
        error = loaded.library.errorString();
        loaded.library.unload();
        return false;
    }
    loaded.backend = factory();
    return true;
}

VirtualBoardSession::VirtualBoardSession(Pace pace, QObject* parent) : QObject(parent), pace_(pace)
{
    // A board calls its listeners on its own thread; queued, each call arrives here on this
    // one's, where only the running board's are passed on: one started beside it or gone since
    // is not it.
    connect(
        this, &VirtualBoardSession::board_pulsed, this,
        [this](quintptr board, int servo, double microseconds, double at_ms) {
            // Compared on arrival, not on emission: a pulse queued before take_started() still
            // counts if its board has been taken by then.
            if (identity(board_) == board)
                guarded([&] { record(servo, microseconds, at_ms); });
        },
        Qt::QueuedConnection);
    connect(
        this, &VirtualBoardSession::board_halted, this,
        [this](quintptr board, const QString& state) { guarded([&] { board_stopped(board, state); }); },
        Qt::QueuedConnection);
}

// The boards' threads end with the session.
VirtualBoardSession::~VirtualBoardSession()
{
    stop();
}

bool VirtualBoardSession::trace_to(const QString& path, QString& error)
{
    // Opened apart from the current trace, which stays in use if the new file cannot be opened.
    auto trace = std::make_unique<PulseTrace>();
    if (!trace->open(path, error))
        return false;
    trace_ = std::move(trace);
    return true;
}

void VirtualBoardSession::record(int servo, double microseconds, double at_ms)
{
    if (trace_)
        trace_->add(servo, microseconds, at_ms);
    emit pulse_changed(servo, microseconds);
}

bool VirtualBoardSession::start(QString& error)
{
    if (!load(error))
        return false;
    VirtualBoardBackend& backend = *module().backend;
    return pace_ == Pace::RealTime ? start_real_time(backend, error) : start_chip_time(backend, error);
}

bool VirtualBoardSession::start_real_time(VirtualBoardBackend& backend, QString& error)
{
    // The board's thread ends before this session does, so `this` outlives every call; what is
    // still queued when the session goes is dropped with it.
    auto self = std::make_shared<quintptr>(0);
    // The callbacks are made before the board has an address, so they share a cell that is filled
    // below, before start() launches the thread that reads it.
    auto board = backend.real_time([this, self](int servo, double microseconds,
                                                double at_ms) { emit board_pulsed(*self, servo, microseconds, at_ms); },
                                   [this, self](const QString& state) { emit board_halted(*self, state); });
    *self = identity(board);
    // An earlier board that was never taken goes even if the new one then fails to start; board_
    // is not touched.
    drop_started();
    if (!board->start(firmware_path_, error))
        return false;
    started_ = std::move(board);
    emit started(started_->port_name());
    return true;
}

void VirtualBoardSession::board_stopped(quintptr board, const QString& state)
{
    // A replaced board no longer matches, and after stop() there is none to match. The halted
    // board stays in board_, so its byte count and clock can still be read.
    if (board_ && identity(board_) == board && !board_->running())
        emit stopped(state);
}

bool VirtualBoardSession::start_chip_time(VirtualBoardBackend& backend, QString& error)
{
    auto chip = backend.chip_time(
        [this](int servo, double microseconds, double at_ms) { emit frame(servo, microseconds, at_ms); });
    if (!chip->start(firmware_path_, error))
        return false;
    // Replaces the previous chip only now, so a failed start leaves that one usable.
    chip_ = std::move(chip);
    return true;
}

QString VirtualBoardSession::started_port() const
{
    return started_ ? started_->port_name() : QString();
}

void VirtualBoardSession::take_started()
{
    // The move destroys the board that was running. Without the check, a call with nothing started
    // would clear it and leave none.
    if (started_)
        board_ = std::move(started_);
}

void VirtualBoardSession::drop_started()
{
    started_.reset();
}

void VirtualBoardSession::stop()
{
    // The boards go before the trace closes: with board_ null, pulses still queued match nothing
    // and are not recorded.
    started_.reset();
    board_.reset();
    chip_.reset();
    if (trace_)
        trace_->close();
}

bool VirtualBoardSession::running() const
{
    // A chip needs no further question, since run_until() drops it when its CPU stops; a halted
    // real-time board stays and must be asked.
    return (board_ && board_->running()) || chip_;
}

QString VirtualBoardSession::port_name() const
{
    return board_ ? board_->port_name() : QString();
}

qint64 VirtualBoardSession::taken_bytes() const
{
    if (chip_)
        return chip_->taken_bytes();
    return board_ ? board_->taken_bytes() : 0;
}

double VirtualBoardSession::board_ms() const
{
    if (chip_)
        return chip_->ms();
    return board_ ? board_->board_ms() : 0;
}

bool VirtualBoardSession::resting() const
{
    return board_ && board_->paused();
}

void VirtualBoardSession::feed(const QByteArray& bytes, double at_ms)
{
    if (chip_)
        chip_->feed(bytes, at_ms);
}

bool VirtualBoardSession::run_until(double at_ms)
{
    if (!chip_)
        return false;
    if (chip_->run_until(at_ms))
        return true;
    // The text is copied while the chip exists, and the chip goes before the signal, so a slot
    // sees running() false and can start a new one.
    const QString state = chip_->state_text();
    chip_.reset();
    emit stopped(state);
    return false;
}

double VirtualBoardSession::chip_ms() const
{
    return chip_ ? chip_->ms() : 0;
}
