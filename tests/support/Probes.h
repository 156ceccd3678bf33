#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace test_support {

// A file's whole content; empty when it can't be read.
QByteArray read_file(const QString& path);

// A process of that id exists and has not ended (a zombie has ended: it only waits to be
// reaped, and in a container perhaps by nobody).
bool process_running(qint64 pid);

} // namespace test_support
