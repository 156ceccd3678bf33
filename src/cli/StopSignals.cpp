#include "cli/StopSignals.h"

#include <atomic>
#include <csignal>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QSocketNotifier>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written from a signal handler");

// The number of SIGPIPE, which Windows lacks, for the exit status of a broken output.
constexpr int kBrokenPipe = 13;

int exit_status_for(int signal_number)
{
    return signal_number == 0 ? 0 : 128 + signal_number;
}

// The first stop counts; later ones change nothing.
void catch_stop(int signal_number)
{
    int expected = 0;
    caught.compare_exchange_strong(expected, signal_number);
}

#ifdef Q_OS_WIN

std::atomic<StopSignals*> instance{nullptr};

// Runs on a thread of its own that the system starts; the stop is posted to the main one.
BOOL WINAPI on_console_event(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    catch_stop(event == CTRL_C_EVENT ? SIGINT : SIGTERM);
    if (StopSignals* const stops = instance.load())
        QMetaObject::invokeMethod(stops, &StopSignals::deliver, Qt::QueuedConnection);
    return TRUE;
}

#else

// The self-pipe: the handler may only write a byte; the event loop reads it.
int wake[2] = {-1, -1};

const int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void wake_the_loop(int signal_number)
{
    const char byte = static_cast<char>(signal_number);
    [[maybe_unused]] const ssize_t written = ::write(wake[0], &byte, 1);
}

void on_signal(int signal_number)
{
    const int saved = errno;
    catch_stop(signal_number);
    wake_the_loop(signal_number);
    errno = saved;
}

#endif

} // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
#ifdef Q_OS_WIN
    instance = this;
    SetConsoleCtrlHandler(on_console_event, TRUE);
#else
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wake) != 0)
        return; // no stop by signal then; the default action still ends the program
    notifier_ = new QSocketNotifier(wake[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(wake[1], &byte, 1);
        deliver();
    });
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // Restarted, so that a write under way completes its line instead of failing.
    action.sa_flags = SA_RESTART;
    for (const int number : kStopSignals)
        sigaction(number, &action, nullptr);
    // A reader gone shows as a failed write, which Console turns into a stop.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

StopSignals::~StopSignals()
{
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(on_console_event, FALSE);
    instance = nullptr;
#else
    for (const int number : kStopSignals)
        std::signal(number, SIG_DFL);
    std::signal(SIGPIPE, SIG_DFL);
    delete notifier_;
    for (int& fd : wake) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
#endif
}

int StopSignals::exit_status()
{
    return exit_status_for(caught.load());
}

void StopSignals::deliver()
{
    emit stop_requested(exit_status());
}

void StopSignals::stop_for_broken_output()
{
    if (caught.load() != 0)
        return; // already stopping; the first stop's status stands
    catch_stop(kBrokenPipe);
#ifdef Q_OS_WIN
    QMetaObject::invokeMethod(this, &StopSignals::deliver, Qt::QueuedConnection);
#else
    // Without the self-pipe the stop is still seen between two lines and at the end.
    if (notifier_)
        wake_the_loop(kBrokenPipe);
#endif
}
