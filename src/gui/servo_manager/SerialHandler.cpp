/*
 * Opens, watches and closes the window's one serial link and keeps the connection label in step
 * with it. Opening a port leads through wait_for_board() to end_board_wait(), which calls
 * board_ready once the board can take commands. Closing drops the restart wait and the unplug
 * watch before the link itself. In builds with the virtual board, virtual_ says which kind of
 * connection is held, and the messages, the callbacks and the teardown depend on it.
 */
#include "gui/servo_manager/SerialHandler.h"

#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/ServoHandler.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/StatusLine.h"
#include "logic/arm/BoardRestart.h"
#include "logic/base/Guard.h"
#include "logic/firmware/BoardManager.h"

#include <QComboBox>

#include <utility>

#ifdef KINETRA_VIRTUAL_BOARD
#include "gui/servo_manager/VirtualBoardLink.h"
#include "logic/virtual/VirtualBoard.h"
#endif

SerialHandler::SerialHandler(ServoControllerApp& parent, PortLister list_ports)
    : parent(parent), list_ports_(std::move(list_ports))
{
    QObject::connect(&ser, &SerialLink::taking_data_again, &parent, guard([this] { show_connected(); }));
    // A port that vanishes after the link was closed is no loss to report, hence the test in the
    // handler.
    QObject::connect(&unplug_, &PortWatch::gone, &parent, guard([this] {
        if (!ser.is_open())
            return;
        restart_hold.drop();
        ser.close();
        show_lost();
    }));
#ifdef KINETRA_VIRTUAL_BOARD
    virtual_board = std::make_unique<VirtualBoardLink>();
    QObject::connect(virtual_board.get(), &VirtualBoardLink::stopped, &parent,
                     [this](const QString& state) { guarded([&] { virtual_board_stopped(state); }); });
#endif
}

// The virtual board's thread ends with the window.
SerialHandler::~SerialHandler()
{
#ifdef KINETRA_VIRTUAL_BOARD
    on_virtual_closed = nullptr; // the window it would tell is going
#endif
    close_connection();
}

// A board name with no known identifier gives an empty one, and the wait is then worked out from
// that and the arm settings.
int SerialHandler::chosen_board_wait_ms() const
{
    const QString fqbn = parent.board_manager->fqbn_of(parent.ui->board_combobox->currentText()).value_or(QString());
    return board_restart::wait_ms(parent.servo_handler->arm_settings(), fqbn);
}

void SerialHandler::wait_for_board(int wait_ms)
{
    // Each wait connects the signal anew. Without this disconnect, a second connection would run
    // end_board_wait() twice for one ended wait.
    QObject::disconnect(&restart_hold, &RestartHold::ended, nullptr, nullptr);
    QObject::connect(&restart_hold, &RestartHold::ended, &restart_hold,
                     [this](const std::vector<QByteArray>& held) { end_board_wait(held, true); });
    restart_hold.begin(wait_ms);
    // With no wait, board_ready is still reached, at once, with nothing held and restarted false;
    // after a real wait it gets the held lines and true.
    if (wait_ms > 0)
        show_connection(tr("Плата перезапускается…"), kWarningColor);
    else
        end_board_wait({}, false);
}

void SerialHandler::end_board_wait(const std::vector<QByteArray>& held, bool restarted)
{
    // The link may have closed during the wait; then neither the label nor board_ready may claim a
    // connection.
    if (!is_open())
        return;
    show_connected();
    if (board_ready)
        board_ready(held, restarted);
}

// A lister given to the constructor replaces the system's list of ports.
QStringList SerialHandler::get_ports() const
{
    return list_ports_ ? list_ports_() : system_ports();
}

void SerialHandler::show_connection(const QString& text, const QColor& color)
{
    parent.ui->connection_label->show_text(text, color);
}

void SerialHandler::refresh_ports()
{
    QComboBox* ports = parent.ui->port_combobox;
    // The earlier choice isn't kept: after a refresh the first port found is selected.
    ports->clear();
    ports->addItems(get_ports());
    if (ports->count() > 0) {
        ports->setCurrentIndex(0);
        show_connection(tr("Список портов обновлен"), Qt::black);
    } else {
        ports->setCurrentIndex(-1); // shows the placeholder, which is no entry
        show_connection(port_placeholder(), Qt::red);
    }
}

void SerialHandler::connect_port()
{
    const QString port = parent.ui->port_combobox->currentText();
    if (port.isEmpty() || port == port_placeholder()) {
        show_connection(tr("Порт не выбран"), Qt::red);
        return;
    }
    // Clears virtual_ before the real port opens, so the messages that follow name that port and
    // not the virtual board.
    leave_virtual();
    QString error;
    if (!ser.open(port, error)) {
        show_connection(tr("Ошибка подключения: %1").arg(error), Qt::red);
        return;
    }
    // The watch starts only once the port is open, so a failed attempt never sets it on the port
    // that refused.
    unplug_.watch(port);
    note_opened();
    wait_for_board(chosen_board_wait_ms());
}

// The virtual board has sentences of its own: its name is declined in Russian.
void SerialHandler::show_connected()
{
    show_connection(virtual_ ? tr("Подключено к виртуальной плате") : tr("Подключено к %1").arg(ser.port_name()),
                    Qt::darkGreen);
}

void SerialHandler::show_lost()
{
    show_connection(virtual_ ? tr("Соединение потеряно: виртуальная плата")
                             : tr("Соединение потеряно: %1").arg(ser.port_name()),
                    Qt::red);
}

// virtual_ is cleared last because the callback depends on it. A second call therefore finds it
// false and doesn't tell the window again.
void SerialHandler::close_port()
{
    restart_hold.drop();
    unplug_.stop();
    ser.close();
#ifdef KINETRA_VIRTUAL_BOARD
    if (virtual_ && on_virtual_closed)
        on_virtual_closed();
#endif
    virtual_ = false;
}

void SerialHandler::close_connection()
{
    // The port closes before the board behind it stops, so the link isn't left open on a board
    // that has gone.
    close_port();
#ifdef KINETRA_VIRTUAL_BOARD
    virtual_board->stop();
#endif
}

void SerialHandler::leave_virtual()
{
    if (virtual_)
        close_connection();
}

// The firmware upload calls this before it writes to the board, and reconnect_port() afterwards.
// With nothing open it leaves the label alone.
void SerialHandler::disconnect_port()
{
    if (!is_open())
        return;
    close_connection();
    show_connection(tr("Порт отключен"), Qt::black);
}

void SerialHandler::disconnect_by_user()
{
    if (!is_open())
        return;
    close_connection();
    show_connection(tr("Отключено"), Qt::red);
}

// Takes the port by name instead of reading the list, since the uploader passes the one it saved
// when the upload began, whatever is selected by now.
bool SerialHandler::reconnect_port(const QString& port)
{
    leave_virtual();
    QString error;
    if (!ser.open(port, error)) {
        show_connection(tr("Не удалось переподключиться"), Qt::red);
        return false;
    }
    unplug_.watch(port);
    note_opened();
    wait_for_board(chosen_board_wait_ms());
    return true;
}

// Puts a failed write on the label and hands the same result back, so the caller still decides
// what to do about it.
SerialLink::WriteFailure SerialHandler::write_now(const QByteArray& bytes, QString& error)
{
    const SerialLink::WriteFailure failure = ser.write_now(bytes, error);
    switch (failure) {
    case SerialLink::WriteFailure::DeviceGone:
        // The loss is shown here, so the watch has nothing left to report for this port.
        unplug_.stop();
        show_lost();
        break;
    // The watch goes on in these cases: the port is still there, and taking_data_again turns the
    // label back to connected when data flows.
    case SerialLink::WriteFailure::Stalled:
    case SerialLink::WriteFailure::Unfinished:
        show_connection(virtual_ ? tr("Плата не принимает данные: виртуальная плата")
                                 : tr("Плата не принимает данные: %1").arg(ser.port_name()),
                        Qt::red);
        break;
    default:
        break;
    }
    return failure;
}

#ifdef KINETRA_VIRTUAL_BOARD
void SerialHandler::connect_virtual()
{
    // The new board starts beside the running one and its port opens beside the held one,
    // so a failure of either leaves the held connection as it was.
    QString error;
    if (!virtual_board->start(error)) {
        parent.dialogs.error(&parent, tr("Не удалось запустить виртуальную плату: %1").arg(error));
        return;
    }
    if (!ser.open(virtual_board->started_port(), error)) {
        // Only the newly started board is discarded; one already in use keeps running.
        virtual_board->drop_started();
        show_connection(tr("Ошибка подключения: %1").arg(error), Qt::red);
        return;
    }
    // The open released the held connection; what was kept for it goes too.
    restart_hold.drop();
    unplug_.stop();
    // virtual_ still describes the connection just replaced, so the window hears of a close only
    // if that one was virtual too. This comes before take_started() puts the new board in the old
    // one's place.
    if (virtual_ && on_virtual_closed)
        on_virtual_closed();
    virtual_board->take_started();
    // Must be set before the wait begins, as the connected message at its end reads it.
    virtual_ = true;
    note_opened();
    if (on_virtual_opened)
        on_virtual_opened();
    // The virtual board always restarts on open, whatever board the list names.
    wait_for_board(VirtualBoard::kRestartMs);
}

void SerialHandler::virtual_board_stopped(const QString& state)
{
    // A board that stops while its link isn't the one in use needs no message.
    if (!virtual_connected())
        return;
    restart_hold.drop();
    ser.close();
    show_lost();
    if (on_virtual_closed)
        on_virtual_closed();
    // The box comes last because it runs an event loop: by then the link is closed, the label is
    // right and the window has been told.
    parent.dialogs.error(&parent, tr("Виртуальная плата остановилась: %1").arg(state));
}
#endif
