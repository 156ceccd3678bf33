#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// One number of a /proc status file ("VmHWM:   1234 kB" gives 1234); -1 when it can't be read.
inline double proc_status_field(const QString& path, const QByteArray& field)
{
    QFile status(path);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble();
    return -1;
}

// The peak resident memory of a live process, VmHWM in /proc/PID/status, in KiB; -1 when
// it can't be read.
inline double peak_resident_kib(qint64 pid)
{
    return proc_status_field(QStringLiteral("/proc/%1/status").arg(pid), "VmHWM");
}
