#pragma once

#include <QObject>

class QSocketNotifier;

// SIGINT and SIGTERM, and on Windows Ctrl+C and Ctrl+Break at the console, ask the
// program to stop: it ends after the line it is writing, closes the port and exits with
// 128 + the signal's number, 130 or 143. One instance a process.
class StopSignals : public QObject {
    Q_OBJECT

public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    // The exit status a stop asks for, 0 while none was asked. Read between two lines, it
    // tells of a stop the event loop has not yet delivered.
    static int exit_status();

    // Tells the listeners of a caught stop; called on this object's thread.
    void deliver();

signals:
    void stop_requested(int exit_status);

private:
#ifndef Q_OS_WIN
    QSocketNotifier* notifier_ = nullptr;
#endif
};
