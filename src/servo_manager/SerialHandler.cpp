/*
 * Finds serial ports, opens one for writing and pushes bytes out through it. A port is always
 * opened in a fresh QSerialPort, which replaces the held one only on success; closing keeps the
 * object, so having a connection and having an open one are separate questions. write_now is the
 * sending end: it returns once the operating system has taken all the bytes or the line has been
 * given up.
 */
#include "servo_manager/SerialHandler.h"

#include "servo_manager/ServoControllerApp.h"
#include "servo_manager/StatusLine.h"
#include "servo_manager/UIComponents.h"

#include <QComboBox>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <future>

namespace {

constexpr int kBaudRate = 9600;
// A line is at most ten bytes; a port that takes none of them for this long is stuck.
constexpr int kWriteTimeoutMs = 2000;

} // namespace

SerialHandler::SerialHandler(ServoControllerApp& parent, PortLister list_ports)
    : parent(parent), list_ports_(std::move(list_ports))
{
}

// Releasing the window frees the board for other programs at once.
SerialHandler::~SerialHandler() = default;

QStringList SerialHandler::system_ports()
{
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
        names << info.portName();
#else
        // On Linux this gives /dev/ttyUSB0 where portName() gives ttyUSB0. The same text goes to
        // arduino-cli as the upload port.
        names << info.systemLocation();
#endif
    }
    return names;
}

PortLister SerialHandler::listing_started_now(PortLister list_ports)
{
    // A future can only be moved, but std::function needs a copyable callable, so the future sits
    // behind a shared pointer and copies of the lister share it. get() empties it: the first call
    // waits for the thread's list, and from then on valid() is false and list_ports runs in the
    // caller.
    auto first = std::make_shared<std::future<QStringList>>(std::async(std::launch::async, list_ports));
    return [first, list_ports] { return first->valid() ? first->get() : list_ports(); };
}

QStringList SerialHandler::get_ports() const
{
    // An empty lister means the real ports of the system.
    return list_ports_ ? list_ports_() : system_ports();
}

void SerialHandler::show_connection(const QString& text, const QColor& color)
{
    parent.ui->connection_label->show_text(text, color);
}

void SerialHandler::refresh_ports()
{
    QComboBox* ports = parent.ui->port_combobox;
    // Cleared first, so ports that have gone do not stay in the list; the choice then falls back
    // to the first entry.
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

std::unique_ptr<QSerialPort> SerialHandler::open_port(const QString& port, QString& error) const
{
    auto connection = std::make_unique<QSerialPort>();
    connection->setPortName(port);
    connection->setBaudRate(kBaudRate);
    if (!connection->open(QIODevice::WriteOnly)) {
        error = connection->errorString();
        return nullptr;
    }
    return connection;
}

void SerialHandler::connect_port()
{
    const QString port = parent.ui->port_combobox->currentText();
    if (port.isEmpty() || port == kPortPlaceholder) {
        show_connection(QStringLiteral("Порт не выбран"), Qt::red);
        return;
    }
    QString error;
    auto connection = open_port(port, error);
    // A failed open leaves the held connection untouched, because ser is replaced only further
    // down.
    if (!connection) {
        show_connection(QStringLiteral("Ошибка подключения: %1").arg(error), Qt::red);
        return;
    }
    ser = std::move(connection);
    show_connection(QStringLiteral("Подключено к %1").arg(port), Qt::darkGreen);
}

void SerialHandler::disconnect_port()
{
    if (!is_open())
        return;
    ser->close();
    show_connection(QStringLiteral("Порт отключен"), Qt::black);
}

bool SerialHandler::reconnect_port(const QString& port)
{
    QString error;
    auto connection = open_port(port, error);
    // After disconnect_port the old, closed object then stays in ser: has_connection() is still
    // true while is_open() is false.
    if (!connection) {
        show_connection(QStringLiteral("Не удалось переподключиться"), Qt::red);
        return false;
    }
    ser = std::move(connection);
    show_connection(QStringLiteral("Подключено к %1").arg(port), Qt::darkGreen);
    return true;
}

bool SerialHandler::has_connection() const
{
    return ser != nullptr;
}

bool SerialHandler::is_open() const
{
    return ser && ser->isOpen();
}

bool SerialHandler::write_now(const QByteArray& bytes, QString& error)
{
    // Copies the description out before the port's error state is cleared. Callers must have
    // checked is_open(), since ser is used here without a test for null.
    const auto fail = [&](const QString& description) {
        error = description;
        // The failed line is lost, not sent later behind the next one.
        ser->clear(QSerialPort::Output);
        ser->clearError();
        return false;
    };
    // QSerialPort keeps its last error until it is cleared. A stale one would make the test after
    // flush() fail a line that is merely still waiting to go out.
    ser->clearError();
    if (ser->write(bytes) != bytes.size())
        return fail(ser->errorString());
    // QSerialPort::write only queues; push the bytes out now instead of on the next event.
    // flush() hands them to the OS at once; waiting is needed only when it took not all.
    if (!ser->flush() && ser->error() != QSerialPort::NoError)
        return fail(ser->errorString());
    // The time limit applies to each wait, not to the whole line: a slow port that keeps taking
    // some bytes goes on, and one that takes none for 2000 ms fails.
    while (ser->bytesToWrite() > 0) {
        if (!ser->waitForBytesWritten(kWriteTimeoutMs))
            return fail(ser->error() == QSerialPort::TimeoutError
                            ? QStringLiteral("the port took no data for %1 ms").arg(kWriteTimeoutMs)
                            : ser->errorString());
    }
    return true;
}
