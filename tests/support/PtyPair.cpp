#include "PtyPair.h"

#include <QElapsedTimer>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

namespace test_support {

PtyPair::PtyPair()
{
    int slave = -1;
    char name[256] = {};
    if (openpty(&master_, &slave, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    // Raw mode, so the bytes the program writes arrive on the master unchanged.
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    slave_name_ = QString::fromLocal8Bit(name);
    ::close(slave);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // A program the test starts must not inherit the master: while it held a copy, closing
    // the master here would not unplug the board it writes to.
    fcntl(master_, F_SETFD, fcntl(master_, F_GETFD) | FD_CLOEXEC);
}

PtyPair::~PtyPair()
{
    close_master();
}

QByteArray PtyPair::read_available(int timeout_ms)
{
    QByteArray data;
    if (master_ < 0)
        return data;
    pollfd fd{master_, POLLIN, 0};
    if (::poll(&fd, 1, timeout_ms) <= 0 || !(fd.revents & POLLIN))
        return data;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        data.append(buffer, n);
    }
    return data;
}

QByteArray PtyPair::read_bytes(int count, int timeout_ms)
{
    QByteArray data;
    QElapsedTimer clock;
    clock.start();
    while (data.size() < count && clock.elapsed() < timeout_ms)
        data += read_available(static_cast<int>(timeout_ms - clock.elapsed()));
    return data;
}

bool PtyPair::slave_released(int timeout_ms)
{
    QElapsedTimer clock;
    clock.start();
    do {
        pollfd fd{master_, POLLIN, 0};
        // The master sees a hang-up once the last file descriptor of the slave is closed.
        if (::poll(&fd, 1, 20) > 0 && (fd.revents & POLLHUP))
            return true;
    } while (clock.elapsed() < timeout_ms);
    return false;
}

void PtyPair::close_master()
{
    if (master_ >= 0)
        ::close(master_);
    master_ = -1;
}

} // namespace test_support
