// The servo channel alone, on a pseudo-terminal: what it writes, holds and refuses while a
// board restarts, stops reading or is replaced, in the window's way and the command line's.
#include "PtyPair.h"
#include "StallingReader.h"

#include "logic/arm/ArmPose.h"
#include "logic/link/ServoChannel.h"

#include <QSignalSpy>
#include <QTest>

using test_support::PtyPair;
using test_support::StallingReader;

namespace {

using Outcome = ServoChannel::SendResult::Outcome;
using Refusal = ServoChannel::SendResult::Refusal;

// The channel works on the rig's own pose, so pose is declared before channel: it is built first
// and destroyed last. Tests read the pose to see what the channel has told it.
struct ChannelRig {
    explicit ChannelRig(ServoChannel::Policy policy = ServoChannel::Policy::HoldThroughStall,
                        const ArmSettings& settings = {})
        : pose(settings), channel(pose, policy)
    {
    }

    // With restart_ms at 0 the channel takes lines at once; a positive value makes it hold them
    // for that long. Opening a second port on the same rig replaces the first connection.
    [[nodiscard]] bool open(const PtyPair& port, int restart_ms = 0)
    {
        QString error;
        if (channel.open(port.slave_name(), restart_ms, error, ServoChannel::Watch::None))
            return true;
        qWarning("cannot open %s: %s", qPrintable(port.slave_name()), qPrintable(error));
        return false;
    }

    // Sends numbered lines until one is refused: the first that stalls the link.
    ServoChannel::SendResult send_until_refused(QList<QByteArray>& taken)
    {
        // The bound only ends the run if the link never stalls; the default result returned then
        // has to fail the caller's checks. Servos take turns and the angle rises every fourth
        // line: n = 5 gives servo 2 at 1°.
        for (int n = 0; n < 1000000; ++n) {
            const int servo = n % 4 + 1;
            const int angle = n / 4 % 181;
            ServoChannel::SendResult result = channel.send(servo, angle, 50);
            if (result.outcome != Outcome::Sent)
                return result;
            // Built from the rig's own settings, so it matches the wire even with trims. The
            // refused line is left out, since the board must never see it.
            taken << ServoChannel::line(pose.settings(), servo, angle, 50);
        }
        return {};
    }

    PtyPair pty;
    ArmPose pose;
    ServoChannel channel;
};

// Gives servo 1 a trim only, servo 2 a reversal only, servo 3 both, and leaves servo 4 plain.
ArmSettings trimmed_and_reversed()
{
    ArmSettings settings;
    settings.servos[0].trim = 0.5; // a fraction of a degree goes as microseconds
    settings.servos[1].reversed = true;
    settings.servos[2].trim = -12;
    settings.servos[2].reversed = true;
    return settings;
}

} // namespace

class ServoChannelTest : public QObject {
    Q_OBJECT

private slots:
    void lines_sent_while_the_board_restarts_go_out_after_it_in_servo_order()
    {
        ChannelRig rig;
        QSignalSpy ready(&rig.channel, &ServoChannel::ready);
        QVERIFY(rig.open(rig.pty, 300));
        QVERIFY(rig.channel.board_restarting());
        const std::vector<std::pair<int, int>> sends{{3, 10}, {1, 20}, {3, 30}, {2, 40}};
        // Servo 3 is sent twice: its 30 replaces the held 10 but gains no second place, so three
        // lines go out, sorted by servo and not by time of sending.
        for (const auto& [servo, angle] : sends) {
            const ServoChannel::SendResult result = rig.channel.send(servo, angle, 50);
            QCOMPARE(result.outcome, Outcome::Held);
            QVERIFY(result.went()); // it reaches the servo once the board can hear
        }
        // Told at once: the arm view draws the servo where the board will put it.
        QCOMPARE(rig.pose.told(2), std::optional<double>(30));
        // Has to run before the 300 ms are over, while the lines are still held.
        QCOMPARE(rig.pty.read_available(100), QByteArray());
        QTRY_COMPARE(ready.size(), 1);
        QCOMPARE(ready.first().first().toBool(), true);
        // Three lines of 8 bytes each, newline included.
        QCOMPARE(rig.pty.read_bytes(24), QByteArray("1,20,50\n2,40,50\n3,30,50\n"));
        QVERIFY(!rig.channel.holds_lines());
        QCOMPARE(rig.channel.bytes_sent(), 24);
    }

    void no_wait_says_the_board_is_ready_at_once_and_did_not_restart()
    {
        ChannelRig rig;
        // The spy is attached before the port opens because ready() comes from within open() when
        // there is no wait; a later spy would miss it.
        QSignalSpy ready(&rig.channel, &ServoChannel::ready);
        QVERIFY(rig.open(rig.pty, 0));
        QCOMPARE(ready.size(), 1);
        QCOMPARE(ready.first().first().toBool(), false);
        QCOMPARE(rig.channel.send(4, 180, 100).outcome, Outcome::Sent);
        QCOMPARE(rig.pty.read_bytes(10), QByteArray("4,180,100\n"));
    }

    void a_board_that_stops_reading_gets_each_servos_latest_line_once_it_reads_again()
    {
        ChannelRig rig;
        QVERIFY(rig.open(rig.pty));
        StallingReader board(rig.pty, 3000);
        QSignalSpy stalled(&rig.channel, &ServoChannel::stalled);
        QSignalSpy again(&rig.channel, &ServoChannel::taking_data_again);
        QList<QByteArray> taken;
        // The line that meets the stall is refused, not held; holding starts with the next send.
        const ServoChannel::SendResult first = rig.send_until_refused(taken);
        QCOMPARE(first.outcome, Outcome::Refused);
        QCOMPARE(first.refusal, Refusal::WriteFailed);
        QVERIFY(!first.error.isEmpty());
        QCOMPARE(stalled.size(), 1);
        // Meanwhile each servo gets a stale and a latest target; neither is written yet.
        QList<QByteArray> latest;
        for (int servo = 1; servo <= 4; ++servo) {
            // Servo 1 gets 11 and then 101, and only 101 may reach the board.
            for (const int angle : {10 + servo, 100 + servo}) {
                const ServoChannel::SendResult held = rig.channel.send(servo, angle, 20);
                QCOMPARE(held.outcome, Outcome::Held);
                QVERIFY(held.stalled);
                // Unlike a line held for a restart, one held through a stall does not count as
                // gone.
                QVERIFY(!held.went());
            }
            latest << ServoChannel::line(ArmSettings{}, servo, 100 + servo, 20);
        }
        QVERIFY(rig.channel.holds_lines());
        QTRY_COMPARE_WITH_TIMEOUT(again.size(), 1, 20000);
        // The whole stream is compared, so a stale target, a doubled line or a trace of the
        // refused one would show.
        QCOMPARE(test_support::lines_of(board.finish()), taken + latest);
        QVERIFY(!rig.channel.holds_lines());
        for (int servo = 1; servo <= 4; ++servo)
            QCOMPARE(rig.pose.told(servo - 1), std::optional<double>(100 + servo));
    }

    void the_command_lines_channel_holds_nothing_through_a_stall()
    {
        ChannelRig rig(ServoChannel::Policy::RefuseOnStall);
        QVERIFY(rig.open(rig.pty));
        StallingReader board(rig.pty, 3000);
        QList<QByteArray> taken;
        QCOMPARE(rig.send_until_refused(taken).refusal, Refusal::WriteFailed);
        // Every later line is refused at once, and nothing is kept for later.
        const ServoChannel::SendResult next = rig.channel.send(1, 45, 50);
        QCOMPARE(next.outcome, Outcome::Refused);
        QCOMPARE(next.refusal, Refusal::WriteFailed);
        QVERIFY(!rig.channel.holds_lines());
        // Neither the line that met the stall nor the one sent after it may turn up once the board
        // reads again.
        QCOMPARE(test_support::lines_of(board.finish()), taken);
    }

    void lines_held_for_a_connection_never_reach_the_one_that_replaces_it()
    {
        ChannelRig rig;
        PtyPair second;
        // A minute's wait cannot run out during the test, so the line is still held when the
        // second port replaces the first.
        QVERIFY(rig.open(rig.pty, 60000));
        QCOMPARE(rig.channel.send(1, 45, 50).outcome, Outcome::Held);
        QVERIFY(rig.pose.told(0));
        const quint64 first_connection = rig.channel.connection_id();
        QVERIFY(rig.open(second, 0));
        QVERIFY(rig.channel.connection_id() != first_connection);
        QVERIFY(!rig.channel.board_restarting());
        QVERIFY(!rig.channel.holds_lines());
        QVERIFY(!rig.pose.told(0)); // the new board may have restarted
        QCOMPARE(rig.channel.send(2, 90, 50).outcome, Outcome::Sent);
        QCOMPARE(second.read_bytes(8), QByteArray("2,90,50\n"));
        // The held 1,45,50 would show up here if it had outlived its connection.
        QCOMPARE(second.read_available(100), QByteArray());
        // Replacing a connection must also let go of the old port, though close() was not called.
        QVERIFY(rig.pty.slave_released());
    }

    void the_bytes_counted_are_the_bytes_written_through_the_arms_settings()
    {
        ChannelRig rig(ServoChannel::Policy::HoldThroughStall, trimmed_and_reversed());
        QVERIFY(rig.open(rig.pty));
        qint64 counted = 0;
        for (int servo = 1; servo <= 4; ++servo)
            for (const int angle : {0, 7, 90, 179}) {
                const ServoChannel::SendResult result = rig.channel.send(servo, angle, 50);
                QCOMPARE(result.outcome, Outcome::Sent);
                // The length has to be worked out after trim and reversal: servo 1 at 0° would be
                // 1,0,50 with 7 bytes, but goes out as 1,549,50 with 9, newlines included.
                QCOMPARE(result.bytes, rig.channel.line_length(servo, angle, 50));
                counted += result.bytes;
            }
        const QByteArray wire = rig.pty.read_bytes(static_cast<int>(counted));
        // Nothing may follow the counted bytes; the size check after it catches a wire that fell
        // short.
        QCOMPARE(rig.pty.read_available(100), QByteArray());
        QCOMPARE(wire.size(), counted);
        QCOMPARE(rig.channel.bytes_sent(), counted);
        // Half a degree is about 5 of the 1856 µs that span 180°, so 544 becomes 549.
        QVERIFY2(wire.startsWith("1,549,50\n"), wire.constData()); // 0° trimmed by half a degree
        // The leading newline ties the match to the start of a line; servo 1's lines come first,
        // so there is one before it.
        QVERIFY2(wire.contains("\n2,180,50\n"), wire.constData()); // 0° reversed
    }

    void a_line_with_no_connection_or_a_closed_one_is_refused_and_says_which()
    {
        ChannelRig rig;
        // A channel that was never opened and one that was closed give different refusals, so the
        // order of these steps matters.
        const ServoChannel::SendResult none = rig.channel.send(1, 90, 50);
        QCOMPARE(none.outcome, Outcome::Refused);
        QCOMPARE(none.refusal, Refusal::NoConnection);
        QVERIFY(rig.open(rig.pty));
        rig.channel.close();
        QCOMPARE(rig.channel.send(1, 90, 50).refusal, Refusal::PortClosed);
        QCOMPARE(rig.pty.read_available(100), QByteArray());
        // With the stand-in board on, a closed port takes the line, which goes nowhere.
        rig.channel.set_stand_in_board(true);
        const ServoChannel::SendResult taken = rig.channel.send(1, 45, 50);
        QCOMPARE(taken.outcome, Outcome::Sent);
        QCOMPARE(taken.bytes, 8);
        // The pose is told as if a real board had taken the line, while the pty stays empty.
        QCOMPARE(rig.pose.told(0), std::optional<double>(45));
        QCOMPARE(rig.pty.read_available(100), QByteArray());
    }
};

// Gives the tests an event loop without a display; the restart wait and the QTRY checks depend on
// it.
QTEST_GUILESS_MAIN(ServoChannelTest)
#include "tst_servo_channel.moc"
