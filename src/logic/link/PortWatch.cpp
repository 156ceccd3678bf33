/*
 * Reports once that a watched port has vanished, then stops watching. watch() installs a native
 * event filter on Windows and a folder watcher elsewhere. The Windows message names the port and
 * leads to report_gone() through the event queue, while a folder change makes check() look whether
 * the paths still exist. port_ doubles as the sign of an active watch: stop() clears it, and
 * check() and report_gone() return when it is empty.
 */
#include "logic/link/PortWatch.h"

#include "logic/base/Guard.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

#include <dbt.h>
#endif

#ifdef Q_OS_WIN
// Top-level windows get the system's broadcast of a port that went; the application's
// native event filter sees every window's messages.
class PortWatch::DeviceChanges : public QAbstractNativeEventFilter {
public:
    explicit DeviceChanges(PortWatch& watch) : watch_(watch)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~DeviceChanges() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    DeviceChanges(const DeviceChanges&) = delete;
    DeviceChanges& operator=(const DeviceChanges&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override
    {
        Q_UNUSED(result);
        if (type != "windows_generic_MSG")
            return false;
        const auto* msg = static_cast<const MSG*>(message);
        if (msg->message != WM_DEVICECHANGE || msg->wParam != DBT_DEVICEREMOVECOMPLETE || msg->lParam == 0)
            return false;
        const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(msg->lParam);
        // The header is common to several kinds of device; the message may be read as the longer
        // structure with a name only once its type says port.
        if (header->dbch_devicetype != DBT_DEVTYP_PORT)
            return false;
        const auto* port = reinterpret_cast<const DEV_BROADCAST_PORT_W*>(header);
        if (QString::fromWCharArray(port->dbcp_name).compare(watch_.port_, Qt::CaseInsensitive) == 0) {
            // Not from inside the window procedure: whoever hears of it may close the port.
            PortWatch* watch = &watch_;
            // With the PortWatch as context object, Qt drops the queued call if that object is
            // destroyed first; if only stop() came in between, report_gone() finds port_ empty and
            // does nothing.
            QMetaObject::invokeMethod(
                watch, [watch] { watch->report_gone(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    PortWatch& watch_;
};
#endif

PortWatch::PortWatch(QObject* parent) : QObject(parent) {}

PortWatch::~PortWatch() = default;

void PortWatch::watch(const QString& port)
{
    stop();
    port_ = port;
#ifdef Q_OS_WIN
    device_changes_ = std::make_unique<DeviceChanges>(*this);
#else
    // Empty when the path does not exist, and then only the port's own folder is watched. For a
    // link in /dev/serial/by-id to /dev/ttyUSB0, both that folder and /dev are.
    device_ = QFileInfo(port).canonicalFilePath();
    folders_ = new QFileSystemWatcher(this);
    folders_->addPath(QFileInfo(port).absolutePath());
    if (!device_.isEmpty())
        folders_->addPath(QFileInfo(device_).absolutePath());
    connect(folders_, &QFileSystemWatcher::directoryChanged, this, [this] { guarded([this] { check(); }); });
#endif
}

void PortWatch::stop()
{
    port_.clear();
    device_.clear();
    if (folders_) {
        // It may be telling of a change right now.
        folders_->disconnect(this);
        folders_->deleteLater();
        folders_ = nullptr;
    }
#ifdef Q_OS_WIN
    device_changes_.reset();
#endif
}

void PortWatch::check()
{
    if (port_.isEmpty())
        return;
    // A folder such as /dev changes whenever any device comes or goes.
    if (QFileInfo::exists(port_) && (device_.isEmpty() || QFileInfo::exists(device_)))
        return;
    report_gone();
}

void PortWatch::report_gone()
{
    if (port_.isEmpty())
        return;
    // Stopping comes before the signal, so a slot may call watch() for another port without having
    // it undone here.
    stop();
    emit gone();
}
