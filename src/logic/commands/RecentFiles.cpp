#include "logic/commands/RecentFiles.h"

#include "logic/base/UserSettings.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kRecentKey = QStringLiteral("files/recent");

QString full_path(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

RecentFiles::RecentFiles() : paths_(user_settings::list(kRecentKey))
{
    // A list edited by hand may hold anything: no empty names, no twins, no more than kMost.
    paths_.removeAll(QString());
    paths_.removeDuplicates();
    if (paths_.size() > kMost)
        paths_.resize(kMost);
}

void RecentFiles::add(const QString& path)
{
    const QString full = full_path(path);
    paths_.removeAll(full);
    paths_.prepend(full);
    if (paths_.size() > kMost)
        paths_.resize(kMost);
    keep();
}

void RecentFiles::remove(const QString& path)
{
    if (paths_.removeAll(full_path(path)) > 0)
        keep();
}

void RecentFiles::keep()
{
    user_settings::set_list(kRecentKey, paths_);
}

QString RecentFiles::shown_name(const QString& path, const QString& home)
{
    const QFileInfo file(path);
    QString folder = QDir::cleanPath(file.absolutePath());
    // A home at the root would turn every folder into one under "~".
    const QString home_folder = QDir::cleanPath(home);
    if (!home.isEmpty() && home_folder != QDir::rootPath()) {
        if (folder == home_folder)
            folder = QStringLiteral("~");
        else if (folder.startsWith(home_folder + QLatin1Char('/')))
            folder = QLatin1Char('~') + folder.mid(home_folder.size());
    }
    return QStringLiteral("%1 — %2").arg(file.fileName(), QDir::toNativeSeparators(folder));
}
