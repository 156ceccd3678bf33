#pragma once

#include "PtyPair.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <mutex>
#include <thread>

namespace test_support {

// The board's end of a pty as a sketch that hangs for a while reads it: on a thread of its
// own it takes nothing for stall_ms from its start, then reads everything as it comes.
class StallingReader {
public:
    StallingReader(PtyPair& pty, int stall_ms);
    ~StallingReader();
    StallingReader(const StallingReader&) = delete;
    StallingReader& operator=(const StallingReader&) = delete;

    // True once the stall is over and the reader reads again.
    bool reading() const { return reading_; }
    // Reads on until nothing has come for quiet_ms, stops, and gives all that came.
    QByteArray finish(int quiet_ms = 500);

private:
    void run(int stall_ms);

    int master_;
    std::atomic<bool> reading_{false};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    QByteArray received_;
    std::thread thread_;
};

// The lines of what came, each with its line feed; a rest without one is a line of its own.
QList<QByteArray> lines_of(const QByteArray& wire);

} // namespace test_support
