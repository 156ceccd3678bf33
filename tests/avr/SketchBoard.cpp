/*
 * Drives a virtual board through its serial port, as a program would, and reads back the servo
 * calls of its sketch. Opening the port notes how many starts were seen, wait_for_setup() waits
 * for a newer one and aligns the byte count with the board's, and send() and run_until_sent() then
 * work from that count. The waits use QTest::qWaitFor(), which keeps Qt events flowing, so
 * sketch_started can arrive meanwhile.
 */
#include "SketchBoard.h"

#include <QTest>

#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace test_support {

namespace {

constexpr int kLongestWaitMs = 60000;

} // namespace

SketchBoard::SketchBoard()
{
    // Connected before the board starts, so that its first start is counted too.
    QObject::connect(&board, &VirtualBoard::sketch_started, &receiver_, [this] { ++starts_; });
    QString error;
    if (!board.start(error))
        throw std::runtime_error("the virtual board did not start: " + error.toStdString());
}

SketchBoard::~SketchBoard()
{
    close_port();
}

bool SketchBoard::open_and_start()
{
    open_port();
    return wait_for_setup();
}

void SketchBoard::open_port()
{
    close_port();
    // O_NOCTTY keeps the port from becoming the controlling terminal, and O_CLOEXEC keeps child
    // processes from inheriting it and holding it open.
    port_ = ::open(board.port_name().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (port_ < 0)
        throw std::runtime_error("the board's port does not open");
    sent_ = 0;
    cleared_ = 0;
    starts_at_open_ = starts_;
}

bool SketchBoard::wait_for_setup()
{
    const bool started =
        QTest::qWaitFor([this] { return starts_ > starts_at_open_ && calls().size() >= 4; }, kLongestWaitMs);
    // If 7 bytes were delivered by now, sending 10 more makes run_until_sent() wait for 17.
    sent_ = board.delivered_bytes(); // what came during the restart is lost
    return started;
}

void SketchBoard::close_port()
{
    if (port_ >= 0)
        ::close(port_);
    port_ = -1;
}

void SketchBoard::send(const QByteArray& bytes)
{
    if (::write(port_, bytes.constData(), static_cast<std::size_t>(bytes.size())) != bytes.size())
        throw std::runtime_error("the board's port took not every byte");
    sent_ += bytes.size();
}

void SketchBoard::run_ms(double milliseconds) const
{
    const double until = board.board_ms() + milliseconds;
    // A paused board also ends the wait, so this can return before the requested time has passed.
    if (!QTest::qWaitFor([&] { return board.board_ms() >= until || board.paused(); }, kLongestWaitMs))
        throw std::runtime_error("the board's clock stands still");
}

void SketchBoard::run_until_sent(double then_ms) const
{
    if (!QTest::qWaitFor([this] { return board.delivered_bytes() >= sent_; }, kLongestWaitMs))
        throw std::runtime_error("the board took not every byte sent");
    run_ms(then_ms);
}

std::vector<AvrChip::LogEntry> SketchBoard::calls() const
{
    return board.servo_log();
}

std::vector<std::pair<int, int>> SketchBoard::writes() const
{
    std::vector<std::pair<int, int>> result;
    const std::vector<AvrChip::LogEntry> log = calls();
    for (std::size_t i = cleared_; i < log.size(); ++i)
        if (log[i].kind == 2)
            result.emplace_back(log[i].pin, log[i].value);
    return result;
}

void SketchBoard::clear_log()
{
    // The board's log stays whole; only writes() skips the entries up to here, while calls() still
    // returns them.
    cleared_ = calls().size();
}

} // namespace test_support
