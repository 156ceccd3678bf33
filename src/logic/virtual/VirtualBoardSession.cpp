#include "logic/virtual/VirtualBoardSession.h"

#include "logic/base/Guard.h"
#include "logic/virtual/PulseTrace.h"

#ifdef KINETRA_VIRTUAL_BOARD
#include "logic/virtual/ChipTimeBoard.h"
#include "logic/virtual/VirtualBoard.h"

#include <QTemporaryFile>

static_assert(VirtualBoardSession::kRestartMs == VirtualBoard::kRestartMs);
#else
// Stand-ins for the types the session holds, which a build without the board never makes.
class VirtualBoard {};
class ChipTimeBoard {};
#endif

bool VirtualBoardSession::available()
{
#ifdef KINETRA_VIRTUAL_BOARD
    return true;
#else
    return false;
#endif
}

VirtualBoardSession::VirtualBoardSession(Pace pace, QObject* parent) : QObject(parent), pace_(pace) {}

// The boards' threads end with the session.
VirtualBoardSession::~VirtualBoardSession()
{
    stop();
}

bool VirtualBoardSession::trace_to(const QString& path, QString& error)
{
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
    if (!available()) {
        error = tr("в этой сборке виртуальной платы нет");
        return false;
    }
    return pace_ == Pace::RealTime ? start_real_time(error) : start_chip_time(error);
}

#ifdef KINETRA_VIRTUAL_BOARD

bool VirtualBoardSession::start_real_time(QString& error)
{
    auto board = std::make_unique<VirtualBoard>(VirtualBoard::Pace::RealTime);
    const VirtualBoard* self = board.get();
    // The board emits on its own thread; queued, each arrives here on this one's, where only
    // the running board's are passed on: one started beside it or gone since is not it.
    connect(
        board.get(), &VirtualBoard::pulse_changed, this,
        [this, self](int servo, double microseconds, double at_ms) {
            if (board_.get() == self)
                guarded([&] { record(servo, microseconds, at_ms); });
        },
        Qt::QueuedConnection);
    connect(
        board.get(), &VirtualBoard::stopped, this,
        [this, self](const QString& state) {
            guarded([&] {
                if (board_.get() == self && !board_->running())
                    emit stopped(state);
            });
        },
        Qt::QueuedConnection);
    drop_started();
    const bool began = firmware_path_.isEmpty() ? board->start(error) : board->start_with(firmware_path_, error);
    if (!began)
        return false;
    started_ = std::move(board);
    emit started(started_->port_name());
    return true;
}

bool VirtualBoardSession::start_chip_time(QString& error)
{
    std::unique_ptr<QTemporaryFile> built_in;
    QString firmware = firmware_path_;
    if (firmware.isEmpty()) {
        built_in = VirtualBoard::built_in_firmware(error);
        if (!built_in)
            return false;
        firmware = built_in->fileName();
    }
    auto chip = std::make_unique<ChipTimeBoard>();
    if (!chip->start(firmware, error))
        return false;
    chip->on_frame([this](int servo, double microseconds, double at_ms) { emit frame(servo, microseconds, at_ms); });
    chip_ = std::move(chip);
    return true;
}

QString VirtualBoardSession::started_port() const
{
    return started_ ? started_->port_name() : QString();
}

void VirtualBoardSession::take_started()
{
    if (started_)
        board_ = std::move(started_);
}

void VirtualBoardSession::drop_started()
{
    started_.reset();
}

void VirtualBoardSession::stop()
{
    started_.reset();
    board_.reset();
    chip_.reset();
    if (trace_)
        trace_->close();
}

bool VirtualBoardSession::running() const
{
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
    const QString state = chip_->state_text();
    chip_.reset();
    emit stopped(state);
    return false;
}

double VirtualBoardSession::chip_ms() const
{
    return chip_ ? chip_->ms() : 0;
}

#else

bool VirtualBoardSession::start_real_time(QString&)
{
    return false;
}

bool VirtualBoardSession::start_chip_time(QString&)
{
    return false;
}

QString VirtualBoardSession::started_port() const
{
    return {};
}

void VirtualBoardSession::take_started() {}
void VirtualBoardSession::drop_started() {}

void VirtualBoardSession::stop()
{
    if (trace_)
        trace_->close();
}

bool VirtualBoardSession::running() const
{
    return false;
}

QString VirtualBoardSession::port_name() const
{
    return {};
}

qint64 VirtualBoardSession::taken_bytes() const
{
    return 0;
}

double VirtualBoardSession::board_ms() const
{
    return 0;
}

bool VirtualBoardSession::resting() const
{
    return false;
}

void VirtualBoardSession::feed(const QByteArray&, double) {}

bool VirtualBoardSession::run_until(double)
{
    return false;
}

double VirtualBoardSession::chip_ms() const
{
    return 0;
}

#endif
