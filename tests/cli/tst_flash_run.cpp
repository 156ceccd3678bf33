// kinetra-cli flash with the stand-in arduino-cli: the window's upload sequence, its steps
// and the tool's lines on standard error, the window's texts, and stops by signal.
#include "CliProcess.h"
#include "TestSupport.h"

#include "logic/firmware/ControllerSketch.h"

#include <QFile>
#include <QTest>

using test_support::StandInTool;

namespace {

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

} // namespace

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
        QCOMPARE(lines_of(cli.err()),
                 (QStringList{"Поиск платы…", "Port Protocol Type Board Name FQBN", "/dev/ttyACM0 serial Arduino Uno",
                              "Установка ядра arduino:avr…", "Установка библиотеки Servo…", "Компиляция…",
                              "Sketch uses 3000 bytes", "Загрузка на плату…", "Прошивка успешно загружена!"}));
        QCOMPARE(tool.calls().size(), 5);
        QCOMPARE(QString::fromUtf8(test_support::read_file(tool.tool_dir.filePath(QStringLiteral("compiled.ino")))),
                 controller_sketch());
        QVERIFY(!QFile::exists(tool.sketch_path()));
    }

    void a_failed_run_ends_with_the_window_text_data()
    {
        QTest::addColumn<QString>("verb");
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
        // The window's text; the tool's own line end is not doubled.
        QVERIFY2(cli.err().endsWith(QStringLiteral("\nНе удалось загрузить прошивку:\nno space left on device\n")),
                 qPrintable(cli.err()));
        QCOMPARE(tool.calls().size(), runs);
        QVERIFY(!QFile::exists(tool.sketch_path()));
    }

    void nothing_is_written_where_the_upload_cannot_go_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("text");
        QTest::newRow("port not listed") << true << "Выбранный порт не поддерживает Arduino плату.";
        QTest::newRow("no arduino-cli") << false
                                        << "Выбранный порт не поддерживает Arduino плату.\nПрограмма arduino-cli не "
                                           "найдена: установите её и добавьте в PATH.";
    }

    void nothing_is_written_where_the_upload_cannot_go()
    {
        QFETCH(bool, installed);
        QFETCH(QString, text);
        StandInTool tool(installed ? StandInTool::Installed : StandInTool::Missing);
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
        QCOMPARE(tool.calls().size(), 1);
    }

    void a_stop_ends_the_tool_and_its_child_and_removes_the_sketch_data() { add_stop_signal_rows(); }

    void a_stop_ends_the_tool_and_its_child_and_removes_the_sketch()
    {
        QFETCH(int, signal_number);
        QFETCH(int, status);
        StandInTool tool;
        list_the_port(tool);
        tool.tell(QStringLiteral("compile.sleep"), "30");
        CliProcess cli({"flash", kPort, kBoard});
        QTRY_COMPARE_WITH_TIMEOUT(tool.pids(QStringLiteral("compile")).size(), 2, 10000);
        const QList<qint64> pids = tool.pids(QStringLiteral("compile"));
        QVERIFY(QFile::exists(tool.sketch_path()));
        cli.signal(signal_number);
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), status);
        for (const qint64 pid : pids)
            QTRY_VERIFY2(!test_support::process_running(pid), qPrintable(QString::number(pid)));
        QVERIFY(!QFile::exists(tool.sketch_path()));
    }
};

QTEST_GUILESS_MAIN(FlashRunTest)
#include "tst_flash_run.moc"
