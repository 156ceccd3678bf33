#include "gui/servo_manager/SerialHandler.h"

#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/StatusLine.h"
#include "logic/arm/ArmPose.h"
#include "logic/arm/BoardRestart.h"
#include "logic/base/Guard.h"
#include "logic/firmware/BoardManager.h"
#include "logic/link/PortDevice.h"

#include <QComboBox>

#include <utility>

SerialHandler::SerialHandler(ServoControllerApp& parent, PortLister list_ports)
    : parent(parent), ser(*parent.arm_pose, ServoChannel::Policy::HoldThroughStall), list_ports_(std::move(list_ports))
{
    connect(&ser, &ServoChannel::ready, this, guard([this] {
        // A board that stopped reading at once keeps the line's word for it.
        if (!ser.is_stalled())
            show_connected();
    }));
    connect(&ser, &ServoChannel::taking_data_again, this, guard([this] { show_connected(); }));
    connect(&ser, &ServoChannel::stalled, this, guard([this] { show_stalled(); }));
    connect(&ser, &ServoChannel::gone, this, guard([this] {
        show_lost();
        if (virtual_)
            note_virtual_closed();
    }));
    // Only the running board's pulses come: the arm stands where its pins say.
    ArmPose* pose = parent.arm_pose.get();
    connect(&virtual_board_, &VirtualBoardSession::pulse_changed, this,
            [pose](int servo, double microseconds) { guarded([&] { pose->set_pulse(servo, microseconds); }); });
    connect(&virtual_board_, &VirtualBoardSession::stopped, this,
            [this](const QString& state) { guarded([&] { virtual_board_stopped(state); }); });
}

// The virtual board's thread ends with the window.
SerialHandler::~SerialHandler()
{
    // The window these would tell is going.
    QObject::disconnect(this, nullptr, nullptr, nullptr);
    close_connection();
}

int SerialHandler::chosen_board_wait_ms() const
{
    const QString fqbn = parent.board_manager->fqbn_of(parent.ui->board_combobox->currentText()).value_or(QString());
    return board_restart::wait_ms(parent.arm_pose->settings(), fqbn);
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

bool SerialHandler::open_port(const QString& port, QString& error)
{
    if (!ser.open(port, chosen_board_wait_ms(), error))
        return false;
    emit port_opened();
    show_restart_wait();
    return true;
}

void SerialHandler::show_restart_wait()
{
    if (ser.board_restarting())
        show_connection(tr("Плата перезапускается…"), kWarningColor);
}

QString SerialHandler::chosen_port() const
{
    const QComboBox* ports = parent.ui->port_combobox;
    QString text = ports->currentText();
    // The list's entries are the names the system gives; only a name typed is resolved.
    if (ports->findText(text) >= 0)
        return text;
    return port_device::of(text);
}

void SerialHandler::connect_port()
{
    const QString port = chosen_port();
    if (port.isEmpty() || port == port_placeholder()) {
        show_connection(tr("Порт не выбран"), Qt::red);
        return;
    }
    leave_virtual();
    QString error;
    if (!open_port(port, error))
        show_connection(tr("Ошибка подключения: %1").arg(error), Qt::red);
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

void SerialHandler::show_stalled()
{
    show_connection(virtual_ ? tr("Плата не принимает данные: виртуальная плата")
                             : tr("Плата не принимает данные: %1").arg(ser.port_name()),
                    Qt::red);
}

void SerialHandler::note_virtual_closed()
{
    parent.arm_pose->stop_measuring();
    emit virtual_board_closed();
}

void SerialHandler::close_port()
{
    ser.close();
    if (virtual_)
        note_virtual_closed();
    virtual_ = false;
}

void SerialHandler::close_connection()
{
    close_port();
    virtual_board_.stop();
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

bool SerialHandler::reconnect_port(const QString& port)
{
    leave_virtual();
    QString error;
    if (!open_port(port, error)) {
        show_connection(tr("Не удалось переподключиться"), Qt::red);
        return false;
    }
    return true;
}

void SerialHandler::connect_virtual()
{
    // The new board starts beside the running one and its port opens beside the held one,
    // so a failure of either leaves the held connection as it was.
    QString error;
    if (!VirtualBoardSession::load(error)) {
        show_connection(tr("Виртуальная плата недоступна: %1").arg(error), Qt::red);
        return;
    }
    if (!virtual_board_.start(error)) {
        parent.dialogs.error(&parent, tr("Не удалось запустить виртуальную плату: %1").arg(error));
        return;
    }
    // The virtual board always restarts on open, whatever board the list names. A virtual
    // board already connected is replaced; its closing is told before the new one's opening.
    const bool replacing = virtual_;
    if (!ser.open(virtual_board_.started_port(), VirtualBoardSession::kRestartMs, error, ServoChannel::Watch::None)) {
        virtual_board_.drop_started();
        show_connection(tr("Ошибка подключения: %1").arg(error), Qt::red);
        return;
    }
    if (replacing)
        note_virtual_closed();
    virtual_board_.take_started();
    virtual_ = true;
    emit port_opened();
    parent.arm_pose->start_measuring();
    emit virtual_board_opened();
    show_restart_wait();
}

void SerialHandler::virtual_board_stopped(const QString& state)
{
    if (!virtual_connected())
        return;
    ser.close();
    show_lost();
    note_virtual_closed();
    parent.dialogs.error(&parent, tr("Виртуальная плата остановилась: %1").arg(state));
}
