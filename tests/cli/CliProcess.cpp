/*
 * Runs the command-line program under a chosen settings folder and gathers its output, exit status
 * and open files for the tests. Whatever is read from the process is appended to two buffers, so
 * out() and err() return all the output so far, before or after finished(). The destructor kills a
 * child that is still running, so a failed test leaves none behind.
 */
#include "CliProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sys/types.h>

CliProcess::CliProcess(const QStringList& arguments, const QString& stderr_file, const QString& config_home)
{
    // The settings must be on disk before start(), or the child could read its defaults.
    if (config_home.isEmpty()) {
        QDir(own_config_.path()).mkpath(QStringLiteral("Kinetra"));
        QFile settings(QDir(own_config_.path()).filePath(QStringLiteral("Kinetra/ServoManager.ini")));
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[playback]\nsmooth_motion=false\n");
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config_home.isEmpty() ? own_config_.path() : config_home);
    process.setProcessEnvironment(environment);
    if (!stderr_file.isEmpty())
        process.setStandardErrorFile(stderr_file);
    process.start(QStringLiteral(KINETRA_CLI), arguments);
}

CliProcess::~CliProcess()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
}

bool CliProcess::finished(int timeout_ms)
{
    // The state is checked first because waitForFinished() also returns false for a process that
    // has already ended.
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(timeout_ms))
        return false;
    out_ += process.readAllStandardOutput();
    err_ += process.readAllStandardError();
    return true;
}

int CliProcess::exit_code() const
{
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString CliProcess::out()
{
    out_ += process.readAllStandardOutput();
    return QString::fromUtf8(out_);
}

QString CliProcess::err()
{
    err_ += process.readAllStandardError();
    return QString::fromUtf8(err_);
}

void CliProcess::signal(int number) const
{
    ::kill(static_cast<pid_t>(process.processId()), number);
}

bool CliProcess::holds_open(const QString& device, int timeout_ms) const
{
    // The links under /proc name the resolved path, so a device given through a symbolic link
    // would not match otherwise.
    const QString target = QFileInfo(device).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(process.processId()));
    QElapsedTimer clock;
    clock.start();
    do {
        // QDir::System is needed to have links to devices listed.
        for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget() == target)
                return true;
        QThread::msleep(5);
    } while (clock.elapsed() < timeout_ms);
    return false;
}

void add_stop_signal_rows()
{
    QTest::addColumn<int>("signal_number");
    QTest::addColumn<int>("status");
    // Each status is 128 plus the signal's number: SIGINT is 2, hence 130.
    QTest::newRow("SIGINT") << SIGINT << 130;
    QTest::newRow("SIGTERM") << SIGTERM << 143;
    QTest::newRow("SIGHUP, a closed terminal") << SIGHUP << 129;
    QTest::newRow("SIGQUIT") << SIGQUIT << 131;
}
