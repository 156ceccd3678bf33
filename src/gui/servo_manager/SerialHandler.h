#pragma once

#include "logic/link/ServoChannel.h"
#include "logic/virtual/VirtualBoardSession.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QColor;
class ServoControllerApp;

// The window's side of the serial link: the port list, the connect entries and the
// connection line, over the one servo channel every line goes through. Every outcome goes
// to the connection line; nothing here opens a box but the virtual board's start and stop.
class SerialHandler : public QObject {
    Q_OBJECT

public:
    // The restart time of the board chosen in the list, as the arm settings have it.
    int chosen_board_wait_ms() const;
    SerialHandler(ServoControllerApp& parent, PortLister list_ports);
    ~SerialHandler() override;

    static QStringList system_ports() { return ServoChannel::system_ports(); }
    static PortLister listing_started_now(PortLister list_ports)
    {
        return ServoChannel::listing_started_now(std::move(list_ports));
    }
    QStringList get_ports() const;

    void refresh_ports();
    // The port the port box names: an entry of its list as it stands, a name typed into it
    // resolved to its device when it is a link (see port_device::of). Empty, or the
    // placeholder, when none is chosen.
    QString chosen_port() const;
    void connect_port();
    // The upload's: closes an open connection, "Порт отключен".
    void disconnect_port();
    // The user's, from the board menu: closes an open connection, "Отключено".
    void disconnect_by_user();
    bool reconnect_port(const QString& port);
    // Starts the virtual board and opens its port in place of any held; a board that does
    // not start is told in a box and changes nothing.
    void connect_virtual();
    bool virtual_connected() const { return virtual_ && is_open(); }
    // A real port is about to be opened, or the window goes: a virtual board connected goes.
    void leave_virtual();
    // The window's virtual board, running while it is connected.
    VirtualBoardSession& virtual_board() { return virtual_board_; }

    // While the board restarts after the port opened, lines are held rather than written.
    bool board_restarting() const { return ser.board_restarting(); }
    bool has_connection() const { return ser.has_connection(); }
    bool is_open() const { return ser.is_open(); }

    ServoControllerApp& parent;
    // The held connection, and every line's one way to the board: none until the first
    // successful open, then always the last one opened, open or closed.
    ServoChannel ser;

signals:
    // A port has opened, whoever asked for it.
    void port_opened();
    // The virtual board's port has opened, and it has closed.
    void virtual_board_opened();
    void virtual_board_closed();

private:
    void show_connection(const QString& text, const QColor& color);
    void show_connected();
    void show_lost();
    void show_stalled();
    void close_connection();
    // Closes the port alone, the virtual board left running.
    void close_port();
    // Opens `port` in place of the held connection and waits for the chosen board to
    // restart; false with the reason.
    bool open_port(const QString& port, QString& error);
    void show_restart_wait();
    void virtual_board_stopped(const QString& state);
    void note_virtual_closed();

    bool virtual_ = false;
    PortLister list_ports_;
    VirtualBoardSession virtual_board_;
};
