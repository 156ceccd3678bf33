// The serial link alone, on a pseudo-terminal: what reaches the board, what a pulled
// cable, a port held elsewhere and a missing connection give.
#include "PortHolder.h"
#include "PtyPair.h"

#include "logic/link/SerialLink.h"
#include "logic/link/ServoLine.h"

#include <QSerialPort>
#include <QTest>

using test_support::PortHolder;
using test_support::PtyPair;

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
};

QTEST_GUILESS_MAIN(SerialLinkTest)
#include "tst_serial_link.moc"
