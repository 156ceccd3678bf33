#include "IncludeLayout.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace include_layout {

const QList<FolderRule>& folder_rules()
{
    // The logic links Qt Core and Serial Port alone, so most widget headers would not even
    // compile there; these are the ones worth a clear message, and the modules themselves.
    static const QStringList widget_headers{
        "QtWidgets",   "QtGui",    "QWidget", "QMainWindow", "QDialog",      "QLabel",
        "QPushButton", "QPainter", "QAction", "QUndoStack",  "QApplication",
    };
    // The handlers are servo_manager/ and launcher/: widgets and the shell serve them all and
    // know none of them.
    static const QStringList handlers{"gui/servo_manager/", "gui/launcher/"};
    static const QList<FolderRule> rules{
        // The main()s are included by nobody; the command line includes only the logic and
        // itself, and nothing else includes it.
        {"", {"apps/"}, {}},
        {"apps/", {"cli/"}, {}},
        {"cli/", {"gui/"}, {}},
        {"gui/", {"cli/"}, {}},
        {"gui/widgets/", handlers, {}},
        {"gui/shell/", handlers, {}},
        {"logic/", {"gui/", "cli/"}, widget_headers},
        // The logic's layers and the ones each may not reach. virtual/ stands on base/ alone;
        // arm/ stands on base/ and commands/, and link/ and motion/ may use it; verify/ stands on
        // them all and nothing stands on it.
        {"logic/base/",
         {"logic/commands/", "logic/link/", "logic/motion/", "logic/firmware/", "logic/arm/", "logic/virtual/",
          "logic/verify/"},
         {}},
        {"logic/commands/",
         {"logic/link/", "logic/motion/", "logic/firmware/", "logic/arm/", "logic/virtual/", "logic/verify/"},
         {}},
        {"logic/arm/", {"logic/link/", "logic/motion/", "logic/firmware/", "logic/virtual/", "logic/verify/"}, {}},
        {"logic/link/", {"logic/motion/", "logic/firmware/", "logic/virtual/", "logic/verify/"}, {}},
        {"logic/motion/", {"logic/firmware/", "logic/virtual/", "logic/verify/"}, {}},
        {"logic/firmware/",
         {"logic/commands/", "logic/link/", "logic/motion/", "logic/arm/", "logic/virtual/", "logic/verify/"},
         {}},
        {"logic/virtual/",
         {"logic/commands/", "logic/link/", "logic/motion/", "logic/firmware/", "logic/arm/", "logic/verify/"},
         {}},
        // The check of a sequence stands on every layer but the firmware's, and on the virtual
        // board through its session alone.
        {"logic/verify/", {"logic/firmware/", "logic/virtual/"}, {}, {"logic/virtual/VirtualBoardSession.h"}},
        // The window reaches the board through the servo channel, and the front ends reach the
        // virtual board through its session alone, which says whether the build has it.
        {"gui/servo_manager/", {"logic/link/SerialLink.h"}, {}},
        {"gui/", {"logic/virtual/"}, {}, {"logic/virtual/VirtualBoardSession.h"}},
        {"cli/", {"logic/virtual/"}, {}, {"logic/virtual/VirtualBoardSession.h"}},
        // The servo handler gives targets and knows nothing of the port's handler.
        {"gui/servo_manager/ServoHandler", {"gui/servo_manager/SerialHandler.h"}, {}},
    };
    return rules;
}

QString Violation::text() const
{
    return QStringLiteral("%1:%2: %3").arg(file, QString::number(line), include);
}

namespace {

bool starts_with_any(const QString& text, const QStringList& prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const QString& prefix) { return text.startsWith(prefix); });
}

bool forbidden(const QString& file, QChar opening, const QString& header, const QList<FolderRule>& rules)
{
    return std::any_of(rules.begin(), rules.end(), [&](const FolderRule& rule) {
        return file.startsWith(rule.folder) && starts_with_any(header, opening == '"' ? rule.quoted : rule.angled) &&
               !rule.allowed.contains(header);
    });
}

} // namespace

Report check(const QString& root, const QList<FolderRule>& rules)
{
    static const QRegularExpression include_line(QStringLiteral(R"(^\s*#\s*include\s*(["<])([^">]*)[">])"));
    const QDir base(root);
    QStringList files;
    QDirIterator it(root, {"*.cpp", "*.h", "*.ino"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << base.relativeFilePath(it.next());
    files.sort();

    Report report;
    for (const QString& file : files) {
        QFile source(base.filePath(file));
        if (!source.open(QIODevice::ReadOnly)) {
            report.violations.append({file, 0, QStringLiteral("cannot be read: ") + source.errorString()});
            continue;
        }
        ++report.files_read;
        const QStringList lines = QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QRegularExpressionMatch match = include_line.match(lines[i]);
            if (!match.hasMatch())
                continue;
            const QChar opening = match.captured(1).front();
            const QString header = match.captured(2);
            if (forbidden(file, opening, header, rules)) {
                const QString written = opening == '"' ? '"' + header + '"' : '<' + header + '>';
                report.violations.append({file, int(i + 1), written});
            }
        }
    }
    return report;
}

QStringList sources_compiled_in(const QString& folder)
{
    static const QRegularExpression program_source(QStringLiteral(R"((PROJECT_SOURCE_DIR\}|\.\.)/src/)"));
    QStringList found;
    QDirIterator it(folder, {"CMakeLists.txt", "*.cmake"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            found << path + QStringLiteral(": cannot be read");
            continue;
        }
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (!lines[i].trimmed().startsWith(QLatin1Char('#')) && program_source.match(lines[i]).hasMatch())
                found << QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(lines[i].trimmed());
    }
    found.sort();
    return found;
}

} // namespace include_layout
