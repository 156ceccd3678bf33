// kinetra-cli verify as a script and a CI job run it: what it prints, its exit status for a list
// with findings, a usage error and a file it can't read, and the JUnit report it leaves.
#include "CliProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Only the second command names a delay. The 0.800 s its summary reports is therefore 500 ms by
// default for the first plus these 300 ms.
const QByteArray kPasses = R"([{"angles":[90,90,90,90],"speeds":[50,50,50,50]},)"
                           R"({"angles":[80,100,80,100],"speeds":[50,50,50,50],"delay":300}])";
// The last angle, 170°, lies within 0 to 180 and becomes a finding only against settings that hold
// the grip lower. Neither command names a delay, so the time is 2 × 500 ms = 1.000 s.
const QByteArray kGripTooFar = R"([{"angles":[90,90,90,90],"speeds":[50,50,50,50]},)"
                               R"({"angles":[90,90,90,170],"speeds":[50,50,50,50]}])";
// The grip held to 160°.
const QByteArray kGripLimited = R"({"servos":[{"min":0,"max":180,"trim":0,"reversed":false,"home":90},)"
                                R"({"min":0,"max":180,"trim":0,"reversed":false,"home":90},)"
                                R"({"min":0,"max":180,"trim":0,"reversed":false,"home":90},)"
                                R"({"min":0,"max":160,"trim":0,"reversed":false,"home":90}],)"
                                R"("restart_ms":"auto","home_on_connect":false})";

// Owns the temporary folder that a test's input and report files live in. It is deleted with the
// object, so a test declares it before the process that reads from it.
struct Folder {
    QTemporaryDir dir;
    // Returns the full path, or an empty string if the file can't be opened or takes fewer bytes
    // than given. The QFile closes on return, so the contents are on disk before the program
    // starts.
    QString file(const QString& name, const QByteArray& text) const
    {
        QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return {};
        return path;
    }
};

// The output ends with a line feed, which would otherwise add an empty last entry and upset the
// comparisons of whole lists and of their sizes.
QStringList lines_of(const QString& text)
{
    return text.split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// The statuses told apart here are 0 for no findings, 1 for a finding or a report that can't be
// written, 2 for a usage error and 3 for an input that can't be read. Tests of one status keep the
// other inputs valid, so that only the intended cause can produce it.
class CliVerifyTest : public QObject {
    Q_OBJECT

private slots:
    void a_list_without_findings_passes_with_its_summary()
    {
        Folder folder;
        CliProcess cli({"verify", folder.file("poses.json", kPasses), "--no-smooth"});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        // The whole output is compared, so an extra line or a missing final line feed fails too.
        // Russian text writes the time with a decimal comma.
        QCOMPARE(cli.out(), QStringLiteral("Проверено команд: 2, время 0,800 с, замечаний: 0\n"));
        QCOMPARE(cli.err(), QString());
    }

    void a_finding_is_a_line_of_its_own_and_fails_the_run()
    {
        Folder folder;
        CliProcess cli({"verify", folder.file("poses.json", kGripTooFar), "--settings",
                        folder.file("arm.json", kGripLimited), "--no-smooth"});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 1);
        // Commands are counted from 1, and the finding comes before the summary. The angle
        // reported as the result is the settings' maximum, 160°.
        QCOMPARE(lines_of(cli.out()), (QStringList{"Команда 2: «Захват» ограничен с 170° до 160°",
                                                   "Проверено команд: 2, время 1,000 с, замечаний: 1"}));
    }

    void english_speaks_with_a_decimal_point()
    {
        Folder folder;
        QProcess process;
        // The language goes into a copy of the environment given to this one process, so nothing
        // has to be restored for the tests that expect Russian. The configuration folder is
        // pointed at the temporary one, which keeps the settings of whoever runs the tests out of
        // the result.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KINETRA_LANGUAGE", "en");
        environment.insert("XDG_CONFIG_HOME", folder.dir.path());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KINETRA_CLI), {"verify", folder.file("poses.json", kGripTooFar), "--settings",
                                                    folder.file("arm.json", kGripLimited), "--no-smooth"});
        // False after 20 s or if the program never started, so the exit code below belongs to a
        // process that really ended.
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitCode(), 1);
        QCOMPARE(lines_of(QString::fromUtf8(process.readAllStandardOutput())),
                 (QStringList{"Command 2: \"Grip\" held from 170° to 160°",
                              "Commands checked: 2, time 1.000 s, findings: 1"}));
    }

    // The settings file's model decides where the table is: its left shoulder mounted turned
    // by -90° hangs the lower arm at 0° straight down through it.
    void the_settings_files_model_judges_the_poses()
    {
        Folder folder;
        // The second angle is the left shoulder's. With the model below it becomes 0° − 90° =
        // −90°, straight down, and the elbow ends at 60 mm of base − 80 mm of lower arm = −20 mm,
        // the 20 mm below the table in the expected finding.
        const QByteArray poses = R"([{"angles":[90,0,90,0],"speeds":[50,50,50,50]}])";
        QByteArray settings = kGripLimited;
        // Takes off the closing brace of the outer object so that "model" can be added as one more
        // key; the text appended ends with two braces, one for the model and one for the outer
        // object. The constant itself is unchanged, because the edit works on a copy.
        settings.chop(1);
        settings += R"(,"model":{"base_mm":60,"lower_mm":80,"upper_mm":80,"grip_mm":40,)"
                    R"("column":{"sign":1,"offset_deg":0},"left_shoulder":{"sign":1,"offset_deg":-90},)"
                    R"("right_shoulder":{"sign":1,"offset_deg":0},"grip":{"sign":1,"offset_deg":0},)"
                    R"("shoulders_min_deg":-180,"shoulders_max_deg":180}})";
        CliProcess hung({"verify", folder.file("poses.json", poses), "--settings", folder.file("arm.json", settings),
                         "--no-smooth"});
        QVERIFY(hung.finished());
        QCOMPARE(hung.exit_code(), 1);
        // Only the start is fixed, since the same pose may bring further findings after the
        // elbow's.
        QVERIFY2(hung.out().startsWith("Команда 1, 0,000 с: локоть ниже уровня стола на 20 мм\n"),
                 qPrintable(hung.out()));

        // The control run: same pose and same servo limits, but settings without a model. Its
        // success shows that the finding above came from the model alone.
        CliProcess upright({"verify", folder.file("poses.json", poses), "--settings",
                            folder.file("plain.json", kGripLimited), "--no-smooth"});
        QVERIFY(upright.finished());
        QCOMPARE(upright.exit_code(), 0);
    }

    // A board that does not restart leaves the start unknown: said once, before the findings,
    // and no finding of its own.
    void an_unknown_start_is_noted_before_the_summary()
    {
        Folder folder;
        CliProcess cli({"verify", folder.file("poses.json", kPasses), "--board", "arduino:avr:leonardo", "--smooth"});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        const QStringList out = lines_of(cli.out());
        // Checked before indexing, because QCOMPARE leaves the test on a mismatch. Two lines also
        // mean the note is said once and no finding stands beside it.
        QCOMPARE(out.size(), 2);
        QCOMPARE(out[0], "Примечание: начальное положение неизвестно, первое движение проверено только в конце");
        // Only the end is compared, which leaves the run's time out of this test.
        QVERIFY2(out[1].endsWith("замечаний: 0"), qPrintable(out[1]));
    }

    void quiet_prints_nothing_but_the_status_tells()
    {
        Folder folder;
        // The list has a finding, so silence here can't be mistaken for having nothing to say:
        // without --quiet the same inputs print a line for it.
        CliProcess cli({"verify", folder.file("poses.json", kGripTooFar), "--settings",
                        folder.file("arm.json", kGripLimited), "--quiet"});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 1);
        QCOMPARE(cli.out(), QString());
        QCOMPARE(cli.err(), QString());
    }

    void the_junit_report_names_the_file_and_the_finding()
    {
        Folder folder;
        const QString report = folder.dir.filePath("report.xml");
        // With --quiet the report is the only place the finding is told, so the option must not
        // suppress the file.
        CliProcess cli({"verify", folder.file("poses.json", kGripTooFar), "--settings",
                        folder.file("arm.json", kGripLimited), "--no-smooth", "--junit", report, "--quiet"});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 1);
        QFile written(report);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(written.readAll());
        // The suite is named by the file name without its folder. Five cases for a list of two
        // commands show that a case is not a command. The search is on raw text, so the order of
        // the attributes counts as well.
        QVERIFY2(xml.contains(R"(<testsuite name="poses.json" tests="5" failures="1")"), qPrintable(xml));
        QVERIFY2(xml.contains(R"(<failure message="Команда 2: «Захват» ограничен с 170° до 160°">)"), qPrintable(xml));
    }

    void a_report_that_cant_be_written_fails_the_run()
    {
        Folder folder;
        const QString report = folder.dir.filePath("no/such/folder/report.xml");
        // The list itself passes, so status 1 can only come from the report. Its parent folders
        // don't exist and are not created for it.
        CliProcess cli({"verify", folder.file("poses.json", kPasses), "--junit", report});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 1);
        QVERIFY2(cli.err().startsWith(QStringLiteral("Не удалось записать файл %1: ").arg(report)),
                 qPrintable(cli.err()));
    }

    void a_usage_error_is_status_2_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("error");
        // The comma is refused on input even though the Russian summary prints one, so scripts
        // write numbers the same way in either language.
        QTest::newRow("a comma in --max-time")
            << QStringList{"--max-time", "1,5"}
            << "Неверное значение --max-time «1,5»: нужно число секунд больше 0 с точкой, например 30 или 12.5";
        QTest::newRow("no time") << QStringList{"--max-time", "0"}
                                 << "Неверное значение --max-time «0»: нужно число секунд больше 0 с точкой, "
                                    "например 30 или 12.5";
        QTest::newRow("both ways of motion")
            << QStringList{"--smooth", "--no-smooth"} << "Параметры --smooth и --no-smooth нельзя задать вместе";
        QTest::newRow("play's option") << QStringList{"--loop"} << "Команда verify не принимает параметр --loop";
        // The equals sign passes an empty value within a single argument, which is different from
        // leaving the value out.
        QTest::newRow("an empty report") << QStringList{"--junit="} << "Не задан файл отчёта в --junit";
    }

    void a_usage_error_is_status_2()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, error);
        Folder folder;
        // The list is valid in every row, so the status can come only from the options appended to
        // it.
        CliProcess cli(QStringList{"verify", folder.file("poses.json", kPasses)} + options);
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 2);
        QCOMPARE(lines_of(cli.err()).value(0), error);
        QCOMPARE(cli.out(), QString());
    }

    // One clear error, and the status a CI job can tell from a finding.
    void a_file_it_cant_read_is_status_3_data()
    {
        // Selects the branch that builds the input in the test below. A kind it doesn't name there
        // is handled as settings in a FIFO, so a new row needs a branch of its own.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error"); // its start
        QTest::newRow("not JSON") << "bad"
                                  << "Не удалось загрузить файл: ";
        QTest::newRow("a FIFO") << "fifo"
                                << "Не удалось загрузить файл: ";
        QTest::newRow("over 256 MiB") << "sparse"
                                      << "Не удалось загрузить файл: Файл слишком большой";
        QTest::newRow("bad settings") << "settings"
                                      << "Не удалось прочитать настройку манипулятора ";
        QTest::newRow("settings in a FIFO") << "settings fifo"
                                            << "Не удалось прочитать настройку манипулятора ";
    }

    void a_file_it_cant_read_is_status_3()
    {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        Folder folder;
        // Starts from a good list and no options; each branch then spoils either the list or the
        // settings, never both, so the error can be traced to one file.
        QString commands = folder.file("poses.json", kPasses);
        QStringList options;
        const QString special = folder.dir.filePath("special");
        if (kind == "bad") {
            commands = folder.file("bad.json", "[{\"angles\": [90");
        } else if (kind == "fifo") {
            // Nobody opens the other end for writing. A plain blocking open for reading would wait
            // for a writer forever, so the program has to turn the FIFO down for the run to finish
            // at all.
            QVERIFY(mkfifo(qPrintable(special), 0600) == 0);
            commands = special;
        } else if (kind == "sparse") {
            QFile sparse(special);
            QVERIFY(sparse.open(QIODevice::WriteOnly));
            // One byte over the limit, 268,435,457 in all. Resizing writes no data, so on a file
            // system with sparse files this takes hardly any space or time. The file closes at the
            // end of the branch, before the program runs.
            QVERIFY(sparse.resize(qint64{256} * 1024 * 1024 + 1));
            commands = special;
        } else if (kind == "settings") {
            // Well-formed JSON with no servos in it, so it is the content that is refused, not the
            // syntax.
            options << "--settings" << folder.file("arm.json", R"({"servos": []})");
        } else {
            QVERIFY(mkfifo(qPrintable(special), 0600) == 0);
            options << "--settings" << special;
        }
        CliProcess cli(QStringList{"verify", commands} + options);
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 3);
        const QStringList told = lines_of(cli.err());
        // Exactly one line, so no usage text follows as it may after a usage error, and the index
        // below is valid.
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith(error), qPrintable(told[0]));
        QCOMPARE(cli.out(), QString());
    }
};

QTEST_GUILESS_MAIN(CliVerifyTest)
#include "tst_cli_verify.moc"
