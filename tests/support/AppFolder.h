#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace test_support {

// A temporary application folder holding the shipped data files, with the
// configuration module pointed at it, and the user's settings at a folder of its own in
// it: a test never reads or writes the settings of whoever runs it.
class AppFolder {
public:
    AppFolder();
    ~AppFolder();

    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const;
    QString settings_path() const { return file(QStringLiteral("user-settings")); }
    void write(const QString& relative, const QByteArray& bytes) const;
    // Replaces the user's settings file (INI text) that the program reads.
    void write_settings(const QByteArray& ini) const;
    void remove(const QString& relative) const;
    // Replaces config/config.json and empties the configuration caches.
    void write_config(const QByteArray& json) const;
    // The shipped config with one key of "paths" removed (or set to value when given).
    void write_config_without(const QString& key) const;
    void activate() const;

private:
    QTemporaryDir dir_;
};

} // namespace test_support
