#pragma once

#include "cli/EndOnFailure.h"
#include "logic/arm/ArmPose.h"
#include "logic/link/ServoChannel.h"
#include "logic/virtual/VirtualBoardSession.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class Console;
class StopSignals;

// One run on the board's port, for `send` and `play`: opens the port through the servo
// channel, waits for the board's restart, then starts the work, and ends the run on its
// outcome, a refused line or a stop by signal, always with the port closed. Lines go out
// whole, one at a time; nothing waits for a board that stopped reading.
class PortSession : public QObject {
    Q_OBJECT

public:
    // The port `virtual` is the virtual board, started for the run; `trace` names the file
    // for its pulses, empty for none. Lines go to the wire through `arm`'s settings.
    PortSession(Console& console, StopSignals& stops, QString port, int settle_ms, const ArmSettings& arm,
                QString trace = QString());
    ~PortSession() override;

    // Opens the port, starts `work` once the settle time has passed and runs the event
    // loop until finish(); returns the exit status.
    int run(std::function<void()> work);
    // Ends the run: what was written goes out (waiting for a board that reads again as long
    // as a write may take), then the port is closed and nothing more is written.
    void finish(int exit_status);
    // Ends the run with 0 once what was written has done its work: on the virtual board once
    // every byte reached the chip (and, with a trace, once the board rests after them, so the
    // trace shows what the lines did); elsewhere once the system's queue has gone out. A
    // board that takes nothing for as long as a write may wait ends it with 1.
    void finish_when_sent();

    // Sends one servo line. False, with nothing written, once the run is ending or a stop
    // was asked; false after a refused line, which is reported and ends the run.
    bool send(int servo_num, const ServoValue& angle, const ServoValue& speed);
    // Reports a line the channel refused and ends the run with 1.
    void refused(const ServoChannel::SendResult& result);
    // True, and the run ended, once a stop was asked that the event loop has not yet told.
    bool stop_asked();

    ServoChannel& channel() { return channel_; }
    // The arm's settings and what the servos were told on this run's connection.
    const ArmPose& channel_pose() const { return pose_; }

    // Runs a step of the work; a failure inside it is reported and ends the run with 1.
    template <typename Function>
    void guarded(Function&& step) noexcept
    {
        end_on_failure(console_, std::forward<Function>(step), [this] { finish(1); });
    }

signals:
    // Once, as the run ends, before the port closes.
    void finishing();

private:
    bool open_port();
    bool start_virtual_board(QString& device);
    void look_at_the_drain();

    Console& console_;
    StopSignals& stops_;
    QString port_;
    int settle_ms_;
    ArmPose pose_;
    ServoChannel channel_;
    QString trace_;
    QTimer start_;
    QTimer drain_;
    qint64 taken_at_last_look_ = 0;
    QElapsedTimer since_taken_;
    VirtualBoardSession virtual_board_;
    bool on_virtual_ = false;
    bool finished_ = false;
    int exit_status_ = 0;
};
