#include "logic/firmware/ArduinoCli.h"

#include "logic/base/Guard.h"

#include <QStandardPaths>

#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

enum class Signal { Terminate, Kill };

// Unix: the whole process group, which the tool leads. Windows has no groups to reach
// and console programs ignore a polite request, so there the tool alone is killed.
void send_to_tool(QProcess& process, qint64 pid, Signal signal)
{
#ifdef Q_OS_WIN
    Q_UNUSED(pid);
    Q_UNUSED(signal);
    if (process.state() != QProcess::NotRunning)
        process.kill();
#else
    if (pid <= 0)
        return;
    const int number = signal == Signal::Terminate ? SIGTERM : SIGKILL;
    // Before the child has made its group there is none to reach, only the child; after the
    // tool has been reaped its pid may be anyone's, so then only the group is tried.
    if (::kill(-static_cast<pid_t>(pid), number) != 0 && process.state() != QProcess::NotRunning)
        ::kill(static_cast<pid_t>(pid), number);
#endif
}

} // namespace

ArduinoCli::Run ArduinoCli::board_list()
{
    return {{QStringLiteral("board"), QStringLiteral("list")}, Console::Shown};
}

ArduinoCli::Run ArduinoCli::core_install()
{
    return {{QStringLiteral("core"), QStringLiteral("install"), QStringLiteral("arduino:avr")}};
}

ArduinoCli::Run ArduinoCli::lib_install()
{
    return {{QStringLiteral("lib"), QStringLiteral("install"), QStringLiteral("Servo")}};
}

ArduinoCli::Run ArduinoCli::compile(const QString& sketch_path, const QString& fqbn)
{
    return {{QStringLiteral("compile"), QStringLiteral("--fqbn"), fqbn, sketch_path}};
}

ArduinoCli::Run ArduinoCli::upload(const QString& sketch_path, const QString& port, const QString& fqbn,
                                   int time_limit_ms)
{
    return {{QStringLiteral("upload"), QStringLiteral("-p"), port, QStringLiteral("--fqbn"), fqbn, sketch_path},
            Console::Hidden,
            time_limit_ms};
}

QString ArduinoCli::program()
{
    return QStandardPaths::findExecutable(QStringLiteral("arduino-cli"));
}

QString ArduinoCli::decode(const QByteArray& bytes)
{
    return QString::fromLocal8Bit(bytes);
}

ArduinoCli::ArduinoCli(QObject* parent) : QObject(parent)
{
    limit_.setSingleShot(true);
    grace_.setSingleShot(true);
    grace_.setInterval(kGraceMs);
    report_timer_.setSingleShot(true);
    report_timer_.setInterval(0);
    connect(&report_timer_, &QTimer::timeout, this, guard([this] {
        if (process_)
            report(pending_report_);
    }));
    connect(&limit_, &QTimer::timeout, this, guard([this] { end_with(End::TimedOut); }));
    connect(&grace_, &QTimer::timeout, this, guard([this] {
        if (process_)
            send_to_tool(*process_, pid_, Signal::Kill);
    }));
}

ArduinoCli::~ArduinoCli()
{
    abandon();
}

bool ArduinoCli::start(const Run& run)
{
    if (process_)
        return false;
    verb_ = run.arguments.value(0);
    out_.clear();
    err_.clear();
    pending_out_.clear();
    pending_err_.clear();
    pid_ = 0;
    stopping_ = false;
    process_ = new QProcess(this);
    QProcess* const process = process_;

    const QString path = program();
    if (path.isEmpty()) {
        report_later({End::FailedToStart, -1, {}, {}, QStringLiteral("arduino-cli was not found on the search path")});
        return true;
    }
    process->setProgram(path);
    process->setArguments(run.arguments);
    process->setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_WIN
    if (run.console == Console::Hidden) {
        process->setCreateProcessArgumentsModifier(
            [](QProcess::CreateProcessArguments* args) { args->flags |= CREATE_NO_WINDOW; });
    }
#else
    // A group of its own, so that stopping the tool reaches what it starts: avrdude, run by
    // the upload, would otherwise go on holding the port.
    process->setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
    connect(process, &QProcess::readyReadStandardOutput, this,
            guard([this] { read_channel(QProcess::StandardOutput); }));
    connect(process, &QProcess::readyReadStandardError, this, guard([this] { read_channel(QProcess::StandardError); }));
    connect(process, &QProcess::finished, this,
            [this](int exit_code, QProcess::ExitStatus status) { guarded([&] { on_finished(exit_code, status); }); });
    connect(process, &QProcess::errorOccurred, this,
            [this](QProcess::ProcessError error) { guarded([&] { on_error(error); }); });
    process->start();
    if (process->state() == QProcess::NotRunning) // failed at once; its report is on its way
        return true;
    pid_ = process->processId();
#ifndef Q_OS_WIN
    // The child makes its group itself too; whichever is first, no signal misses the group.
    if (pid_ > 0)
        ::setpgid(static_cast<pid_t>(pid_), static_cast<pid_t>(pid_));
#endif
    if (run.time_limit_ms >= 0)
        limit_.start(run.time_limit_ms);
    return true;
}

void ArduinoCli::stop()
{
    end_with(End::Stopped);
}

void ArduinoCli::end_with(End stop_reason)
{
    if (!process_ || stopping_)
        return;
    stopping_ = true;
    stop_reason_ = stop_reason;
    limit_.stop();
    send_to_tool(*process_, pid_, Signal::Terminate);
    grace_.start();
}

void ArduinoCli::abandon()
{
    limit_.stop();
    grace_.stop();
    report_timer_.stop();
    QProcess* const process = std::exchange(process_, nullptr);
    if (!process)
        return;
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        send_to_tool(*process, pid_, Signal::Terminate);
        process->waitForFinished(kGraceMs);
        send_to_tool(*process, pid_, Signal::Kill);
    }
    delete process; // waits for a tool that outlived even the kill
}

void ArduinoCli::read_channel(QProcess::ProcessChannel channel)
{
    if (channel == QProcess::StandardOutput) {
        const QByteArray bytes = process_->readAllStandardOutput();
        out_ += bytes;
        pending_out_ += bytes;
        take_lines(pending_out_, false);
    } else {
        const QByteArray bytes = process_->readAllStandardError();
        err_ += bytes;
        pending_err_ += bytes;
        take_lines(pending_err_, false);
    }
}

void ArduinoCli::take_lines(QByteArray& pending, bool all)
{
    for (;;) {
        qsizetype end = -1;
        for (qsizetype i = 0; i < pending.size(); ++i) {
            if (pending[i] == '\n' || pending[i] == '\r') {
                end = i;
                break;
            }
        }
        if (end < 0 && !(all && !pending.isEmpty()))
            return;
        const QString line = decode(end < 0 ? pending : pending.left(end)).trimmed();
        pending.remove(0, end < 0 ? pending.size() : end + 1);
        if (!line.isEmpty())
            emit printed(line);
    }
}

void ArduinoCli::on_finished(int exit_code, QProcess::ExitStatus status)
{
    limit_.stop();
    grace_.stop();
    read_channel(QProcess::StandardOutput);
    read_channel(QProcess::StandardError);
    take_lines(pending_out_, true);
    take_lines(pending_err_, true);
    Result result;
    result.exit_code = exit_code;
    result.output = decode(out_);
    result.error_output = decode(err_);
    if (stopping_) {
        // The tool is gone; what it started and left behind goes with it now.
        send_to_tool(*process_, pid_, Signal::Kill);
        result.end = stop_reason_;
    } else {
        result.end = status == QProcess::CrashExit ? End::Crashed : End::Exited;
    }
    report(result);
}

void ArduinoCli::on_error(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart)
        return; // a crash is told by finished(), which follows
    limit_.stop();
    grace_.stop();
    // On Windows the start fails inside start(); the caller hears of it from the event loop.
    report_later(
        {End::FailedToStart, -1, {}, {}, QStringLiteral("arduino-cli %1: %2").arg(verb_, process_->errorString())});
}

void ArduinoCli::report_later(const Result& result)
{
    pending_report_ = result;
    report_timer_.start();
}

void ArduinoCli::report(const Result& result)
{
    report_timer_.stop();
    QProcess* const process = std::exchange(process_, nullptr);
    process->disconnect(this);
    process->deleteLater();
    stopping_ = false;
    pid_ = 0;
    emit finished(result);
}
