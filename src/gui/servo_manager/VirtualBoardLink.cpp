/*
 * Keeps up to two boards, the running one in board_ and a newly started one in started_, so a
 * failed start leaves the running one untouched. A start fills started_; after that take_started
 * moves it into board_ or drop_started discards it. Each queued signal is checked against board_
 * when it arrives, not when it was sent.
 */
#include "gui/servo_manager/VirtualBoardLink.h"

#include "logic/base/Guard.h"

VirtualBoardLink::VirtualBoardLink(QObject* parent) : QObject(parent) {}

VirtualBoardLink::~VirtualBoardLink()
{
    stop();
}

bool VirtualBoardLink::start(QString& error)
{
    auto board = std::make_unique<VirtualBoard>(VirtualBoard::Pace::RealTime);
    // Used only for comparison with board_.get() and never dereferenced, so the queued lambdas may
    // hold it after the board is gone.
    const VirtualBoard* self = board.get();
    // The board emits on its own thread; queued, each arrives here on the window's, where
    // only the running board's are passed on: one started beside it or gone since is not it.
    connect(
        board.get(), &VirtualBoard::pulse_changed, this,
        [this, self](int servo, double microseconds, double) {
            if (board_.get() == self)
                emit pulse_changed(servo, microseconds);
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
    // A board started earlier but not taken goes first, so a failing start leaves started_ empty.
    drop_started();
    const bool started = firmware_path.isEmpty() ? board->start(error) : board->start_with(firmware_path, error);
    if (!started)
        return false;
    started_ = std::move(board);
    if (on_started)
        on_started(started_->port_name());
    return true;
}

QString VirtualBoardLink::started_port() const
{
    return started_ ? started_->port_name() : QString();
}

void VirtualBoardLink::take_started()
{
    // Without this check, moving an empty started_ would destroy the running board.
    if (started_)
        board_ = std::move(started_);
}

void VirtualBoardLink::drop_started()
{
    started_.reset();
}

void VirtualBoardLink::stop()
{
    started_.reset();
    board_.reset();
}

QString VirtualBoardLink::port_name() const
{
    return board_ ? board_->port_name() : QString();
}
