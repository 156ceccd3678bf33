#include "cli/PortSession.h"

#include "cli/Console.h"
#include "cli/StopSignals.h"

#include <QCoreApplication>

PortSession::PortSession(Console& console, StopSignals& stops, QString port, int settle_ms)
    : console_(console), stops_(stops), port_(std::move(port)), settle_ms_(settle_ms)
{
}

int PortSession::run(std::function<void()> work)
{
    QString error;
    if (!link_.open(port_, error)) {
        console_.error(QStringLiteral("Не удалось открыть порт %1: %2").arg(port_, error));
        return 1;
    }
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
    if (on_finish)
        on_finish();
    console_.end_progress();
    link_.close();
    QCoreApplication::exit(exit_status);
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
    if (link_.write_now(line, error) == SerialLink::WriteFailure::None)
        return true;
    console_.error(QStringLiteral("Произошла ошибка при отправке данных в порт %1: %2").arg(port_, error));
    finish(1);
    return false;
}
