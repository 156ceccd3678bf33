#pragma once

#include "logic/firmware/OutputTail.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

// One arduino-cli run at a time, driven by the process's signals so the caller's event
// loop goes on while the tool works. It knows nothing of windows.
//
// A run is started with start() and always ends with exactly one finished(), emitted from
// the event loop (never from inside start()), whether the tool exited, crashed, could not
// be started, outlived its time limit or was stopped.
class ArduinoCli : public QObject {
    Q_OBJECT

public:
    // Whether a console window may open for the run on Windows (elsewhere no flag is passed).
    enum class Console { Shown, Hidden };

    // What to run: the arguments after the program name, and a time limit (-1: none).
    struct Run {
        QStringList arguments;
        Console console = Console::Hidden;
        int time_limit_ms = -1;
    };

    // The five runs of a firmware upload.
    static Run board_list();
    static Run core_install();
    static Run lib_install();
    static Run compile(const QString& sketch_path, const QString& fqbn);
    static Run upload(const QString& sketch_path, const QString& port, const QString& fqbn, int time_limit_ms);

    enum class End {
        Exited,        // ran to its end; see exit_code
        Crashed,       // killed by a signal, or otherwise ended without an exit status
        FailedToStart, // not found, not executable, or the system refused to start it
        TimedOut,      // outlived its time limit and was stopped
        Stopped,       // stopped by stop()
    };

    // What a run printed is kept only as far as OutputTail keeps it; whoever wants all of
    // it listens to received().
    struct Result {
        End end = End::Exited;
        int exit_code = -1;
        QString output;                // the end of standard output, decoded
        QString error_output;          // the end of standard error, decoded
        QString error;                 // FailedToStart: why, in the platform's words
        bool output_cut = false;       // output leaves out some of what was printed
        bool error_output_cut = false; // likewise error_output
        QString last_output_line;      // the last line with anything on it, trimmed
        QString last_error_line;

        bool succeeded() const { return end == End::Exited && exit_code == 0; }
        // The last line on either stream reports a failure, whatever the exit status: some
        // releases of the tool exited with 0 after a failed step.
        bool says_it_failed() const;
        // What a failed run said: its error output, or its normal output when that is empty.
        QString failure_output() const { return error_output.isEmpty() ? output : error_output; }
        bool failure_output_cut() const { return error_output.isEmpty() ? output_cut : error_output_cut; }
    };

    // arduino-cli's full path from the search path alone, never the working folder (where
    // the sketch is written and anyone could leave a program of that name); empty if absent.
    static QString program();
    // The tool's bytes as text, in the platform's encoding.
    static QString decode(const QByteArray& bytes);

    explicit ArduinoCli(QObject* parent = nullptr);
    // Stops a run still going, as abandon() does.
    ~ArduinoCli() override;
    ArduinoCli(const ArduinoCli&) = delete;
    ArduinoCli& operator=(const ArduinoCli&) = delete;

    // Starts the run; false (and nothing emitted) when one is already going.
    bool start(const Run& run);
    bool running() const { return process_ != nullptr; }

    // Stops the run and everything it started (its process group and every descendant,
    // even one in a session of its own, on Unix: see process_tree; its job on Windows):
    // asks them to end, and kills what is left once the tool itself has ended or 3 s have
    // passed. finished() follows with End::Stopped.
    void stop();
    // Stops the run at once without reporting it: the tool gets up to 3 s to end, then
    // whatever is left of it is killed. The one wait that blocks; for callers going away.
    void abandon();

    // How long a stopped tool may take to end before it is killed.
    static constexpr int kGraceMs = 3000;
    // The most of one line held while its end has not come.
    static constexpr qsizetype kLongestLine = qsizetype{64} * 1024;

signals:
    // Each line the tool prints, on either stream, as it comes (a carriage return ends a
    // line too: progress bars redraw with one).
    void printed(const QString& line);
    // The bytes the tool wrote, on either stream, as they come.
    void received(const QByteArray& bytes);
    void finished(const ArduinoCli::Result& result);

private:
    void read_channel(QProcess::ProcessChannel channel);
    void take_lines(QByteArray& pending, bool all);
    void on_finished(int exit_code, QProcess::ExitStatus status);
    void on_error(QProcess::ProcessError error);
    enum class Signal;
    void end_with(End stop_reason);
    // The signal to the tool, its group and every other process of the run.
    void signal_run(QProcess& process, Signal signal);
    // Lets go of what held the run's processes, once the tool has ended.
    void end_of_run();
#ifdef Q_OS_WIN
    void hold_in_job();
#endif
    void report_later(const Result& result);
    void report(const Result& result);

    QProcess* process_ = nullptr;
    QString verb_;
    OutputTail out_, err_;
    QByteArray pending_out_, pending_err_;
    qint64 pid_ = 0;
    QByteArray mark_;       // carried by every process of the run
    bool adopting_ = false; // orphans of the run come to this program
    QList<qint64> adopted_; // orphans of runs past, reaped once they end
#ifdef Q_OS_WIN
    void* job_ = nullptr; // the run's job object
#endif
    bool stopping_ = false;
    End stop_reason_ = End::Stopped;
    QTimer limit_;
    QTimer grace_;
    QTimer report_timer_; // a start failure is told from the event loop, never inside start()
    Result pending_report_;
};
