// kinetra-cli flash with the stand-in arduino-cli: the window's upload sequence, its steps
// and the tool's lines on standard error, the window's texts, and stops by signal.
#include "CliProcess.h"
#include "TestSupport.h"

#include "logic/firmware/ControllerSketch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using test_support::StandInTool;

namespace {

// list_the_port's table has to name this same device: a port absent from the board list ends the
// run with an error.
const QString kPort = QStringLiteral("/dev/ttyACM0");
const QString kBoard = QStringLiteral("arduino:avr:uno");

// The stand-in's board list names the port, so the upload goes ahead.
void list_the_port(const StandInTool& tool)
{
    tool.tell(QStringLiteral("board.out"), "Port Protocol Type Board Name FQBN\n/dev/ttyACM0 serial Arduino Uno\n");
}

QStringList lines_of(const QString& text)
{
    return text.split(u'\n', Qt::SkipEmptyParts);
}

// kinetra-cli with standard output or error a pipe whose reader is gone, as after `| head`.
void start_with_a_broken(int stream, QProcess& process, const QStringList& arguments)
{
    // The modifier runs in the child between fork and exec, after QProcess has set up the standard
    // channels, so dup2 replaces the one that stream names. The pipe is made in the child itself,
    // and closing ends[0] there takes away its only reader: what is left on stream is a write end
    // that is broken from the first write on.
    process.setChildProcessModifier([stream] {
        int ends[2];
        if (::pipe(ends) == 0) {
            ::dup2(ends[1], stream);
            ::close(ends[0]);
            ::close(ends[1]);
        }
    });
    process.start(QStringLiteral(KINETRA_CLI), arguments);
}

} // namespace

// The flash tests script a StandInTool through small files such as compile.out or compile.status,
// which must be in place before the CLI starts, then compare the exit code, standard error and
// what is left on disk. A full upload makes five calls in a fixed order: board list, core install,
// library install, compile, upload. The number of recorded calls therefore tells how far a run
// got.
class FlashRunTest : public QObject {
    Q_OBJECT

private slots:
    void a_flash_prints_each_step_and_the_tool_and_leaves_no_file()
    {
        StandInTool tool;
        list_the_port(tool);
        tool.tell(QStringLiteral("compile.out"), "Sketch uses 3000 bytes\n");
        CliProcess cli({"flash", kPort, kBoard});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        // The exact list fixes the order as well as the wording: the tool's lines stand right
        // after the step that produced them, so the board table comes between the search and the
        // core install, and the size line between compile and upload.
        QCOMPARE(lines_of(cli.err()),
                 (QStringList{"Поиск платы…", "Port Protocol Type Board Name FQBN", "/dev/ttyACM0 serial Arduino Uno",
                              "Установка ядра arduino:avr…", "Установка библиотеки Servo…", "Компиляция…",
                              "Sketch uses 3000 bytes", "Загрузка на плату…", "Прошивка успешно загружена!"}));
        QCOMPARE(tool.calls().size(), 5);
        // The sketch is gone once the run ends, so its text is checked through compiled.ino in the
        // tool's folder.
        QCOMPARE(QString::fromUtf8(test_support::read_file(tool.tool_dir.filePath(QStringLiteral("compiled.ino")))),
                 controller_sketch());
        QVERIFY(!QFile::exists(tool.sketch_path()));
    }

    void a_failed_run_ends_with_the_window_text_data()
    {
        QTest::addColumn<QString>("verb");
        // Calls up to and including the failing one: a failed core install is the second call,
        // after the board list, and nothing may run after it.
        QTest::addColumn<int>("runs");
        QTest::newRow("core install") << "core" << 2;
        QTest::newRow("library install") << "lib" << 3;
        QTest::newRow("compile") << "compile" << 4;
        QTest::newRow("upload") << "upload" << 5;
    }

    void a_failed_run_ends_with_the_window_text()
    {
        QFETCH(QString, verb);
        QFETCH(int, runs);
        StandInTool tool;
        list_the_port(tool);
        tool.tell(verb + ".err", "no space left on device\n");
        tool.tell(verb + ".status", "1");
        CliProcess cli({"flash", kPort, kBoard});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 1);
        // The tool's lines went by as they came; they are not told a second time.
        QVERIFY2(cli.err().endsWith(QStringLiteral("\nno space left on device\nНе удалось загрузить прошивку.\n")),
                 qPrintable(cli.err()));
        QCOMPARE(cli.err().count(QStringLiteral("no space left on device")), 1);
        QCOMPARE(tool.calls().size(), runs);
        QVERIFY(!QFile::exists(tool.sketch_path()));
    }

    // The shipped boards whose full name carries an option reach arduino-cli as they stand.
    void a_board_with_options_is_flashed_data()
    {
        QTest::addColumn<QString>("fqbn");
        QTest::newRow("old Nano") << "arduino:avr:nano:cpu=atmega328old";
        QTest::newRow("Pro Mini 5 V") << "arduino:avr:pro:cpu=16MHzatmega328";
        QTest::newRow("Pro Mini 3.3 V") << "arduino:avr:pro:cpu=8MHzatmega328";
    }

    void a_board_with_options_is_flashed()
    {
        QFETCH(QString, fqbn);
        StandInTool tool;
        list_the_port(tool);
        CliProcess cli({"flash", kPort, fqbn});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        QCOMPARE(tool.calls().size(), 5);
        // The upload is the last of the five calls; finding the whole name in it shows that the
        // option after the third colon was neither cut off nor changed.
        QVERIFY2(tool.calls().last().contains(fqbn), qPrintable(tool.calls().last()));
    }

    void nothing_is_written_where_the_upload_cannot_go_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("text");
        QTest::newRow("port not listed") << true << "Выбранный порт не поддерживает Arduino плату.";
        QTest::newRow("no arduino-cli")
            << false
            << "Программа arduino-cli не найдена: установите её "
               "(https://arduino.github.io/arduino-cli/latest/installation/) и добавьте в PATH.";
    }

    void nothing_is_written_where_the_upload_cannot_go()
    {
        QFETCH(bool, installed);
        QFETCH(QString, text);
        StandInTool tool(installed ? StandInTool::Installed : StandInTool::Missing);
        // Names another device than kPort, so with the tool installed the list itself succeeds and
        // the port is still refused.
        tool.tell(QStringLiteral("board.out"), "/dev/ttyUSB3 serial Arduino Nano\n");
        CliProcess cli({"flash", kPort, kBoard});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 1);
        QVERIFY2(cli.err().endsWith(text + u'\n'), qPrintable(cli.err()));
        QVERIFY(!QFile::exists(tool.sketch_path()));
    }

    void a_file_of_the_users_is_never_overwritten()
    {
        StandInTool tool;
        list_the_port(tool);
        QFile mine(tool.sketch_path());
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.write("// my own sketch\n");
        mine.close();
        CliProcess cli({"flash", kPort, kBoard});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 1);
        QVERIFY2(cli.err().contains(QStringLiteral("уже существует")), qPrintable(cli.err()));
        QCOMPARE(test_support::read_file(tool.sketch_path()), QByteArray("// my own sketch\n"));
        // One call means that only the board list ran: the clash is found before any core or
        // library is installed.
        QCOMPARE(tool.calls().size(), 1);
    }

    void a_stop_ends_the_tool_and_its_child_and_removes_the_sketch_data() { add_stop_signal_rows(); }

    void a_stop_ends_the_tool_and_its_child_and_removes_the_sketch()
    {
        QFETCH(int, signal_number);
        QFETCH(int, status);
        StandInTool tool;
        list_the_port(tool);
        // The sleep holds the compile step open so that the signal arrives in the middle of it.
        // The setsid entry adds a process in a session of its own, which a kill sent to the tool's
        // process group would not reach.
        tool.tell(QStringLiteral("compile.sleep"), "30");
        tool.tell(QStringLiteral("compile.setsid"), "30"); // beyond the tool's group
        CliProcess cli({"flash", kPort, kBoard});
        // Three recorded pids mean that all the processes are up; a signal sent sooner could end
        // the run with nothing to clean up. The list is copied before the stop so that each pid
        // can be followed after it.
        QTRY_COMPARE_WITH_TIMEOUT(tool.pids(QStringLiteral("compile")).size(), 3, 10000);
        const QList<qint64> pids = tool.pids(QStringLiteral("compile"));
        QVERIFY(QFile::exists(tool.sketch_path()));
        cli.signal(signal_number);
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), status);
        for (const qint64 pid : pids)
            QTRY_VERIFY2(!test_support::process_running(pid), qPrintable(QString::number(pid)));
        QVERIFY(!QFile::exists(tool.sketch_path()));
    }

    void a_tool_that_prints_a_lot_is_printed_once()
    {
        StandInTool tool;
        list_the_port(tool);
        tool.tell(QStringLiteral("compile.lines"), "150000"); // about 3 MB
        tool.tell(QStringLiteral("compile.status"), "1");
        CliProcess cli({"flash", kPort, kBoard});
        QVERIFY(cli.finished(60000));
        QCOMPARE(cli.exit_code(), 1);
        const QString err = cli.err();
        QCOMPARE(err.count(QStringLiteral("\noutput line 1\n")), 1);
        QCOMPARE(err.count(QStringLiteral("\noutput line 150000\n")), 1);
        QVERIFY(err.endsWith(QStringLiteral("\noutput line 150000\nНе удалось загрузить прошивку.\n")));
        QVERIFY(!QFile::exists(tool.sketch_path()));
    }

    void a_folder_of_the_users_sources_is_left_alone()
    {
        StandInTool tool;
        list_the_port(tool);
        // arduino-cli builds source files that lie beside a sketch together with it, so a sketch
        // written next to notes.cpp would take the user's code into the firmware. The run is
        // expected to use a folder of its own elsewhere.
        const QString notes = QDir(tool.work_dir).filePath(QStringLiteral("notes.cpp"));
        QFile mine(notes);
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.write("int mine;\n");
        mine.close();
        CliProcess cli({"flash", kPort, kBoard});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        // Index 3 is the fourth call, the compile, and its last field between bars is the sketch
        // path. If that call never came, value() gives an empty string and the next check fails
        // instead of reading out of range.
        const QString sketch = tool.calls().value(3).section(u'|', -1);
        QVERIFY2(sketch.endsWith(QStringLiteral("/kinetra_controller/kinetra_controller.ino")), qPrintable(sketch));
        // The inner absolutePath gives the kinetra_controller folder and the outer one the folder
        // that holds it, so the whole temporary place must be gone, not just the sketch.
        QVERIFY(!QFileInfo::exists(QFileInfo(QFileInfo(sketch).absolutePath()).absolutePath()));
        QCOMPARE(QString::fromUtf8(test_support::read_file(tool.tool_dir.filePath(QStringLiteral("compiled.ino")))),
                 controller_sketch());
        QCOMPARE(QDir(tool.work_dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"notes.cpp"});
        QCOMPARE(test_support::read_file(notes), QByteArray("int mine;\n"));
    }

    void a_broken_output_ends_the_run_with_141_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("stream");
        QTest::newRow("help, standard output") << QStringList{"--help"} << STDOUT_FILENO;
        QTest::newRow("ports, standard error of a usage error") << QStringList{"ports", "extra"} << STDERR_FILENO;
    }

    void a_broken_output_ends_the_run_with_141()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, stream);
        QProcess cli;
        start_with_a_broken(stream, cli, arguments);
        QVERIFY(cli.waitForFinished(20000));
        // 141 is 128 + 13, the status a shell shows for a death by SIGPIPE. NormalExit asks that
        // the program exit with it by itself instead of being killed by the signal.
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 141);
    }

    void a_reader_gone_during_a_flash_stops_the_tool_and_removes_the_sketch()
    {
        StandInTool tool;
        list_the_port(tool);
        tool.tell(QStringLiteral("compile.sleep"), "30");
        // The ticks give the run something to write during the sleep; without them no write would
        // fail after the reader has gone.
        tool.tell(QStringLiteral("compile.tick"), "");
        int ends[2];
        // O_CLOEXEC matters for the read end: kinetra-cli would otherwise inherit it and, as a
        // reader of its own pipe, never see it break. dup2 doesn't pass the flag on to its copy,
        // so standard error stays open across exec.
        QVERIFY(::pipe2(ends, O_CLOEXEC) == 0);
        QProcess cli;
        const int writer = ends[1];
        cli.setChildProcessModifier([writer] { ::dup2(writer, STDERR_FILENO); });
        cli.start(QStringLiteral(KINETRA_CLI), {"flash", kPort, kBoard});
        ::close(ends[1]);
        // The reader stays until both the tool and its child run, so that the break falls in the
        // compile step with the sketch on disk.
        QTRY_COMPARE_WITH_TIMEOUT(tool.pids(QStringLiteral("compile")).size(), 2, 10000);
        QVERIFY(QFile::exists(tool.sketch_path()));
        ::close(ends[0]); // as `| head` does once it has read its lines; the ticks go on
        QVERIFY(cli.waitForFinished(20000));
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 141);
        for (const qint64 pid : tool.pids(QStringLiteral("compile")))
            QTRY_VERIFY2(!test_support::process_running(pid), qPrintable(QString::number(pid)));
        QVERIFY(!QFile::exists(tool.sketch_path()));
    }

    void a_broken_output_during_a_flash_stops_the_tool()
    {
        StandInTool tool;
        list_the_port(tool);
        tool.tell(QStringLiteral("board.sleep"), "30");
        QProcess cli;
        // The first step's line already fails, as the board list starts.
        start_with_a_broken(STDERR_FILENO, cli, {"flash", kPort, kBoard});
        QVERIFY(cli.waitForFinished(20000));
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 141);
        for (const qint64 pid : tool.pids(QStringLiteral("board")))
            QTRY_VERIFY2(!test_support::process_running(pid), qPrintable(QString::number(pid)));
        // The write may fail before the tool has started or just after, so zero and one recorded
        // calls are both right; a second would mean that the run went on past the broken output.
        QVERIFY(tool.calls().size() <= 1);
        QVERIFY(!QFile::exists(tool.sketch_path()));
    }
};

QTEST_GUILESS_MAIN(FlashRunTest)
#include "tst_flash_run.moc"
