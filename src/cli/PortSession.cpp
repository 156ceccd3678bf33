#include "cli/PortSession.h"

#include "cli/Console.h"
#include "cli/StopSignals.h"
#include "logic/base/ErrorTexts.h"

#include <QCoreApplication>

namespace {

constexpr int kDrainLookMs = 5;

} // namespace

PortSession::PortSession(Console& console, StopSignals& stops, QString port, int settle_ms, const ArmSettings& arm,
                         QString trace)
    : console_(console), stops_(stops), port_(std::move(port)), settle_ms_(settle_ms), pose_(arm),
      channel_(pose_, ServoChannel::Policy::RefuseOnStall), trace_(std::move(trace))
{
}

PortSession::~PortSession() = default;

bool PortSession::start_virtual_board(QString& device)
{
    QString error;
    if (!VirtualBoardSession::load(error)) {
        console_.error(tr("Виртуальная плата недоступна: %1").arg(error));
        return false;
    }
    if (!trace_.isEmpty() && !virtual_board_.trace_to(trace_, error)) {
        console_.error(tr("Не удалось записать файл %1: %2").arg(trace_, error));
        return false;
    }
    if (!virtual_board_.start(error)) {
        console_.error(tr("Не удалось запустить виртуальную плату: %1").arg(error));
        return false;
    }
    connect(&virtual_board_, &VirtualBoardSession::stopped, this, [this](const QString& state) {
        guarded([&] {
            console_.error(tr("Виртуальная плата остановилась: %1").arg(state));
            finish(1);
        });
    });
    device = virtual_board_.started_port();
    on_virtual_ = true;
    return true;
}

bool PortSession::open_port()
{
    QString device = port_;
    if (port_ == VirtualBoardSession::port_argument() && VirtualBoardSession::available() &&
        !start_virtual_board(device))
        return false;
    QString error;
    if (!channel_.open(device, settle_ms_, error, ServoChannel::Watch::None)) {
        console_.error(tr("Не удалось открыть порт %1: %2").arg(port_, error));
        return false;
    }
    if (on_virtual_)
        virtual_board_.take_started();
    return true;
}

int PortSession::run(std::function<void()> work)
{
    // A board that restarts on open would lose what came during its boot; the wait is on
    // the event loop, so a stop ends it at once.
    start_.setSingleShot(true);
    connect(&channel_, &ServoChannel::ready, this, [this] { start_.start(0); });
    connect(&start_, &QTimer::timeout, this, [this, work = std::move(work)] {
        if (!finished_)
            guarded(work);
    });
    if (!open_port())
        return 1;
    connect(&stops_, &StopSignals::stop_requested, this, [this](int status) { finish(status); });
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
    start_.stop();
    drain_.stop();
    emit finishing();
    console_.end_progress();
    // The lines written are the board's: a close now would throw away what the system
    // still holds, and could leave the start of a line for the next run to finish.
    channel_.drain();
    channel_.close();
    virtual_board_.stop();
    QCoreApplication::exit(exit_status);
}

void PortSession::finish_when_sent()
{
    // A pty's queue always reads empty: only the board itself can say it has taken it all.
    // Stopped now, the virtual board would never see the lines still waiting in it.
    if (!on_virtual_ || finished_) {
        finish(0);
        return;
    }
    drain_.setInterval(kDrainLookMs);
    drain_.setTimerType(Qt::PreciseTimer);
    taken_at_last_look_ = virtual_board_.taken_bytes();
    since_taken_.start();
    connect(&drain_, &QTimer::timeout, this, [this] { guarded([this] { look_at_the_drain(); }); });
    drain_.start();
}

void PortSession::look_at_the_drain()
{
    const qint64 taken = virtual_board_.taken_bytes();
    if (virtual_board_.running() && taken < channel_.bytes_sent()) {
        if (taken > taken_at_last_look_) {
            taken_at_last_look_ = taken;
            since_taken_.start();
        } else if (since_taken_.hasExpired(SerialLink::kWriteTimeoutMs)) {
            // A board that takes nothing is stuck, as a stalled write says.
            drain_.stop();
            console_.error(tr("Произошла ошибка при отправке данных в порт %1: %2")
                               .arg(port_, error_text::write_timeout(SerialLink::kWriteTimeoutMs)));
            finish(1);
        }
        return;
    }
    // With a trace, the board's own pause for want of input: 100 ms of its time after the
    // last byte, time for the sketch to read what its input buffer still held and for every
    // servo's frame to show the last line, and so for the file to have it.
    if (!trace_.isEmpty() && virtual_board_.running()) {
        if (!virtual_board_.resting())
            return;
        // The pulses it told meanwhile are on their way from its thread.
        QCoreApplication::sendPostedEvents();
    }
    drain_.stop();
    finish(0);
}

bool PortSession::stop_asked()
{
    if (finished_)
        return true;
    if (StopSignals::exit_status() == 0)
        return false;
    // The event loop has not heard of the stop yet; no line starts after it.
    finish(StopSignals::exit_status());
    return true;
}

bool PortSession::send(int servo_num, const ServoValue& angle, const ServoValue& speed)
{
    if (stop_asked())
        return false;
    const ServoChannel::SendResult result = channel_.send(servo_num, angle, speed);
    if (result.went())
        return true;
    refused(result);
    return false;
}

void PortSession::refused(const ServoChannel::SendResult& result)
{
    using Refusal = ServoChannel::SendResult::Refusal;
    // Only a failed write can refuse a line on a port this run holds open.
    const QString reason =
        result.refusal == Refusal::WriteFailed ? result.error : tr("Порт закрыт для передачи сигнала.");
    console_.error(tr("Произошла ошибка при отправке данных в порт %1: %2").arg(port_, reason));
    finish(1);
}
