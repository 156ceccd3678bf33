#include "logic/virtual/BoardPty.h"

#include "logic/base/ErrorTexts.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/inotify.h>
#include <termios.h>
#include <unistd.h>

BoardPty::~BoardPty()
{
    close();
}

bool BoardPty::open(QString& error)
{
    close();
    int slave = -1;
    char name[256] = {};
    if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) {
        error = error_text::of_errno(errno);
        master_ = -1;
        return false;
    }
    // Raw, so the lines arrive as written: no echo back, no line editing.
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    slave_name_ = QString::fromLocal8Bit(name);
    // Only the program's open of the slave counts as a connection.
    ::close(slave);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    opens_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (opens_ < 0 || inotify_add_watch(opens_, name, IN_OPEN) < 0) {
        error = error_text::of_errno(errno);
        close();
        return false;
    }
    return true;
}

void BoardPty::close()
{
    for (int* fd : {&master_, &opens_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

bool BoardPty::opens_waiting() const
{
    pollfd fd{opens_, POLLIN, 0};
    return opens_ >= 0 && ::poll(&fd, 1, 0) > 0;
}

bool BoardPty::take_opens()
{
    bool opened = false;
    alignas(inotify_event) char buffer[4096];
    while (opens_ >= 0 && ::read(opens_, buffer, sizeof buffer) > 0)
        opened = true; // only IN_OPEN is watched
    return opened;
}

bool BoardPty::slave_open() const
{
    if (master_ < 0)
        return false;
    // The master sees a hang-up while no file descriptor of the slave is open.
    pollfd fd{master_, POLLIN, 0};
    return ::poll(&fd, 1, 0) >= 0 && !(fd.revents & POLLHUP);
}

bool BoardPty::has_input() const
{
    pollfd fd{master_, POLLIN, 0};
    return master_ >= 0 && ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) && !(fd.revents & POLLHUP);
}

std::optional<uint8_t> BoardPty::take_byte()
{
    uint8_t byte = 0;
    if (master_ >= 0 && ::read(master_, &byte, 1) == 1)
        return byte;
    return std::nullopt;
}

int BoardPty::drop_waiting()
{
    int dropped = 0;
    char buffer[256];
    for (;;) {
        const ssize_t n = master_ >= 0 ? ::read(master_, buffer, sizeof buffer) : -1;
        if (n <= 0)
            return dropped;
        dropped += static_cast<int>(n);
    }
}

void BoardPty::write(uint8_t byte)
{
    // A program that does not read loses what the board says, as on a real link.
    if (master_ >= 0 && ::write(master_, &byte, 1) < 0)
        return;
}

void BoardPty::wait(int wake_fd, int timeout_ms) const
{
    // With the slave closed the master is always readable (hung up): an open counts then.
    pollfd fds[3] = {{wake_fd, POLLIN, 0}, {opens_, POLLIN, 0}, {master_, POLLIN, 0}};
    ::poll(fds, slave_open() ? 3 : 2, timeout_ms);
}
