/*
 * Writes a tool's output to a time-stamped file that lies on disk from open() until it is kept or
 * discarded. write() appends to it; the first short write sets failed_, after which further bytes
 * are dropped while the file stays open. keep() closes the file, returns its path and prunes the
 * folder. discard(), which the destructor and the next open() also call, deletes it.
 */
#include "logic/firmware/ToolOutputLog.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kPrefix = QStringLiteral("arduino-cli-");
const QString kSuffix = QStringLiteral(".log");

} // namespace

QString ToolOutputLog::default_folder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("arduino-cli"));
}

ToolOutputLog::ToolOutputLog(QString folder) : folder_(std::move(folder)) {}

ToolOutputLog::~ToolOutputLog()
{
    discard();
}

QString ToolOutputLog::folder() const
{
    return folder_.isEmpty() ? default_folder() : folder_;
}

bool ToolOutputLog::open(const QString& title)
{
    discard();
    failed_ = false;
    const QString folder = this->folder();
    if (!QDir().mkpath(folder))
        return false;
    // Named by the time, so that the names sort as the logs were written.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // NewOnly refuses a name that exists, so a second log begun in the same millisecond ends in
    // -01 instead of overwriting the one ending in -00.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QStringLiteral("%1-%2").arg(stamp).arg(attempt, 2, 10, QChar(u'0'));
        file_.setFileName(QDir(folder).filePath(kPrefix + name + kSuffix));
        if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            write(title.toLocal8Bit() + "\n\n");
            return !failed_;
        }
    }
    return false;
}

void ToolOutputLog::write(const QByteArray& bytes)
{
    if (!file_.isOpen() || failed_)
        return;
    if (file_.write(bytes) != bytes.size())
        failed_ = true; // a full disk: what is there is still worth reading
}

QString ToolOutputLog::keep()
{
    if (!file_.isOpen())
        return {};
    const bool written = file_.flush() && file_.size() > 0;
    // Once closed, the file is out of discard()'s reach, so the destructor leaves a kept log
    // alone.
    file_.close();
    QString path = file_.fileName();
    if (!written) {
        QFile::remove(path);
        return {};
    }
    remove_old_logs();
    return path;
}

void ToolOutputLog::discard()
{
    if (!file_.isOpen())
        return;
    file_.close();
    QFile::remove(file_.fileName());
}

void ToolOutputLog::remove_old_logs() const
{
    const QDir folder(QFileInfo(file_.fileName()).absolutePath());
    QStringList logs =
        folder.entryList({kPrefix + QStringLiteral("*") + kSuffix}, QDir::Files | QDir::Hidden, QDir::Name);
    // The log just closed counts too: with seven files and kKept at 5, the first two names go.
    while (logs.size() > kKept)
        QFile::remove(folder.filePath(logs.takeFirst()));
}
