#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The built kinetra-cli run as a child process, as a script runs it: arguments as a
// list, no shell. Output in UTF-8 is read back as text.
class CliProcess {
public:
    // Starts it; its standard error goes to `stderr_file` when one is given (a terminal, say).
    // It reads the user's settings from `config_home` (XDG_CONFIG_HOME), or from a folder of
    // its own that holds only smooth motion off, as a user can leave it, so that `play` sends
    // each command at once as its four lines: never the settings of whoever runs the tests.
    explicit CliProcess(const QStringList& arguments, const QString& stderr_file = QString(),
                        const QString& config_home = QString());
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    // Waits for the end, at most timeout_ms. Use as QVERIFY(cli.finished()).
    [[nodiscard]] bool finished(int timeout_ms = 20000);
    // The exit status; -1 when the process was killed (a signal it did not handle).
    int exit_code() const;
    QString out();
    QString err();
    // Sends a signal, as the user's Ctrl+C or a service manager does.
    void signal(int number) const;
    // Whether the child holds `device` open, waiting up to timeout_ms for it to.
    [[nodiscard]] bool holds_open(const QString& device, int timeout_ms = 5000) const;

    QProcess process;

private:
    QTemporaryDir own_config_;
    QByteArray out_;
    QByteArray err_;
};

// The rows of a test run for each stop by signal: the columns "signal_number" and
// "status", the exit status it must end with.
void add_stop_signal_rows();
