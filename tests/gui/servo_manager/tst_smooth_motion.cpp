// Smooth motion and the sliders that follow playback, in the real window over a pty: the
// lines that reach the wire, in order. How long a motion takes is the benchmark's business.
#include "SmoothRamp.h"
#include "TestSupport.h"

#include "gui/servo_manager/CommandManager.h"
#include "gui/servo_manager/SerialHandler.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/ServoHandler.h"
#include "gui/servo_manager/UIComponents.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSlider>
#include <QTest>

#include <cmath>

using namespace test_support;

namespace {

// One command on the wire, written as servo,angle,speed. Servos count from 1 here, while the
// sliders and targets count from 0: the column is servo 1 and angle_sliders[0]. The defaulted
// comparison is what QCOMPARE uses, and it covers all three fields.
struct Line {
    int servo;
    int angle;
    int speed;
    bool operator==(const Line&) const = default;
};
using Lines = QList<Line>;
using Pose = std::array<int, 4>;

QList<int> ramp(int from, int to, int speed)
{
    return smooth_fields(from, to, speed);
}

Lines lines_of(int servo, const QList<int>& angles, int speed)
{
    Lines lines;
    for (int angle : angles)
        lines.append({servo, angle, speed});
    return lines;
}

// A WindowRig that also keeps what came out of the port. Bytes are added to `wire` by collect()
// and are never taken out, so positions in lines() stay valid and a test can note a size and later
// look at what was added after it.
struct MotionRig : WindowRig {
    QByteArray wire; // every byte that arrived on the master, in order

    // Connected with smooth motion on. A pty never restarts, so no line is taken for lost.
    [[nodiscard]] bool smooth()
    {
        // With a settle time of 0 a line already sent counts as received, so the next movement can
        // start from it as a smooth motion. Otherwise it would be sent at once, as in the test of
        // missed starts.
        servos().set_board_settle_ms(0);
        ui().smooth_motion_action->setChecked(true);
        return connect();
    }
    void collect() { wire += pty.read_available(); }
    bool moving() const { return servos().motion_running(); }
    // Collects until every motion has ended. Use it as QVERIFY(rig.settled()).
    [[nodiscard]] bool settled()
    {
        // QTRY_VERIFY_WITH_TIMEOUT leaves the enclosing function with a plain return, which a bool
        // function can't do, hence the lambda called on the spot. The comma expression empties the
        // pty at each try, so the output doesn't pile up there while the motion runs.
        [this] { QTRY_VERIFY_WITH_TIMEOUT((collect(), !moving()), 20000); }();
        // Picks up what was written between the last read and the end of the motion.
        collect();
        // The macro inside the lambda can only end the lambda, so its failure is passed on through
        // the state of the test.
        return !QTest::currentTestFailed();
    }
    Lines lines() const
    {
        // Parses everything from the start at each call. Pieces without exactly three fields are
        // left out, such as the empty one after the last line feed. A field that is no whole
        // number reads as 0, so a pose with broken values has to be checked on `wire` itself.
        Lines parsed;
        for (const QByteArray& text : wire.split('\n')) {
            const QList<QByteArray> fields = text.split(',');
            if (fields.size() == 3)
                parsed.append({fields[0].toInt(), fields[1].toInt(), fields[2].toInt()});
        }
        return parsed;
    }
    // Use this rather than lines() when the newest output matters; lines() alone sees only what
    // has been collected before.
    Lines collected()
    {
        collect();
        return lines();
    }
    // The column's speed slider to `speed`, then its angle slider to 0.
    void column_to_zero(int speed) const
    {
        // The order matters: the speed change is the first line on the connection and goes at once
        // with the angle 90, which gives the motion that follows a known start.
        ui().speed_sliders[0]->setValue(speed);
        ui().angle_sliders[0]->setValue(0);
    }
    // Lines from the n-th on.
    Lines lines_from(qsizetype n) const { return lines().mid(n); }
    // Waits until a line for `servo` at `angle` has arrived. Use it as QVERIFY(rig.arrived(...)).
    [[nodiscard]] bool arrived(int servo, int angle)
    {
        // The speed is a filler and isn't compared. Lines already collected count too, so ask for
        // an angle that has not been sent before. It must also be one the motion passes through:
        // from 90 at 20 a tick is one degree and 88 comes up, while at 100 the angles go 85, 80,
        // 75 and it never would.
        const Line wanted{servo, angle, 0};
        const auto seen = [&] {
            collect();
            for (const Line& line : lines())
                if (line.servo == wanted.servo && line.angle == wanted.angle)
                    return true;
            return false;
        };
        [&] { QTRY_VERIFY_WITH_TIMEOUT(seen(), 20000); }();
        return !QTest::currentTestFailed();
    }
    void play(int row)
    {
        // step_play works on the selected row, so the selection comes first.
        select(row);
        commands().step_play();
    }
    Pose slider_angles() const
    {
        Pose values{};
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = ui().angle_sliders[i]->value();
        return values;
    }
};

// Found by argument-dependent lookup when a comparison fails.
char* toString(const Lines& lines)
{
    // Gives a failed comparison a readable form, such as "1,90,20 1,89,20", in place of a bare
    // statement that the lists differ. Qt Test frees the returned text itself, so it has to be a
    // fresh copy made with qstrdup.
    QStringList shown;
    for (const Line& line : lines)
        shown << QStringLiteral("%1,%2,%3").arg(line.servo).arg(line.angle).arg(line.speed);
    return qstrdup(shown.join(QLatin1Char(' ')).toLatin1());
}

char* toString(const Line& line)
{
    return toString(Lines{line});
}

} // namespace

class SmoothMotionTest : public QObject {
    Q_OBJECT

private slots:
    void the_playback_menu_holds_both_choices_off_before_home()
    {
        MotionRig rig;
        QStringList titles;
        for (QAction* menu : rig.window->menuBar()->actions())
            titles << menu->text();
        const qsizetype playback = titles.indexOf(QStringLiteral("Воспроизведение"));
        QVERIFY(playback >= 0);
        QCOMPARE(titles.indexOf(QStringLiteral("Справка")), playback + 1);
        const QList<QAction*> entries = rig.window->menuBar()->actions()[playback]->menu()->actions();
        QVERIFY(entries.size() >= 5);
        QCOMPARE(entries[entries.size() - 5], rig.ui().smooth_motion_action);
        QCOMPARE(entries[entries.size() - 4], rig.ui().synchronized_action);
        QCOMPARE(entries[entries.size() - 3], rig.ui().sliders_follow_action);
        QVERIFY(entries[entries.size() - 2]->isSeparator());
        QCOMPARE(entries.last(), rig.ui().actions.go_home);
        QCOMPARE(rig.ui().smooth_motion_action->text(), QStringLiteral("Плавное движение"));
        QCOMPARE(rig.ui().synchronized_action->text(), QStringLiteral("Согласованное движение"));
        QCOMPARE(rig.ui().sliders_follow_action->text(), QStringLiteral("Слайдеры следуют за воспроизведением"));
        for (QAction* choice :
             {rig.ui().smooth_motion_action, rig.ui().synchronized_action, rig.ui().sliders_follow_action}) {
            QVERIFY(choice->isCheckable());
            QVERIFY(!choice->isChecked());
        }
        QVERIFY(!rig.servos().smooth_motion());
        QVERIFY(!rig.servos().sliders_follow_playback());
    }

    // With no choice kept the speed sliders work from the first start; a choice kept stays.
    void smooth_motion_is_on_unless_kept_off_data()
    {
        QTest::addColumn<QByteArray>("playback"); // the kept [playback] entries
        QTest::addColumn<bool>("on");
        QTest::newRow("nothing kept") << QByteArray() << true;
        QTest::newRow("kept on") << QByteArray("[playback]\nsmooth_motion=true\n") << true;
        QTest::newRow("kept off") << QByteArray("[playback]\nsmooth_motion=false\n") << false;
    }

    void smooth_motion_is_on_unless_kept_off()
    {
        QFETCH(QByteArray, playback);
        QFETCH(bool, on);
        WindowRig rig(WindowRig::Ports::Pty, playback + "[arm]\nrestart_ms=0\n");
        QCOMPARE(rig.ui().smooth_motion_action->isChecked(), on);
        QCOMPARE(rig.servos().smooth_motion(), on);
        QVERIFY(rig.connect());
        // Smooth motion steps the column from where its first line put it.
        rig.ui().angle_sliders[0]->setValue(80);
        rig.ui().angle_sliders[0]->setValue(70);
        QCOMPARE(rig.pty.read_available(), QByteArray("1,80,50\n") + (on ? "" : "1,70,50\n"));
        QCOMPARE(rig.servos().motion_running(), on);
    }

    void each_choice_is_kept_between_runs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("smooth"); // which of the two it turns on
        // The flag says which of the two settings is expected on; the other must then be off, so
        // an entry wired to the wrong setting fails.
        QTest::newRow("smooth motion") << "Плавное движение"
                                       << "playback/smooth_motion" << true;
        QTest::newRow("sliders follow") << "Слайдеры следуют за воспроизведением"
                                        << "playback/sliders_follow_playback" << false;
    }

    void each_choice_is_kept_between_runs()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(bool, smooth);
        MotionRig rig;
        // Looks the entry up by its text, as the second window has its own actions and those of
        // the first can't be used for it.
        const auto choice = [](ServoControllerApp& window, const QString& entry) {
            return find_by_text<QAction>(&window, entry);
        };
        QVERIFY(choice(*rig.window, text));
        choice(*rig.window, text)->trigger();
        // Closed before the file is read and before a second window is built from it.
        close_window(rig.window.get());

        const QString file = QDir(rig.app.settings_path()).filePath(QStringLiteral("Kinetra/ServoManager.ini"));
        QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        QCOMPARE(QSettings(file, QSettings::IniFormat).value(key).toBool(), true);

        // Shares the settings folder with the first window but nothing else, so the checked state
        // can only have come from the file.
        OpenWindow again = make_window(rig.dialogs);
        QVERIFY(choice(*again, text)->isChecked());
        QCOMPARE(again->servo_handler->smooth_motion(), smooth);
        QCOMPARE(again->servo_handler->sliders_follow_playback(), !smooth);

        choice(*again, text)->trigger(); // off again, and kept so
        close_window(again.get());
        QCOMPARE(QSettings(file, QSettings::IniFormat).value(key).toBool(), false);
    }

    // A command whose column goes 10° and whose shoulder 90°: with "Согласованное движение" both
    // end on one tick, their last lines side by side; the choice is kept between runs.
    void synchronized_arrival_ends_a_commands_servos_together_data()
    {
        QTest::addColumn<bool>("synchronized");
        QTest::newRow("synchronized") << true;
        QTest::newRow("each on its own") << false;
    }

    void synchronized_arrival_ends_a_commands_servos_together()
    {
        QFETCH(bool, synchronized);
        MotionRig rig;
        QVERIFY(rig.smooth());
        rig.ui().synchronized_action->setChecked(synchronized);
        rig.record({90, 90, 90, 90}, {100, 100, 100, 100});
        rig.record({100, 0, 90, 90}, {100, 100, 100, 100});
        rig.play(0); // nothing known yet: at once
        QVERIFY(rig.settled());
        rig.play(1);
        QVERIFY(rig.settled());
        const Lines lines = rig.lines();
        QCOMPARE(lines.last(), (Line{2, 0, 100}));
        QCOMPARE(lines[lines.size() - 2] == (Line{1, 100, 100}), synchronized);
        close_window(rig.window.get());
        OpenWindow again = make_window(rig.dialogs);
        QCOMPARE(again->ui->synchronized_action->isChecked(), synchronized);
        QCOMPARE(again->servo_handler->synchronized(), synchronized);
    }

    void a_slider_moves_its_servo_at_the_speed_target_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("target");
        QTest::newRow("Home at 100") << int(Qt::Key_Home) << 100 << 0;
        QTest::newRow("End at 45") << int(Qt::Key_End) << 45 << 180;
        // Page Down moves the slider by 10, from 90 to 80. At 30 the angles sent are 89, 87, 86,
        // 84, 83, 81 and 80.
        QTest::newRow("Page Down at 30") << int(Qt::Key_PageDown) << 30 << 80;
    }

    void a_slider_moves_its_servo_at_the_speed_target()
    {
        QFETCH(int, key);
        QFETCH(int, speed);
        QFETCH(int, target);
        MotionRig rig;
        QVERIFY(rig.smooth());
        rig.ui().speed_sliders[0]->setValue(speed); // nothing sent yet: goes at once
        QTest::keyClick(rig.ui().angle_sliders[0], Qt::Key(key));
        // The target jumps to the end at the key press, while the lines on the wire still have the
        // whole way to go.
        QCOMPARE(rig.servos().target_angles[0], target);
        QVERIFY(rig.settled());
        // The first line is the speed change with the angle unchanged; the motion then starts from
        // its 90.
        QCOMPARE(rig.lines(), (Lines{{1, 90, speed}} + lines_of(1, ramp(90, target, speed), speed)));
    }

    void a_start_the_board_may_have_missed_goes_at_once_data()
    {
        QTest::addColumn<int>("settle_ms");
        QTest::addColumn<Lines>("expected");
        // The first line after opening: nothing sent on this connection yet.
        QTest::newRow("nothing sent yet")
            << 0 << Lines{{1, 0, 50}, {1, 570, 50}, {1, 5, 50}, {1, 621, 50}, {1, 10, 50}};
        // Every line within the board's restart may have been swallowed.
        QTest::newRow("sent while it restarts") << 60000 << Lines{{1, 0, 50}, {1, 10, 50}};
    }

    void a_start_the_board_may_have_missed_goes_at_once()
    {
        QFETCH(int, settle_ms);
        QFETCH(Lines, expected);
        MotionRig rig;
        QVERIFY(rig.smooth());
        rig.servos().set_board_settle_ms(settle_ms);
        rig.ui().angle_sliders[0]->setValue(0);
        rig.ui().angle_sliders[0]->setValue(10);
        QVERIFY(rig.settled());
        QCOMPARE(rig.lines(), expected);
    }

    // The new speed comes with the next step, from where the servo stands: no line of its own,
    // and nothing jumps.
    void a_speed_change_during_a_motion_goes_on_from_the_angle_reached()
    {
        MotionRig rig;
        QVERIFY(rig.smooth());
        rig.column_to_zero(20);
        QVERIFY(rig.arrived(1, 88));
        rig.ui().speed_sliders[0]->setValue(60);
        const Lines before = rig.collected();
        const Line reached = before.last();
        QCOMPARE(reached.speed, 20);
        QVERIFY(rig.settled());
        QCOMPARE(rig.lines_from(before.size()), lines_of(1, ramp(reached.angle, 0, 60), 60));
    }

    void a_speed_change_away_from_the_target_moves_from_where_the_servo_stands()
    {
        MotionRig rig;
        QVERIFY(rig.smooth());
        rig.ui().speed_sliders[0]->setValue(100); // nothing sent yet: goes at once
        rig.record({30, 90, 90, 90}, {100, 100, 100, 100});
        rig.servos().set_targets({90, 90, 90, 90}, {100, 100, 100, 100}); // as the sliders still show
        rig.play(0);                                                      // the pose's 30, the slider's 90
        QVERIFY(rig.settled());
        const qsizetype played = rig.lines().size();
        rig.ui().speed_sliders[0]->setValue(60);
        QVERIFY(rig.settled());
        QCOMPARE(rig.lines_from(played), lines_of(1, ramp(30, 90, 60), 60));
    }

    void a_new_target_the_other_way_starts_from_the_angle_reached()
    {
        MotionRig rig;
        QVERIFY(rig.smooth());
        rig.column_to_zero(20);
        QVERIFY(rig.arrived(1, 88));
        rig.ui().angle_sliders[0]->setValue(100);
        // Taken after the new target is set, but before the event loop can run another tick. The
        // last line therefore holds the angle from which the way back up has to start.
        const Lines before = rig.collected();
        QVERIFY(rig.settled());
        QCOMPARE(rig.lines_from(before.size()), lines_of(1, ramp(before.last().angle, 100, 20), 20));
    }

    void automatic_playback_holds_each_pose_once_it_is_reached()
    {
        MotionRig rig;
        QVERIFY(rig.smooth());
        rig.record({90, 90, 90, 90}, {100, 100, 100, 100}); // nothing sent yet: at once
        rig.record({0, 90, 90, 90}, {100, 100, 100, 100});
        rig.record({0, 100, 90, 90}, {100, 100, 100, 100});
        // A hold of 1 ms is far shorter than the column's motion, 90 degrees at 100 or 18 ticks,
        // so a hold counted from the start of the pose would show in the order of the lines.
        rig.ui().delay_entry->setText(QStringLiteral("1"));
        rig.commands().auto_play();
        QTRY_VERIFY_WITH_TIMEOUT((rig.collect(), !rig.commands().auto_play_running()), 20000);
        // Had the hold begun at once, the second pose's shoulder would start before the column stopped.
        QCOMPARE(rig.collected(), (Lines{{1, 90, 100}, {2, 90, 100}, {3, 90, 100}, {4, 90, 100}} +
                                   lines_of(1, ramp(90, 0, 100), 100) + lines_of(2, ramp(90, 100, 100), 100)));
    }

    void a_pose_sent_at_once_over_the_last_motion_lets_playback_go_on()
    {
        MotionRig rig;
        QVERIFY(rig.smooth());
        // A speed of 0 from a file goes at once; the column's slow motion would take 9 s.
        rig.app.write(QStringLiteral("poses.json"), R"([
            {"angles": [90, 90, 90, 90], "speeds": [100, 100, 100, 100]},
            {"angles": [0, 90, 90, 90], "speeds": [10, 100, 100, 100]},
            {"angles": [45, 90, 90, 90], "speeds": [0, 100, 100, 100]}])");
        // Loaded from a file because a slider can't give a speed of 0, as its range starts at 1.
        rig.load_from(rig.app.file(QStringLiteral("poses.json")));
        rig.ui().delay_entry->setText(QStringLiteral("1"));
        rig.commands().auto_play();
        // The column has started its second pose and is one degree in, so the automatic run is now
        // waiting for that motion to end.
        QVERIFY(rig.arrived(1, 89));
        rig.play(2); // while the run waits for the column
        // Playing the third pose replaces the column's motion with a single line. The run must
        // take this as the end of its wait, or it would stay in the second pose for good.
        QVERIFY(!rig.moving());
        QTRY_VERIFY(!rig.commands().auto_play_running());
        QCOMPARE(rig.collected().last(), (Line{1, 45, 0}));
    }

    void stopping_automatic_playback_ends_the_motion_with_no_further_line()
    {
        MotionRig rig;
        QVERIFY(rig.smooth());
        rig.record({90, 90, 90, 90}, {100, 100, 100, 100});
        rig.record({0, 90, 90, 90}, {20, 100, 100, 100});
        rig.ui().delay_entry->setText(QStringLiteral("1"));
        rig.commands().auto_play();
        QVERIFY(rig.arrived(1, 88));
        // The same call starts and stops: a second one during a run ends it.
        rig.commands().auto_play();
        QVERIFY(!rig.moving());
        // Collected before the count is taken, so lines still lying in the pty are not mistaken
        // for lines sent after the stop.
        const qsizetype stopped = rig.collected().size();
        // Another servo's motion takes a few ticks; the column's clock would have ticked meanwhile.
        rig.ui().angle_sliders[1]->setValue(100);
        QVERIFY(rig.settled());
        QCOMPARE(rig.lines_from(stopped), lines_of(2, ramp(90, 100, 100), 100));
    }

    void closing_the_window_ends_the_motion()
    {
        MotionRig rig;
        QVERIFY(rig.smooth());
        rig.column_to_zero(100);
        QVERIFY(rig.moving());
        rig.window->close();
        // The window still exists here, so the motion was ended by closing and not by the
        // destruction of the objects.
        QVERIFY(rig.window); // goes on the next turn of the event loop
        QVERIFY(!rig.moving());
        QTRY_VERIFY(!rig.window);
        QVERIFY(rig.pty.slave_released());
        // The motion had been started, but its first tick had no turn of the event loop in which
        // to run. The speed line is all that was sent.
        QCOMPARE(rig.collected(), (Lines{{1, 90, 100}}));
    }

    void a_refused_or_failed_send_ends_the_motion_with_one_box_data()
    {
        QTest::addColumn<bool>("unplugged");
        QTest::addColumn<bool>("box_stays_open"); // while the other servos' clocks tick on
        QTest::addColumn<QString>("box");
        const QString closed = QStringLiteral("Порт закрыт для передачи сигнала.");
        const QString failed = QStringLiteral("Произошла ошибка при отправке данных: ");
        QTest::newRow("port closed") << false << false << closed;
        QTest::newRow("port closed, box read slowly") << false << true << closed;
        QTest::newRow("board unplugged") << true << false << failed;
        QTest::newRow("board unplugged, box read slowly") << true << true << failed;
    }

    void a_refused_or_failed_send_ends_the_motion_with_one_box()
    {
        QFETCH(bool, unplugged);
        QFETCH(bool, box_stays_open);
        QFETCH(QString, box);
        MotionRig rig;
        QVERIFY(rig.smooth());
        if (box_stays_open) // a real box runs the event loop until the user closes it
            rig.dialogs.while_open = [](const RecordingDialogs::Shown&) { QTest::qWait(300); };
        // Slow on purpose: at 10 the way from 90 to 0 takes 9 seconds, so all four servos are
        // still under way when the port goes.
        for (QSlider* slider : rig.ui().speed_sliders)
            slider->setValue(10);
        for (QSlider* slider : rig.ui().angle_sliders)
            slider->setValue(0);
        QVERIFY(rig.moving());
        if (unplugged)
            rig.pty.close_master();
        else
            rig.link().disconnect_port();
        QTRY_VERIFY(!rig.moving());
        // Four motions were running, but the user is told once.
        QCOMPARE(rig.dialogs.boxes.size(), 1);
        // An unplug may be noticed between two ticks, closing the port before the next line.
        const QString& text = rig.dialogs.boxes[0].text;
        QVERIFY2(text.startsWith(box) || (unplugged && text == QStringLiteral("Порт закрыт для передачи сигнала.")),
                 qPrintable(text));
    }

    void a_run_stops_at_a_failed_motion_data()
    {
        QTest::addColumn<bool>("loop");
        QTest::newRow("single pass") << false;
        QTest::newRow("loop") << true;
    }

    void a_run_stops_at_a_failed_motion()
    {
        QFETCH(bool, loop);
        MotionRig rig;
        QVERIFY(rig.smooth());
        // In a loop the list would start again from the top after its last pose; a failed motion
        // has to stop that as well.
        rig.ui().actions.loop->setChecked(loop);
        rig.record({90, 90, 90, 90}, {20, 20, 20, 20});
        rig.record({0, 90, 90, 90}, {20, 20, 20, 20});
        rig.record({90, 90, 90, 90}, {20, 20, 20, 20}); // never reached
        // Longer than the line needs for a pose, so the stop comes with no word on the pace.
        rig.ui().delay_entry->setText(QStringLiteral("50"));
        rig.commands().auto_play();
        // The second pose is under way on the wire, so the failure falls inside a motion and not
        // between two poses.
        QVERIFY(rig.arrived(1, 89));
        rig.pty.close_master(); // unplugged: the next tick's line fails
        QTRY_VERIFY(!rig.commands().auto_play_running());
        QCOMPARE(rig.status(), QStringLiteral("Автовоспроизведение остановлено"));
        QCOMPARE(rig.dialogs.boxes.size(), 1);
        QVERIFY(!rig.moving());
    }

    void a_new_connection_under_a_motion_ends_it_with_no_line()
    {
        MotionRig rig;
        QVERIFY(rig.smooth());
        rig.column_to_zero(100);
        QVERIFY(rig.moving());
        PtyPair replacement;
        // The port is replaced without any disconnect in between, so the motion can't learn of it
        // from a failed send.
        QVERIFY(rig.link().reconnect_port(replacement.slave_name()));
        QTRY_VERIFY(!rig.moving());
        // The board on the new port has not been told where the arm stands; a tick from the old
        // motion would make it jump there.
        QCOMPARE(replacement.read_available(), QByteArray());
        QVERIFY(rig.dialogs.boxes.isEmpty());
    }

    void turning_smooth_motion_off_sends_what_was_on_its_way_at_once()
    {
        MotionRig rig;
        QVERIFY(rig.smooth());
        rig.column_to_zero(10);
        QVERIFY(rig.moving());
        rig.ui().smooth_motion_action->trigger();
        QVERIFY(!rig.moving());
        // The whole remaining way is covered by one line with the target, and not dropped, so the
        // arm ends where the slider shows it.
        QCOMPARE(rig.collected().last(), (Line{1, 0, 10}));
        rig.ui().angle_sliders[0]->setValue(90);
        // Shows that the mode is really off: a new target is sent in one line, with no steps on
        // the way.
        QCOMPARE(rig.collected().last(), (Line{1, 90, 10}));
    }

    void playing_puts_the_pose_on_the_sliders_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<Pose>("angles");
        QTest::addColumn<Pose>("speeds");
        const QByteArray whole = R"({"angles": [10, 20, 30, 180], "speeds": [11, 21, 31, 100]})";
        QTest::newRow("step") << false << whole << Pose{10, 20, 30, 180} << Pose{11, 21, 31, 100};
        QTest::newRow("automatic") << true << whole << Pose{10, 20, 30, 180} << Pose{11, 21, 31, 100};
        // Each slider a value can't go on stays as it was; the others follow.
        QTest::newRow("values no slider shows")
            << false << QByteArray(R"({"angles": [45.5, 181, -1, 30], "speeds": [0, 100.5, 101, 40]})")
            << Pose{90, 90, 90, 30} << Pose{50, 50, 50, 40};
        // The line carries 45.0 as the file has it, which no slider position is.
        QTest::newRow("a whole number written with a point")
            << false << QByteArray(R"({"angles": [45.0, 90, 90, 90], "speeds": [50, 50, 50, 50]})")
            << Pose{90, 90, 90, 90} << Pose{50, 50, 50, 50};
    }

    void playing_puts_the_pose_on_the_sliders()
    {
        QFETCH(bool, automatic);
        QFETCH(QByteArray, command);
        QFETCH(Pose, angles);
        QFETCH(Pose, speeds);
        MotionRig rig;
        QVERIFY(rig.connect());
        rig.ui().sliders_follow_action->trigger();
        // The brackets turn the single command into the list that a command file holds.
        rig.app.write(QStringLiteral("pose.json"), '[' + command + ']');
        rig.load_from(rig.app.file(QStringLiteral("pose.json")));
        QCOMPARE(rig.commands().command_list.size(), std::size_t{1});
        if (automatic) {
            rig.commands().auto_play();
            QTRY_VERIFY(!rig.commands().auto_play_running());
        } else {
            rig.play(0);
        }
        for (std::size_t i = 0; i < 4; ++i) {
            QCOMPARE(rig.ui().angle_sliders[i]->value(), angles[i]);
            // The label and the handler's target must move with the slider; otherwise the next
            // command would be built from values the window doesn't show.
            QCOMPARE(rig.ui().angle_labels[i]->text(), QStringLiteral("%1°").arg(angles[i]));
            QCOMPARE(rig.servos().target_angles[i], angles[i]);
            QCOMPARE(rig.ui().speed_sliders[i]->value(), speeds[i]);
            QCOMPARE(rig.ui().speed_labels[i]->text(), QStringLiteral("%1°/с").arg(speeds[i]));
            QCOMPARE(rig.servos().target_speeds[i], speeds[i]);
        }
        // The command's four lines and nothing of the sliders.
        rig.collect();
        // Counted in raw line feeds, since the rows with 45.5 or 45.0 would not survive the
        // whole-number parsing of lines(). A slider that sent its own change would push the count
        // above 4.
        QCOMPARE(rig.wire.count('\n'), 4);
        QVERIFY(rig.dialogs.boxes.isEmpty());
    }

    void with_smooth_motion_the_sliders_show_the_pose_at_once_and_the_arm_follows()
    {
        MotionRig rig;
        QVERIFY(rig.smooth());
        rig.ui().sliders_follow_action->trigger();
        rig.record({90, 90, 90, 90}, {100, 100, 100, 100});
        rig.record({0, 90, 90, 90}, {100, 100, 100, 100});
        rig.play(0); // nothing sent yet: at once
        rig.play(1);
        QVERIFY(rig.moving());
        // The sliders show the goal of the pose and not the progress: they stand at 0 while the
        // column has yet to move.
        QCOMPARE(rig.slider_angles(), (Pose{0, 90, 90, 90}));
        QVERIFY(rig.settled());
        QCOMPARE(rig.lines_from(4), lines_of(1, ramp(90, 0, 100), 100));
    }
};

QTEST_MAIN(SmoothMotionTest)
#include "tst_smooth_motion.moc"
