#include "logic/firmware/ArduinoCli.h"

#include "logic/base/Guard.h"
#include "logic/firmware/ProcessTree.h"

#include <QPointer>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif

// The signals of a stop, to the whole run.
enum class ArduinoCli::Signal { Terminate, Kill };

namespace {

ArduinoCli::Result failed_to_start(const QString& why)
{
    ArduinoCli::Result result;
    result.end = ArduinoCli::End::FailedToStart;
    result.error = why;
    return result;
}

// Unix: the whole process group, which the tool leads. Windows has no groups to reach
// and console programs ignore a polite request, so there the tool is killed, and its job
// takes what it started.
void send_to_tool(QProcess& process, qint64 pid, bool kill)
{
#ifdef Q_OS_WIN
    Q_UNUSED(pid);
    Q_UNUSED(kill);
    if (process.state() != QProcess::NotRunning)
        process.kill();
#else
    if (pid <= 0)
        return;
    const int number = kill ? SIGKILL : SIGTERM;
    // Before the child has made its group there is none to reach, only the child; after the
    // tool has been reaped its pid may be anyone's, so then only the group is tried.
    if (::kill(-static_cast<pid_t>(pid), number) != 0 && process.state() != QProcess::NotRunning)
        ::kill(static_cast<pid_t>(pid), number);
#endif
}

} // namespace

bool ArduinoCli::Result::says_it_failed() const
{
    const auto failure = [](const QString& line) {
        return line.startsWith(QStringLiteral("Failed")) || line.startsWith(QStringLiteral("error:"));
    };
    return failure(last_output_line) || failure(last_error_line);
}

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
            signal_run(*process_, Signal::Kill);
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
        report_later(failed_to_start(QStringLiteral("arduino-cli was not found on the search path")));
        return true;
    }
    process->setProgram(path);
    process->setArguments(run.arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    // Whatever the tool starts carries the mark, and so is found even once it has left
    // the tool's group and lost its parent.
    mark_ = process_tree::new_mark();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(process_tree::kMarkVariable), QString::fromLatin1(mark_));
    process->setProcessEnvironment(environment);
#ifdef Q_OS_WIN
    if (run.console == Console::Hidden) {
        process->setCreateProcessArgumentsModifier(
            [](QProcess::CreateProcessArguments* args) { args->flags |= CREATE_NO_WINDOW; });
    }
#else
    // A group of its own, so that stopping the tool reaches what it starts: avrdude, run by
    // the upload, would otherwise go on holding the port. A broken pipe ends the tool as
    // it would anywhere else, even when this program ignores it.
    process->setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::signal(SIGPIPE, SIG_DFL);
    });
#endif
    process_tree::adopt_orphans(true);
    adopting_ = true;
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
#ifdef Q_OS_WIN
    hold_in_job();
#else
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
    signal_run(*process_, Signal::Terminate);
    grace_.start();
}

void ArduinoCli::abandon()
{
    limit_.stop();
    grace_.stop();
    report_timer_.stop();
    QProcess* const process = std::exchange(process_, nullptr);
    if (!process) {
        adopted_ = process_tree::reap(adopted_);
        return;
    }
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        signal_run(*process, Signal::Terminate);
        process->waitForFinished(kGraceMs);
    }
    // Even a tool that has ended may have left processes of its own behind.
    signal_run(*process, Signal::Kill);
    delete process; // waits for a tool that outlived even the kill
    end_of_run();
}

void ArduinoCli::signal_run(QProcess& process, Signal signal)
{
    send_to_tool(process, pid_, signal == Signal::Kill);
#ifdef Q_OS_WIN
    // Console programs ignore a polite request here too: the whole job ends at once.
    if (job_)
        TerminateJobObject(static_cast<HANDLE>(job_), 1);
#else
    const int number = signal == Signal::Terminate ? SIGTERM : SIGKILL;
    // While the tool runs (or waits to be reaped) its id is still its own.
    const qint64 tool = process.state() != QProcess::NotRunning ? pid_ : 0;
    const QList<qint64> members = process_tree::members(tool, mark_);
    for (const qint64 pid : members)
        ::kill(static_cast<pid_t>(pid), number);
    for (const qint64 pid : process_tree::adopted_among(members)) {
        if (!adopted_.contains(pid))
            adopted_ << pid;
    }
#endif
}

void ArduinoCli::end_of_run()
{
#ifdef Q_OS_WIN
    // The job ends what the tool left running as its last handle closes.
    if (job_)
        CloseHandle(static_cast<HANDLE>(job_));
    job_ = nullptr;
#endif
    if (!adopting_)
        return;
    adopting_ = false;
    for (const qint64 pid : process_tree::adopted_among(process_tree::members(0, mark_))) {
        if (!adopted_.contains(pid))
            adopted_ << pid;
    }
    process_tree::adopt_orphans(false);
    adopted_ = process_tree::reap(adopted_);
}

#ifdef Q_OS_WIN
// A job holds the tool and everything it starts, however it starts it, so that a stop
// reaches them all and none outlives the run.
void ArduinoCli::hold_in_job()
{
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job)
        return;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    HANDLE tool = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid_));
    const bool held = tool && SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) &&
                      AssignProcessToJobObject(job, tool);
    if (tool)
        CloseHandle(tool);
    if (!held) {
        CloseHandle(job);
        return;
    }
    job_ = job;
}
#endif

void ArduinoCli::read_channel(QProcess::ProcessChannel channel)
{
    const bool normal = channel == QProcess::StandardOutput;
    const QByteArray bytes = normal ? process_->readAllStandardOutput() : process_->readAllStandardError();
    if (bytes.isEmpty())
        return;
    (normal ? out_ : err_).append(bytes);
    QByteArray& pending = normal ? pending_out_ : pending_err_;
    pending += bytes;
    const QPointer<ArduinoCli> alive(this);
    emit received(bytes);
    if (alive)
        take_lines(pending, false);
}

void ArduinoCli::take_lines(QByteArray& pending, bool all)
{
    // One pass and one removal, however many lines a chunk holds: a tool that prints
    // megabytes at once must not cost the square of it.
    QList<QString> lines;
    qsizetype begin = 0;
    for (qsizetype i = 0; i < pending.size(); ++i) {
        if (pending[i] == '\n' || pending[i] == '\r') {
            lines << decode(pending.mid(begin, i - begin)).trimmed();
            begin = i + 1;
        }
    }
    // A line that never ends is shown as it stands rather than held without bound.
    if ((all || pending.size() - begin > kLongestLine) && begin < pending.size()) {
        lines << decode(pending.mid(begin)).trimmed();
        begin = pending.size();
    }
    pending.remove(0, begin);
    const QPointer<ArduinoCli> alive(this);
    for (const QString& line : lines) {
        if (!line.isEmpty())
            emit printed(line);
        if (!alive)
            return;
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
    result.output = out_.text();
    result.error_output = err_.text();
    result.output_cut = out_.cut();
    result.error_output_cut = err_.cut();
    result.last_output_line = out_.last_line();
    result.last_error_line = err_.last_line();
    if (stopping_) {
        // The tool is gone; what it started and left behind goes with it now.
        signal_run(*process_, Signal::Kill);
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
    report_later(failed_to_start(QStringLiteral("arduino-cli %1: %2").arg(verb_, process_->errorString())));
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
    end_of_run();
    stopping_ = false;
    pid_ = 0;
    emit finished(result);
}
