#include "logic/link/SerialLink.h"

#include "logic/base/ErrorTexts.h"

#include <QSerialPort>
#include <QSerialPortInfo>

#include <future>

namespace {

constexpr int kBaudRate = 9600;
// A line is at most ten bytes; a port that takes none of them for this long is stuck.
constexpr int kWriteTimeoutMs = 2000;

} // namespace

SerialLink::SerialLink() = default;

// Releasing the link frees the board for other programs at once.
SerialLink::~SerialLink() = default;

QStringList SerialLink::system_ports()
{
    QStringList names;
    for (const PortEntry& entry : system_port_entries())
        names << entry.name;
    return names;
}

std::vector<SerialLink::PortEntry> SerialLink::system_port_entries()
{
    std::vector<PortEntry> entries;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
        entries.push_back({info.portName(), info.description()});
#else
        entries.push_back({info.systemLocation(), info.description()});
#endif
    }
    return entries;
}

PortLister SerialLink::listing_started_now(PortLister list_ports)
{
    auto first = std::make_shared<std::future<QStringList>>(std::async(std::launch::async, list_ports));
    return [first, list_ports] { return first->valid() ? first->get() : list_ports(); };
}

bool SerialLink::open(const QString& port, QString& error)
{
    // The library would open the device folder itself and fail with "Is a directory".
    if (port.isEmpty()) {
        error = QStringLiteral("Порт не выбран");
        return false;
    }
    if (is_open() && port == name_)
        port_->close();
    auto connection = std::make_unique<QSerialPort>();
    connection->setPortName(port);
    connection->setBaudRate(kBaudRate);
    if (!connection->open(QIODevice::WriteOnly)) {
        error = error_text::of_serial(connection->error(), connection->errorString());
        return false;
    }
    port_ = std::move(connection);
    name_ = port;
    opened_.start();
    ++opens_;
    return true;
}

void SerialLink::close()
{
    if (is_open())
        port_->close();
}

bool SerialLink::has_connection() const
{
    return port_ != nullptr;
}

bool SerialLink::is_open() const
{
    return port_ && port_->isOpen();
}

QString SerialLink::port_name() const
{
    return name_;
}

qint64 SerialLink::ms_since_open() const
{
    return port_ ? opened_.elapsed() : -1;
}

SerialLink::WriteFailure SerialLink::write_now(const QByteArray& bytes, QString& error)
{
    if (!is_open()) {
        error = QStringLiteral("Порт закрыт для передачи сигнала.");
        return WriteFailure::NotOpen;
    }
    QSerialPort& ser = *port_;
    const auto fail = [&](const QString& description) {
        error = error_text::of_serial(ser.error(), description);
        const bool gone = ser.error() == QSerialPort::ResourceError;
        // The failed line is lost, not sent later behind the next one.
        ser.clear(QSerialPort::Output);
        ser.clearError();
        if (!gone)
            return WriteFailure::Refused;
        // A dead connection would go on holding the library's lock on the device, and the
        // board could not be connected again once it is back.
        ser.close();
        return WriteFailure::DeviceGone;
    };
    ser.clearError();
    if (ser.write(bytes) != bytes.size())
        return fail(ser.errorString());
    // QSerialPort::write only queues; push the bytes out now instead of on the next event.
    // flush() hands them to the OS at once; waiting is needed only when it took not all.
    if (!ser.flush() && ser.error() != QSerialPort::NoError)
        return fail(ser.errorString());
    while (ser.bytesToWrite() > 0) {
        if (!ser.waitForBytesWritten(kWriteTimeoutMs))
            return fail(ser.error() == QSerialPort::TimeoutError ? error_text::write_timeout(kWriteTimeoutMs)
                                                                 : ser.errorString());
    }
    return WriteFailure::None;
}
