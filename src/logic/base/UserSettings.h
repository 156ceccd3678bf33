#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

class QSettings;

// The choices a user makes in the program's menus, kept between runs in an INI file in
// the user's configuration folder: never the application folder, never the registry.
namespace user_settings {

// `fallback` (false unless given) when the choice was never made.
bool flag(const QString& key, bool fallback = false);
// Reports on standard error when the file can't be written; the choice holds for this run.
void set_flag(const QString& key, bool on);

// Empty when nothing was kept.
QString text(const QString& key);
void set_text(const QString& key, const QString& value);
QStringList list(const QString& key);
void set_list(const QString& key, const QStringList& values);
// Any other kept value: `fallback` when it was never kept.
QVariant value(const QString& key, const QVariant& fallback = {});
void set_value(const QString& key, const QVariant& value);
// Writes the values in one go, reporting as set_flag does.
void set_values(const std::vector<std::pair<QString, QVariant>>& values);

// The file the functions above read and write, opened anew: for SettingsReadScope.
std::unique_ptr<QSettings> open_file();

} // namespace user_settings
