#pragma once

#include <QString>
#include <QStringList>

// The command files last loaded or saved, newest first, by their full paths, kept in the
// user's settings so that the next run offers them too.
class RecentFiles {
public:
    static constexpr int kMost = 8;

    RecentFiles();

    const QStringList& paths() const { return paths_; }
    // Puts the file first, once, and lets the oldest go beyond kMost.
    void add(const QString& path);
    void remove(const QString& path);

    // How the menu names a file: "arm.json — ~/poses", its folder after its name, the home
    // folder `home` shortened to "~", so that files of one name in two folders tell apart.
    static QString shown_name(const QString& path, const QString& home);

private:
    void keep();

    QStringList paths_;
};
