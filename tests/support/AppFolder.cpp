/*
 * Builds a throwaway copy of the staged config, resources and licence files and points the program
 * at it. The constructor copies everything first and calls activate() last, and later edits
 * resolve their relative names against the temporary folder. The paths activate() sets are shared
 * by the whole process, so the AppFolder activated last is the one in force.
 */
#include "AppFolder.h"

#include "logic/base/Config.h"
#include "logic/virtual/VirtualBoardSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace test_support {

namespace {

void copy_tree(const QString& from, const QString& to)
{
    // QFile::copy makes no folders, so the target has to exist before its entries are copied.
    QDir().mkpath(to);
    const QDir source(from);
    // Without NoDotAndDotDot the recursion would enter the folder itself and its parent.
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir())
            copy_tree(entry.filePath(), target);
        else
            QFile::copy(entry.filePath(), target);
    }
}

} // namespace

AppFolder::AppFolder()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    const QString staged = QStringLiteral(KINETRA_STAGE_DIR);
    for (const QString& part : {QStringLiteral("config"), QStringLiteral("resources")})
        copy_tree(QDir(staged).filePath(part), QDir(path()).filePath(part));
    for (const QString& file :
         {QStringLiteral("LICENSE"), QStringLiteral("LICENSE.en"), QStringLiteral("LICENSE-GPL-3.0")})
        QFile::copy(QDir(staged).filePath(file), QDir(path()).filePath(file));
    activate();
}

AppFolder::~AppFolder() = default;

QString AppFolder::file(const QString& relative) const
{
    return QDir(path()).filePath(relative);
}

void AppFolder::write(const QString& relative, const QByteArray& bytes) const
{
    // Opening a file for writing does not create its folders, and user-settings/Kinetra is absent
    // until the first write.
    QDir().mkpath(QFileInfo(file(relative)).absolutePath());
    QFile out(file(relative));
    // A short write counts as a failure too, so a test never goes on with half a file.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + relative.toStdString());
}

void AppFolder::write_settings(const QByteArray& ini) const
{
    write(QStringLiteral("user-settings/Kinetra/ServoManager.ini"), ini);
}

void AppFolder::remove(const QString& relative) const
{
    QFile::remove(file(relative));
}

void AppFolder::write_config(const QByteArray& json) const
{
    write(QStringLiteral("config/config.json"), json);
    activate();
}

void AppFolder::write_config_without(const QString& key) const
{
    QFile shipped(QDir(QStringLiteral(KINETRA_STAGE_DIR)).filePath(QStringLiteral("config/config.json")));
    shipped.open(QIODevice::ReadOnly);
    // The ordered variant keeps the shipped key order, so the result differs from it by the erased
    // key, not by a reshuffle.
    auto config = nlohmann::ordered_json::parse(shipped.readAll().toStdString());
    config["paths"].erase(key.toStdString());
    write_config(QByteArray::fromStdString(config.dump(4)));
}

void AppFolder::activate() const
{
    config::set_base_directory(path());
    // The tests' programs are not in an application folder: the virtual board's module is the
    // staged one.
    VirtualBoardSession::set_module_folder(QStringLiteral(KINETRA_STAGE_DIR "/lib"));
    // This affects only QSettings objects made afterwards, so the folder must be active before the
    // window under test is created.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_path());
}

} // namespace test_support
