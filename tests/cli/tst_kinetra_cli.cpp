// kinetra-cli's subcommands that need no port held: the port listing and the file check.
#include "CliProcess.h"
#include "Probes.h"

#include "logic/base/NativePath.h"
#include "logic/commands/CommandFile.h"
#include "logic/link/SerialLink.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// kinetra-cli run with arguments given as bytes: QProcess would pass a name that is not
// UTF-8 on as '?'. Its output goes to files in `dir`.
struct RawRun {
    int exit_code = -1;
    QByteArray out;
    QByteArray err;
};

RawRun run_with_raw_arguments(const QList<QByteArray>& arguments, const QTemporaryDir& dir)
{
    const QByteArray out_path = QFile::encodeName(dir.filePath(QStringLiteral("raw-out")));
    const QByteArray err_path = QFile::encodeName(dir.filePath(QStringLiteral("raw-err")));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QByteArray program(KINETRA_CLI);
    std::vector<char*> argv{program.data()};
    QList<QByteArray> owned = arguments;
    for (QByteArray& argument : owned)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    RawRun run;
    pid_t child = 0;
    if (posix_spawn(&child, program.constData(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        if (waitpid(child, &status, 0) == child && WIFEXITED(status))
            run.exit_code = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = test_support::read_file(QFile::decodeName(out_path));
    run.err = test_support::read_file(QFile::decodeName(err_path));
    return run;
}

// The resident memory of a process in KiB, 0 once it is gone.
qint64 resident_kib(qint64 pid)
{
    for (const QByteArray& line : test_support::read_file(QStringLiteral("/proc/%1/status").arg(pid)).split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

QByteArray commands_text(int count, const QByteArray& angles = "90,45,135,0")
{
    const QByteArray one = R"({"angles":[)" + angles + R"(],"speeds":[50,50,20,100]})";
    QByteArray text = "[";
    text.reserve(count * (one.size() + 1) + 2);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ',';
        text += one;
    }
    return text + ']';
}

} // namespace

class KinetraCliTest : public QObject {
    Q_OBJECT

private slots:
    // The device names as the window's port list has them, each with the USB description
    // after a tab where the system knows one.
    void ports_lists_what_the_window_lists()
    {
        QStringList expected;
        const QStringList window_names = SerialLink::system_ports();
        const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
        QCOMPARE(window_names.size(), infos.size());
        for (qsizetype i = 0; i < infos.size(); ++i)
            expected << (infos[i].description().isEmpty() ? window_names[i]
                                                          : window_names[i] + u'\t' + infos[i].description());
#ifdef KINETRA_VIRTUAL_BOARD
        expected << QStringLiteral("virtual\tВиртуальная плата"); // after the system's, never in the window's
#endif
        CliProcess cli({"ports"});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        QCOMPARE(cli.out().split(u'\n', Qt::SkipEmptyParts), expected);
        QCOMPARE(cli.err(), QString());
    }

    void check_prints_the_number_of_commands_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("count");
        const QByteArray pose = "{\"angles\": [90, 45, 135, 0], \"speeds\": [50, 50, 20, 100]}";
        QTest::newRow("empty list") << QByteArray("[]") << "0";
        QTest::newRow("one") << "[" + pose + "]"
                             << "1";
        QTest::newRow("three on one line") << "[" + pose + "," + pose + "," + pose + "]"
                                           << "3";
        QTest::newRow("the program's layout") << command_file::to_text({{{1, 2, 3, 4}, {5, 6, 7, 8}}}) << "1";
    }

    void check_prints_the_number_of_commands()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, count);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("commands.json"));
        QVERIFY(test_support::write_file(path, text));
        CliProcess cli({"check", path});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        QCOMPARE(cli.out(), count + u'\n');
        QCOMPARE(cli.err(), QString());
    }

    void check_refuses_a_bad_file_as_the_window_does_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("not JSON") << QByteArray("angles: 90");
        QTest::newRow("a number") << QByteArray("42");
        QTest::newRow("a string in angles")
            << QByteArray("[{\"angles\": [90, \"90\", 90, 90], \"speeds\": [1, 1, 1, 1]}]");
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("a member 200,000 deep") << R"([{"angles": [90, 90, 90, 90], "speeds": [1, 1, 1, 1], "x": )" +
                                                      QByteArray(200000, '[') + QByteArray(200000, ']') + "}]";
    }

    void check_refuses_a_bad_file_as_the_window_does()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("commands.json"));
        if (!text.isNull()) {
            QVERIFY(test_support::write_file(path, text));
        }
        QString reason;
        try {
            command_file::load(path);
        } catch (const std::exception& e) {
            reason = QString::fromUtf8(e.what());
        }
        QVERIFY(!reason.isEmpty());
        CliProcess cli({"check", path});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 1);
        // The text of the window's load error box.
        QCOMPARE(cli.err(), QStringLiteral("Не удалось загрузить файл: %1\n").arg(reason));
        QCOMPARE(cli.out(), QString());
    }

    // A FIFO held check in open() for ever, /dev/zero read until the memory ran out.
    void check_reads_only_a_regular_file_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // after "{path}: " or alone
        QTest::newRow("FIFO") << "fifo"
                              << "это не обычный файл";
        QTest::newRow("/dev/zero") << "zero"
                                   << "это не обычный файл";
        QTest::newRow("folder") << "folder"
                                << "это не обычный файл";
        QTest::newRow("missing") << "missing"
                                 << "нет такого файла или папки";
        QTest::newRow("sparse, over 256 MiB") << "sparse"
                                              << "Файл слишком большой: 257 МиБ (не больше 256)";
    }

    void check_reads_only_a_regular_file()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("commands.json"));
        if (kind == QStringLiteral("fifo")) {
            QVERIFY(mkfifo(qPrintable(path), 0600) == 0);
        } else if (kind == QStringLiteral("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == QStringLiteral("zero")) {
            path = QStringLiteral("/dev/zero");
        } else if (kind == QStringLiteral("sparse")) {
            QFile sparse(path);
            QVERIFY(sparse.open(QIODevice::WriteOnly));
            QVERIFY(sparse.resize(qint64{256} * 1024 * 1024 + 1));
        }
        CliProcess cli({"check", path});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 1);
        const QString told = kind == QStringLiteral("sparse") ? reason : path + QStringLiteral(": ") + reason;
        QCOMPARE(cli.err(), QStringLiteral("Не удалось загрузить файл: %1\n").arg(told));
        QCOMPARE(cli.out(), QString());
    }

    void check_opens_a_name_that_is_not_utf8_by_its_bytes()
    {
        QTemporaryDir dir;
        const QByteArray name = QFile::encodeName(dir.path()) + "/poses-\xE9\xFF.json";
        {
            const QByteArray text = commands_text(2);
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, text.constData(), text.size()), ssize_t(text.size()));
            ::close(fd);
        }
        const RawRun run = run_with_raw_arguments({"check", name}, dir);
        ::unlink(name.constData()); // QTemporaryDir can't name it to remove it
        QVERIFY2(run.exit_code == 0, run.err.constData());
        QCOMPARE(run.out, QByteArray("2\n"));
        QCOMPARE(run.err, QByteArray());
        // And back, the name kept as bytes through the program's text.
        QCOMPARE(native_path::encoded(native_path::decoded(name)), name);
    }

    void check_tells_of_angles_the_servo_cannot_take_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("warning");
        QTest::newRow("all fit") << commands_text(3) << QString();
        QTest::newRow("one over 180")
            << QByteArray(R"([{"angles":[1,2,3,4],"speeds":[1,1,1,1]},{"angles":[1,2,3,1500],"speeds":[1,1,1,1]}])")
            << "Углы вне 0–180° или дробные в командах: 2\n";
        QTest::newRow("fractions everywhere")
            << commands_text(8, "90.5,0,0,0") << "Углы вне 0–180° или дробные в командах: 1, 2, 3, 4, 5, …\n";
    }

    void check_tells_of_angles_the_servo_cannot_take()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("odd.json"));
        QVERIFY(test_support::write_file(path, text));
        CliProcess cli({"check", path});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        QCOMPARE(cli.out(), QString::number(command_file::parse(text).size()) + u'\n');
        QCOMPARE(cli.err(), warning);
    }

    void a_long_read_ends_at_a_stop_data()
    {
        add_stop_signal_rows();
    }

    // Stopped while it parses a large file, check ends at once and prints no count.
    void a_long_read_ends_at_a_stop()
    {
        QFETCH(int, signal_number);
        QFETCH(int, status);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.json"));
        QVERIFY(test_support::write_file(path, commands_text(800000))); // 39 MB: seconds of parsing
        CliProcess cli({"check", path});
        QVERIFY(cli.process.waitForStarted());
        // The whole file read and its parse under way: the document grows past the text.
        const qint64 parsing_kib = 3 * QFileInfo(path).size() / 1024;
        QElapsedTimer clock;
        clock.start();
        while (resident_kib(cli.process.processId()) < parsing_kib && clock.elapsed() < 20000 &&
               cli.process.state() == QProcess::Running)
            QThread::msleep(2);
        QVERIFY2(cli.process.state() == QProcess::Running, qPrintable(cli.out()));
        cli.signal(signal_number);
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), status);
        QCOMPARE(cli.out(), QString());
        QCOMPARE(cli.err(), QString());
    }

    // The serial library would open the device folder and say "Is a directory".
    void an_empty_port_name_is_refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("send") << QStringList{"send", "", "1,90,50"};
        QTest::newRow("play") << QStringList{"play", "", "commands.json"};
        QTest::newRow("flash") << QStringList{"flash", "", "arduino:avr:uno"};
    }

    void an_empty_port_name_is_refused()
    {
        QFETCH(QStringList, arguments);
        CliProcess cli(arguments);
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 1);
        QCOMPARE(cli.err(), QStringLiteral("Порт не выбран\n"));
        QCOMPARE(cli.out(), QString());
    }
};

QTEST_GUILESS_MAIN(KinetraCliTest)
#include "tst_kinetra_cli.moc"
