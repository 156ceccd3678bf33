#pragma once

#include <memory>

class QSettings;

// While one is alive, the user settings read on its thread (user_settings::flag, text, list,
// value) share one open settings object instead of opening the file for every key. Opening
// it looks for four files and reads the changed ones each time, and the window's start reads
// some sixty keys. Writes still open their own object and sync at once; the shared one sees
// them at once all the same, as every QSettings on one file does within a process. Scopes
// may nest: the outermost one's object serves them all.
class SettingsReadScope {
public:
    SettingsReadScope();
    ~SettingsReadScope();
    SettingsReadScope(const SettingsReadScope&) = delete;
    SettingsReadScope& operator=(const SettingsReadScope&) = delete;

    // The object this thread's reads share, or null outside every scope.
    static QSettings* current();

private:
    std::unique_ptr<QSettings> settings_;
};
