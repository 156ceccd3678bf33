// kinetra-cli's subcommands that need no port held: the port listing and the file check.
#include "CliProcess.h"

#include "logic/commands/CommandFile.h"
#include "logic/link/SerialLink.h"

#include <QFile>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QTest>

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
        QFile file(dir.filePath(QStringLiteral("commands.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        CliProcess cli({"check", file.fileName()});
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
    }

    void check_refuses_a_bad_file_as_the_window_does()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("commands.json"));
        if (!text.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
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
};

QTEST_GUILESS_MAIN(KinetraCliTest)
#include "tst_kinetra_cli.moc"
