/*
 * Turns a verification report into JUnit-style XML and saves it. cases_of() first flattens the
 * report into a list, the commands in order and then the checks, and to_xml() counts failures and
 * skips over that list before writing, because the totals are attributes of elements opened ahead
 * of the cases. save() builds the whole document in memory before it writes any of it to the file.
 */
#include "logic/verify/JunitReport.h"

#include "logic/base/ErrorTexts.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

constexpr double kNsPerSecond = 1e9;

// XML's decimal, whatever the language.
QString seconds(qint64 ns)
{
    // Fixed notation with three digits avoids exponents and rounds to the millisecond: 1234567890
    // ns becomes 1.235.
    return QString::number(static_cast<double>(ns) / kNsPerSecond, 'f', 3);
}

// One testcase element: failed if it has findings, skipped if its check wasn't asked for,
// otherwise passed.
struct Case {
    QString name;
    qint64 time_ns = 0;
    std::vector<VerifyFinding> findings;
    bool skipped = false;
};

std::vector<Case> cases_of(const VerifyReport& report)
{
    std::vector<Case> cases;
    const auto& starts = report.command_start_ns;
    for (int command = 1; command <= report.commands; ++command) {
        const auto index = static_cast<std::size_t>(command - 1);
        const qint64 start = index < starts.size() ? starts[index] : 0;
        // A command lasts until the next one starts, the last until the report's end: starts of 0
        // and 2 s in a 5 s report give 2 s and 3 s. A negative span is written as 0.
        const qint64 end = index + 1 < starts.size() ? starts[index + 1] : report.duration_ns;
        cases.push_back(
            {verify_text::command_name(command), std::max<qint64>(end - start, 0), report.of_command(command), false});
    }
    using Check = VerifyFinding::Check;
    for (const Check check : {Check::Time, Check::Line, Check::VirtualBoard}) {
        // The line check always counts as asked for, the other two only when the report's flags
        // say so. An unasked check still gets its case, marked skipped, so the number of cases
        // doesn't depend on the flags.
        const bool asked = check == Check::Line || (check == Check::Time && report.time_checked) ||
                           (check == Check::VirtualBoard && report.board_checked);
        cases.push_back({verify_text::check_name(check), 0, report.of_check(check), !asked});
    }
    return cases;
}

} // namespace

namespace junit_report {

QByteArray to_xml(const QString& suite_name, const VerifyReport& report)
{
    const std::vector<Case> cases = cases_of(report);
    // Counts cases, not findings: a command with three findings is one failure here, though it
    // gets three failure elements below.
    const auto failures = std::count_if(cases.begin(), cases.end(), [](const Case& c) { return !c.findings.empty(); });
    const auto skipped = std::count_if(cases.begin(), cases.end(), [](const Case& c) { return c.skipped; });
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("testsuites"));
    // There is a single suite, so the outer element repeats its totals.
    writer.writeAttribute(QStringLiteral("tests"), QString::number(cases.size()));
    writer.writeAttribute(QStringLiteral("failures"), QString::number(failures));
    writer.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
    writer.writeAttribute(QStringLiteral("time"), seconds(report.duration_ns));
    writer.writeStartElement(QStringLiteral("testsuite"));
    writer.writeAttribute(QStringLiteral("name"), suite_name);
    writer.writeAttribute(QStringLiteral("tests"), QString::number(cases.size()));
    writer.writeAttribute(QStringLiteral("failures"), QString::number(failures));
    writer.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
    writer.writeAttribute(QStringLiteral("skipped"), QString::number(skipped));
    writer.writeAttribute(QStringLiteral("time"), seconds(report.duration_ns));
    for (const Case& test : cases) {
        writer.writeStartElement(QStringLiteral("testcase"));
        writer.writeAttribute(QStringLiteral("classname"), suite_name);
        writer.writeAttribute(QStringLiteral("name"), test.name);
        writer.writeAttribute(QStringLiteral("time"), seconds(test.time_ns));
        if (test.skipped)
            writer.writeEmptyElement(QStringLiteral("skipped"));
        for (const VerifyFinding& finding : test.findings) {
            const QString text = verify_text::finding(finding);
            // The text goes into both the attribute and the body, so a reader that shows only one
            // of them still has it; the writer escapes it in both.
            writer.writeStartElement(QStringLiteral("failure"));
            writer.writeAttribute(QStringLiteral("message"), text);
            writer.writeCharacters(text);
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    // Has to come before the suite's end element, so that the note belongs to the suite and not to
    // one case.
    if (report.start_unknown)
        writer.writeTextElement(QStringLiteral("system-out"), verify_text::unknown_start_note());
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return xml;
}

// Returns false with error filled in when opening, writing or committing fails; on success error
// is left as it was.
bool save(const QString& path, const QString& suite_name, const VerifyReport& report, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = error_text::of_system(file.errorString());
        return false;
    }
    const QByteArray xml = to_xml(suite_name, report);
    // A short write counts as a failure and skips the commit. Only commit() puts the new file in
    // place, so until then a report already at that path stays as it was.
    if (file.write(xml) != xml.size() || !file.commit()) {
        error = error_text::of_system(file.errorString());
        return false;
    }
    return true;
}

} // namespace junit_report
