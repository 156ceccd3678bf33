#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QColor;
class QSerialPort;
class ServoControllerApp;

// Lists the device names of the serial ports; replaceable so tests can present a pty.
using PortLister = std::function<QStringList()>;

// Shown in the port list when no port is found; reading it counts as no port chosen.
inline const QString kPortPlaceholder = QStringLiteral("Нет доступных портов");

// The window's one serial connection to the board. Every outcome goes to the
// connection line; nothing here opens a box. The link only writes, never reads.
class SerialHandler {
public:
    SerialHandler(ServoControllerApp& parent, PortLister list_ports);
    ~SerialHandler();

    // Device names as the OS and arduino-cli spell them, in the library's order.
    static QStringList system_ports();
    // Starts `list_ports` at once on a thread of its own: the first call of the lister
    // returned takes that list, later calls (a refresh) list afresh.
    static PortLister listing_started_now(PortLister list_ports);
    QStringList get_ports() const;

    void refresh_ports();
    void connect_port();
    void disconnect_port();
    bool reconnect_port(const QString& port);

    bool has_connection() const;
    bool is_open() const;
    // Hands the bytes to the operating system before returning, so a line is never
    // held back and a failure is reported by the send that caused it.
    bool write_now(const QByteArray& bytes, QString& error);

    ServoControllerApp& parent;
    // The held connection: none until the first successful open, then always the last
    // one opened, open or closed.
    std::unique_ptr<QSerialPort> ser;

private:
    std::unique_ptr<QSerialPort> open_port(const QString& port, QString& error) const;
    void show_connection(const QString& text, const QColor& color);

    PortLister list_ports_;
};
