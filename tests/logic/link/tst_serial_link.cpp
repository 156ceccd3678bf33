// The serial link alone, on a pseudo-terminal: what reaches the board, what a pulled
// cable, a port held elsewhere and a missing connection give.
#include "PortHolder.h"
#include "PtyPair.h"
#include "StallingReader.h"

#include "logic/link/SerialLink.h"
#include "logic/link/ServoLine.h"

#include <QSerialPort>
#include <QSignalSpy>
#include <QTest>

using test_support::PortHolder;
using test_support::PtyPair;
using test_support::StallingReader;

namespace {

enum class Situation {
    Connected,      // opened and the board listening
    Unplugged,      // opened, then the board went away
    HeldElsewhere,  // another program has the port open
    NeverConnected, // no open was ever tried
    Disconnected,   // opened, then closed by the program
};

// What the library itself says when it cannot open the port.
QString library_reason_for(const QString& port)
{
    QSerialPort probe(port);
    return probe.open(QIODevice::WriteOnly) ? QString() : probe.errorString();
}

// Line n of a long run, no two alike, of the lengths a servo line has.
QByteArray numbered_line(int n)
{
    return servo_line_bytes(n % 4 + 1, n / 4 % 181, 1 + n / 724 % 100);
}

// A line longer than the whole of a pty's queue, so that the system takes only part of it.
QByteArray long_line(int n)
{
    return QByteArray::number(n).rightJustified(100000, '0') + '\n';
}

// Writes numbered lines until the board's end is full and the link stalls; `taken` gets
// every line the link took, the one it was in the middle of included.
SerialLink::WriteFailure write_until_stalled(SerialLink& link, QList<QByteArray>& taken,
                                             QByteArray (*line_number)(int) = numbered_line)
{
    QString error;
    for (int n = 0; n < 1000000; ++n) {
        const QByteArray line = line_number(n);
        const SerialLink::WriteFailure failure = link.write_now(line, error);
        if (failure == SerialLink::WriteFailure::None || failure == SerialLink::WriteFailure::Unfinished)
            taken << line;
        if (failure != SerialLink::WriteFailure::None)
            return failure;
    }
    return SerialLink::WriteFailure::None;
}

} // namespace

Q_DECLARE_METATYPE(Situation)
Q_DECLARE_METATYPE(SerialLink::WriteFailure)

class SerialLinkTest : public QObject {
    Q_OBJECT

private slots:
    void a_line_reaches_the_board_whole_or_the_failure_says_why_data()
    {
        QTest::addColumn<Situation>("situation");
        QTest::addColumn<SerialLink::WriteFailure>("failure");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("connected") << Situation::Connected << SerialLink::WriteFailure::None
                                   << QByteArray("2,135,50\n");
        QTest::newRow("unplugged") << Situation::Unplugged << SerialLink::WriteFailure::DeviceGone << QByteArray();
        QTest::newRow("held by another program")
            << Situation::HeldElsewhere << SerialLink::WriteFailure::NotOpen << QByteArray();
        QTest::newRow("never connected") << Situation::NeverConnected << SerialLink::WriteFailure::NotOpen
                                         << QByteArray();
        QTest::newRow("disconnected") << Situation::Disconnected << SerialLink::WriteFailure::NotOpen << QByteArray();
    }

    void a_line_reaches_the_board_whole_or_the_failure_says_why()
    {
        QFETCH(Situation, situation);
        QFETCH(SerialLink::WriteFailure, failure);
        QFETCH(QByteArray, wire);
        PtyPair pty;
        SerialLink link;
        QString error;
        if (situation == Situation::HeldElsewhere) {
            const PortHolder holder(pty.slave_name());
            QVERIFY(holder.holding());
            const QString reason = library_reason_for(pty.slave_name());
            QVERIFY(!reason.isEmpty());
            QVERIFY(!link.open(pty.slave_name(), error));
            QCOMPARE(error, reason);
            QVERIFY(!link.has_connection());
        } else if (situation != Situation::NeverConnected) {
            QVERIFY2(link.open(pty.slave_name(), error), qPrintable(error));
        }
        if (situation == Situation::Unplugged)
            pty.close_master();
        if (situation == Situation::Disconnected)
            link.close();

        error.clear();
        QCOMPARE(link.write_now(servo_line_bytes(2, 135, 50), error), failure);
        QCOMPARE(error.isEmpty(), failure == SerialLink::WriteFailure::None);
        QCOMPARE(link.is_open(), failure == SerialLink::WriteFailure::None);
        if (situation != Situation::Unplugged)
            QCOMPARE(pty.read_available(100), wire);
    }

    void after_an_unplug_the_board_connects_again()
    {
        SerialLink link;
        QString error;
        quint64 first_connection = 0;
        {
            PtyPair gone;
            QVERIFY2(link.open(gone.slave_name(), error), qPrintable(error));
            first_connection = link.connection_id();
            gone.close_master();
            QCOMPARE(link.write_now(servo_line_bytes(1, 90, 50), error), SerialLink::WriteFailure::DeviceGone);
            QVERIFY(link.has_connection());
            QVERIFY(!link.is_open());
        }
        PtyPair back;
        QVERIFY2(link.open(back.slave_name(), error), qPrintable(error));
        QVERIFY(link.connection_id() != first_connection);
        QCOMPARE(link.write_now(servo_line_bytes(1, 45, 50), error), SerialLink::WriteFailure::None);
        QCOMPARE(back.read_available(1000), QByteArray("1,45,50\n"));
    }

    void a_board_that_stops_reading_gets_whole_lines_and_then_the_next()
    {
        PtyPair pty;
        SerialLink link;
        QString error;
        QVERIFY2(link.open(pty.slave_name(), error), qPrintable(error));
        StallingReader board(pty, 3000);
        QSignalSpy back(&link, &SerialLink::taking_data_again);
        QList<QByteArray> taken;
        const SerialLink::WriteFailure failure = write_until_stalled(link, taken);
        QVERIFY(failure == SerialLink::WriteFailure::Stalled || failure == SerialLink::WriteFailure::Unfinished);
        QVERIFY(link.stalled());
        QVERIFY(link.is_open());
        // No line is begun while the board takes nothing, and none waits for it.
        QCOMPARE(link.write_now(servo_line_bytes(1, 1, 1), error), SerialLink::WriteFailure::Stalled);
        QVERIFY(!error.isEmpty());

        QVERIFY(back.wait(20000));
        QVERIFY(board.reading());
        QVERIFY(!link.stalled());
        const QByteArray next = servo_line_bytes(2, 45, 50);
        QCOMPARE(link.write_now(next, error), SerialLink::WriteFailure::None);
        taken << next;
        QCOMPARE(test_support::lines_of(board.finish()), taken);
    }

    void closing_a_stalled_link_leaves_no_part_of_a_line_behind()
    {
        PtyPair pty;
        QList<QByteArray> taken;
        StallingReader board(pty, 3000);
        {
            SerialLink link;
            QString error;
            QVERIFY2(link.open(pty.slave_name(), error), qPrintable(error));
            // Within a line, so that its start is already in the system's queue.
            QCOMPARE(write_until_stalled(link, taken, long_line), SerialLink::WriteFailure::Unfinished);
            QVERIFY(link.stalled());
        }
        // The next program on the port: its first line must not join what was left.
        SerialLink next;
        QString error;
        QVERIFY2(next.open(pty.slave_name(), error), qPrintable(error));
        const QByteArray first = servo_line_bytes(3, 167, 50);
        QCOMPARE(next.write_now(first, error), SerialLink::WriteFailure::None);
        const QList<QByteArray> received = test_support::lines_of(board.finish());
        QVERIFY(!received.isEmpty());
        QCOMPARE(received.last(), first);
        QCOMPARE(received.mid(0, received.size() - 1), taken);
    }

    void a_drain_waits_for_a_board_that_reads_again()
    {
        PtyPair pty;
        SerialLink link;
        QString error;
        QVERIFY2(link.open(pty.slave_name(), error), qPrintable(error));
        StallingReader board(pty, 3000);
        QList<QByteArray> taken;
        write_until_stalled(link, taken);
        QVERIFY(link.drain(2000));
        QCOMPARE(link.unsent_bytes(), 0);
        link.close();
        QCOMPARE(test_support::lines_of(board.finish()), taken);
    }
};

QTEST_GUILESS_MAIN(SerialLinkTest)
#include "tst_serial_link.moc"
