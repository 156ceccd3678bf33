#include "StandInTool.h"

#include "Probes.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace test_support {

StandInTool::StandInTool(Presence presence)
{
    if (presence == Installed)
        QFile::link(QStringLiteral(KINETRA_TEST_DIR "/logic/firmware/standin/arduino-cli"),
                    QDir(bin_dir.path()).filePath(QStringLiteral("arduino-cli")));
    qputenv("PATH", bin_dir.path().toLocal8Bit() + ":/usr/bin:/bin");
    qputenv("KINETRA_STANDIN_DIR", tool_dir.path().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", cache_dir.path().toLocal8Bit());
    QDir().mkpath(work_dir);
    QDir::setCurrent(work_dir);
}

StandInTool::~StandInTool()
{
    // This runs before the members are destroyed, so the process has left work_dir by the time
    // work_root removes it.
    QDir::setCurrent(previous_cwd_);
    qputenv("PATH", previous_path_);
    // Null means the variable was not set before, so it is removed rather than left empty.
    if (previous_cache_.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", previous_cache_);
}

void StandInTool::tell(const QString& name, const QByteArray& content) const
{
    QFile file(QDir(tool_dir.path()).filePath(name));
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot tell the stand-in " + name.toStdString());
}

QStringList StandInTool::calls() const
{
    return QString::fromUtf8(read_file(QDir(tool_dir.path()).filePath(QStringLiteral("calls"))))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QList<qint64> StandInTool::pids(const QString& verb) const
{
    QList<qint64> ids;
    const QString file = QDir(tool_dir.path()).filePath(verb + QStringLiteral(".pids"));
    // No file yet gives an empty list, so a caller can ask again until the ids appear.
    if (!QFileInfo::exists(file))
        return ids;
    const QString text = QString::fromUtf8(read_file(file));
    // "12 34\n" splits into "12" and "34\n"; trimming drops the line end before the conversion.
    for (const QString& id : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        ids << id.trimmed().toLongLong();
    return ids;
}

} // namespace test_support
