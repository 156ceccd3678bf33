#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace include_layout {

// What the files of one folder may not include. Paths are relative to src/; `folder` ends in
// '/', or is empty for every file, or names a file pair without its extension
// ("gui/servo_manager/ServoHandler"). A file answers to every rule whose folder holds it, so
// "logic/" and "logic/base/" both apply to logic/base/Config.h. The entries are prefixes of
// what stands between the quotes or the angle brackets; `allowed` names headers in full that
// the rule lets through all the same.
struct FolderRule {
    QString folder;
    QStringList quoted;
    QStringList angled;
    QStringList allowed = {};
};

// The layers of src/ and what each may not reach.
const QList<FolderRule>& folder_rules();

struct Violation {
    QString file;    // relative to the root
    int line = 0;    // from 1; 0 when the file could not be read at all
    QString include; // as written, with its quotes or brackets; or why the file was not read

    QString text() const;
    friend bool operator==(const Violation&, const Violation&) = default;
};

struct Report {
    int files_read = 0;
    QList<Violation> violations;
};

// Reads every .cpp, .h and .ino file under `root` (src/ or a tree laid out like it) and
// reports each #include that the rules forbid to its folder, in the order of the files'
// paths and then of their lines.
Report check(const QString& root, const QList<FolderRule>& rules = folder_rules());

// The lines of the CMake files under `folder` that name a file of the program's src/: a test
// links the library it tests, never compiles the program's sources into itself.
QStringList sources_compiled_in(const QString& folder);

} // namespace include_layout
