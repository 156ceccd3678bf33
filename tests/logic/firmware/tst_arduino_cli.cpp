/*
 * Runs the tool runner and the upload sequence built on it against a scripted tool, with real
 * processes and a real event loop. A test first tells the tool what each verb prints and how it
 * ends, then starts a run, waits for its signal and compares the result with the calls and process
 * ids the tool wrote down. The output tail, the output log and the choice of sketch folder are
 * tested on their own and again through whole uploads. The tool has to be set up before the start,
 * and results arrive only while the event loop turns.
 */
#include "Probes.h"
#include "StandInTool.h"

#include "logic/firmware/ArduinoCli.h"
#include "logic/firmware/FirmwareFlash.h"
#include "logic/firmware/OutputTail.h"
#include "logic/firmware/SketchFolder.h"
#include "logic/firmware/ToolOutputLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace test_support;

// Lets the enum be a column of a data table, which stores its values as QVariant.
Q_DECLARE_METATYPE(ArduinoCli::End)

namespace {

// What one run reported, waited for by the caller with QTRY_.
struct RunRecord {
    QStringList lines;
    // Empty until the run has finished, which is what the tests wait for.
    std::optional<ArduinoCli::Result> result;
};

// Has to be called before start(), so that no line or result goes by unrecorded. The record is
// filled by reference while the event loop runs.
void record(ArduinoCli& cli, RunRecord& into)
{
    QObject::connect(&cli, &ArduinoCli::printed, &cli, [&into](const QString& line) { into.lines << line; });
    QObject::connect(&cli, &ArduinoCli::finished, &cli,
                     [&into](const ArduinoCli::Result& result) { into.result = result; });
}

const QString kPort = QStringLiteral("COM3");

// A whole upload with the stand-in, its board list naming COM3, waited for to its outcome.
struct FlashRig {
    StandInTool tool;
    FirmwareFlash flash;
    std::optional<FirmwareFlash::Outcome> outcome;
    // Starts as true so that a test expecting the sketch to be gone can't pass unless the handler
    // has really looked.
    bool sketch_there_at_outcome = true;

    FlashRig()
    {
        // The board list has to name the port the upload asks for, or the sequence would not get
        // past its first step.
        tool.tell(QStringLiteral("board.out"), "COM3 serial Arduino Uno\n");
        QObject::connect(&flash, &FirmwareFlash::finished, &flash, [this](const FirmwareFlash::Outcome& result) {
            outcome = result;
            // Looked up inside the signal, since a check after run() returns could not tell a
            // sketch removed before the outcome from one removed just after it.
            sketch_there_at_outcome = QFile::exists(sketch_in_calls());
        });
    }

    // Runs an upload to its end; false when it did not end in time.
    bool run(bool keep_log = true)
    {
        // A rig may run several uploads. Without this the wait below would end at once on the
        // outcome of the one before.
        outcome.reset();
        if (!flash.start(
                {kPort, QStringLiteral("arduino:avr:uno"), QStringLiteral("void loop() {}\n"), 30000, keep_log}))
            return false;
        // Turns the event loop while it waits, for at most 20 seconds.
        return QTest::qWaitFor([this] { return outcome.has_value(); }, 20000);
    }

    // The sketch path the compile run was given, or the working folder's sketch file.
    QString sketch_in_calls() const
    {
        // A call is noted as its arguments joined by bars, with the sketch last:
        // compile|--fqbn|arduino:avr:uno|/x/y.ino gives /x/y.ino.
        for (const QString& call : tool.calls())
            if (call.startsWith(QStringLiteral("compile|")))
                return call.section(u'|', -1);
        // Reached when compile was never called, so that a sketch left behind in the working
        // folder would still be noticed.
        return tool.sketch_path();
    }

    // Sorted by name, which the test of the newest logs compares with the order in which they were
    // made.
    QStringList logs() const { return QDir(ToolOutputLog::default_folder()).entryList(QDir::Files, QDir::Name); }
};

// Numbered lines of equal length, zeros in front: a count of 3 and a width of 5 give 00001, 00002
// and 00003. Each takes width + 1 characters with its line end, so the tests can work out offsets
// by multiplying.
QString repeated_lines(int count, int width)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("%1").arg(i, width, 10, QChar(u'0')) + u'\n';
    return text;
}

} // namespace

// The runner and the upload's sequence on their own, with no window anywhere.
class ArduinoCliTest : public QObject {
    Q_OBJECT

private slots:
    // The index picks a run from the array in the test below, so both have to keep the same order.
    // Of the five, upload alone carries a time limit; the others hold -1.
    void the_five_runs_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("console_hidden");
        QTest::addColumn<int>("time_limit_ms");
        // The one run whose console is not hidden.
        QTest::newRow("board list") << 0 << QStringList{"board", "list"} << false << -1;
        QTest::newRow("core install") << 1 << QStringList{"core", "install", "arduino:avr"} << true << -1;
        QTest::newRow("library install") << 2 << QStringList{"lib", "install", "Servo"} << true << -1;
        QTest::newRow("compile") << 3 << QStringList{"compile", "--fqbn", "arduino:avr:nano", "/a/arm.ino"} << true
                                 << -1;
        QTest::newRow("upload") << 4 << QStringList{"upload", "-p", "COM3", "--fqbn", "arduino:avr:nano", "/a/arm.ino"}
                                << true << 30000;
    }

    void the_five_runs()
    {
        QFETCH(int, index);
        QFETCH(QStringList, arguments);
        QFETCH(bool, console_hidden);
        QFETCH(int, time_limit_ms);
        const QString sketch = QStringLiteral("/a/arm.ino");
        const QString fqbn = QStringLiteral("arduino:avr:nano");
        const ArduinoCli::Run runs[] = {ArduinoCli::board_list(), ArduinoCli::core_install(), ArduinoCli::lib_install(),
                                        ArduinoCli::compile(sketch, fqbn),
                                        ArduinoCli::upload(sketch, QStringLiteral("COM3"), fqbn, 30000)};
        const ArduinoCli::Run& run = runs[index];
        QCOMPARE(run.arguments, arguments);
        // Tells hidden from not hidden and nothing finer, so a further console mode would pass as
        // not hidden.
        QCOMPARE(run.console == ArduinoCli::Console::Hidden, console_hidden);
        QCOMPARE(run.time_limit_ms, time_limit_ms);
    }

    // An empty status or signal means the tool is told nothing about it. An exit code of -1 marks
    // a row where the code is not compared.
    void a_run_reports_how_it_ended_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<ArduinoCli::End>("end");
        QTest::addColumn<int>("exit_code");
        QTest::newRow("status 0") << QByteArray("0") << QByteArray() << ArduinoCli::End::Exited << 0;
        QTest::newRow("status 2") << QByteArray("2") << QByteArray() << ArduinoCli::End::Exited << 2;
        QTest::newRow("killed by a signal") << QByteArray() << QByteArray("SEGV") << ArduinoCli::End::Crashed << -1;
    }

    void a_run_reports_how_it_ended()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, signal);
        QFETCH(ArduinoCli::End, end);
        QFETCH(int, exit_code);
        StandInTool tool;
        // Both streams get text, so the test can tell which of them each part of the result is
        // taken from.
        tool.tell(QStringLiteral("core.out"), "Downloading\n");
        tool.tell(QStringLiteral("core.err"), "no space left\n");
        if (!status.isEmpty())
            tool.tell(QStringLiteral("core.status"), status);
        if (!signal.isEmpty())
            tool.tell(QStringLiteral("core.signal"), signal);
        ArduinoCli cli;
        RunRecord run;
        record(cli, run);
        QVERIFY(cli.start(ArduinoCli::core_install()));
        QVERIFY(cli.running());
        // A second start is refused while the first run is going. The list of calls at the end
        // shows that the refused one never reached the tool.
        QVERIFY(!cli.start(ArduinoCli::lib_install()));
        QTRY_VERIFY(run.result.has_value());
        QVERIFY(!cli.running());
        QCOMPARE(run.result->end, end);
        // After a crash the exit code says nothing dependable, so only the kind of end counts.
        if (exit_code >= 0)
            QCOMPARE(run.result->exit_code, exit_code);
        // Success takes both a normal exit and status 0: status 2 fails on the second, a crash on
        // the first.
        QCOMPARE(run.result->succeeded(), end == ArduinoCli::End::Exited && exit_code == 0);
        QCOMPARE(run.result->output, QStringLiteral("Downloading\n"));
        // With something on standard error, that is told as the reason and the download chatter on
        // standard output is left out.
        QCOMPARE(run.result->failure_output(), QStringLiteral("no space left\n"));
        QCOMPARE(tool.calls(), QStringList{"core|install|arduino:avr"});
    }

    // The column "where" says what lies about under the tool's name: nothing, a working script in
    // the current folder, or a program on the path that can't be executed.
    void a_tool_that_cannot_start_is_reported_from_the_event_loop_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("error");
        QTest::newRow("nowhere") << ""
                                 << "arduino-cli was not found on the search path";
        // The current folder is not part of the search, so a program lying there gives the same
        // message as no program at all.
        QTest::newRow("only in the working folder") << "work"
                                                    << "arduino-cli was not found on the search path";
        // Here the program is found but its interpreter doesn't exist, so the start itself fails.
        // The message then names the verb, and the system's own words after it are not compared.
        QTest::newRow("a broken program on the path") << "path"
                                                      << "arduino-cli board: ";
    }

    void a_tool_that_cannot_start_is_reported_from_the_event_loop()
    {
        QFETCH(QString, where);
        QFETCH(QString, error);
        StandInTool tool(StandInTool::Missing);
        const QString folder = where == QStringLiteral("work") ? tool.work_dir : tool.bin_dir.path();
        if (!where.isEmpty()) {
            QFile program(QDir(folder).filePath(QStringLiteral("arduino-cli")));
            QVERIFY(program.open(QIODevice::WriteOnly));
            // The script in the working folder would append to a file named calls if it were ever
            // run, which the last check looks for.
            program.write(where == QStringLiteral("work") ? "#!/bin/sh\necho \"$@\" >> calls\n"
                                                          : "#!/nonexistent/interpreter\n");
            program.close();
            // Without the execute permission the file would be passed over in the search, and the
            // broken program would look like a missing one.
            program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
        }
        ArduinoCli cli;
        RunRecord run;
        record(cli, run);
        // start() answers true even for a tool that can't start. The failure comes later through
        // finished, so a caller has one place to handle every end.
        QVERIFY(cli.start(ArduinoCli::board_list()));
        // Nothing has been reported yet, as the event loop has not turned since the start.
        QVERIFY(!run.result.has_value());
        QTRY_VERIFY(run.result.has_value());
        QCOMPARE(run.result->end, ArduinoCli::End::FailedToStart);
        QVERIFY2(run.result->error.startsWith(error), qPrintable(run.result->error));
        QVERIFY(!QFile::exists(QDir(tool.work_dir).filePath(QStringLiteral("calls"))));
    }

    void lines_come_as_the_tool_prints_them()
    {
        StandInTool tool;
        // A carriage return ends a line just as a line feed does, so each state of the progress
        // bar comes as its own line. The space before 10% is trimmed and the empty lines are
        // dropped.
        tool.tell(QStringLiteral("lib.early"), "Downloading Servo@1.2.1\r 10%\r100%\r\n\n");
        // The bytes are the UTF-8 form of the Russian word expected below, so this line also
        // checks the decoding of standard error.
        tool.tell(QStringLiteral("lib.err"), "warning: \xD0\xB1\xD0\xB5\xD0\xB7 index\n");
        // There is no line end here, so this last line can be handed over only once the output is
        // known to be complete.
        tool.tell(QStringLiteral("lib.out"), "Installed Servo@1.2.1");
        ArduinoCli cli;
        RunRecord run;
        record(cli, run);
        QVERIFY(cli.start(ArduinoCli::lib_install()));
        QTRY_VERIFY(run.result.has_value());
        QCOMPARE(run.lines, (QStringList{"Downloading Servo@1.2.1", "10%", "100%", "warning: без index",
                                         "Installed Servo@1.2.1"}));
    }

    // The tail is held to two bounds at once, 200 lines and 20000 characters, and whichever is
    // reached first cuts. The chunk is the number of bytes given to each append.
    void the_tail_keeps_the_end_within_its_bounds_data()
    {
        QTest::addColumn<QString>("printed");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<bool>("cut");
        const QString lines300 = repeated_lines(300, 5);
        const QString long_lines = repeated_lines(100, 299);
        const QString megabytes = repeated_lines(400000, 9);
        QTest::newRow("a few lines, whole") << "a\nb\nc\n" << 1000 << "a\nb\nc\n" << false;
        // Exactly at the line bound nothing is cut. Lines of 6 bytes in chunks of 7 make the chunk
        // borders fall inside lines as well as between them.
        QTest::newRow("200 lines, whole") << repeated_lines(200, 5) << 7 << repeated_lines(200, 5) << false;
        // Each line takes 6 characters, so dropping the first 100 of the 300 lines means starting
        // at character 600.
        QTest::newRow("300 lines: the last 200") << lines300 << 1000 << lines300.mid(600) << true;
        // 100 lines of 300 characters are within the line bound but make 30000 characters. The cut
        // at 10000 falls inside a line, 100 characters into the 34th, and the tail begins there.
        QTest::newRow("100 lines of 300 characters: the last 20000")
            << long_lines << 4096 << long_lines.right(OutputTail::kMaxChars) << true;
        // All of it comes in one append, so the bound has to hold within a single chunk too, and
        // with no line end to cut at.
        QTest::newRow("one line of 30000 characters")
            << QString(30000, u'x') << 65536 << QString(OutputTail::kMaxChars, u'x') << true;
        // 400000 lines of 10 characters make 4000000, and the last 200 lines are the last 2000
        // characters. The tail has to stay right after many cuts in a row.
        QTest::newRow("4 MB in chunks: the last 200 lines") << megabytes << 16384 << megabytes.right(2000) << true;
    }

    void the_tail_keeps_the_end_within_its_bounds()
    {
        QFETCH(QString, printed);
        QFETCH(int, chunk);
        QFETCH(QString, tail);
        QFETCH(bool, cut);
        OutputTail kept;
        const QByteArray bytes = printed.toLocal8Bit();
        // The last chunk may be shorter, as mid() stops at the end of the bytes.
        for (qsizetype at = 0; at < bytes.size(); at += chunk)
            kept.append(bytes.mid(at, chunk));
        QCOMPARE(kept.text(), tail);
        QCOMPARE(kept.cut(), cut);
    }

    void the_last_line_is_the_last_with_anything_on_it_data()
    {
        QTest::addColumn<QByteArray>("printed");
        QTest::addColumn<QString>("line");
        QTest::newRow("line end at the end") << QByteArray("first\nFailed uploading\n") << "Failed uploading";
        // Lines holding nothing but spaces are skipped, and the spaces around the line found are
        // trimmed.
        QTest::newRow("empty lines after it") << QByteArray("a\n  error: x  \n\n \n") << "error: x";
        // Carriage returns divide lines here too; otherwise the whole bar would come back as one
        // line.
        QTest::newRow("a progress bar") << QByteArray("Uploading\r10%\r100%\r") << "100%";
        QTest::newRow("no line end") << QByteArray("done") << "done";
        QTest::newRow("nothing") << QByteArray() << "";
    }

    void the_last_line_is_the_last_with_anything_on_it()
    {
        QFETCH(QByteArray, printed);
        QFETCH(QString, line);
        OutputTail kept;
        kept.append(printed);
        QCOMPARE(kept.last_line(), line);
    }

    void a_long_output_is_told_by_its_end_and_logged_whole()
    {
        FlashRig rig;
        // Far beyond what the tail keeps, so the message and the log have to differ.
        rig.tool.tell(QStringLiteral("compile.lines"), "150000"); // about 3 MB
        rig.tool.tell(QStringLiteral("compile.status"), "1");
        QVERIFY(rig.run());
        const FirmwareFlash::Outcome& outcome = *rig.outcome;
        QCOMPARE(outcome.kind, FirmwareFlash::Kind::RunFailed);
        QVERIFY(outcome.detail_cut);
        QCOMPARE(outcome.detail.count(u'\n'), OutputTail::kMaxLines);
        // The last 200 of 150000 lines begin with number 149801.
        QVERIFY(outcome.detail.startsWith(QStringLiteral("output line 149801\n")));
        QVERIFY(outcome.detail.endsWith(QStringLiteral("output line 150000\n")));
        const QString text = outcome.text();
        // The note that only the last lines are shown comes before the tail, and the path of the
        // whole output after it.
        QVERIFY2(text.startsWith(QStringLiteral("Не удалось загрузить прошивку:\n… (показаны последние строки)\n"
                                                "output line 149801\n")),
                 qPrintable(text.left(200)));
        QVERIFY(text.endsWith(QStringLiteral("output line 150000\nПолный вывод: ") + outcome.log_path));
        // The log has to land in the rig's own cache folder, not in that of the user who runs the
        // tests.
        QVERIFY(outcome.log_path.startsWith(rig.tool.cache_dir.path() + u'/'));
        const QByteArray log = read_file(outcome.log_path);
        // The log opens with the command line, then an empty line, then the output from its very
        // first line.
        QVERIFY(log.startsWith("arduino-cli compile --fqbn arduino:avr:uno "));
        QVERIFY(log.contains("\n\noutput line 1\noutput line 2\n"));
        QVERIFY(log.endsWith("output line 149999\noutput line 150000\n"));
        // One log for the failed compile. The three steps before it succeeded and left none.
        QCOMPARE(rig.logs().size(), 1);
        QVERIFY(!rig.sketch_there_at_outcome);
    }

    // A log takes three things together: a failure, an output too long for the tail, and a caller
    // who asked for one. Each row leaves out one of them.
    void an_output_that_fits_keeps_no_log_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("keep_log");
        QTest::newRow("a short failure") << QByteArray("1") << true;
        QTest::newRow("a long success") << QByteArray("0") << true;
        QTest::newRow("a long failure, no log asked for") << QByteArray("1") << false;
    }

    void an_output_that_fits_keeps_no_log()
    {
        QFETCH(QByteArray, status);
        QFETCH(bool, keep_log);
        FlashRig rig;
        // 3 lines fit the tail and 500 do not. The short output goes to the first row alone; the
        // other two are long, so that something else has to hold the log back.
        rig.tool.tell(QStringLiteral("compile.lines"), keep_log && status == "1" ? "3" : "500");
        rig.tool.tell(QStringLiteral("compile.status"), status);
        QVERIFY(rig.run(keep_log));
        QCOMPARE(rig.outcome->succeeded(), status == "0");
        QVERIFY(rig.outcome->log_path.isEmpty());
        QVERIFY(!rig.outcome->text().contains(QStringLiteral("Полный вывод")));
        QCOMPARE(rig.logs(), QStringList());
    }

    void only_the_newest_logs_are_kept()
    {
        FlashRig rig;
        // 300 lines with status 2 make every upload end at its library step with an output too
        // long for the tail, so each leaves one log.
        rig.tool.tell(QStringLiteral("lib.lines"), "300");
        rig.tool.tell(QStringLiteral("lib.status"), "2");
        QStringList kept;
        // Two runs more than are kept, so that the two oldest logs have to go.
        for (int i = 0; i < ToolOutputLog::kKept + 2; ++i) {
            QVERIFY(rig.run());
            QVERIFY(!rig.outcome->log_path.isEmpty());
            kept << QFileInfo(rig.outcome->log_path).fileName();
        }
        // Both the right files and their order are checked: names have to sort by age even for
        // logs made in quick succession.
        QCOMPARE(rig.logs(), kept.mid(2));
    }

    // No status is told to the tool in these rows, so a failure has to be read from its words.
    // What counts is the last line with anything on it, when it begins with "Failed" or "error:".
    void a_run_that_says_it_failed_is_a_failure_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<bool>("failed");
        QTest::newRow("upload, Failed on standard error")
            << "upload" << QByteArray("Uploading\n") << QByteArray("Failed uploading: no board\n") << true;
        // The empty line after the error does not hide it.
        QTest::newRow("library install, error: on standard output")
            << "lib" << QByteArray("Downloading\nerror: no such library\n\n") << QByteArray() << true;
        QTest::newRow("compile, error: under a progress bar")
            << "compile" << QByteArray("10%\rerror: out of memory\r") << QByteArray() << true;
        // An error with an ordinary line after it is taken as something the tool got over.
        QTest::newRow("an error, and then the run went on")
            << "compile" << QByteArray("error: retrying\nSketch uses 3000 bytes\n") << QByteArray() << false;
        QTest::newRow("Failed inside a line") << "upload" << QByteArray("Nothing Failed\n") << QByteArray() << false;
        // The match minds capitals, so "Error:" does not count.
        QTest::newRow("Error: in capitals") << "upload" << QByteArray("Error: unknown\n") << QByteArray() << false;
    }

    void a_run_that_says_it_failed_is_a_failure()
    {
        QFETCH(QString, verb);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(bool, failed);
        FlashRig rig;
        rig.tool.tell(verb + ".out", out);
        rig.tool.tell(verb + ".err", err);
        QVERIFY(rig.run());
        QCOMPARE(rig.outcome->kind, failed ? FirmwareFlash::Kind::RunFailed : FirmwareFlash::Kind::Succeeded);
        // The text quotes standard error when there is any and standard output otherwise, just as
        // printed, carriage returns included.
        if (failed)
            QCOMPARE(rig.outcome->text(),
                     QStringLiteral("Не удалось загрузить прошивку:\n") + QString::fromUtf8(err.isEmpty() ? out : err));
    }

    // The working folder may hold the sketch only if its name suits a sketch and nothing in it
    // would be built along. A file name ending in a slash stands for a folder.
    void a_folder_is_the_sketch_folder_only_when_the_tool_would_build_nothing_else_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("serves");
        // Only the last suffix counts, so arm.ino.bak is no source file.
        QTest::newRow("plain") << "arm" << QStringList{"notes.txt", "commands.json", "arm.ino.bak"} << true;
        // A sketch file named after its folder is the very one an upload would write, so it is no
        // stranger there.
        QTest::newRow("its own sketch's name") << "arm" << QStringList{"arm.ino"} << true;
        // One stray source of each kind is enough to rule the folder out. Capital letters in the
        // suffix and a dot in front of the name make no difference.
        for (const char* source :
             {"notes.cpp", "old.ino", "old.pde", "lib.c", "boot.S", "pins.h", "pins.hpp", "Notes.CPP", ".hidden.cpp"})
            QTest::newRow(source) << "arm" << QStringList{QString::fromLatin1(source)} << false;
        QTest::newRow("a src folder") << "arm" << QStringList{"src/"} << false;
        QTest::newRow("letters, digits, _ - .") << "Arm_2-v1.0" << QStringList{} << true;
        QTest::newRow("a leading dot") << ".arm" << QStringList{} << false;
        QTest::newRow("a space") << "my arm" << QStringList{} << false;
        QTest::newRow("not ASCII") << "рука" << QStringList{} << false;
        // 63 characters is the longest name taken; the next row is one over.
        QTest::newRow("63 characters") << QString(63, u'a') << QStringList{} << true;
        QTest::newRow("64 characters") << QString(64, u'a') << QStringList{} << false;
    }

    void a_folder_is_the_sketch_folder_only_when_the_tool_would_build_nothing_else()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, files);
        QFETCH(bool, serves);
        QTemporaryDir root;
        QDir folder(root.path());
        QVERIFY(folder.mkdir(name));
        QVERIFY(folder.cd(name));
        for (const QString& file : files) {
            if (file.endsWith(u'/')) {
                QVERIFY(folder.mkdir(file.chopped(1)));
            } else {
                QFile made(folder.filePath(file));
                QVERIFY(made.open(QIODevice::WriteOnly));
            }
        }
        QCOMPARE(SketchFolder::serves(folder), serves);
        // An empty name has no folder to try it on, so the name check is asked directly.
        QVERIFY(!SketchFolder::takes_name(QString()));
    }

    // A sketch file that can't be made because its folder is gone is told as every missing file is.
    void a_sketch_in_a_missing_folder_is_told_as_missing()
    {
        QTemporaryDir root;
        const QString path = QDir(root.path()).filePath(QStringLiteral("gone/arm.ino"));
        try {
            // The call has to throw, and the message has to carry the full path in the same words
            // as for other missing files.
            SketchFolder::create_ino_file(path, QStringLiteral("void loop() {}\n"));
            QFAIL("written into a missing folder");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("%1: нет такого файла или папки").arg(path));
        }
    }

    // Each case spoils the working folder in its own way: it can't be written, it holds a stray
    // source, or it holds a src folder.
    void the_sketch_goes_to_a_temporary_folder_where_the_working_one_will_not_do_data()
    {
        QTest::addColumn<QString>("case_name");
        QTest::newRow("a folder that can't be written") << "unwritable";
        QTest::newRow("a folder with notes.cpp") << "notes";
        QTest::newRow("a folder with src/") << "src";
    }

    void the_sketch_goes_to_a_temporary_folder_where_the_working_one_will_not_do()
    {
        QFETCH(QString, case_name);
        FlashRig rig;
        const QString notes = QDir(rig.tool.work_dir).filePath(QStringLiteral("notes.cpp"));
        if (case_name == QStringLiteral("unwritable")) {
            // Not even root creates a file here.
            QDir::setCurrent(QStringLiteral("/proc"));
        } else if (case_name == QStringLiteral("notes")) {
            // Somebody's own file, compared again at the end. Its block closes it, so the text is
            // on disk before the upload starts.
            QFile mine(notes);
            QVERIFY(mine.open(QIODevice::WriteOnly));
            mine.write("int mine;\n");
        } else {
            QVERIFY(QDir(rig.tool.work_dir).mkdir(QStringLiteral("src")));
        }
        QVERIFY(rig.run());
        QCOMPARE(rig.outcome->kind, FirmwareFlash::Kind::Succeeded);
        const QStringList calls = rig.tool.calls();
        // Board list, core, library, compile and upload, so the last two are at 3 and 4.
        QCOMPARE(calls.size(), 5);
        const QString sketch = calls[3].section(u'|', -1);
        // The tool wants a sketch to lie in a folder of the same name, so the temporary folder
        // gets one more folder inside it.
        QVERIFY2(sketch.endsWith(QStringLiteral("/kinetra_controller/kinetra_controller.ino")), qPrintable(sketch));
        QVERIFY(sketch.startsWith(QDir::tempPath()));
        QCOMPARE(calls[3], QStringLiteral("compile|--fqbn|arduino:avr:uno|") + sketch);
        QCOMPARE(calls[4], QStringLiteral("upload|-p|COM3|--fqbn|arduino:avr:uno|") + sketch);
        // The sketch itself is gone by now, so its text is read from the copy the tool made while
        // compiling.
        QCOMPARE(read_file(rig.tool.tool_dir.filePath(QStringLiteral("compiled.ino"))), QByteArray("void loop() {}\n"));
        QVERIFY(!rig.sketch_there_at_outcome);
        // Two steps up from the sketch file: from /tmp/x/kinetra_controller/kinetra_controller.ino
        // to /tmp/x, the folder made for this one upload.
        const QString temporary = QFileInfo(QFileInfo(sketch).absolutePath()).absolutePath();
        // Makes sure that the check after it is about a folder of the upload's own and not the
        // system's temporary folder.
        QVERIFY(temporary != QDir::tempPath());
        QVERIFY(!QFileInfo::exists(temporary));
        // Nothing may be left in the working folder either, not even from a first attempt there.
        QVERIFY(!QFile::exists(rig.tool.sketch_path()));
        if (case_name == QStringLiteral("notes"))
            QCOMPARE(read_file(notes), QByteArray("int mine;\n"));
        // One case moved to /proc, and the current folder belongs to the whole process.
        QDir::setCurrent(rig.tool.work_dir);
    }

    // Three ways for a run to be cut short, and each has to end every process the tool started.
    void a_stop_reaches_a_process_that_left_the_tools_group_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("stopped") << "stop";
        QTest::newRow("abandoned") << "abandon";
        QTest::newRow("past its time limit") << "limit";
    }

    void a_stop_reaches_a_process_that_left_the_tools_group()
    {
        QFETCH(QString, how);
        StandInTool tool;
        tool.tell(QStringLiteral("upload.sleep"), "30");
        // Adds a third process in a session of its own, which a signal sent to the tool's process
        // group would not reach.
        tool.tell(QStringLiteral("upload.setsid"), "30");
        ArduinoCli cli;
        RunRecord run;
        record(cli, run);
        QVERIFY(cli.start(ArduinoCli::upload(QStringLiteral("/a/arm.ino"), kPort, QStringLiteral("arduino:avr:uno"),
                                             how == QStringLiteral("limit") ? 500 : 30000)));
        // All three have to be up before the stop, or there would be nothing that could escape it.
        QTRY_COMPARE(tool.pids(QStringLiteral("upload")).size(), 3);
        const QList<qint64> pids = tool.pids(QStringLiteral("upload"));
        // Shows that the third process is alive at this point; otherwise finding it gone later
        // would prove nothing.
        QVERIFY(process_running(pids[2]));
        if (how == QStringLiteral("stop"))
            cli.stop();
        else if (how == QStringLiteral("abandon"))
            cli.abandon();
        // No result is waited for after abandon(), where nobody is left to be told.
        if (how != QStringLiteral("abandon"))
            QTRY_VERIFY(run.result.has_value());
        // Ending a process takes a moment, so each id is asked about again and again until it is
        // gone or the wait runs out.
        for (const qint64 pid : pids)
            QTRY_VERIFY2(!process_running(pid), qPrintable(QString::number(pid)));
    }

    void a_run_past_its_limit_is_stopped_with_all_it_started()
    {
        StandInTool tool;
        tool.tell(QStringLiteral("upload.sleep"), "30");
        ArduinoCli cli;
        RunRecord run;
        record(cli, run);
        QVERIFY(cli.start(ArduinoCli::upload(QStringLiteral("/a/arm.ino"), QStringLiteral("COM3"),
                                             QStringLiteral("arduino:avr:uno"), 300)));
        // The tool and its sleeping child, both of which would outlast the limit of 300 ms by far.
        QTRY_COMPARE(tool.pids(QStringLiteral("upload")).size(), 2);
        QTRY_VERIFY(run.result.has_value());
        // The runner ends the tool itself here, and that must not be reported as a crash.
        QCOMPARE(run.result->end, ArduinoCli::End::TimedOut);
        for (const qint64 pid : tool.pids(QStringLiteral("upload")))
            QTRY_VERIFY(!process_running(pid));
    }

    void the_sequence_runs_its_steps_in_order_and_removes_the_sketch_before_its_outcome()
    {
        StandInTool tool;
        tool.tell(QStringLiteral("board.out"), "COM3 serial Arduino Uno\n");
        FirmwareFlash flash;
        QList<FirmwareFlash::Step> steps;
        QStringList calls_when_found;
        std::optional<FirmwareFlash::Outcome> outcome;
        bool sketch_there_at_outcome = false;
        QObject::connect(&flash, &FirmwareFlash::step_started, &flash,
                         [&steps](FirmwareFlash::Step step) { steps << step; });
        // The board is announced after the first call and before the second, while no sketch has
        // been written yet. The calls are copied here because the list goes on growing.
        QObject::connect(&flash, &FirmwareFlash::board_found, &flash, [&] {
            calls_when_found = tool.calls();
            QVERIFY(!QFile::exists(tool.sketch_path()));
        });
        QObject::connect(&flash, &FirmwareFlash::finished, &flash, [&](const FirmwareFlash::Outcome& result) {
            outcome = result;
            sketch_there_at_outcome = QFile::exists(tool.sketch_path());
            // Inside the handler the sequence still counts as going, so it can't be restarted from
            // there.
            QVERIFY(!flash.start({}));
        });
        QVERIFY(flash.start(
            {QStringLiteral("COM3"), QStringLiteral("arduino:avr:uno"), QStringLiteral("void loop() {}\n")}));
        QVERIFY(steps.isEmpty()); // nothing happens inside start()
        // A start is refused even before the first step, as the accepted one already holds the
        // sequence.
        QVERIFY(!flash.start({}));
        QTRY_VERIFY(outcome.has_value());
        QCOMPARE(outcome->kind, FirmwareFlash::Kind::Succeeded);
        QCOMPARE(outcome->text(), QStringLiteral("Прошивка успешно загружена!"));
        // No process is left holding the serial port, so the caller may open it again.
        QVERIFY(outcome->port_released);
        QCOMPARE(steps, (QList<FirmwareFlash::Step>{FirmwareFlash::Step::BoardList, FirmwareFlash::Step::CoreInstall,
                                                    FirmwareFlash::Step::LibInstall, FirmwareFlash::Step::Compile,
                                                    FirmwareFlash::Step::Upload}));
        // One call at that moment: the core install had not begun.
        QCOMPARE(calls_when_found, QStringList{"board|list"});
        QCOMPARE(tool.calls().size(), 5);
        QVERIFY(!sketch_there_at_outcome); // a box of the outcome may stay open for long
        QVERIFY(!QFile::exists(tool.sketch_path()));
        QVERIFY(!flash.running());
    }

    void an_abandoned_sequence_stops_the_tool_removes_the_sketch_and_reports_nothing()
    {
        StandInTool tool;
        tool.tell(QStringLiteral("board.out"), "COM3\n");
        // Holds the sequence at compile, the first step that has the sketch on disk.
        tool.tell(QStringLiteral("compile.sleep"), "30");
        tool.tell(QStringLiteral("compile.stubborn"), "");
        FirmwareFlash flash;
        // Set up before the start, so that an outcome at any time would be counted.
        QSignalSpy finished(&flash, &FirmwareFlash::finished);
        QVERIFY(flash.start({QStringLiteral("COM3"), QStringLiteral("arduino:avr:uno"), QStringLiteral("x")}));
        // Waits until compile and its child are running, since an earlier abandon would find
        // neither a process to stop nor a sketch to remove.
        QTRY_COMPARE(tool.pids(QStringLiteral("compile")).size(), 2);
        QVERIFY(QFile::exists(tool.sketch_path()));
        flash.abandon();
        // The sequence is free at once, while its processes may still be ending.
        QVERIFY(!flash.running());
        for (const qint64 pid : tool.pids(QStringLiteral("compile")))
            QTRY_VERIFY(!process_running(pid));
        // Checked without waiting: by the time the processes are gone the sketch has to be gone as
        // well.
        QVERIFY(!QFile::exists(tool.sketch_path()));
        // Gives an outcome still in the event queue its chance to arrive, so that the count of 0
        // means something.
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 0);
    }
};

QTEST_GUILESS_MAIN(ArduinoCliTest)
#include "tst_arduino_cli.moc"
