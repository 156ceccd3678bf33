/*
 * Picks findings out of a report and puts them into words. The two filters return copies in the
 * report's own order, and the text functions take their wording from the translations and their
 * number format from the current language's locale. Nothing here changes the report.
 */
#include "logic/verify/VerifyReport.h"

#include "logic/base/UiLanguage.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

namespace {

constexpr double kNsPerSecond = 1e9;

} // namespace

// The kind is tested as well as the number, because the run's findings can carry a command too: a
// line finding that happened at command 3 is not one of command 3's own.
std::vector<VerifyFinding> VerifyReport::of_command(int command) const
{
    std::vector<VerifyFinding> found;
    std::copy_if(findings.begin(), findings.end(), std::back_inserter(found), [&](const VerifyFinding& finding) {
        return finding.check == VerifyFinding::Check::Command && finding.command == command;
    });
    return found;
}

std::vector<VerifyFinding> VerifyReport::of_check(VerifyFinding::Check check) const
{
    std::vector<VerifyFinding> found;
    std::copy_if(findings.begin(), findings.end(), std::back_inserter(found),
                 [&](const VerifyFinding& finding) { return finding.check == check; });
    return found;
}

namespace verify_text {

// Always three decimals and no thousands separator: 1,234,500,000,000 ns gives 1234.500 with the
// locale's decimal mark. Anything under half a millisecond shows as zero.
QString seconds(qint64 ns)
{
    QLocale locale = ui_language::locale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<double>(ns) / kNsPerSecond, 'f', 3);
}

QString finding(const VerifyFinding& finding)
{
    // The run's findings are already whole sentences with their own time and command, so a prefix
    // would repeat them.
    if (finding.check != VerifyFinding::Check::Command)
        return finding.what;
    // The time and the text go in together, in one call, so a percent sign with a digit inside the
    // text isn't taken for a place to fill.
    if (finding.at_ns)
        return QCoreApplication::translate("verify_text", "Команда %1, %2 с: %3")
            .arg(finding.command)
            .arg(seconds(*finding.at_ns), finding.what);
    return QCoreApplication::translate("verify_text", "Команда %1: %2").arg(finding.command).arg(finding.what);
}

QString summary(const VerifyReport& report)
{
    return QCoreApplication::translate("verify_text", "Проверено команд: %1, время %2 с, замечаний: %3")
        .arg(report.commands)
        .arg(seconds(report.duration_ns))
        .arg(report.findings.size());
}

QString unknown_start_note()
{
    return QCoreApplication::translate("verify_text",
                                       "Примечание: начальное положение неизвестно, первое движение проверено "
                                       "только в конце");
}

QString command_name(int command)
{
    return QCoreApplication::translate("verify_text", "Команда %1").arg(command);
}

// A command's finding has no check name and gives an empty string; command_name() is what names
// those.
QString check_name(VerifyFinding::Check check)
{
    switch (check) {
    case VerifyFinding::Check::Time:
        return QCoreApplication::translate("verify_text", "Время");
    case VerifyFinding::Check::Line:
        return QCoreApplication::translate("verify_text", "Линия");
    case VerifyFinding::Check::VirtualBoard:
        return QCoreApplication::translate("verify_text", "Виртуальная плата");
    case VerifyFinding::Check::Command:
        break;
    }
    return {};
}

} // namespace verify_text
