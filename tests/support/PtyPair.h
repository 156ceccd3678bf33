#pragma once

#include <QByteArray>
#include <QString>

namespace test_support {

// A pseudo-terminal: the program opens the slave as a serial port, the test reads
// what arrives on the master.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();

    QString slave_name() const { return slave_name_; }
    // Everything that has arrived, waiting up to timeout_ms for the first byte.
    QByteArray read_available(int timeout_ms = 0);
    // Reads until at least count bytes arrived or the time is up.
    QByteArray read_bytes(int count, int timeout_ms = 2000);
    // True once no program holds the slave open any more.
    bool slave_released(int timeout_ms = 2000);
    void close_master();
    // The board's end, for a reader of its own.
    int master_fd() const { return master_; }

private:
    int master_ = -1;
    QString slave_name_;
};

} // namespace test_support
