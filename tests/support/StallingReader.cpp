/*
 * Plays a slow board on a thread of its own, which first sleeps and then gathers what arrives at
 * the pty's master. The bytes are shared under a mutex, and two atomic flags tell when reading has
 * begun and when to stop. finish() ends the thread before it hands over the bytes.
 */
#include "StallingReader.h"

#include <QElapsedTimer>

#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace test_support {

// The descriptor is only borrowed, so the pty must stay open as long as the thread runs.
StallingReader::StallingReader(PtyPair& pty, int stall_ms)
    : master_(pty.master_fd()), thread_([this, stall_ms] { run(stall_ms); })
{
}

StallingReader::~StallingReader()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void StallingReader::run(int stall_ms)
{
    const auto resume = std::chrono::steady_clock::now() + std::chrono::milliseconds(stall_ms);
    while (!stop_ && std::chrono::steady_clock::now() < resume)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    reading_ = true;
    char buffer[4096];
    while (!stop_) {
        pollfd fd{master_, POLLIN, 0};
        // The short timeout lets the loop notice stop_ even when nothing arrives.
        if (::poll(&fd, 1, 20) <= 0 || !(fd.revents & POLLIN))
            continue;
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        const std::lock_guard<std::mutex> lock(mutex_);
        received_.append(buffer, n);
    }
}

QByteArray StallingReader::finish(int quiet_ms)
{
    // No size equals -1, so the first look restarts the clock.
    qsizetype seen = -1;
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < quiet_ms || !reading_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::lock_guard<std::mutex> lock(mutex_);
        if (received_.size() != seen) {
            seen = received_.size();
            quiet.restart();
        }
    }
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    const std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

QList<QByteArray> lines_of(const QByteArray& wire)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < wire.size()) {
        const qsizetype end = wire.indexOf('\n', start);
        // "a\nb" gives "a\n" and then "b"; empty input gives no lines.
        const qsizetype stop = end < 0 ? wire.size() : end + 1;
        lines << wire.mid(start, stop - start);
        start = stop;
    }
    return lines;
}

} // namespace test_support
