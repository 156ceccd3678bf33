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
    // The board emits on its own thread; queued, each arrives here on the window's.
    connect(
        board.get(), &VirtualBoard::pulse_changed, this,
        [this](int servo, double microseconds, double) {
            if (board_)
                emit pulse_changed(servo, microseconds);
        },
        Qt::QueuedConnection);
    connect(
        board.get(), &VirtualBoard::stopped, this,
        [this](const QString& state) {
            guarded([&] {
                // Queued after the stop itself: a board stopped and restarted since is not this one.
                if (board_ && !board_->running())
                    emit stopped(state);
            });
        },
        Qt::QueuedConnection);
    const bool started = firmware_path.isEmpty() ? board->start(error) : board->start_with(firmware_path, error);
    if (!started)
        return false;
    // The one running before goes only now, so a failure leaves it as it was.
    board_ = std::move(board);
    return true;
}

void VirtualBoardLink::stop()
{
    board_.reset();
}

QString VirtualBoardLink::port_name() const
{
    return board_ ? board_->port_name() : QString();
}
