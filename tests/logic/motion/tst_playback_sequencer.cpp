// Automatic playback's order of steps, with the list and the sends played by the test.
#include "logic/motion/PlaybackSequencer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <map>

namespace {

// The list and the line as the test plays them. The sequencer's callbacks capture this object, so
// a Player has to stay where it was built. The sequencer is declared last: the members its
// callbacks read are built before it and destroyed after it.
struct Player {
    int count = 3;
    QList<int> played;
    std::map<int, int> holds;
    bool moving = false;
    bool stop_while_playing = false; // as a user does in the box a failing send opens
    qint64 sent = 0;                 // bytes written to the line so far
    int bytes_a_command = 0;         // what playing one writes
    // The callbacks in order: the list's length, playing a command, a command's own hold time,
    // whether a motion is under way, and the bytes written so far. They read the fields at each
    // call, so a test can change a field in mid-run.
    PlaybackSequencer sequencer{{[this] { return count; },
                                 [this](int index) {
                                     // Recorded before the possible stop(), so a command that
                                     // stops its own run still shows in played.
                                     played.append(index);
                                     sent += bytes_a_command;
                                     if (stop_while_playing)
                                         sequencer.stop();
                                 },
                                 [this](int index) -> std::optional<int> {
                                     const auto it = holds.find(index);
                                     // nullopt means the command has no hold time of its own, and
                                     // the delay given to start() counts.
                                     return it == holds.end() ? std::nullopt : std::optional<int>(it->second);
                                 },
                                 [this] { return moving; }, [this] { return sent; }}};
};

} // namespace

class PlaybackSequencerTest : public QObject {
    Q_OBJECT

private slots:
    void a_run_plays_each_command_once_then_ends_after_the_last_wait()
    {
        Player player;
        QSignalSpy steps(&player.sequencer, &PlaybackSequencer::step_played);
        QSignalSpy finished(&player.sequencer, &PlaybackSequencer::finished);
        player.sequencer.start(5);
        // No event loop has run yet, so command 0 must have been played inside start() itself.
        QCOMPARE(player.played, QList<int>{0}); // the first at once
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(player.played, (QList<int>{0, 1, 2}));
        QVERIFY(!player.sequencer.running());
        QCOMPARE(steps.size(), 3);
        // The last of three commands is reported with its index from zero, 2, and then 3.
        QCOMPARE(steps[2], (QList<QVariant>{2, 3}));
    }

    void after_the_last_command_the_run_goes_on_for_its_wait()
    {
        Player player;
        // A minute's hold on the last command keeps the run in its final wait; with the 1 ms delay
        // it could have ended before the checks below.
        player.holds[2] = 60000;
        player.sequencer.start(1);
        QTRY_COMPARE(player.played, (QList<int>{0, 1, 2}));
        QVERIFY(player.sequencer.running());
        QVERIFY(player.sequencer.waiting());
    }

    void stop_drops_the_waiting_step()
    {
        Player player;
        QSignalSpy finished(&player.sequencer, &PlaybackSequencer::finished);
        player.sequencer.start(5);
        // The 5 ms wait can't have run out in here, as its end needs the event loop, which first
        // runs in qWait().
        player.sequencer.stop();
        QVERIFY(!player.sequencer.waiting());
        // Six times the delay: a step that outlived stop() would show up in played by now.
        QTest::qWait(30);
        QCOMPARE(player.played, QList<int>{0});
        QCOMPARE(finished.size(), 0); // stopped, not ended by itself
    }

    void a_command_with_its_own_hold_time_waits_that_long()
    {
        Player player;
        // The hold replaces the delay of 1 ms; were the delay used, command 1 would be played
        // within the 30 ms.
        player.holds[0] = 60000;
        player.sequencer.start(1);
        QTest::qWait(30);
        QCOMPARE(player.played, QList<int>{0});
        player.holds.clear();
        player.holds[0] = 1;
        // Starting during a wait begins again at command 0, hence the second 0 in the list.
        // Command 1 has no hold now, so the minute's delay keeps command 2 out of the comparison.
        player.sequencer.start(60000);
        QTRY_COMPARE(player.played, (QList<int>{0, 0, 1})); // 0's own 1 ms, then the run's delay
    }

    void a_loop_goes_on_from_the_first_until_stopped()
    {
        Player player;
        player.count = 2;
        QSignalSpy passes(&player.sequencer, &PlaybackSequencer::pass_started);
        player.sequencer.set_loop(true);
        player.sequencer.start(1);
        // Five plays of a list of two reach into the third pass: 0, 1, then 0, 1, then 0.
        QTRY_VERIFY(player.played.size() >= 5);
        player.sequencer.stop();
        // Only the first five are compared, since more may have been played between two looks of
        // QTRY_VERIFY.
        QCOMPARE(player.played.mid(0, 5), (QList<int>{0, 1, 0, 1, 0}));
        QVERIFY(passes.size() >= 2);
        // The first pass is not announced: the first signal carries 2. So pass() is one more than
        // the number of signals, 3 after two of them.
        QCOMPARE(passes[0], QList<QVariant>{2});
        QCOMPARE(player.sequencer.pass(), passes.size() + 1);
    }

    void turning_the_loop_off_ends_the_run_after_the_last_command()
    {
        Player player;
        player.count = 2;
        QSignalSpy finished(&player.sequencer, &PlaybackSequencer::finished);
        player.sequencer.set_loop(true);
        player.sequencer.start(1);
        // The third play is the first command of the second pass, so the loop is turned off with a
        // pass begun.
        QTRY_VERIFY(player.played.size() >= 3);
        player.sequencer.set_loop(false);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(player.played.size() % 2, 0); // it ran the pass it was in to its end
    }

    void an_emptied_list_ends_the_run()
    {
        Player player;
        QSignalSpy finished(&player.sequencer, &PlaybackSequencer::finished);
        // With the loop on, reaching the last command would not end the run; only the empty list
        // can.
        player.sequencer.set_loop(true);
        player.sequencer.start(1);
        // The list shrinks from three to none while the wait after command 0 is pending, so the
        // length has to be asked for again before the next step.
        player.count = 0;
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(player.played, QList<int>{0});
    }

    void the_wait_starts_once_the_motion_has_finished()
    {
        Player player;
        // With a motion under way the 1 ms wait does not begin, and 30 ms later command 1 is still
        // due.
        player.moving = true;
        player.sequencer.start(1);
        QTest::qWait(30);
        QCOMPARE(player.played, QList<int>{0});
        QVERIFY(player.sequencer.waiting());
        // The moving flag stays true here, so it is this call that lets the wait begin. The run
        // then holds again after command 1, which keeps the list at two.
        player.sequencer.motion_finished();
        QTRY_COMPARE(player.played, (QList<int>{0, 1}));
    }

    void wire_times_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("ms"); // rounded up
        QTest::newRow("nothing") << 0 << 0;
        // At 960 bytes a second one byte takes 1.04 ms and counts as 2; 24 bytes take exactly 25
        // ms, and 32 take 33.3 and count as 34.
        QTest::newRow("one byte") << 1 << 2;
        QTest::newRow("four shortest lines") << 24 << 25;
        QTest::newRow("four lines of eight") << 32 << 34;
        QTest::newRow("a tenth of a second") << 96 << 100;
    }

    // 9600 baud, ten bits a byte.
    void wire_times()
    {
        QFETCH(int, bytes);
        QFETCH(int, ms);
        QCOMPARE(LinePace::wire_ms(bytes), ms);
        // Nanoseconds are cut off, not rounded up: one byte gives 1041666. The product needs 64
        // bits, as three bytes already pass the range of a 32-bit int.
        QCOMPARE(LinePace::wire_ns(bytes), qint64{bytes} * 1'000'000'000 / 960);
    }

    void a_command_starts_no_sooner_than_the_line_has_carried_the_last_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("hold"); // every command's own; 0: none
        // The milliseconds the line needed when it took longer than the wait, 100 for 96 bytes; 0
        // when the wait was long enough.
        QTest::addColumn<int>("outpaced");
        QTest::newRow("the delay shorter") << 1 << 0 << 100;
        // The row can only end in time if the hold of 1 ms replaces the minute's delay.
        QTest::newRow("the own hold shorter") << 60000 << 1 << 100;
        QTest::newRow("the delay longer") << 150 << 0 << 0;
    }

    // Each command writes 96 bytes, a tenth of a second on the wire.
    void a_command_starts_no_sooner_than_the_line_has_carried_the_last()
    {
        QFETCH(int, delay);
        QFETCH(int, hold);
        QFETCH(int, outpaced);
        Player player;
        player.bytes_a_command = 96;
        // A hold of 0 leaves the map empty, so each command falls back on the delay.
        for (int i = 0; hold > 0 && i < player.count; ++i)
            player.holds[i] = hold;
        QSignalSpy finished(&player.sequencer, &PlaybackSequencer::finished);
        QElapsedTimer clock;
        // Started before the first command writes, so the measured time covers all three: 288
        // bytes, 300 ms at least.
        clock.start();
        player.sequencer.start(delay);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        const qint64 elapsed = clock.nsecsElapsed();
        QCOMPARE(player.played, (QList<int>{0, 1, 2}));
        // The run's end waits for the line as well: the last command is on the wire by then.
        QVERIFY2(elapsed >= LinePace::wire_ns(player.sent), qPrintable(QString::number(elapsed)));
        // This is one command's time on the wire, 100, and not the 300 of the whole run.
        QCOMPARE(player.sequencer.outpaced_ms(), outpaced);
    }

    void lines_written_during_the_wait_hold_the_next_command_back()
    {
        Player player;
        player.holds[1] = 60000; // the run waits there
        player.sequencer.start(1);
        QElapsedTimer clock;
        clock.start();
        // These bytes come after command 0 has been played and its 1 ms wait set, so the sequencer
        // must look at the byte count again when the wait ends. The commands themselves write
        // nothing here, so the 100 ms below come from these bytes alone.
        player.sent += 96; // a slider moved meanwhile
        QTRY_COMPARE(player.played, (QList<int>{0, 1}));
        QVERIFY2(clock.nsecsElapsed() >= LinePace::wire_ns(96), qPrintable(QString::number(clock.nsecsElapsed())));
        QCOMPARE(player.sequencer.outpaced_ms(), 100);
        player.sequencer.stop();
        QCOMPARE(player.sequencer.outpaced_ms(), 100); // still there to be told
        player.sequencer.start(60000);
        QCOMPARE(player.sequencer.outpaced_ms(), 0); // a new run has nothing to tell yet
    }

    void a_run_stopped_while_a_command_plays_plays_no_more()
    {
        Player player;
        // stop() is called from inside the play callback, while start() is still on the stack.
        // Once the callback returns, the sequencer must neither report the step nor set a wait for
        // the next one.
        player.stop_while_playing = true;
        QSignalSpy steps(&player.sequencer, &PlaybackSequencer::step_played);
        player.sequencer.start(1);
        QTest::qWait(20);
        QCOMPARE(player.played, QList<int>{0});
        QCOMPARE(steps.size(), 0);
        QVERIFY(!player.sequencer.running());
        QVERIFY(!player.sequencer.waiting());
    }
};

// Runs the tests under a QCoreApplication, whose event loop the waits need, without any GUI. The
// .moc is included because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(PlaybackSequencerTest)
#include "tst_playback_sequencer.moc"
