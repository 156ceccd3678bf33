#pragma once

#include <QByteArray>
#include <QString>

// File names as the system holds them. On Unix a name is bytes, and not every one is
// UTF-8: Qt would turn the stray bytes into U+FFFD, and the file could no longer be
// opened by the name. Here a byte that is no part of a UTF-8 character becomes the lone
// surrogate U+DC00 + byte, which no UTF-8 text can hold, so the name goes through a
// QString and back unchanged. Windows names are UTF-16 and pass as they are.
namespace native_path {

QString decoded(const QByteArray& bytes);
QByteArray encoded(const QString& path);

} // namespace native_path
