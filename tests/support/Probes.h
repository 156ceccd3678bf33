#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace test_support {

// A file's whole content; empty when it can't be read.
QByteArray read_file(const QString& path);
// Writes `bytes` as the file's whole content; false when it can't be written.
bool write_file(const QString& path, const QByteArray& bytes);

// A process of that id exists and has not ended (a zombie has ended: it only waits to be
// reaped, and in a container perhaps by nobody).
bool process_running(qint64 pid);

} // namespace test_support
