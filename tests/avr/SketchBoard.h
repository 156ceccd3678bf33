#pragma once

#include "logic/virtual/VirtualBoard.h"

#include <QByteArray>
#include <QObject>

#include <utility>
#include <vector>

namespace test_support {

// The virtual board, free-running, with the test in the program's place on its port: it
// opens the port (the board restarts), writes bytes to it and waits on the board's clock.
class SketchBoard {
public:
    SketchBoard();
    ~SketchBoard();
    SketchBoard(const SketchBoard&) = delete;
    SketchBoard& operator=(const SketchBoard&) = delete;

    VirtualBoard board{VirtualBoard::Pace::FreeRunning};

    // Opens the port and waits until the sketch's setup() has attached the four servos;
    // false if it did not in time.
    [[nodiscard]] bool open_and_start();
    // Opens the port and returns at once: the board restarts.
    void open_port();
    // Waits until the restart is over and setup() has attached the four servos.
    [[nodiscard]] bool wait_for_setup();
    void close_port();
    // Writes the bytes to the board's port.
    void send(const QByteArray& bytes);
    // Waits until the board's clock went on by `milliseconds` (or the board paused, its
    // input long over).
    void run_ms(double milliseconds) const;
    // Waits until every byte sent reached the chip's serial input, then as run_ms().
    void run_until_sent(double then_ms = 20) const;

    // How often the sketch started, as the board's signal told the test's thread.
    int starts() const { return starts_; }
    std::vector<AvrChip::LogEntry> calls() const;
    // The write() calls as (pin, value) since the last clear_log(), oldest first.
    std::vector<std::pair<int, int>> writes() const;
    void clear_log();

private:
    QObject receiver_; // takes the board's signals on the test's thread
    int starts_ = 0;   // the sketch's starts so far
    int starts_at_open_ = 0;
    int port_ = -1;
    qint64 sent_ = 0;
    std::size_t cleared_ = 0;
};

} // namespace test_support
