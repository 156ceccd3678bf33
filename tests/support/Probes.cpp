/*
 * Small helpers that read or write a whole file and look up a process's state in /proc.
 */
#include "Probes.h"

#include <QFile>
#include <QFileInfo>

namespace test_support {

QByteArray read_file(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

bool write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool process_running(qint64 pid)
{
    // /proc/PID/stat: "PID (name) STATE ...", and the name may hold spaces or parentheses.
    const QString file = QStringLiteral("/proc/%1/stat").arg(pid);
    if (!QFileInfo::exists(file))
        return false;
    // If the process ends after the check above, the content is empty, no parenthesis is found,
    // and the answer is false.
    const QByteArray stat = read_file(file);
    const qsizetype name_end = stat.lastIndexOf(')');
    if (name_end < 0 || name_end + 2 >= stat.size())
        return false;
    // In "7 (a) b) S 1" the last parenthesis is at 7, so the state is at 9.
    const char state = stat[name_end + 2];
    return state != 'Z' && state != 'X';
}

} // namespace test_support
