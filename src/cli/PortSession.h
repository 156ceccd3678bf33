#pragma once

#include "cli/EndOnFailure.h"
#include "logic/link/SerialLink.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class Console;
class StopSignals;

// One run on the board's port, for `send` and `play`: opens the port, waits for the
// board's restart, then starts the work, and ends the run on its outcome, a failed write
// or a stop by signal, always with the port closed. Lines go out whole, one at a time.
class PortSession : public QObject {
    Q_OBJECT

public:
    PortSession(Console& console, StopSignals& stops, QString port, int settle_ms);

    // Opens the port, starts `work` once the settle time has passed and runs the event
    // loop until finish(); returns the exit status.
    int run(std::function<void()> work);
    // Ends the run: the port is closed and nothing more is written.
    void finish(int exit_status);
    // Called once as the run ends, before the port closes.
    std::function<void()> on_finish;

    // Writes one whole line. False, with nothing written, once the run is ending or a stop
    // was asked; false after a failed write, which is reported and ends the run.
    bool write(const QByteArray& line);

    const SerialLink& link() const { return link_; }

    // Runs a step of the work; a failure inside it is reported and ends the run with 1.
    template <typename Function>
    void guarded(Function&& step) noexcept
    {
        end_on_failure(console_, std::forward<Function>(step), [this] { finish(1); });
    }

private:
    Console& console_;
    StopSignals& stops_;
    QString port_;
    int settle_ms_;
    SerialLink link_;
    QTimer settle_;
    bool finished_ = false;
    int exit_status_ = 0;
};
