// The JUnit report as CI systems read it: the elements and attributes of the Jenkins/Ant layout.
#include "logic/verify/JunitReport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <map>
#include <vector>

namespace {

// One XML element with its attributes and child elements in document order; text between tags is
// not kept. Looking up an absent attribute gives an empty string, so a comparison with an expected
// value fails instead of throwing.
struct Element {
    QString name;
    std::map<QString, QString> attributes;
    std::vector<Element> children;

    QString operator[](const QString& attribute) const
    {
        const auto found = attributes.find(attribute);
        return found == attributes.end() ? QString() : found->second;
    }
};

// The reader must stand on a start tag. Each call consumes its element up to the matching end tag,
// which leaves the caller's loop ready for the next sibling.
Element read_element(QXmlStreamReader& reader)
{
    Element element{reader.name().toString(), {}, {}};
    // Attributes belong to the current start tag, so they are copied before the reader moves on.
    for (const QXmlStreamAttribute& attribute : reader.attributes())
        element.attributes[attribute.name().toString()] = attribute.value().toString();
    while (reader.readNextStartElement())
        element.children.push_back(read_element(reader));
    return element;
}

// Malformed XML ends the reading loops early and would leave a partial tree, hence the error check
// after reading. Failure gives an element with an empty name and no children.
Element parsed(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    if (!reader.readNextStartElement())
        return {};
    Element root = read_element(reader);
    if (reader.hasError())
        return {};
    return root;
}

// Three commands: the second with two findings; the line outpaced; the board not asked for.
VerifyReport sample()
{
    VerifyReport report;
    report.commands = 3;
    report.duration_ns = 2'750'000'000;
    // A command lasts until the next one starts, the last until the run ends: 0.5 s, 1.25 - 0.5 =
    // 0.75 s and 2.75 - 1.25 = 1.5 s.
    report.command_start_ns = {0, 500'000'000, 1'250'000'000};
    report.time_checked = true;
    // Command numbers count from 1, and the line's finding carries 0. A finding without a time
    // gets no time in its message.
    report.findings = {
        {VerifyFinding::Check::Command, 2, std::nullopt, "«Захват» ограничен с 200° до 160°"},
        {VerifyFinding::Check::Command, 2, 600'000'000, "захват ниже уровня стола на 12 мм"},
        {VerifyFinding::Check::Line, 0, std::nullopt, "Задержка была короче"},
    };
    return report;
}

} // namespace

class JunitReportTest : public QObject {
    Q_OBJECT

private slots:
    void the_report_has_the_layout_ci_systems_read()
    {
        const Element root = parsed(junit_report::to_xml(QStringLiteral("poses.json"), sample()));
        QCOMPARE(root.name, "testsuites");
        // A failed QCOMPARE returns from the test, so front() is reached only when there is a
        // child.
        QCOMPARE(root.children.size(), 1u);
        const Element& suite = root.children.front();
        QCOMPARE(suite.name, "testsuite");
        QCOMPARE(suite["name"], "poses.json");
        // Three commands plus the three checks of the whole run.
        QCOMPARE(suite["tests"], "6");
        // Failed cases are counted, not findings: command 2 has two findings but counts once, and
        // the line makes the second.
        QCOMPARE(suite["failures"], "2");
        QCOMPARE(suite["skipped"], "1");
        QCOMPARE(suite["time"], "2.750");

        QStringList names;
        for (const Element& test : suite.children)
            if (test.name == "testcase")
                names << test["name"];
        QCOMPARE(names, (QStringList{"Команда 1", "Команда 2", "Команда 3", "Время", "Линия", "Виртуальная плата"}));
        // The indexes run over all children of the suite, so they match the names above only while
        // the test cases come first.
        const auto& cases = suite.children;
        QCOMPARE(cases[0]["time"], "0.500");
        QCOMPARE(cases[1]["time"], "0.750");
        QCOMPARE(cases[2]["time"], "1.500");
        QVERIFY(cases[0].children.empty());

        // A failure per finding, its message the line the command line prints.
        QCOMPARE(cases[1].children.size(), 2u);
        QCOMPARE(cases[1].children[0].name, "failure");
        QCOMPARE(cases[1].children[0]["message"], "Команда 2: «Захват» ограничен с 200° до 160°");
        // Messages use a decimal comma, while the time attributes use a point.
        QCOMPARE(cases[1].children[1]["message"], "Команда 2, 0,600 с: захват ниже уровня стола на 12 мм");
        QVERIFY(cases[3].children.empty()); // the time was checked and kept
        QCOMPARE(cases[4].children.size(), 1u);
        QCOMPARE(cases[4].children[0]["message"], "Задержка была короче");
        QCOMPARE(cases[5].children.size(), 1u);
        QCOMPARE(cases[5].children[0].name, "skipped");
    }

    void a_passing_run_has_no_failure()
    {
        VerifyReport report;
        report.commands = 1;
        report.command_start_ns = {0};
        report.board_checked = true;
        // The suite is copied because the parsed root is a temporary. If parsing failed, at(0)
        // throws.
        const Element suite = parsed(junit_report::to_xml(QStringLiteral("a.json"), report)).children.at(0);
        QCOMPARE(suite["failures"], "0");
        // Only failures are ruled out; a skipped case may still hold its own element.
        for (const Element& test : suite.children)
            for (const Element& inside : test.children)
                QVERIFY2(inside.name != "failure", qPrintable(test["name"]));
    }

    void save_writes_the_file_or_says_why_not()
    {
        QTemporaryDir folder;
        QString error;
        const QString path = folder.filePath("report.xml");
        QVERIFY(junit_report::save(path, QStringLiteral("poses.json"), sample(), error));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Comparing with a second to_xml call also requires equal input to give identical bytes.
        QCOMPARE(written.readAll(), junit_report::to_xml(QStringLiteral("poses.json"), sample()));

        // The parent folders don't exist, so save has to fail rather than create them.
        QVERIFY(
            !junit_report::save(folder.filePath("no/such/folder/report.xml"), QStringLiteral("x"), sample(), error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(JunitReportTest)
#include "tst_junit_report.moc"
