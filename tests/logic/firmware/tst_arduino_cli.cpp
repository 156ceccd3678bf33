#include "Probes.h"
#include "StandInTool.h"

#include "logic/firmware/ArduinoCli.h"
#include "logic/firmware/FirmwareFlash.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace test_support;

Q_DECLARE_METATYPE(ArduinoCli::End)

namespace {

// What one run reported, waited for by the caller with QTRY_.
struct RunRecord {
    QStringList lines;
    std::optional<ArduinoCli::Result> result;
};

void record(ArduinoCli& cli, RunRecord& into)
{
    QObject::connect(&cli, &ArduinoCli::printed, &cli, [&into](const QString& line) { into.lines << line; });
    QObject::connect(&cli, &ArduinoCli::finished, &cli,
                     [&into](const ArduinoCli::Result& result) { into.result = result; });
}

} // namespace

// The runner and the upload's sequence on their own, with no window anywhere.
class ArduinoCliTest : public QObject {
    Q_OBJECT

private slots:
    void the_five_runs_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("console_hidden");
        QTest::addColumn<int>("time_limit_ms");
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
        QCOMPARE(run.console == ArduinoCli::Console::Hidden, console_hidden);
        QCOMPARE(run.time_limit_ms, time_limit_ms);
    }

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
        QVERIFY(!cli.start(ArduinoCli::lib_install()));
        QTRY_VERIFY(run.result.has_value());
        QVERIFY(!cli.running());
        QCOMPARE(run.result->end, end);
        if (exit_code >= 0)
            QCOMPARE(run.result->exit_code, exit_code);
        QCOMPARE(run.result->succeeded(), end == ArduinoCli::End::Exited && exit_code == 0);
        QCOMPARE(run.result->output, QStringLiteral("Downloading\n"));
        QCOMPARE(run.result->failure_output(), QStringLiteral("no space left\n"));
        QCOMPARE(tool.calls(), QStringList{"core|install|arduino:avr"});
    }

    void a_tool_that_cannot_start_is_reported_from_the_event_loop_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("error");
        QTest::newRow("nowhere") << ""
                                 << "arduino-cli was not found on the search path";
        QTest::newRow("only in the working folder") << "work"
                                                    << "arduino-cli was not found on the search path";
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
            program.write(where == QStringLiteral("work") ? "#!/bin/sh\necho \"$@\" >> calls\n"
                                                          : "#!/nonexistent/interpreter\n");
            program.close();
            program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
        }
        ArduinoCli cli;
        RunRecord run;
        record(cli, run);
        QVERIFY(cli.start(ArduinoCli::board_list()));
        QVERIFY(!run.result.has_value());
        QTRY_VERIFY(run.result.has_value());
        QCOMPARE(run.result->end, ArduinoCli::End::FailedToStart);
        QVERIFY2(run.result->error.startsWith(error), qPrintable(run.result->error));
        QVERIFY(!QFile::exists(QDir(tool.work_dir).filePath(QStringLiteral("calls"))));
    }

    void lines_come_as_the_tool_prints_them()
    {
        StandInTool tool;
        tool.tell(QStringLiteral("lib.early"), "Downloading Servo@1.2.1\r 10%\r100%\r\n\n");
        tool.tell(QStringLiteral("lib.err"), "warning: \xD0\xB1\xD0\xB5\xD0\xB7 index\n");
        tool.tell(QStringLiteral("lib.out"), "Installed Servo@1.2.1");
        ArduinoCli cli;
        RunRecord run;
        record(cli, run);
        QVERIFY(cli.start(ArduinoCli::lib_install()));
        QTRY_VERIFY(run.result.has_value());
        QCOMPARE(run.lines, (QStringList{"Downloading Servo@1.2.1", "10%", "100%", "warning: без index",
                                         "Installed Servo@1.2.1"}));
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
        QTRY_COMPARE(tool.pids(QStringLiteral("upload")).size(), 2);
        QTRY_VERIFY(run.result.has_value());
        QCOMPARE(run.result->end, ArduinoCli::End::TimedOut);
        for (const qint64 pid : tool.pids(QStringLiteral("upload")))
            QTRY_VERIFY(!process_running(pid));
    }

    void the_sequence_runs_its_steps_in_order_and_removes_the_sketch_after_its_outcome()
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
        QObject::connect(&flash, &FirmwareFlash::board_found, &flash, [&] {
            calls_when_found = tool.calls();
            QVERIFY(!QFile::exists(tool.sketch_path()));
        });
        QObject::connect(&flash, &FirmwareFlash::finished, &flash, [&](const FirmwareFlash::Outcome& result) {
            outcome = result;
            sketch_there_at_outcome = QFile::exists(tool.sketch_path());
            QVERIFY(!flash.start({}));
        });
        QVERIFY(flash.start(
            {QStringLiteral("COM3"), QStringLiteral("arduino:avr:uno"), QStringLiteral("void loop() {}\n")}));
        QVERIFY(steps.isEmpty()); // nothing happens inside start()
        QVERIFY(!flash.start({}));
        QTRY_VERIFY(outcome.has_value());
        QCOMPARE(outcome->kind, FirmwareFlash::Kind::Succeeded);
        QCOMPARE(outcome->text(), QStringLiteral("Прошивка успешно загружена!"));
        QVERIFY(outcome->port_released);
        QCOMPARE(steps, (QList<FirmwareFlash::Step>{FirmwareFlash::Step::BoardList, FirmwareFlash::Step::CoreInstall,
                                                    FirmwareFlash::Step::LibInstall, FirmwareFlash::Step::Compile,
                                                    FirmwareFlash::Step::Upload}));
        QCOMPARE(calls_when_found, QStringList{"board|list"});
        QCOMPARE(tool.calls().size(), 5);
        QVERIFY(sketch_there_at_outcome);
        QVERIFY(!QFile::exists(tool.sketch_path()));
        QVERIFY(!flash.running());
    }

    void an_abandoned_sequence_stops_the_tool_removes_the_sketch_and_reports_nothing()
    {
        StandInTool tool;
        tool.tell(QStringLiteral("board.out"), "COM3\n");
        tool.tell(QStringLiteral("compile.sleep"), "30");
        tool.tell(QStringLiteral("compile.stubborn"), "");
        FirmwareFlash flash;
        QSignalSpy finished(&flash, &FirmwareFlash::finished);
        QVERIFY(flash.start({QStringLiteral("COM3"), QStringLiteral("arduino:avr:uno"), QStringLiteral("x")}));
        QTRY_COMPARE(tool.pids(QStringLiteral("compile")).size(), 2);
        QVERIFY(QFile::exists(tool.sketch_path()));
        flash.abandon();
        QVERIFY(!flash.running());
        for (const qint64 pid : tool.pids(QStringLiteral("compile")))
            QTRY_VERIFY(!process_running(pid));
        QVERIFY(!QFile::exists(tool.sketch_path()));
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 0);
    }
};

QTEST_GUILESS_MAIN(ArduinoCliTest)
#include "tst_arduino_cli.moc"
