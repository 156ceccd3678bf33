#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace include_layout {

// What the files of one folder may not include. Paths are relative to src/; `folder` ends in
// '/', or is empty for every file. A file answers to every rule whose folder holds it, so
// "logic/" and "logic/base/" both apply to logic/base/Config.h. The entries are prefixes of
// what stands between the quotes or the angle brackets.
struct FolderRule {
    QString folder;
    QStringList quoted;
    QStringList angled;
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

} // namespace include_layout
