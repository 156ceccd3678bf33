/*
 * Reads and writes the user's choices as keys of one INI file, which the organization and
 * application names locate. The getters go through read(), which borrows the thread's shared
 * object or opens one; single setters go through store(), and set_values() does the same for
 * several keys. Setters return nothing: a failed write shows only as a line on standard error.
 */
#include "logic/base/UserSettings.h"

#include "logic/base/ConsoleLine.h"
#include "logic/base/SettingsReadScope.h"

#include <QCoreApplication>
#include <QSettings>

namespace user_settings {
namespace {

const QString kOrganization = QStringLiteral("Kinetra");
const QString kApplication = QStringLiteral("ServoManager");

QSettings open_settings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, kOrganization, kApplication);
}

// A read goes through the shared object of a SettingsReadScope when one is alive, else
// through an object of its own.
template <typename Read>
auto read(Read read_from)
{
    if (const QSettings* shared = SettingsReadScope::current())
        return read_from(*shared);
    const QSettings settings = open_settings();
    // The plain auto return type makes this a value, so the result doesn't refer to the local
    // object once that is gone.
    return read_from(settings);
}

void report_unsaved(const QSettings& settings)
{
    const QString line = QCoreApplication::translate("user_settings", "Не удалось сохранить настройки в %1");
    print_error_line(line.arg(settings.fileName()).toStdString());
}

void check_saved(const QSettings& settings)
{
    if (settings.status() != QSettings::NoError)
        report_unsaved(settings);
}

void store(const QString& key, const QVariant& value)
{
    QSettings settings = open_settings();
    settings.setValue(key, value);
    // setValue() changes only memory; sync() writes the file, so the status is worth checking only
    // after it.
    settings.sync();
    check_saved(settings);
}

} // namespace

bool flag(const QString& key, bool fallback)
{
    // An INI file gives a bool back as the text "true" or "false"; toBool() understands both.
    return read([&](const QSettings& settings) { return settings.value(key, fallback).toBool(); });
}

void set_flag(const QString& key, bool on)
{
    store(key, on);
}

QString text(const QString& key)
{
    return read([&](const QSettings& settings) { return settings.value(key).toString(); });
}

void set_text(const QString& key, const QString& value)
{
    store(key, value);
}

QStringList list(const QString& key)
{
    // A list of one comes back from the INI file as a plain string, which toStringList() makes a
    // list again.
    return read([&](const QSettings& settings) { return settings.value(key).toStringList(); });
}

void set_list(const QString& key, const QStringList& values)
{
    store(key, values);
}

QVariant value(const QString& key, const QVariant& fallback)
{
    return read([&](const QSettings& settings) { return settings.value(key, fallback); });
}

void set_value(const QString& key, const QVariant& value)
{
    store(key, value);
}

void set_values(const std::vector<std::pair<QString, QVariant>>& values)
{
    QSettings settings = open_settings();
    for (const auto& [key, value] : values)
        settings.setValue(key, value);
    settings.sync();
    check_saved(settings);
}

std::unique_ptr<QSettings> open_file()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kOrganization, kApplication);
}

} // namespace user_settings
