#pragma once

#include <QObject>

class QSocketNotifier;

// SIGINT, SIGTERM, SIGHUP (a closed terminal or ssh session) and SIGQUIT, and on Windows
// Ctrl+C and Ctrl+Break at the console, ask the program to stop: it ends after the line it
// is writing, closes the port, stops the tool and exits with 128 + the signal's number:
// 130, 143, 129 or 131. SIGPIPE is ignored; a write to standard output or error that
// fails (a reader gone, as after `| head`) is a stop too, with 141, as a shell reports a
// broken pipe. One instance a process.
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
    // A write to standard output or error failed: a stop with 141, told from the event
    // loop like a signal, so the writer goes on undisturbed.
    void stop_for_broken_output();

signals:
    void stop_requested(int exit_status);

private:
#ifndef Q_OS_WIN
    QSocketNotifier* notifier_ = nullptr;
#endif
};
