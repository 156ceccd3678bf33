// kinetra-cli send on a pseudo-terminal: the servo lines byte for byte, the settle wait,
// stops by signal and ports that can't be opened.
#include "CliProcess.h"
#include "StallingReader.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTest>
#include <QTranslator>

#include <csignal>

using test_support::PortHolder;
using test_support::PtyPair;

class SendRunTest : public QObject {
    Q_OBJECT

private slots:
    void a_board_that_stops_reading_gets_whole_lines_and_the_next_run_starts_on_a_new_one()
    {
        PtyPair pty;
        test_support::StallingReader board(pty, 3000);
        // More than the system's queue holds, so the run stalls.
        QStringList lines;
        QByteArray all;
        for (int n = 0; n < 4000; ++n) {
            lines << QStringLiteral("%1,%2,%3").arg(n % 4 + 1).arg(n / 4 % 181).arg(1 + n / 724 % 100);
            all += lines.last().toLatin1() + '\n';
        }
        CliProcess stalled(QStringList{"send", pty.slave_name()} + lines + QStringList{"--settle", "0"});
        QVERIFY(stalled.finished());
        CliProcess next({"send", pty.slave_name(), "3,167,50", "--settle", "0"});
        QVERIFY(next.finished());
        QCOMPARE(next.exit_code(), 0);
        const QByteArray wire = board.finish();
        QVERIFY2(wire.endsWith("\n3,167,50\n"), wire.right(100).constData());
        const QByteArray first_run = wire.chopped(9);
        QVERIFY2(all.startsWith(first_run), first_run.right(100).constData());
        if (stalled.exit_code() != 0)
            QVERIFY2(stalled.err().startsWith(QStringLiteral("Произошла ошибка при отправке данных в порт ")),
                     qPrintable(stalled.err()));
    }

    void lines_go_out_byte_for_byte_in_order_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("one line") << QStringList{"2,135,50"} << QByteArray("2,135,50\n");
        QTest::newRow("longest and shortest") << QStringList{"4,180,100", "1,0,1"} << QByteArray("4,180,100\n1,0,1\n");
        QTest::newRow("four servos") << QStringList{"1,10,5", "2,20,6", "3,30,7", "4,40,8"}
                                     << QByteArray("1,10,5\n2,20,6\n3,30,7\n4,40,8\n");
        QTest::newRow("same servo twice") << QStringList{"3,0,100", "3,180,100"} << QByteArray("3,0,100\n3,180,100\n");
        QTest::newRow("leading zeros dropped") << QStringList{"02,090,007"} << QByteArray("2,90,7\n");
    }

    void lines_go_out_byte_for_byte_in_order()
    {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, wire);
        PtyPair pty;
        CliProcess cli(QStringList{"send", pty.slave_name()} + lines + QStringList{"--settle", "0"});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        QCOMPARE(pty.read_bytes(static_cast<int>(wire.size()) + 1, 500), wire);
        QCOMPARE(cli.err(), QString());
        QCOMPARE(cli.out(), QString());
    }

    void a_stop_during_the_settle_wait_sends_nothing_data() { add_stop_signal_rows(); }

    void a_stop_during_the_settle_wait_sends_nothing()
    {
        QFETCH(int, signal_number);
        QFETCH(int, status);
        PtyPair pty;
        CliProcess cli({"send", pty.slave_name(), "1,45,50", "--settle", "60000"});
        QVERIFY(cli.holds_open(pty.slave_name()));
        cli.signal(signal_number);
        // Well inside the settle time: the stop ends the wait.
        QVERIFY(cli.finished(10000));
        QCOMPARE(cli.exit_code(), status);
        QVERIFY(pty.slave_released());
        QCOMPARE(pty.read_available(), QByteArray());
        QCOMPARE(cli.err(), QString());
    }

    void the_default_settle_time_holds_the_line_back()
    {
        PtyPair pty;
        CliProcess cli({"send", pty.slave_name(), "1,45,50"});
        QVERIFY(cli.holds_open(pty.slave_name()));
        // The port is open and the line not yet written: a stop now leaves the wire empty.
        cli.signal(SIGINT);
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 130);
        QCOMPARE(pty.read_available(), QByteArray());
    }

    void a_port_that_cannot_be_opened_is_named_with_the_reason()
    {
        const QString port = QStringLiteral("/nonexistent/ttyACM9");
        CliProcess cli({"send", port, "1,90,50", "--settle", "0"});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 1);
        const QString prefix = QStringLiteral("Не удалось открыть порт %1: ").arg(port);
        const QString err = cli.err();
        QVERIFY2(err.startsWith(prefix) && err.size() > prefix.size() + 1, qPrintable(err));
        QCOMPARE(err.count(u'\n'), 1);
    }

    void a_port_another_program_holds_is_refused_untouched()
    {
        PtyPair pty;
        PortHolder holder(pty.slave_name());
        QVERIFY(holder.holding());
        CliProcess cli({"send", pty.slave_name(), "1,90,50", "--settle", "0"});
        QVERIFY(cli.finished());
        QVERIFY(holder.release());
        QCOMPARE(cli.exit_code(), 1);
        QVERIFY2(cli.err().startsWith(QStringLiteral("Не удалось открыть порт %1: ").arg(pty.slave_name())),
                 qPrintable(cli.err()));
        QCOMPARE(pty.read_available(), QByteArray());
    }

    // The system's own part of the message in Russian from the program's table, and Qt's
    // own sentence from Qt's catalogue, as the window has them.
    void a_port_that_cant_be_opened_is_told_in_russian()
    {
        CliProcess missing({"send", "/dev/no-such-kinetra-port", "1,90,50", "--settle", "0"});
        QVERIFY(missing.finished());
        QCOMPARE(missing.exit_code(), 1);
        QCOMPARE(missing.err(),
                 QStringLiteral("Не удалось открыть порт /dev/no-such-kinetra-port: нет такого файла или папки\n"));

        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        QTranslator catalogue;
        if (!catalogue.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtserialport"),
                            QStringLiteral("_"), folder))
            QSKIP("Qt's Russian serial port translation is not installed");
        const QString russian = catalogue.translate("QSerialPort", "Permission error while locking the device");
        QVERIFY(!russian.isEmpty());
        PtyPair pty;
        PortHolder holder(pty.slave_name());
        QVERIFY(holder.holding());
        CliProcess held({"send", pty.slave_name(), "1,90,50", "--settle", "0"});
        QVERIFY(held.finished());
        QVERIFY(holder.release());
        QCOMPARE(held.err(), QStringLiteral("Не удалось открыть порт %1: %2\n").arg(pty.slave_name(), russian));
    }
};

QTEST_GUILESS_MAIN(SendRunTest)
#include "tst_send_run.moc"
