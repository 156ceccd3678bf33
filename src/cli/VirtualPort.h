#pragma once

#include "cli/PulseTrace.h"
#include "logic/virtual/VirtualBoard.h"

#include <QObject>
#include <QString>

// The command line's `virtual` port: the virtual board started for the run, its port the
// one the run opens, and its pulses written to a trace when one is asked for.
class VirtualPort : public QObject {
    Q_OBJECT

public:
    static QString name() { return QStringLiteral("virtual"); }
    static QString description() { return tr("Виртуальная плата"); }

    // Opens the trace (when `trace_path` is not empty) and starts the board; false with
    // the message to show.
    bool start(const QString& trace_path, QString& error);
    void stop();
    QString device() const { return board_.port_name(); }
    bool tracing() const { return tracing_; }
    // Every byte written since the open has been taken in by the board.
    bool drained(qint64 written) const { return !board_.running() || board_.taken_bytes() >= written; }

signals:
    void board_stopped(const QString& state);

private:
    VirtualBoard board_;
    PulseTrace trace_;
    bool tracing_ = false;
};
