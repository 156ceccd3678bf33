#include "cli/PortSession.h"

#include "cli/Console.h"
#include "cli/StopSignals.h"

#ifdef KINETRA_VIRTUAL_BOARD
#include "cli/VirtualPort.h"
#endif

#include <QCoreApplication>

namespace {

// Two frames of the servo pulses: what the last line did is on the pins by then.
constexpr int kTwoServoFramesMs = 40;
constexpr int kDrainLookMs = 5;

} // namespace

PortSession::PortSession(Console& console, StopSignals& stops, QString port, int settle_ms, QString trace)
    : console_(console), stops_(stops), port_(std::move(port)), settle_ms_(settle_ms), trace_(std::move(trace))
{
}

PortSession::~PortSession() = default;

bool PortSession::open_port()
{
    QString device = port_;
#ifdef KINETRA_VIRTUAL_BOARD
    if (port_ == VirtualPort::name()) {
        virtual_ = std::make_unique<VirtualPort>();
        QString error;
        if (!virtual_->start(trace_, error)) {
            console_.error(error);
            return false;
        }
        connect(virtual_.get(), &VirtualPort::board_stopped, this, [this](const QString& state) {
            guarded([&] {
                console_.error(tr("Виртуальная плата остановилась: %1").arg(state));
                finish(1);
            });
        });
        device = virtual_->device();
    }
#endif
    QString error;
    if (!link_.open(device, error)) {
        console_.error(tr("Не удалось открыть порт %1: %2").arg(port_, error));
        return false;
    }
    return true;
}

int PortSession::run(std::function<void()> work)
{
    if (!open_port())
        return 1;
    connect(&stops_, &StopSignals::stop_requested, this, [this](int status) { finish(status); });
    // A board that restarts on open would lose what came during its boot; the wait is
    // on the event loop, so a stop ends it at once.
    settle_.setSingleShot(true);
    settle_.setTimerType(Qt::PreciseTimer);
    connect(&settle_, &QTimer::timeout, this, [this, work = std::move(work)] {
        if (!finished_)
            guarded(work);
    });
    settle_.start(settle_ms_);
    if (StopSignals::exit_status() != 0)
        finish(StopSignals::exit_status());
    if (!finished_)
        QCoreApplication::exec();
    return exit_status_;
}

void PortSession::finish(int exit_status)
{
    if (finished_)
        return;
    finished_ = true;
    exit_status_ = exit_status;
    settle_.stop();
    drain_.stop();
    last_frames_.stop();
    if (on_finish)
        on_finish();
    console_.end_progress();
    // The lines written are the board's: a close now would throw away what the system
    // still holds, and could leave the start of a line for the next run to finish.
    link_.drain();
    link_.close();
#ifdef KINETRA_VIRTUAL_BOARD
    if (virtual_)
        virtual_->stop();
#endif
    QCoreApplication::exit(exit_status);
}

void PortSession::finish_when_sent()
{
#ifdef KINETRA_VIRTUAL_BOARD
    if (virtual_ && virtual_->tracing() && !finished_) {
        drain_.setInterval(kDrainLookMs);
        connect(&drain_, &QTimer::timeout, this, [this] {
            if (!virtual_->drained(written_))
                return;
            drain_.stop();
            last_frames_.start(kTwoServoFramesMs);
        });
        last_frames_.setSingleShot(true);
        last_frames_.setTimerType(Qt::PreciseTimer);
        connect(&last_frames_, &QTimer::timeout, this, [this] { finish(0); });
        drain_.start();
        return;
    }
#endif
    finish(0);
}

bool PortSession::write(const QByteArray& line)
{
    if (finished_)
        return false;
    if (StopSignals::exit_status() != 0) {
        // The event loop has not heard of the stop yet; no line starts after it.
        finish(StopSignals::exit_status());
        return false;
    }
    QString error;
    if (link_.write_now(line, error) == SerialLink::WriteFailure::None) {
        written_ += line.size();
        return true;
    }
    console_.error(tr("Произошла ошибка при отправке данных в порт %1: %2").arg(port_, error));
    finish(1);
    return false;
}
