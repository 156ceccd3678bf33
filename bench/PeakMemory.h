#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The peak resident memory of a live process, VmHWM in /proc/PID/status, in KiB; -1 when
// it can't be read.
inline double peak_resident_kib(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    return -1;
}
