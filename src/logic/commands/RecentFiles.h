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

private:
    void keep();

    QStringList paths_;
};
