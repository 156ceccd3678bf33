/*
 * Keeps boolean flags in a per-user INI file, opening the settings afresh for each call; a flag
 * never stored reads as false.
 */
#include "utils/UserSettings.h"

#include <QSettings>

#include <iostream>

namespace user_settings {
namespace {

QSettings open_settings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kinetra"),
                     QStringLiteral("ServoManager"));
}

} // namespace

bool flag(const QString& key)
{
    return open_settings().value(key, false).toBool();
}

void set_flag(const QString& key, bool on)
{
    QSettings settings = open_settings();
    settings.setValue(key, on);
    // Forces the write now, so that status() below reflects whether it worked.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        std::cerr << "Не удалось сохранить настройки в " << settings.fileName().toStdString() << std::endl;
}

} // namespace user_settings
