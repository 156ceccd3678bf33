#pragma once

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

namespace test_support {

// The stand-in arduino-cli (tests/logic/firmware/standin) first on a PATH of its own, told what
// to do through files in tool_dir, a fresh working folder "arm" made current, where
// the sketch file goes, and the user's cache folder (XDG_CACHE_HOME) in a folder of its
// own. All are put back when it ends.
class StandInTool {
public:
    enum Presence { Installed, Missing };
    explicit StandInTool(Presence presence = Installed);
    ~StandInTool();
    StandInTool(const StandInTool&) = delete;
    StandInTool& operator=(const StandInTool&) = delete;

    // Writes one of the stand-in's instruction files (VERB.out, VERB.status, ...).
    void tell(const QString& name, const QByteArray& content) const;
    // The calls it took, one a line, arguments separated by |.
    QStringList calls() const;
    // The process ids of a sleeping call of `verb` and of its child, once both run.
    QList<qint64> pids(const QString& verb) const;
    QString sketch_path() const { return QDir(work_dir).filePath(QStringLiteral("arm.ino")); }

    QTemporaryDir tool_dir;  // the stand-in's instructions and records
    QTemporaryDir bin_dir;   // holds arduino-cli, first on PATH
    QTemporaryDir work_root; // the working folder "arm" lies in here
    QTemporaryDir cache_dir; // the user's cache folder
    QString work_dir = QDir(work_root.path()).filePath(QStringLiteral("arm"));

private:
    QString previous_cwd_ = QDir::currentPath();
    QByteArray previous_path_ = qgetenv("PATH");
    QByteArray previous_cache_ = qgetenv("XDG_CACHE_HOME");
};

} // namespace test_support
