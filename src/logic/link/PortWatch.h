#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QFileSystemWatcher;

// Tells when the device behind an open port goes away while nothing is written to it, as
// an unplugged board's does. The port is open for writing only, so its own error signal
// stays silent; the system says so without being asked instead. On Unix the device node
// leaves its folder, which a file system watcher sees (a pty's under /dev/pts as well); on
// Windows the device-change notification names the port that went.
class PortWatch : public QObject {
    Q_OBJECT

public:
    explicit PortWatch(QObject* parent = nullptr);
    ~PortWatch() override;
    PortWatch(const PortWatch&) = delete;
    PortWatch& operator=(const PortWatch&) = delete;

    // Watches `port`, a device path or on Windows a name such as COM3, until it goes or stop().
    void watch(const QString& port);
    void stop();

signals:
    // Once for a port watched: it has gone.
    void gone();

private:
    void check();
    void report_gone();

    QString port_;
    // The node the port's name leads to when it is a link, as /dev/serial/by-id's are.
    QString device_;
    QFileSystemWatcher* folders_ = nullptr;
#ifdef Q_OS_WIN
    class DeviceChanges;
    std::unique_ptr<DeviceChanges> device_changes_;
#endif
};
