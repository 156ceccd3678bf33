#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// The virtual board's end of its serial link: a pseudo-terminal pair whose master it
// holds. The program opens the slave by name like any serial port; what it writes waits in
// the pty until the board takes it, byte by byte, as it would in a USB link.
class BoardPty {
public:
    BoardPty() = default;
    ~BoardPty();
    BoardPty(const BoardPty&) = delete;
    BoardPty& operator=(const BoardPty&) = delete;

    // Makes the pair; false with the system's reason.
    bool open(QString& error);
    void close();
    QString slave_name() const { return slave_name_; }

    // True while some program holds the slave open.
    bool slave_open() const;
    // True if the slave was opened since the last call: a close and a new open between two
    // looks are one more open, which the hang-up alone would not show.
    bool take_opens();
    bool opens_waiting() const;
    bool has_input() const;
    // The next byte the program wrote, if one waits.
    std::optional<uint8_t> take_byte();
    // Drops every byte waiting; how many there were.
    int drop_waiting();
    void write(uint8_t byte);
    // Waits until `wake_fd` is readable, the slave is opened or the time is up (-1: no
    // limit); while the slave is open, also until a byte waits or the slave is closed.
    void wait(int wake_fd, int timeout_ms) const;

private:
    int master_ = -1;
    int opens_ = -1; // inotify on the slave's device file
    QString slave_name_;
};
