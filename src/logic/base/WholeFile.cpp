#include "logic/base/WholeFile.h"

#include "logic/base/ErrorTexts.h"
#include "logic/base/NativePath.h"

#include <algorithm>
#include <cerrno>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr qint64 kPiece = qint64{1} << 20;
constexpr qint64 kMebibyte = qint64{1} << 20;

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

[[noreturn]] void fail_not_regular(const QString& path)
{
    fail(QCoreApplication::translate("whole_file", "%1: это не обычный файл").arg(path));
}

[[noreturn]] void fail_too_big(qint64 bytes)
{
    const qint64 mebibytes = (bytes + kMebibyte - 1) / kMebibyte;
    fail(QCoreApplication::translate("whole_file", "Файл слишком большой: %1 МиБ (не больше %2)")
             .arg(mebibytes)
             .arg(kWholeFileLimit / kMebibyte));
}

// A small file is read in one piece, and its end seen on the next read.
qsizetype piece_size(qint64 file_size)
{
    return static_cast<qsizetype>(std::clamp<qint64>(file_size + 1, 4096, kPiece));
}

void refuse_if_stopped(const StopAsked& stop_asked)
{
    if (stop_asked && stop_asked())
        throw ReadStopped();
}

#ifndef Q_OS_WIN

// Closes the descriptor however the read ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

[[noreturn]] void fail_errno(const QString& path, int error_number)
{
    fail(QStringLiteral("%1: %2").arg(path, error_text::of_errno(error_number)));
}

bool names_something(const QByteArray& name)
{
    struct stat status {};
    return ::stat(name.constData(), &status) == 0;
}

// The one entry of `folder` that Qt shows as `shown`; empty when none or several are.
QByteArray entry_shown_as(const QByteArray& folder, const QString& shown)
{
    DIR* const dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return {};
    QByteArray found;
    int matches = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (QString::fromUtf8(entry->d_name) == shown) {
            found = entry->d_name;
            ++matches;
        }
    }
    ::closedir(dir);
    return matches == 1 ? found : QByteArray();
}

// Qt's file dialogs show a name that is not UTF-8 with U+FFFD in place of its stray bytes
// and give that back. Such a name is found again among its folder's entries when just
// one fits; otherwise the name stays as given and fails as a missing file.
QByteArray system_name(const QString& path)
{
    QByteArray plain = native_path::encoded(path);
    if (!path.contains(QChar(QChar::ReplacementCharacter)) || names_something(plain))
        return plain;
    const qsizetype slash = path.lastIndexOf(u'/');
    QByteArray folder; // empty: the working folder
    if (slash == 0)
        folder = "/";
    else if (slash > 0)
        folder = system_name(path.left(slash));
    QByteArray entry = entry_shown_as(folder, path.mid(slash + 1));
    if (entry.isEmpty())
        return plain;
    if (folder.isEmpty())
        return entry;
    return folder.endsWith('/') ? folder + entry : folder + '/' + entry;
}

#endif

} // namespace

void require_regular_file(const QString& path)
{
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        fail_not_regular(path);
#else
    struct stat status {};
    if (::stat(native_path::encoded(path).constData(), &status) == 0 && !S_ISREG(status.st_mode))
        fail_not_regular(path);
#endif
}

namespace {

// Reads through QFile, which knows the program's own resources (":/…") as well.
QByteArray read_by_qfile(const QString& path, const StopAsked& stop_asked)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("%1: %2").arg(path, error_text::of_system(file.errorString())));
#ifdef Q_OS_WIN
    // The name may have turned into a pipe or a device between the look and the open.
    if (file.handle() >= 0 && GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()))) != FILE_TYPE_DISK)
        fail_not_regular(path);
#endif
    if (file.size() > kWholeFileLimit)
        fail_too_big(file.size());
    QByteArray bytes;
    bytes.reserve(file.size());
    QByteArray piece(piece_size(file.size()), Qt::Uninitialized);
    for (;;) {
        refuse_if_stopped(stop_asked);
        const qint64 got = file.read(piece.data(), piece.size());
        if (got < 0)
            fail(QStringLiteral("%1: %2").arg(path, error_text::of_system(file.errorString())));
        if (got == 0)
            return bytes;
        bytes.append(piece.constData(), got);
        if (bytes.size() > kWholeFileLimit)
            fail_too_big(bytes.size());
    }
}

} // namespace

#ifdef Q_OS_WIN

QByteArray read_whole_file(const QString& path, const StopAsked& stop_asked)
{
    require_regular_file(path);
    return read_by_qfile(path, stop_asked);
}

#else

QByteArray read_whole_file(const QString& path, const StopAsked& stop_asked)
{
    if (path.startsWith(u':'))
        return read_by_qfile(path, stop_asked);
    const QByteArray name = system_name(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        fail_errno(path, errno);
    if (!S_ISREG(status.st_mode))
        fail_not_regular(path);
    if (status.st_size > kWholeFileLimit)
        fail_too_big(status.st_size);
    // Non-blocking, so that a FIFO put in the file's place since the look above can't
    // hold the open; the look is then made again on what was opened.
    const Descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        fail_errno(path, errno);
    if (::fstat(file.get(), &status) != 0)
        fail_errno(path, errno);
    if (!S_ISREG(status.st_mode))
        fail_not_regular(path);
    if (status.st_size > kWholeFileLimit)
        fail_too_big(status.st_size);
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(status.st_size));
    QByteArray piece(piece_size(status.st_size), Qt::Uninitialized);
    for (;;) {
        refuse_if_stopped(stop_asked);
        const ssize_t got = ::read(file.get(), piece.data(), static_cast<size_t>(piece.size()));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail_errno(path, errno);
        }
        if (got == 0)
            return bytes;
        bytes.append(piece.constData(), got);
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() > kWholeFileLimit)
            fail_too_big(bytes.size());
    }
}

#endif
