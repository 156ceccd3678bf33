#include "logic/base/WholeFile.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

QByteArray read_whole_file(const QString& path)
{
    // QFile would open a folder on some systems and read nothing from it.
    if (QFileInfo(path).isDir())
        throw std::runtime_error(QStringLiteral("Cannot read '%1': it is a folder").arg(path).toStdString());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open '%1': %2").arg(path, file.errorString()).toStdString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("Cannot read '%1': %2").arg(path, file.errorString()).toStdString());
    return bytes;
}
