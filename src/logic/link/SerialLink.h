#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QDeadlineTimer;
class QSerialPort;
class QSocketNotifier;

// Lists the device names of the serial ports; replaceable so tests can present a pty.
using PortLister = std::function<QStringList()>;

// One serial connection to the board at 9600 baud, written to and never read. It holds
// the connection of the last successful open, open or closed, and knows nothing of
// windows: the servo manager and the command line both drive the board through it.
//
// A line reaches the board whole or not at all. A board that stops reading stalls the
// link: the line under way is left to finish on its own, nothing is ever flushed from the
// middle of a line, and no new line is written until the board takes data again.
class SerialLink : public QObject {
    Q_OBJECT

public:
    SerialLink();
    ~SerialLink() override;
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    // Device names as the OS and arduino-cli spell them, in the library's order.
    static QStringList system_ports();
    // A port as the system describes it: its device name as above, and the USB device's
    // description where the system has one (empty otherwise).
    struct PortEntry {
        QString name;
        QString description;
    };
    static std::vector<PortEntry> system_port_entries();
    // Starts `list_ports` at once on a thread of its own: the first call of the lister
    // returned takes that list, later calls (a refresh) list afresh.
    static PortLister listing_started_now(PortLister list_ports);

    // Opens `port`; on success it replaces the held connection, which is released. A
    // failed open leaves the held connection as it was and gives the library's reason,
    // except on the port already held open: that is closed first, since the library's lock
    // on the device refuses a second open of it, and stays closed when the open fails.
    bool open(const QString& port, QString& error);
    void close();

    bool has_connection() const;
    bool is_open() const;
    // The device name of the held connection; empty when none is held.
    QString port_name() const;
    // Milliseconds since the held connection was opened; -1 when none is held.
    qint64 ms_since_open() const;
    // Changes at every successful open, so a position known on one connection is not
    // taken for one on the next (the board may have restarted in between).
    quint64 connection_id() const { return opens_; }
    enum class WriteFailure {
        None,
        Refused,    // the line is lost; the connection stays open
        DeviceGone, // the device went away (unplugged): the connection is closed now
        NotOpen,    // no connection is held, or it is closed: nothing was written
        Stalled,    // the board takes no data: nothing of the line was written
        Unfinished, // the board stopped taking data within the line: its rest goes out once it does
    };
    // Hands the bytes to the operating system before returning, so a line is never
    // held back and a failure is reported by the send that caused it, with its reason.
    // A board that takes nothing for two seconds stalls the link (Stalled or Unfinished);
    // while it is stalled every write is Stalled at once, without waiting.
    WriteFailure write_now(const QByteArray& bytes, QString& error);

    // From a write that timed out until the board takes data again, which the event loop
    // notices and taking_data_again() tells; a new open ends it too.
    bool stalled() const { return stalled_; }
    // Bytes written but not yet gone to the board: the library's buffer and the system's queue.
    qint64 unsent_bytes() const;
    // A line is at most ten bytes; a port that takes none of them for this long is stuck.
    static constexpr int kWriteTimeoutMs = 2000;
    // Waits, at most limit_ms, for every byte written to leave; while the board goes on
    // taking data the wait goes on with it. True when nothing is left.
    bool drain(int limit_ms = kWriteTimeoutMs);

    // The held connection itself, for reading its settings; nullptr when none is held.
    QSerialPort* port() const { return port_.get(); }

signals:
    // A stalled board takes data again: the line under way has gone out whole, and the
    // next one can be written.
    void taking_data_again();

private:
    // Waits for the system to take data, as long as the deadline lets it.
    bool system_takes_data(const QDeadlineTimer& deadline) const;
    WriteFailure fail(const QString& description, QString& error);
    void stall();
    void watch_for_data_taken();
    void end_stall();
    void finish_line_under_way(const QDeadlineTimer& deadline);

    std::unique_ptr<QSerialPort> port_;
    std::unique_ptr<QSocketNotifier> writable_;
    bool stalled_ = false;
    QString name_; // as given: the library spells some device names its own way
    QElapsedTimer opened_;
    quint64 opens_ = 0;
};
