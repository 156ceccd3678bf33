#pragma once

#include <QByteArray>
#include <QString>

// A file's whole content. Fails with a std::runtime_error naming the path when it is a
// folder or can't be opened or read.
QByteArray read_whole_file(const QString& path);
