#include "logic/base/UserSettings.h"

#include "logic/base/ConsoleLine.h"

#include <QSettings>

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
    settings.sync();
    if (settings.status() != QSettings::NoError)
        print_error_line("Не удалось сохранить настройки в " + settings.fileName().toStdString());
}

} // namespace user_settings
