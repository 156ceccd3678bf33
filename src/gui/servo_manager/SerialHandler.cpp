#include "gui/servo_manager/SerialHandler.h"

#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/ServoHandler.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/StatusLine.h"
#include "logic/arm/BoardRestart.h"
#include "logic/base/Guard.h"
#include "logic/firmware/BoardManager.h"

#include <QComboBox>

SerialHandler::SerialHandler(ServoControllerApp& parent, PortLister list_ports)
    : parent(parent), list_ports_(std::move(list_ports))
{
    QObject::connect(&ser, &SerialLink::taking_data_again, &parent, guard([this] { show_connected(); }));
    QObject::connect(&unplug_, &PortWatch::gone, &parent, guard([this] {
        if (!ser.is_open())
            return;
        restart_hold.drop();
        ser.close();
        show_lost();
    }));
}

void SerialHandler::wait_for_board(const QString& port)
{
    const QString fqbn = parent.board_manager->fqbn_of(parent.ui->board_combobox->currentText()).value_or(QString());
    const int wait_ms = board_restart::wait_ms(parent.servo_handler->arm_settings(), fqbn);
    QObject::disconnect(&restart_hold, &RestartHold::ended, nullptr, nullptr);
    QObject::connect(&restart_hold, &RestartHold::ended, &restart_hold,
                     [this, port](const std::vector<QByteArray>& held) { end_board_wait(port, held, true); });
    restart_hold.begin(wait_ms);
    if (wait_ms > 0)
        show_connection(QStringLiteral("Плата перезапускается…"), kWarningColor);
    else
        end_board_wait(port, {}, false);
}

void SerialHandler::end_board_wait(const QString& port, const std::vector<QByteArray>& held, bool restarted)
{
    if (!is_open())
        return;
    show_connection(QStringLiteral("Подключено к %1").arg(port), Qt::darkGreen);
    if (board_ready)
        board_ready(held, restarted);
}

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
    ports->clear();
    ports->addItems(get_ports());
    if (ports->count() > 0) {
        ports->setCurrentIndex(0);
        show_connection(QStringLiteral("Список портов обновлен"), Qt::black);
    } else {
        ports->setCurrentIndex(-1); // shows the placeholder, which is no entry
        show_connection(kPortPlaceholder, Qt::red);
    }
}

void SerialHandler::connect_port()
{
    const QString port = parent.ui->port_combobox->currentText();
    if (port.isEmpty() || port == kPortPlaceholder) {
        show_connection(QStringLiteral("Порт не выбран"), Qt::red);
        return;
    }
    QString error;
    if (!ser.open(port, error)) {
        show_connection(QStringLiteral("Ошибка подключения: %1").arg(error), Qt::red);
        return;
    }
    unplug_.watch(port);
    note_opened();
    wait_for_board(port);
}

void SerialHandler::show_connected()
{
    show_connection(QStringLiteral("Подключено к %1").arg(ser.port_name()), Qt::darkGreen);
}

void SerialHandler::show_lost()
{
    show_connection(QStringLiteral("Соединение потеряно: %1").arg(ser.port_name()), Qt::red);
}

void SerialHandler::close_connection()
{
    restart_hold.drop();
    unplug_.stop();
    ser.close();
}

void SerialHandler::disconnect_port()
{
    if (!is_open())
        return;
    close_connection();
    show_connection(QStringLiteral("Порт отключен"), Qt::black);
}

void SerialHandler::disconnect_by_user()
{
    if (!is_open())
        return;
    close_connection();
    show_connection(QStringLiteral("Отключено"), Qt::red);
}

bool SerialHandler::reconnect_port(const QString& port)
{
    QString error;
    if (!ser.open(port, error)) {
        show_connection(QStringLiteral("Не удалось переподключиться"), Qt::red);
        return false;
    }
    unplug_.watch(port);
    note_opened();
    wait_for_board(port);
    return true;
}

SerialLink::WriteFailure SerialHandler::write_now(const QByteArray& bytes, QString& error)
{
    const SerialLink::WriteFailure failure = ser.write_now(bytes, error);
    switch (failure) {
    case SerialLink::WriteFailure::DeviceGone:
        unplug_.stop();
        show_lost();
        break;
    case SerialLink::WriteFailure::Stalled:
    case SerialLink::WriteFailure::Unfinished:
        show_connection(QStringLiteral("Плата не принимает данные: %1").arg(ser.port_name()), Qt::red);
        break;
    default:
        break;
    }
    return failure;
}
