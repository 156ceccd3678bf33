// The planner alone, tick by tick: no timer, no port, no window.
#include "logic/motion/MotionPlanner.h"

#include <QTest>

#include <cmath>

namespace {

using Steps = QList<QPair<int, double>>; // (tick, angle) of every line, in order

// Angles and speeds travel as ServoValue, which keeps the form they were given in; as doubles, 5
// and 5.0 compare equal.
double number(const ServoValue& value)
{
    return value.get<double>();
}

// The servo stands at `from` as far as the board knows; the lines of the motion to `to`
// are sent (and noted) tick by tick until it ends.
Steps ramp(MotionPlanner& planner, int servo, int tick_limit = 10000)
{
    Steps steps;
    // Ticks are counted from 1 in each call, so a second call on the same motion starts its
    // numbering again. The limit stops a motion that would not end, and a small one leaves the
    // servo midway for tests that interrupt it.
    for (int tick = 1; planner.moving(servo) && tick <= tick_limit; ++tick) {
        if (const auto line = planner.tick(servo)) {
            steps.append({tick, number(line->angle)});
            planner.note_sent(servo, line->angle, true);
        }
    }
    return steps;
}

// Makes the start known for servo 0 only. Without a noted position, set_target hands back a line
// to send at once instead of beginning a motion.
MotionPlanner standing_at(double angle)
{
    MotionPlanner planner;
    planner.note_sent(0, angle, true);
    return planner;
}

} // namespace

// The tests play the sender's part: they take lines from the planner and report them with
// note_sent, whose last argument says whether the board can be counted on to have received the
// line. An empty result from set_target means nothing has to be sent at once; the lines of a
// motion come from tick.
class MotionPlannerTest : public QObject {
    Q_OBJECT

private slots:
    // After n ticks the servo has covered floor(speed * n / 20) degrees from its start, cut off at
    // the target. A tick that adds no whole degree sends no line, so tick numbers may have gaps.
    void a_motion_follows_the_tick_formula_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("speed");
        QTest::addColumn<Steps>("steps");
        QTest::newRow("up at 100") << 0.0 << 12.0 << 100.0 << Steps{{1, 5}, {2, 10}, {3, 12}};
        QTest::newRow("down at 100") << 12.0 << 0.0 << 100.0 << Steps{{1, 7}, {2, 2}, {3, 0}};
        // 1 °/s moves one degree every twentieth tick, and only those ticks send.
        QTest::newRow("speed 1") << 90.0 << 92.0 << 1.0 << Steps{{20, 91}, {40, 92}};
        // 2.25 degrees a tick, floored: steps of 2 and 3.
        QTest::newRow("down at 45") << 10.0 << 0.0 << 45.0 << Steps{{1, 8}, {2, 6}, {3, 4}, {4, 1}, {5, 0}};
        // Half a degree a tick: the first floors to 0 and stays silent, the second reaches 1.
        QTest::newRow("a fraction of a second per degree") << 90.0 << 91.0 << 10.0 << Steps{{2, 91}};
        // Two ticks would cover 10 degrees, more than the 9.5 to go, so the second line is the
        // target itself and not 80.
        QTest::newRow("a fractional target ends exactly on it") << 90.0 << 80.5 << 100.0 << Steps{{1, 85}, {2, 80.5}};
        // 0.625 degrees a tick gives 0.625, 1.25, 1.875, 2.5 and 3.125, so the floor rises at
        // ticks 2, 4 and 5 only.
        QTest::newRow("a fractional speed") << 0.0 << 3.0 << 12.5 << Steps{{2, 1}, {4, 2}, {5, 3}};
    }

    void a_motion_follows_the_tick_formula()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, speed);
        QFETCH(Steps, steps);
        MotionPlanner planner = standing_at(from);
        QVERIFY(!planner.set_target(0, to, speed));
        QCOMPARE(ramp(planner, 0), steps);
        QVERIFY(!planner.moving());
    }

    void ninety_to_zero_at_45_is_monotonic_in_small_steps_and_ends_on_zero()
    {
        MotionPlanner planner = standing_at(90);
        QVERIFY(!planner.set_target(0, 0, 45));
        const Steps steps = ramp(planner, 0);
        QCOMPARE(steps.size(), 40); // 90 / 2.25 ticks, one line each
        double previous = 90;
        for (const auto& [tick, angle] : steps) {
            // Each angle is reckoned from the start, not from the previous line, so the floored
            // fractions do not add up to a delay. 2.25 is exact in binary, and tick 40 gives
            // exactly 90.
            QCOMPARE(angle, 90 - std::floor(2.25 * tick));
            QVERIFY(angle < previous && previous - angle <= 3);
            previous = angle;
        }
        QCOMPARE(steps.last().second, 0.0);
    }

    void the_last_line_carries_the_target_as_given()
    {
        MotionPlanner planner = standing_at(90);
        QVERIFY(!planner.set_target(0, ServoValue(80.5), ServoValue(100)));
        // This line, at 85, is passed over; the next tick would go beyond 80.5 and so carries the
        // target.
        planner.tick(0);
        const auto last = planner.tick(0);
        QVERIFY(last);
        // The text is compared, not the number, to show that 80.5 and 100 keep the form they were
        // given in; 100.0 would fail.
        QCOMPARE(QString::fromStdString(last->angle.dump()), QStringLiteral("80.5"));
        QCOMPARE(QString::fromStdString(last->speed.dump()), QStringLiteral("100"));
    }

    void four_servos_of_different_speeds_move_together()
    {
        MotionPlanner planner;
        const std::array<int, 4> speeds{20, 40, 60, 100}; // 1, 2, 3 and 5 degrees a tick
        for (int servo = 0; servo < 4; ++servo) {
            planner.note_sent(servo, 90, true);
            QVERIFY(!planner.set_target(servo, 100, speeds[static_cast<std::size_t>(servo)]));
        }
        QList<QList<QPair<int, double>>> ticks; // per tick: (servo, angle)
        // The slowest servo sets the length: 10 degrees take 10, 5, 4 and 2 ticks. A servo that
        // has arrived drops out of the later lists while the others go on.
        while (planner.moving()) {
            QList<QPair<int, double>> lines;
            for (const MotionPlanner::Line& line : planner.tick()) {
                lines.append({line.servo, number(line.angle)});
                QCOMPARE(number(line.speed), double(speeds[static_cast<std::size_t>(line.servo)]));
                planner.note_sent(line.servo, line.angle, true);
            }
            ticks.append(lines);
        }
        QCOMPARE(ticks.size(), 10);
        QCOMPARE(ticks[0], (QList<QPair<int, double>>{{0, 91}, {1, 92}, {2, 93}, {3, 95}}));
        QCOMPARE(ticks[1], (QList<QPair<int, double>>{{0, 92}, {1, 94}, {2, 96}, {3, 100}}));
        QCOMPARE(ticks[3], (QList<QPair<int, double>>{{0, 94}, {1, 98}, {2, 100}}));
        QCOMPARE(ticks[4], (QList<QPair<int, double>>{{0, 95}, {1, 100}}));
        QCOMPARE(ticks[9], (QList<QPair<int, double>>{{0, 100}}));
    }

    void a_new_target_the_other_way_starts_from_the_angle_reached()
    {
        MotionPlanner planner = standing_at(90);
        QVERIFY(!planner.set_target(0, 0, 100));
        // Two ticks only, so the motion is still under way at 80 when the target changes.
        QCOMPARE(ramp(planner, 0, 2), (Steps{{1, 85}, {2, 80}}));
        const unsigned long begun = planner.motions_begun(0);
        QVERIFY(!planner.set_target(0, 95, 100));
        QCOMPARE(planner.motions_begun(0), begun + 1); // its ticks are counted afresh
        QCOMPARE(ramp(planner, 0), (Steps{{1, 85}, {2, 90}, {3, 95}}));
    }

    void a_new_target_the_same_way_goes_on_at_the_same_pace()
    {
        // A slider dragged on ahead of a slow servo: every drag step is a new target.
        MotionPlanner planner = standing_at(90);
        QVERIFY(!planner.set_target(0, 89, 10)); // half a degree a tick
        // Half a degree is covered but floors to 0, so there is no line yet. This fraction must
        // survive the new target.
        QVERIFY(!planner.tick(0));
        const unsigned long begun = planner.motions_begun(0);
        QVERIFY(!planner.set_target(0, 88, 10));
        QCOMPARE(planner.motions_begun(0), begun);
        // The half degree already covered counts on: 1.0 at the first tick here, 1.5 at the
        // second, 2.0 at the third. A fresh start would send at ticks 2 and 4.
        QCOMPARE(ramp(planner, 0), (Steps{{1, 89}, {3, 88}}));
    }

    void a_speed_change_retimes_the_rest_from_the_angle_reached()
    {
        MotionPlanner planner = standing_at(90);
        QVERIFY(!planner.set_target(0, 0, 100));
        QCOMPARE(ramp(planner, 0, 2), (Steps{{1, 85}, {2, 80}}));
        // The second argument is the target, the third the new speed. The returned line is to be
        // sent at once, so it must carry the angle reached.
        const MotionPlanner::Line line = planner.set_speed(0, 0, 20);
        QCOMPARE(number(line.angle), 80.0); // not the target: nothing jumps
        QCOMPARE(number(line.speed), 20.0);
        planner.note_sent(0, line.angle, true);
        // One degree a tick, counted from 80 and not from the original 90.
        QCOMPARE(ramp(planner, 0, 3), (Steps{{1, 79}, {2, 78}, {3, 77}}));
    }

    void a_speed_change_at_rest_carries_the_target()
    {
        MotionPlanner planner = standing_at(90);
        const MotionPlanner::Line line = planner.set_speed(0, 90, 30);
        QCOMPARE(line, (MotionPlanner::Line{0, 90, 30}));
        QVERIFY(!planner.moving());
    }

    void a_speed_change_at_rest_away_from_the_target_moves_from_where_it_stands()
    {
        // A pose played with the sliders left behind: the servo stands at 30, the angle
        // slider still says 90.
        MotionPlanner planner = standing_at(30);
        // The line only passes on the speed at the present angle; the call also begins the motion
        // to 90, 60 degrees at 5 a tick.
        const MotionPlanner::Line line = planner.set_speed(0, 90, 100);
        QCOMPARE(line, (MotionPlanner::Line{0, 30, 100}));
        planner.note_sent(0, line.angle, true);
        const Steps steps = ramp(planner, 0);
        QCOMPARE(steps.size(), 12);
        QCOMPARE(steps.first(), (QPair<int, double>{1, 35}));
        QCOMPARE(steps.last(), (QPair<int, double>{12, 90}));
    }

    void the_destination_is_the_target_at_the_motion_speed()
    {
        MotionPlanner planner = standing_at(90);
        // A known position alone is no destination; there is one only once a motion has begun.
        QVERIFY(!planner.destination(0));
        QVERIFY(!planner.set_target(0, ServoValue(10.5), 40));
        // Moves the servo to 88, so the check below tells the destination from the angle reached.
        planner.tick(0);
        QCOMPARE(planner.destination(0), (MotionPlanner::Line{0, 10.5, 40}));
    }

    void a_zero_length_move_sends_nothing()
    {
        MotionPlanner planner = standing_at(90);
        // Empty here too, although no motion begins: the result alone does not tell whether the
        // servo moves.
        QVERIFY(!planner.set_target(0, 90, 50));
        QVERIFY(!planner.moving());
        QVERIFY(planner.tick().empty());
    }

    // Angle and speed are held as JSON text, so that a row can also carry null or a quoted word.
    void what_cannot_move_smoothly_goes_at_once_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<QByteArray>("angle");
        QTest::addColumn<QByteArray>("speed");
        QTest::newRow("nothing sent yet") << false << QByteArray("0") << QByteArray("50");
        QTest::newRow("speed zero") << true << QByteArray("0") << QByteArray("0");
        QTest::newRow("negative speed") << true << QByteArray("0") << QByteArray("-5");
        QTest::newRow("speed not a number") << true << QByteArray("0") << QByteArray("\"fast\"");
        QTest::newRow("angle not a number") << true << QByteArray("null") << QByteArray("50");
    }

    void what_cannot_move_smoothly_goes_at_once()
    {
        QFETCH(bool, known);
        QFETCH(QByteArray, angle);
        QFETCH(QByteArray, speed);
        MotionPlanner planner;
        if (known)
            planner.note_sent(0, 90, true);
        const ServoValue target = ServoValue::parse(angle.toStdString());
        const ServoValue velocity = ServoValue::parse(speed.toStdString());
        const auto line = planner.set_target(0, target, velocity);
        QVERIFY(line);
        // The values come back unchanged, even null or a text: the planner neither corrects nor
        // drops them.
        QCOMPARE(*line, (MotionPlanner::Line{0, target, velocity}));
        QVERIFY(!planner.moving());
    }

    void a_line_the_board_may_have_missed_leaves_the_start_unknown()
    {
        MotionPlanner planner;
        planner.note_sent(0, 90, false); // sent while the board was restarting
        // The unconfirmed 90 is not taken as a start, so the target comes back as a line for
        // sending at once.
        QVERIFY(planner.set_target(0, 0, 50));
        planner.note_sent(0, 0, true);
        // The confirmed 0 is a start again, and this begins a motion.
        QVERIFY(!planner.set_target(0, 90, 50));
        planner.forget_positions(); // the port was opened again
        QVERIFY(planner.set_target(1, 0, 50));
        // The motion begun for servo 0 has ended as well, not just the knowledge of where it
        // stood.
        QVERIFY(!planner.moving());
    }

    void stop_ends_every_motion_where_it_stands()
    {
        MotionPlanner planner = standing_at(90);
        planner.note_sent(1, 90, true);
        QVERIFY(!planner.set_target(0, 0, 50));
        QVERIFY(!planner.set_target(1, 180, 50));
        // Takes both servos 2.5 degrees along, floored to 2, so that stop meets motions already
        // under way.
        planner.tick();
        planner.stop();
        QVERIFY(!planner.moving());
        QVERIFY(planner.tick().empty());
    }
};

QTEST_GUILESS_MAIN(MotionPlannerTest)
#include "tst_motion_planner.moc"
