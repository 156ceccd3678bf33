#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <stdexcept>

// The largest file the program reads whole: far more than any list a user records, and
// small enough that the parsed content still fits in a usual computer's memory.
constexpr qint64 kWholeFileLimit = qint64{256} * 1024 * 1024;

// Asked between two pieces of a long read; true ends the read with ReadStopped.
using StopAsked = std::function<bool()>;

// A read ended because a stop was asked.
class ReadStopped : public std::runtime_error {
public:
    ReadStopped() : std::runtime_error("stopped") {}
};

// Fails with a std::runtime_error "{path}: это не обычный файл" when `path` names anything
// but a regular file (a link is followed): a folder, a FIFO, a device, a socket. A path
// that names nothing passes, so a save may create it. Nothing is opened: a FIFO would
// wait for a writer, and a serial device would restart the board behind it.
void require_regular_file(const QString& path);

// A regular file's whole content. A FIFO or a device is refused unopened and a file over
// kWholeFileLimit unread, so the read always ends. Fails with a std::runtime_error naming
// the path and the reason in Russian. `path` may carry the stray bytes of native_path.
QByteArray read_whole_file(const QString& path, const StopAsked& stop_asked = {});
