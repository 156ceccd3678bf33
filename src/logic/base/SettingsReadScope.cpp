/*
 * Keeps a per-thread pointer to the outermost scope's settings object; settings_ stays null in a
 * nested scope, so only the scope that opened the object clears the pointer.
 */
#include "logic/base/SettingsReadScope.h"

#include "logic/base/UserSettings.h"

#include <QSettings>

namespace {

thread_local QSettings* shared_settings = nullptr;

} // namespace

SettingsReadScope::SettingsReadScope()
{
    if (!shared_settings) {
        settings_ = user_settings::open_file();
        shared_settings = settings_.get();
    }
}

SettingsReadScope::~SettingsReadScope()
{
    if (settings_)
        shared_settings = nullptr;
}

QSettings* SettingsReadScope::current()
{
    return shared_settings;
}
