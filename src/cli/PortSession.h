#pragma once

#include "cli/EndOnFailure.h"
#include "logic/link/SerialLink.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class Console;
class VirtualPort;
class StopSignals;

// One run on the board's port, for `send` and `play`: opens the port, waits for the
// board's restart, then starts the work, and ends the run on its outcome, a failed write
// or a stop by signal, always with the port closed. Lines go out whole, one at a time.
class PortSession : public QObject {
    Q_OBJECT

public:
    // The port `virtual` is the virtual board, started for the run; `trace` names the file
    // for its pulses, empty for none.
    PortSession(Console& console, StopSignals& stops, QString port, int settle_ms, QString trace = QString());
    ~PortSession() override;

    // Opens the port, starts `work` once the settle time has passed and runs the event
    // loop until finish(); returns the exit status.
    int run(std::function<void()> work);
    // Ends the run: what was written goes out (waiting for a board that reads again as long
    // as a write may take), then the port is closed and nothing more is written.
    void finish(int exit_status);
    // Ends the run with 0 once what was written has done its work: on the virtual board
    // with a trace, once every byte reached the chip and two servo frames more passed, so
    // the trace shows what the lines did; at once anywhere else.
    void finish_when_sent();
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
    bool open_port();

    Console& console_;
    StopSignals& stops_;
    QString port_;
    int settle_ms_;
    SerialLink link_;
    QString trace_;
    QTimer settle_;
    QTimer drain_;
    QTimer last_frames_;
    qint64 written_ = 0;
#ifdef KINETRA_VIRTUAL_BOARD
    std::unique_ptr<VirtualPort> virtual_;
#endif
    bool finished_ = false;
    int exit_status_ = 0;
};
