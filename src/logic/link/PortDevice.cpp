#include "logic/link/PortDevice.h"

#include <QFileInfo>

namespace port_device {

QString of(const QString& port)
{
    const QFileInfo file(port);
    if (!file.isSymLink())
        return port;
    // Empty when the link leads nowhere.
    const QString device = file.canonicalFilePath();
    return device.isEmpty() ? port : device;
}

} // namespace port_device
