#pragma once

#include "logic/link/PortWatch.h"
#include "logic/link/RestartHold.h"
#include "logic/link/SerialLink.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QColor;
class ServoControllerApp;
class VirtualBoardLink;

// The window's side of the serial link: the port list, the connect button and the
// connection line. Every outcome goes to the connection line; nothing here opens a box.
class SerialHandler {
    Q_DECLARE_TR_FUNCTIONS(SerialHandler)

public:
    SerialHandler(ServoControllerApp& parent, PortLister list_ports);
    ~SerialHandler();

    static QStringList system_ports() { return SerialLink::system_ports(); }
    static PortLister listing_started_now(PortLister list_ports)
    {
        return SerialLink::listing_started_now(std::move(list_ports));
    }
    QStringList get_ports() const;

    void refresh_ports();
    void connect_port();
    // The upload's: closes an open connection, "Порт отключен".
    void disconnect_port();
    // The user's, from the board menu: closes an open connection, "Отключено".
    void disconnect_by_user();
    bool reconnect_port(const QString& port);
#ifdef KINETRA_VIRTUAL_BOARD
    // Starts the virtual board and opens its port in place of any held; a board that does
    // not start is told in a box and changes nothing.
    void connect_virtual();
    bool virtual_connected() const
    {
        return virtual_ && is_open();
    }
    // The window's virtual board, running while it is connected.
    std::unique_ptr<VirtualBoardLink> virtual_board;
    // Told when the virtual board's port has opened, and when it closed.
    std::function<void()> on_virtual_opened;
    std::function<void()> on_virtual_closed;
#endif
    // A real port is about to be opened, or the window goes: a virtual board connected goes.
    void leave_virtual();

    // While the board restarts after the port opened, lines are held rather than written.
    bool board_restarting() const
    {
        return restart_hold.waiting();
    }
    void hold_line(int servo_num, const QByteArray& bytes)
    {
        restart_hold.hold(servo_num, bytes);
    }
    // Called once the board can hear, after the connection line said so, with the lines
    // held meanwhile in servo order, and whether it restarted (a wait of 0 says it did not).
    std::function<void(const std::vector<QByteArray>& held, bool restarted)> board_ready;

    bool has_connection() const
    {
        return ser.has_connection();
    }
    bool is_open() const
    {
        return ser.is_open();
    }
    // Writes on the held connection; a device gone away closes it, and a board that takes
    // no data stalls it, and the connection line says either.
    SerialLink::WriteFailure write_now(const QByteArray& bytes, QString& error);

    ServoControllerApp& parent;
    // The held connection: none until the first successful open, then always the last
    // one opened, open or closed.
    SerialLink ser;
    // Told after every successful open, whoever asked for it.
    std::function<void()> on_opened;

private:
    void note_opened() const
    {
        if (on_opened)
            on_opened();
    }
    void show_connection(const QString& text, const QColor& color);
    void show_connected();
    void show_lost();
    void close_connection();
    // Closes the port alone, the virtual board left running.
    void close_port();
    // The restart time of the board chosen in the list, as the arm settings have it.
    int chosen_board_wait_ms() const;
#ifdef KINETRA_VIRTUAL_BOARD
    void virtual_board_stopped(const QString& state);
#endif
    bool virtual_ = false;
    // After a successful open: waits for the board chosen now to restart, then says it is
    // connected.
    void wait_for_board(int wait_ms);
    void end_board_wait(const std::vector<QByteArray>& held, bool restarted);

    RestartHold restart_hold;

    PortLister list_ports_;
    // An unplug noticed while nothing is sent.
    PortWatch unplug_;
};
