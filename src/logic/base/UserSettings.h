#pragma once

#include <QString>

// The choices a user makes in the program's menus, kept between runs in an INI file in
// the user's configuration folder: never the application folder, never the registry.
namespace user_settings {

// False when the choice was never made.
bool flag(const QString& key);
// Reports on standard error when the file can't be written; the choice holds for this run.
void set_flag(const QString& key, bool on);

} // namespace user_settings
