#include "logic/link/SerialLink.h"

#include "logic/base/ErrorTexts.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSocketNotifier>
#include <QThread>

#include <future>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#endif

namespace {

constexpr int kBaudRate = 9600;
constexpr int kWriteTimeoutMs = SerialLink::kWriteTimeoutMs;
// The system's own queue offers no wait with a limit (tcdrain waits for ever): it is looked
// at this often while a drain waits for it.
constexpr int kQueueLookMs = 10;

QString no_data_text()
{
    return error_text::write_timeout(kWriteTimeoutMs);
}

int remaining_ms(const QDeadlineTimer& deadline)
{
    return static_cast<int>(deadline.remainingTime());
}

// Bytes the system has taken from the port but not yet sent to the board.
qint64 system_queue(const QSerialPort& port)
{
#ifdef Q_OS_WIN
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(reinterpret_cast<HANDLE>(port.handle()), &errors, &status))
        return 0;
    return static_cast<qint64>(status.cbOutQue);
#else
    int queued = 0;
    if (::ioctl(static_cast<int>(port.handle()), TIOCOUTQ, &queued) != 0)
        return 0;
    return queued;
#endif
}

} // namespace

SerialLink::SerialLink() = default;

// Releasing the link frees the board for other programs at once.
SerialLink::~SerialLink()
{
    close();
}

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
        error = tr("Порт не выбран");
        return false;
    }
    if (is_open() && port == name_)
        close();
    auto connection = std::make_unique<QSerialPort>();
    connection->setPortName(port);
    connection->setBaudRate(kBaudRate);
    if (!connection->open(QIODevice::WriteOnly)) {
        error = error_text::of_serial(connection->error(), connection->errorString());
        return false;
    }
    close();
    writable_.reset();
    stalled_ = false;
    port_ = std::move(connection);
    // The library finishes a line under way on the event loop; once it has, the stall may end.
    connect(port_.get(), &QSerialPort::bytesWritten, this, [this] {
        if (stalled_ && port_->bytesToWrite() == 0)
            watch_for_data_taken();
    });
    name_ = port;
    opened_.start();
    ++opens_;
    return true;
}

void SerialLink::close()
{
    if (!is_open())
        return;
    writable_.reset();
    // Closing would leave the start of a line under way in the system's queue, for the
    // board to read joined to the next connection's first line; flushing that queue would
    // cut whichever line the board is reading. So the line goes out whole first, if the
    // board reads within the time a write may take.
    if (port_->bytesToWrite() > 0)
        finish_line_under_way(QDeadlineTimer(kWriteTimeoutMs));
    port_->close();
}

void SerialLink::finish_line_under_way(const QDeadlineTimer& deadline)
{
    QSerialPort& ser = *port_;
    while (ser.bytesToWrite() > 0 && ser.waitForBytesWritten(remaining_ms(deadline))) {
    }
    ser.clearError();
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
        error = tr("Порт закрыт для передачи сигнала.");
        return WriteFailure::NotOpen;
    }
    if (stalled_) {
        error = no_data_text();
        return WriteFailure::Stalled;
    }
    QSerialPort& ser = *port_;
    ser.clearError();
    const QDeadlineTimer deadline(kWriteTimeoutMs);
    // A line handed to the library while the system takes nothing would wait there whole,
    // and could then only be dropped by flushing the system's queue with it, which may end
    // in the middle of a line the board has begun.
    if (!system_takes_data(deadline)) {
        stall();
        error = no_data_text();
        return WriteFailure::Stalled;
    }
    if (ser.write(bytes) != bytes.size())
        return fail(ser.errorString(), error);
    // QSerialPort::write only queues; push the bytes out now instead of on the next event.
    // flush() hands them to the OS at once; waiting is needed only when it took not all.
    if (!ser.flush() && ser.error() != QSerialPort::NoError)
        return fail(ser.errorString(), error);
    while (ser.bytesToWrite() > 0) {
        if (ser.waitForBytesWritten(remaining_ms(deadline)))
            continue;
        if (ser.error() != QSerialPort::TimeoutError)
            return fail(ser.errorString(), error);
        // The rest of the line stays with the library, which sends it once the board reads.
        ser.clearError();
        stall();
        error = no_data_text();
        return WriteFailure::Unfinished;
    }
    return WriteFailure::None;
}

SerialLink::WriteFailure SerialLink::fail(const QString& description, QString& error)
{
    QSerialPort& ser = *port_;
    error = error_text::of_serial(ser.error(), description);
    const bool gone = ser.error() == QSerialPort::ResourceError;
    ser.clearError();
    if (!gone)
        return WriteFailure::Refused;
    // A dead connection would go on holding the library's lock on the device, and the
    // board could not be connected again once it is back.
    writable_.reset();
    ser.close();
    return WriteFailure::DeviceGone;
}

bool SerialLink::system_takes_data(const QDeadlineTimer& deadline) const
{
#ifdef Q_OS_WIN
    // The library hands a whole line to the driver in one write; its own wait covers it.
    Q_UNUSED(deadline);
    return true;
#else
    pollfd writable{static_cast<int>(port_->handle()), POLLOUT, 0};
    for (;;) {
        const int ready = ::poll(&writable, 1, remaining_ms(deadline));
        if (ready >= 0 || errno != EINTR)
            // An error or a hang-up is the write's to report.
            return ready > 0;
    }
#endif
}

qint64 SerialLink::unsent_bytes() const
{
    if (!is_open())
        return 0;
    return port_->bytesToWrite() + system_queue(*port_);
}

void SerialLink::stall()
{
    stalled_ = true;
    watch_for_data_taken();
}

void SerialLink::watch_for_data_taken()
{
    // The line under way finishes first; the bytesWritten connection calls again then.
    if (port_->bytesToWrite() > 0)
        return;
#ifdef Q_OS_WIN
    end_stall();
#else
    // Only while the library's buffer is empty, so that the library's own notifier of the
    // same descriptor is off.
    writable_ = std::make_unique<QSocketNotifier>(port_->handle(), QSocketNotifier::Write);
    connect(writable_.get(), &QSocketNotifier::activated, this, [this] { end_stall(); });
#endif
}

void SerialLink::end_stall()
{
    if (writable_)
        writable_->setEnabled(false);
    stalled_ = false;
    emit taking_data_again();
}

bool SerialLink::drain(int limit_ms)
{
    QDeadlineTimer deadline(limit_ms);
    qint64 left = unsent_bytes();
    while (left > 0 && is_open()) {
        QSerialPort& ser = *port_;
        if (ser.bytesToWrite() > 0) {
            if (!ser.waitForBytesWritten(remaining_ms(deadline)) && ser.error() != QSerialPort::TimeoutError)
                break;
            ser.clearError();
        } else {
            QThread::msleep(kQueueLookMs);
        }
        const qint64 now = unsent_bytes();
        if (now < left)
            deadline.setRemainingTime(limit_ms); // the board reads: the wait goes on with it
        else if (deadline.hasExpired())
            break;
        left = now;
    }
    return left == 0;
}
