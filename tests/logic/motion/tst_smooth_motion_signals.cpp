// Smooth motion alone, on a servo channel to a pty: when finished() comes, which a playback
// waiting for a pose relies on, and what the last line is.
#include "PtyPair.h"
#include "logic/arm/ArmPose.h"
#include "logic/link/ServoChannel.h"
#include "logic/motion/SmoothMotion.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// What the test does to a motion that is under way.
enum class Then { Nothing, Stop, TurnOff, Reopen, FailSends, SendAtOnce, SameTarget };

// A line as the channel told it.
struct Sent {
    int servo; // 0-based
    ServoValue angle;
};

struct SignalsRig {
    // Left unread: a few lines fit in a pty's buffer.
    test_support::PtyPair far_end;
    test_support::PtyPair other_end;
    ArmPose pose;
    ServoChannel channel{pose, ServoChannel::Policy::HoldThroughStall};
    SmoothMotion motion{channel, 0};
    // The lines that reached the board, as the channel tells them.
    QList<Sent> sent;
    int refused = 0;

    SignalsRig()
    {
        QObject::connect(&channel, &ServoChannel::told, [this](int servo_num, const ServoValue& angle) {
            sent.append({servo_num - 1, angle});
        });
        QObject::connect(&motion, &SmoothMotion::refused, [this] { ++refused; });
    }

    [[nodiscard]] bool open(const QString& port)
    {
        QString error;
        if (channel.open(port, 0, error, ServoChannel::Watch::None))
            return true;
        qWarning("cannot open %s: %s", qPrintable(port), qPrintable(error));
        return false;
    }
};

} // namespace

// Lets QTest carry the enum in a data column. It stands outside the unnamed namespace because the
// macro specialises a Qt template.
Q_DECLARE_METATYPE(Then)

class SmoothMotionSignalsTest : public QObject {
    Q_OBJECT

private slots:
    void finished_comes_once_when_the_last_motion_ends_data()
    {
        QTest::addColumn<Then>("then");
        QTest::addColumn<int>("finished");
        // -1 leaves the angle unchecked, as where the motion is cut short depends on the ticks.
        QTest::addColumn<int>("last_angle"); // of the column's last line
        QTest::newRow("it arrives") << Then::Nothing << 1 << 0;
        // Whoever stops it waits for nothing.
        QTest::newRow("stopped") << Then::Stop << 0 << -1;
        // Turning it off still brings the servo to its target, so the last line says 0, and the
        // end is reported.
        QTest::newRow("smooth motion turned off") << Then::TurnOff << 1 << 0;
        QTest::newRow("the port opened again") << Then::Reopen << 1 << -1;
        QTest::newRow("a send fails") << Then::FailSends << 1 << -1;
        QTest::newRow("a line at once over it") << Then::SendAtOnce << 1 << 45;
        QTest::newRow("a new target where it goes") << Then::SameTarget << 1 << 0;
    }

    void finished_comes_once_when_the_last_motion_ends()
    {
        QFETCH(Then, then);
        QFETCH(int, finished);
        QFETCH(int, last_angle);
        SignalsRig rig;
        QVERIFY(rig.open(rig.far_end.slave_name()));
        rig.motion.set_enabled(true);
        QSignalSpy spy(&rig.motion, &SmoothMotion::finished);
        QSignalSpy failures(&rig.motion, &SmoothMotion::send_failed);
        QVERIFY(rig.motion.move(0, 90, 100)); // nothing sent yet: at once
        QVERIFY(rig.motion.move(0, 0, 100));
        QCOMPARE(spy.size(), 0);
        QTRY_VERIFY(rig.sent.size() > 1); // a tick's line
        switch (then) {
        case Then::Nothing:
            break;
        case Then::Stop:
            rig.motion.stop();
            break;
        case Then::TurnOff:
            rig.motion.set_enabled(false);
            break;
        case Then::Reopen:
            QVERIFY(rig.open(rig.other_end.slave_name()));
            break;
        case Then::FailSends:
            rig.channel.close(); // the next tick's line is refused
            break;
        case Then::SendAtOnce:
            QVERIFY(rig.motion.move(0, 45, 0)); // a speed no motion can follow
            break;
        case Then::SameTarget:
            QVERIFY(rig.motion.move(0, 0, 100));
            break;
        }
        QTRY_VERIFY(!rig.motion.moving());
        QCOMPARE(spy.size(), finished);
        QCOMPARE(rig.refused, then == Then::FailSends ? 1 : 0);
        QCOMPARE(failures.size(), rig.refused);
        const QList<Sent> column = rig.sent;
        if (last_angle >= 0)
            QCOMPARE(column.last().angle.get<int>(), last_angle);

        // Another servo's motion takes some ticks: the column's clock, had it gone on, would
        // have sent more, and a stale finished() would have come twice.
        if (then == Then::FailSends)
            QVERIFY(rig.open(rig.far_end.slave_name()));
        rig.motion.set_enabled(true);
        QVERIFY(rig.motion.move(1, 90, 100));
        QVERIFY(rig.motion.move(1, 100, 100));
        QTRY_VERIFY(!rig.motion.moving());
        QCOMPARE(spy.size(), finished + 1);
        QList<Sent> later = rig.sent.mid(column.size());
        QCOMPARE(later.size(), 3);
        for (const Sent& line : later)
            QCOMPARE(line.servo, 1);
    }

    void a_target_where_the_servo_stands_ends_nothing()
    {
        SignalsRig rig;
        QVERIFY(rig.open(rig.far_end.slave_name()));
        rig.motion.set_enabled(true);
        QSignalSpy spy(&rig.motion, &SmoothMotion::finished);
        QVERIFY(rig.motion.move(0, 90, 100));
        // The first move went out at once and left the servo at 90. The second has no way to go,
        // so it sends no line, starts no motion and reports no end.
        QVERIFY(rig.motion.move(0, 90, 100));
        QVERIFY(!rig.motion.moving());
        QCOMPARE(rig.sent.size(), 1);
        QCOMPARE(spy.size(), 0);
    }
};

QTEST_GUILESS_MAIN(SmoothMotionSignalsTest)
#include "tst_smooth_motion_signals.moc"
