// The trajectory planner alone, tick by tick: no timer, no port, no window. Every curve it
// is held to is worked out here from its own formula, not from the planner.
#include "logic/arm/WireAngle.h"
#include "logic/link/ServoLine.h"
#include "logic/motion/MotionPlanner.h"
#include "logic/motion/TrajectoryPlanner.h"

#include <QEasingCurve>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace {

using Ease = TrajectoryPlanner::Easing;
using Limits = TrajectoryPlanner::Limits;
using Target = TrajectoryPlanner::Target;
constexpr double kTick = TrajectoryPlanner::kTickSeconds;

// One servo's way from a start to a target, with its limits; 0 for no limit.
struct Move {
    double from = 0;
    double to = 0;
    // The commanded speed in °/s, handed on with the target. It is separate from max_speed, which
    // belongs to the servo and can lower it. A row that leaves out the trailing fields moves
    // evenly and without limits.
    double speed = 0;
    Ease easing = Ease::Even;
    double max_speed = 0;
    double acceleration = 0;
};
using Moves = QList<Move>;

// Turns the 0 that stands for "no limit" in a Move into an unset optional, so that the planner is
// not given a limit of zero.
Limits limits_of(const Move& move)
{
    Limits limits;
    if (move.max_speed > 0)
        limits.max_speed = move.max_speed;
    if (move.acceleration > 0)
        limits.acceleration = move.acceleration;
    return limits;
}

// The positions of one servo at every tick of its motion, the start as tick 0, the target as
// the last; and the tick of every step the planner yielded.
struct Path {
    // The index is the tick number, so a motion of n ticks leaves n + 1 entries and the tests read
    // its length as size() - 1.
    QList<double> at;
    // Holds only the ticks that had a step for this servo; a tick without one still adds a
    // position to the list above.
    QList<int> stepped;
    bool arrived = false; // the last step said so, on the target
};

// Ticks the planner until this servo stops moving and notes its position after each tick. The
// position must be known beforehand, since it is dereferenced at once. Each tick moves the other
// servos too, and their steps are dropped here. The tick limit ends a motion that would not
// arrive, and the path then stays without its arrival.
Path follow(TrajectoryPlanner& planner, int servo, int tick_limit = 100000)
{
    Path path;
    path.at.append(*planner.position(servo));
    for (int tick = 1; planner.moving(servo) && tick <= tick_limit; ++tick) {
        for (const TrajectoryPlanner::Step& step : planner.tick()) {
            if (step.servo != servo)
                continue;
            path.stepped.append(tick);
            // Overwritten by each step, so in the end it tells about the last step alone: an
            // arrival reported too early, with more steps after it, does not count.
            path.arrived = step.arrived;
        }
        path.at.append(*planner.position(servo));
    }
    return path;
}

// Gives a planner whose servo rests at a known position. The known position matters: without it
// set_target hands back a step to send at once and starts no motion. Only the start and the limits
// of the move are used; the target is left to the caller.
TrajectoryPlanner standing(const Move& move, int servo = 0)
{
    TrajectoryPlanner planner;
    planner.set_limits(servo, limits_of(move));
    planner.note_sent(servo, move.from, true);
    return planner;
}

// Runs one move alone, without a group, from rest to arrival. If the planner answers with an
// immediate step, the path comes back empty; its size() - 1 is then -1, which matches no expected
// tick count.
Path run(const Move& move)
{
    TrajectoryPlanner planner = standing(move);
    if (planner.set_target(0, Target{move.to, move.speed, move.easing, std::nullopt}))
        return {};
    return follow(planner, 0);
}

// The speed over each tick, °/s, with the servo at rest before the first and after the last.
QList<double> tick_speeds(const QList<double>& at)
{
    // The zeros at both ends make the first start and the final stop count as changes of speed.
    // Positions 0 and 1 give the speeds 0, 20 and 0 °/s.
    QList<double> speeds{0};
    for (qsizetype i = 1; i < at.size(); ++i)
        speeds.append((at[i] - at[i - 1]) / kTick);
    speeds.append(0);
    return speeds;
}

// The largest change of speed from one tick to the next, as an acceleration.
double largest_speed_change(const QList<double>& at)
{
    // Dividing the difference of two tick speeds by the tick once more gives °/s². The speeds 0,
    // 20, 0 come out as 20 / 0.05 = 400 °/s², so a servo that leaves or stops with a jerk is
    // caught here.
    const QList<double> speeds = tick_speeds(at);
    double largest = 0;
    for (qsizetype i = 1; i < speeds.size(); ++i)
        largest = std::max(largest, std::abs(speeds[i] - speeds[i - 1]) / kTick);
    return largest;
}

// Takes the size of the speed, so a move downwards counts the same. These are averages over a tick
// and so lie at or below the curve's true peak.
double fastest(const QList<double>& at)
{
    double top = 0;
    for (const double speed : tick_speeds(at))
        top = std::max(top, std::abs(speed));
    return top;
}

// Where a servo that starts from rest stands `t` seconds into a trapezoid (or, too short for
// the speed, a triangle) of acceleration `a` and top speed `v`: the textbook curve.
double ideal_trapezoid(double from, double to, double v, double a, double t)
{
    // Works with an unsigned distance and a separate direction, so one curve serves moves up and
    // down.
    const double distance = std::abs(to - from);
    const double way = to >= from ? 1 : -1;
    // Speeding up to a speed and slowing down again takes speed² / a of the way. If that is more
    // than the distance, the peak is where both are equal, sqrt(a * distance): 10° at 100 °/s²
    // peak at 31.6 °/s, whatever higher speed was asked for.
    const double top = std::min(v, std::sqrt(a * distance));
    const double speeding = top / a;
    // What the two ramps leave of the way, at top speed. From 0 to 90 at 120 with 240 that is (90
    // - 60) / 120 = 0.25 s; for a triangle it is 0.
    const double holding = (distance - top * top / a) / top;
    const double total = 2 * speeding + holding;
    // Stays at the full distance once the time is up, so later times give the target. For 0 to 90
    // at 120 with 240, 0.25 s fall in the first branch with 7.5°, 0.6 s in the second with 30 + 12
    // = 42°, and 1 s in the third with 90 - 7.5 = 82.5°.
    double travelled = distance;
    if (t < speeding)
        travelled = a * t * t / 2;
    else if (t < speeding + holding)
        travelled = top * top / (2 * a) + top * (t - speeding);
    else if (t < total)
        travelled = distance - a * (total - t) * (total - t) / 2;
    return from + way * travelled;
}

// The two ramps plus the stretch at top speed, as in the curve above. The distance must be above
// 0, because the top speed is a divisor here.
double ideal_trapezoid_duration(double distance, double v, double a)
{
    const double top = std::min(v, std::sqrt(a * distance));
    return 2 * top / a + (distance - top * top / a) / top;
}

// Rounds up, because a motion that ends between two ticks arrives on the later one: 1.16 s are
// 23.2 ticks and take 24. The small subtraction keeps a quotient that rounding has put a hair
// above 25 from becoming 26.
int ticks_for(double seconds)
{
    return static_cast<int>(std::ceil(seconds / kTick - 1e-9));
}

// The ticks today's whole-degree planner takes for a motion, and its lines' angles by tick.
struct Today {
    int ticks = 0;
    QList<double> at; // the angle standing after every tick, tick 0 the start
};

// Runs the whole-degree planner to its end as the reference for tick counts and end angles. If it
// answers set_target with a line to send at once, the result keeps 0 ticks and only the start.
Today today(double from, double to, double speed)
{
    MotionPlanner planner;
    planner.note_sent(0, from, true);
    Today result;
    result.at.append(from);
    if (planner.set_target(0, to, speed))
        return result;
    while (planner.moving() && result.ticks < 100000) {
        ++result.ticks;
        // A tick may bring no line, when the whole degree has not changed; the servo then still
        // stands at the angle of the tick before.
        double angle = result.at.last();
        if (const auto line = planner.tick(0)) {
            angle = line->angle.get<double>();
            // Each line is reported back to this planner as sent. The trajectory planner must not
            // be treated that way in a loop: there, note_sent ends the motion, and tick() moves
            // the position on by itself.
            planner.note_sent(0, line->angle, true);
        }
        result.at.append(angle);
    }
    return result;
}

// Names Qt's own curve for an easing, so that the eased positions are compared with a source
// outside the planner. The switch has no default, which lets a compiler warn when an easing is
// added and not listed; Even falls through to the linear curve after it.
QEasingCurve::Type curve_type(Ease easing)
{
    switch (easing) {
    case Ease::Sine:
        return QEasingCurve::InOutSine;
    case Ease::Quad:
        return QEasingCurve::InOutQuad;
    case Ease::Cubic:
        return QEasingCurve::InOutCubic;
    case Ease::Even:
        break;
    }
    return QEasingCurve::Linear;
}

// Rows shared by two tests. The ticks column is read only by the one that compares with the ideal
// curve; the other takes the move alone.
void trapezoid_rows()
{
    QTest::addColumn<Move>("move");
    QTest::addColumn<int>("ticks");
    // 0.5 s speeding up over 30°, 0.25 s at 120 °/s, 0.5 s slowing down: 1.25 s.
    QTest::newRow("0 to 90 at 120 with 240") << Move{0, 90, 120, Ease::Even, 0, 240} << 25;
    // 0.6 s and 18° each way, 114° at 60 °/s in 1.9 s: 3.1 s.
    QTest::newRow("180 to 30 at 60 with 100") << Move{180, 30, 60, Ease::Even, 0, 100} << 62;
    // The command's 100 °/s capped at 40: 0.5 s and 10° each way, 20° in 0.5 s: 1.5 s.
    QTest::newRow("the maximum caps the command") << Move{20, 60, 100, Ease::Even, 40, 80} << 30;
    // 0.25 s and 6.25° each way, 33° in 0.66 s: 1.16 s, so its last tick comes at 1.2 s.
    QTest::newRow("a fractional target") << Move{10, 55.5, 50, Ease::Even, 0, 200} << 24;
    // 1 s and 5° each way at the slowest, 160° in 16 s: 18 s.
    QTest::newRow("slow all the way") << Move{175, 5, 10, Ease::Even, 10, 10} << 360;
}

// The tick of a servo's last step.
int arrival_tick(const Path& path)
{
    // 0 stands for a servo that had no step, which cannot be mistaken for an arrival because
    // follow() counts its ticks from 1.
    return path.stepped.isEmpty() ? 0 : path.stepped.last();
}

} // namespace

// These declarations let the types be used as columns of test data. The macro has to stand at
// global scope, so it comes after the unnamed namespace is closed. QList<Move> needs no line of
// its own.
Q_DECLARE_METATYPE(Move)
Q_DECLARE_METATYPE(Ease)
Q_DECLARE_METATYPE(ServoSettings)

class TrajectoryPlannerTest : public QObject {
    Q_OBJECT

private slots:
    void a_trapezoid_follows_the_ideal_curve_data() { trapezoid_rows(); }

    // Holds the planner to three things at once: the number of ticks, the place at each tick and
    // the exact end. The place may be off by 0.1°, the end by nothing beyond what QCOMPARE allows
    // for doubles.
    void a_trapezoid_follows_the_ideal_curve()
    {
        QFETCH(Move, move);
        QFETCH(int, ticks);
        const Path path = run(move);
        // A wrong length leaves the function here, which the loop below relies on when it indexes
        // the path up to the expected tick.
        QCOMPARE(path.at.size() - 1, ticks);
        // The lower of the command and the servo's maximum is what the curve should reach: 100 °/s
        // capped at 40 is judged as a move at 40.
        const double top = move.max_speed > 0 ? std::min(move.speed, move.max_speed) : move.speed;
        // Checks the row's own tick count against the formula, so a mistake in the table shows up
        // apart from a mistake in the planner.
        QCOMPARE(ticks_for(ideal_trapezoid_duration(std::abs(move.to - move.from), top, move.acceleration)), ticks);
        for (int tick = 0; tick < ticks; ++tick) {
            const double ideal = ideal_trapezoid(move.from, move.to, top, move.acceleration, tick * kTick);
            if (std::abs(path.at[tick] - ideal) > 0.1)
                QFAIL(qPrintable(QStringLiteral("tick %1: %2 against %3").arg(tick).arg(path.at[tick]).arg(ideal)));
        }
        QVERIFY(path.arrived);
        QCOMPARE(path.at.last(), move.to); // exactly
        QVERIFY(fastest(path.at) <= top * (1 + 1e-9));
    }

    void a_trapezoid_changes_speed_within_its_acceleration_data() { trapezoid_rows(); }

    void a_trapezoid_changes_speed_within_its_acceleration()
    {
        QFETCH(Move, move);
        const Path path = run(move);
        // A path that is empty or has a single tick would say nothing about the ramp, so it is
        // refused before the change of speed is measured.
        QVERIFY(path.at.size() > 2);
        const double change = largest_speed_change(path.at);
        // The bound leaves 30 % above the limit for motions cut into whole ticks. At 240 °/s² it
        // is 312 °/s², or 15.6 °/s from one tick to the next.
        QVERIFY2(change <= 1.3 * move.acceleration, qPrintable(QString::number(change)));
        // It does speed up as hard as it may: the ramp is no gentler than the limit asks.
        QVERIFY2(change >= 0.5 * move.acceleration, qPrintable(QString::number(change)));
    }

    void a_move_too_short_for_full_speed_is_a_triangle_data()
    {
        QTest::addColumn<Move>("move");
        QTest::addColumn<double>("peak"); // sqrt(a * distance)
        QTest::addColumn<int>("ticks");   // 2 * peak / a
        // The peak is sqrt(100 * 10) = 31.6 °/s, well below the 100 asked for. Two ramps of 0.316
        // s make 0.632 s, or 12.6 ticks, so the move arrives on tick 13.
        QTest::newRow("10 degrees at 100 with 100") << Move{0, 10, 100, Ease::Even, 0, 100} << std::sqrt(1000.0) << 13;
        QTest::newRow("4 degrees down at 50 with 400") << Move{90, 86, 50, Ease::Even, 0, 400} << 40.0 << 4;
        // A maximum of 90 °/s is set but not reached: sqrt(200 * 18) = 60 °/s, and 2 * 60 / 200 =
        // 0.6 s make 12 ticks.
        QTest::newRow("capped at 90, peaks at 60") << Move{30, 48, 100, Ease::Even, 90, 200} << 60.0 << 12;
    }

    void a_move_too_short_for_full_speed_is_a_triangle()
    {
        QFETCH(Move, move);
        QFETCH(double, peak);
        QFETCH(int, ticks);
        const Path path = run(move);
        QCOMPARE(path.at.size() - 1, ticks);
        for (int tick = 0; tick < ticks; ++tick)
            QVERIFY(std::abs(path.at[tick] -
                             ideal_trapezoid(move.from, move.to, peak, move.acceleration, tick * kTick)) <= 0.1);
        // The top speed over a tick stays under the triangle's peak, within one tick's change.
        const double top = fastest(path.at);
        // The 4° row passes the points 90, 89.5, 88, 86.5 and 86, so its fastest tick averages 30
        // °/s. That lies between the peak of 40 and 40 - 400 * 0.05 = 20.
        QVERIFY2(top <= peak && top >= peak - move.acceleration * kTick, qPrintable(QString::number(top)));
        QVERIFY(largest_speed_change(path.at) <= 1.3 * move.acceleration);
        QCOMPARE(path.at.last(), move.to);
    }

    void a_new_target_mid_motion_keeps_the_speed_data()
    {
        QTest::addColumn<Move>("move");
        QTest::addColumn<int>("after"); // ticks before the new target
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("velocity"); // the servo's speed at the new target, °/s
        // The ramp takes 60 / 120 = 0.5 s, or 10 ticks, and stopping from full speed needs another
        // 15°. The rows choose their tick by this: 10 is the end of the ramp, 3 is within it, and
        // 12, 15 and 20 are at constant speed.
        const Move first{0, 90, 60, Ease::Even, 0, 120};
        // Up to speed after 0.5 s, at 15°.
        QTest::newRow("farther the same way") << first << 10 << 150.0 << 60.0 << 60.0;
        // After 15 ticks the servo stands at 15 + 60 * 0.25 = 30° and is going up, with 5° behind
        // it. It has to run on to about 45° before it can turn.
        QTest::newRow("back the other way") << first << 15 << 5.0 << 60.0 << 60.0;
        // At 0.6 s it goes at 60 °/s and stands at 18°: 18° of stopping, with 7° to go.
        QTest::newRow("closer than it can stop") << Move{0, 90, 80, Ease::Even, 0, 100} << 12 << 25.0 << 80.0 << 60.0;
        QTest::newRow("a slower speed, the same target") << first << 20 << 90.0 << 15.0 << 60.0;
        // Three ticks into the ramp the speed is 120 * 0.15 = 18 °/s.
        QTest::newRow("while speeding up") << first << 3 << 60.0 << 60.0 << 18.0;
        // The word "eased" in this name is read by the test below and makes the second target a
        // sine. A renamed row would quietly become an even one, and the word must not appear in
        // the other names.
        QTest::newRow("an eased target") << first << 12 << 40.0 << 30.0 << 60.0;
    }

    void a_new_target_mid_motion_keeps_the_speed()
    {
        QFETCH(Move, move);
        QFETCH(int, after);
        QFETCH(double, to);
        QFETCH(double, speed);
        QFETCH(double, velocity);
        TrajectoryPlanner planner = standing(move);
        QVERIFY(!planner.set_target(0, Target{move.to, move.speed, Ease::Even, std::nullopt}));
        QList<double> at{move.from};
        for (int tick = 0; tick < after; ++tick) {
            planner.tick();
            at.append(*planner.position(0));
        }
        // The velocity is the one at the tick, not the average over it. After three ticks of 120
        // °/s² it is 18 °/s, while the last tick on average went at 15.
        QVERIFY(std::abs(planner.velocity(0) - velocity) < 1e-6);
        const bool eased = QByteArray(QTest::currentDataTag()).contains("eased");
        QVERIFY(!planner.set_target(0, Target{to, speed, eased ? Ease::Sine : Ease::Even, std::nullopt}));
        const Path rest = follow(planner, 0);
        // follow() starts with the position where the servo already stands, which is the last
        // entry here. Kept twice, it would look like one tick of standing still, a jump from 60
        // °/s to 0 that reads as 1200 °/s².
        at.append(rest.at.mid(1));
        // Measured over both parts in one list, so the join at the new target is held to the
        // acceleration like the rest.
        const double change = largest_speed_change(at);
        QVERIFY2(change <= 1.3 * move.acceleration, qPrintable(QString::number(change)));
        // The higher of the two speeds is allowed, because a servo given a slower target is still
        // going at the old speed when it comes.
        QVERIFY(fastest(at) <= std::max(speed, move.speed) * (1 + 1e-9));
        QVERIFY(rest.arrived);
        QCOMPARE(at.last(), to);
        QCOMPARE(planner.velocity(0), 0.0);
    }

    void a_target_where_a_moving_servo_stands_brings_it_back_there()
    {
        const Move move{0, 90, 60, Ease::Even, 0, 120};
        TrajectoryPlanner planner = standing(move);
        QVERIFY(!planner.set_target(0, Target{90, 60, Ease::Even, std::nullopt}));
        QList<double> at{0};
        for (int tick = 0; tick < 10; ++tick) {
            planner.tick();
            at.append(*planner.position(0));
        }
        const double here = *planner.position(0);
        // The target equals the present position, but the servo goes through it at 60 °/s. For a
        // resting servo the same call moves nothing; here it must start a motion that overshoots
        // by about 60² / 240 = 15° and comes back.
        QVERIFY(!planner.set_target(0, Target{here, 60, Ease::Even, std::nullopt}));
        const Path rest = follow(planner, 0);
        at.append(rest.at.mid(1));
        QVERIFY(*std::max_element(at.begin(), at.end()) > here + 1); // it could not stop at once
        QVERIFY(largest_speed_change(at) <= 1.3 * move.acceleration);
        QCOMPARE(at.last(), here);
    }

    void an_unlimited_servo_takes_a_new_target_at_the_new_speed()
    {
        // Without an acceleration nothing holds the speed back, as today.
        TrajectoryPlanner planner = standing(Move{0, 0, 0});
        QVERIFY(!planner.set_target(0, Target{90, 60, Ease::Even, std::nullopt}));
        planner.tick();
        planner.tick();
        // 60 °/s are 3° a tick, so two ticks from 0 bring it to 6°, with no ramp at the start.
        QCOMPARE(*planner.position(0), 6.0);
        QVERIFY(!planner.set_target(0, Target{0, 20, Ease::Even, std::nullopt}));
        planner.tick();
        // The very next tick already goes back at the new speed: 20 * 0.05 = 1° down from 6°. The
        // velocity checked after it is signed, below zero on the way down.
        QCOMPARE(*planner.position(0), 5.0);
        QCOMPARE(planner.velocity(0), -20.0);
    }

    void an_easing_keeps_the_even_duration_unless_a_limit_binds_data()
    {
        QTest::addColumn<Move>("move");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<bool>("stretched");
        // 90° at 30 °/s: 3 s, 60 ticks, as the even move.
        for (const auto& [name, easing] :
             {std::pair{"sine", Ease::Sine}, std::pair{"quad", Ease::Quad}, std::pair{"cubic", Ease::Cubic}}) {
            QTest::addRow("%s, no limit", name) << Move{0, 90, 30, easing} << 60 << false;
            // 9.5° at 20 °/s: the whole-degree rule's 10 ticks, as the even move.
            QTest::addRow("%s, a fractional distance", name) << Move{10, 19.5, 20, easing} << 10 << false;
            // Both limits lie above what even the steepest easing here needs. The cubic peaks at 3
            // * 30 = 90 °/s and bends at most 12 * 90 / 3² = 120 °/s².
            QTest::addRow("%s, limits that do not bind", name) << Move{0, 90, 30, easing, 100, 1000} << 60 << false;
        }
        // The sine peaks at pi/2 times the even 30 °/s: 90 * 1.5708 / 30 = 4.712 s.
        QTest::newRow("sine, the maximum speed binds") << Move{0, 90, 30, Ease::Sine, 30} << 95 << true;
        // 90 * 2 / 40 = 4.5 s.
        QTest::newRow("quad, the maximum speed binds") << Move{90, 0, 30, Ease::Quad, 40} << 90 << true;
        // The cubic peaks at 3 times the even speed: 90 * 3 / 60 = 4.5 s.
        QTest::newRow("cubic, the maximum speed binds") << Move{0, 90, 30, Ease::Cubic, 60} << 90 << true;
        // The sine bends at most pi^2/2 * 90 / T^2: sqrt(90 * 4.935 / 200) = 1.490 s, not 1 s.
        QTest::newRow("sine, the acceleration binds") << Move{0, 90, 90, Ease::Sine, 0, 200} << 30 << true;
        // sqrt(90 * 4 / 100) = 1.897 s.
        QTest::newRow("quad, the acceleration binds") << Move{0, 90, 90, Ease::Quad, 0, 100} << 38 << true;
        // The cubic bends at most 12 * 90 / T^2: sqrt(90 * 12 / 100) = 3.286 s.
        QTest::newRow("cubic, the acceleration binds") << Move{0, 90, 90, Ease::Cubic, 0, 100} << 66 << true;
    }

    void an_easing_keeps_the_even_duration_unless_a_limit_binds()
    {
        QFETCH(Move, move);
        QFETCH(int, ticks);
        QFETCH(bool, stretched);
        Move even = move;
        even.easing = Ease::Even;
        // The limits are taken away from the even copy, so that it gives the plain duration the
        // easing is measured against, not one already lengthened by a limit.
        even.max_speed = 0;
        even.acceleration = 0;
        const int even_ticks = static_cast<int>(run(even).at.size() - 1);
        // Ties the plain duration to the whole-degree planner, so the easings keep its tick counts
        // and not merely those of this planner's own even move.
        QCOMPARE(even_ticks, today(move.from, move.to, move.speed).ticks);
        const Path path = run(move);
        QCOMPARE(path.at.size() - 1, ticks);
        // Keeps the row consistent with itself: a row is stretched exactly when its tick count is
        // above that of the even move.
        QCOMPARE(ticks > even_ticks, stretched);
        QVERIFY(path.arrived);
        QCOMPARE(path.at.last(), move.to);
        if (move.max_speed > 0)
            QVERIFY(fastest(path.at) <= move.max_speed * (1 + 1e-9));
        if (move.acceleration > 0)
            QVERIFY(largest_speed_change(path.at) <= 1.3 * move.acceleration);
        if (!stretched) {
            // The curve itself, over the even move's ticks.
            const QEasingCurve curve(curve_type(move.easing));
            for (int tick = 0; tick <= ticks; ++tick) {
                // Progress is counted in whole ticks and not in seconds. 9.5° at 20 °/s would take
                // 0.475 s, but the curve is spread over the full 10 ticks, so it reaches its end
                // on the last one and not between two.
                const double ideal = move.from + (move.to - move.from) * curve.valueForProgress(double(tick) / ticks);
                QVERIFY(std::abs(path.at[tick] - ideal) < 1e-6);
            }
        }
    }

    void an_easing_peaks_at_its_multiple_of_the_even_speed_data()
    {
        QTest::addColumn<Ease>("easing");
        QTest::addColumn<double>("peak");
        // The peak is the steepest slope of the curve on a way and time of 1, found halfway. The
        // sine is (1 - cos(pi * x)) / 2 with slope pi / 2, the quad begins as 2x² with slope 4x =
        // 2, and the cubic as 4x³ with slope 12x² = 3.
        QTest::newRow("sine") << Ease::Sine << std::numbers::pi / 2;
        QTest::newRow("quad") << Ease::Quad << 2.0;
        QTest::newRow("cubic") << Ease::Cubic << 3.0;
    }

    void an_easing_peaks_at_its_multiple_of_the_even_speed()
    {
        QFETCH(Ease, easing);
        QFETCH(double, peak);
        const Path path = run(Move{0, 180, 10, easing}); // 18 s, fine enough to see the peak
        const double ratio = fastest(path.at) / 10;
        // A tick's average cannot exceed the peak, apart from rounding, but falls a little short
        // of it; with 360 ticks over the move, 1 % below is room enough.
        QVERIFY2(ratio <= peak * (1 + 1e-6) && ratio >= peak * 0.99, qPrintable(QString::number(ratio)));
    }

    void synchronized_servos_arrive_on_one_tick_data()
    {
        QTest::addColumn<Moves>("moves");
        QTest::addColumn<int>("ticks"); // of the longest alone
        // The longest: 90° at 30 °/s, the whole-degree rule's 60 ticks.
        QTest::newRow("four distances at one speed")
            << Moves{{90, 100, 30}, {90, 180, 30}, {90, 0, 30}, {90, 45, 30}} << 60;
        // The cubic's 180° at a peak of 3 * 180 / T <= 100 °/s: 5.4 s, longer than the trapezoid's 2 s.
        QTest::newRow("limits and easings mixed") << Moves{{0, 90, 60, Ease::Even, 0, 120},
                                                           {0, 30, 60, Ease::Sine},
                                                           {180, 0, 100, Ease::Cubic, 100},
                                                           {45, 50, 10, Ease::Even, 0, 20}}
                                                  << 108;
        // The grip held to 30 °/s: 180° in 6 s.
        QTest::newRow("the grip capped") << Moves{{0, 90, 100, Ease::Even, 0, 200},
                                                  {0, 45, 100, Ease::Quad, 0, 300},
                                                  {90, 80, 100},
                                                  {0, 180, 100, Ease::Even, 30}}
                                         << 120;
        // A trapezoid from 0 to 170 at 60 with 40: 1.5 s and 45° each way, 80° in 1.333 s.
        QTest::newRow("the trapezoid longest")
            << Moves{{0, 170, 60, Ease::Even, 0, 40}, {170, 0, 100}, {90, 91, 1}, {20, 160, 50, Ease::Sine, 0, 100}}
            << 87;
    }

    void synchronized_servos_arrive_on_one_tick()
    {
        QFETCH(Moves, moves);
        QFETCH(int, ticks);
        int longest = 0;
        // Each move is first run alone, to show that the row's tick count really is that of the
        // slowest servo before the group is held to it.
        for (const Move& move : moves)
            longest = std::max(longest, static_cast<int>(run(move).at.size() - 1));
        QCOMPARE(longest, ticks);

        TrajectoryPlanner planner;
        for (int servo = 0; servo < 4; ++servo) {
            const Move& move = moves[servo];
            planner.set_limits(servo, limits_of(move));
            planner.note_sent(servo, move.from, true);
            // The shared number 7 in the last field is what makes these four targets one group.
            // They are set one after the other with no tick between them, so they start together.
            QVERIFY(!planner.set_target(servo, Target{move.to, move.speed, move.easing, 7}));
        }
        std::array<QList<double>, 4> at;
        std::array<int, 4> arrived{};
        for (int servo = 0; servo < 4; ++servo)
            at[static_cast<std::size_t>(servo)].append(moves[servo].from);
        for (int tick = 1; planner.moving() && tick <= 10000; ++tick) {
            for (const TrajectoryPlanner::Step& step : planner.tick()) {
                // 0 means not yet arrived, which works because the ticks count from 1. Once a
                // servo has said it arrived, another step for it is an error, even one to the same
                // angle.
                QVERIFY2(!arrived[static_cast<std::size_t>(step.servo)], "a step after the last");
                if (step.arrived)
                    arrived[static_cast<std::size_t>(step.servo)] = tick;
            }
            for (int servo = 0; servo < 4; ++servo)
                at[static_cast<std::size_t>(servo)].append(*planner.position(servo));
        }
        for (int servo = 0; servo < 4; ++servo) {
            const Move& move = moves[servo];
            const QList<double>& path = at[static_cast<std::size_t>(servo)];
            QCOMPARE(arrived[static_cast<std::size_t>(servo)], ticks);
            QCOMPARE(path.last(), move.to);
            if (move.max_speed > 0)
                QVERIFY(fastest(path) <= move.max_speed * (1 + 1e-9));
            if (move.acceleration > 0)
                QVERIFY(largest_speed_change(path) <= 1.3 * move.acceleration);
            // The others go more slowly, all the way: no servo waits at its target.
            QVERIFY(path[path.size() - 2] != move.to);
        }
    }

    // Servos 1 and 2 make the same move, 10° at 30 °/s or 6.7 ticks rounded up to 7. The first
    // shares a group with a 60-tick move and is slowed to match; the second has no group and keeps
    // its own time.
    void a_slider_moved_by_hand_is_not_synchronized()
    {
        TrajectoryPlanner planner;
        for (int servo = 0; servo < 3; ++servo)
            planner.note_sent(servo, 90, true);
        QVERIFY(!planner.set_target(0, Target{0, 30, Ease::Even, 1}));  // 60 ticks
        QVERIFY(!planner.set_target(1, Target{80, 30, Ease::Even, 1})); // 7 ticks on its own
        QVERIFY(!planner.set_target(2, Target{80, 30, Ease::Even, std::nullopt}));
        std::array<int, 3> arrived{};
        for (int tick = 1; planner.moving(); ++tick)
            for (const TrajectoryPlanner::Step& step : planner.tick())
                if (step.arrived)
                    arrived[static_cast<std::size_t>(step.servo)] = tick;
        // The extra parentheses keep the commas of the braced array from being read as separate
        // macro arguments.
        QCOMPARE(arrived, (std::array<int, 3>{60, 60, 7}));
    }

    void an_even_unlimited_motion_keeps_todays_ticks_and_end_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("speed");
        QTest::newRow("up at 100") << 0.0 << 12.0 << 100.0;
        QTest::newRow("down at 100") << 12.0 << 0.0 << 100.0;
        QTest::newRow("speed 1") << 90.0 << 92.0 << 1.0;
        QTest::newRow("down at 45") << 10.0 << 0.0 << 45.0;
        QTest::newRow("90 to 0 at 45") << 90.0 << 0.0 << 45.0;
        QTest::newRow("a fraction of a second per degree") << 90.0 << 91.0 << 10.0;
        QTest::newRow("a fractional target") << 90.0 << 80.5 << 100.0;
        QTest::newRow("a fractional speed") << 0.0 << 3.0 << 12.5;
        QTest::newRow("the whole way at 7") << 0.0 << 180.0 << 7.0;
        // 9.5° at 4.75° a tick: the curve is there at tick 2, the whole-degree rule at tick 3.
        QTest::newRow("there before today's last tick") << 0.0 << 9.5 << 95.0;
        QTest::newRow("a fractional start") << 45.5 << 47.0 << 3.0;
        QTest::newRow("a fast one") << 0.0 << 180.0 << 1000.0;
    }

    void an_even_unlimited_motion_keeps_todays_ticks_and_end()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, speed);
        const Today old = today(from, to, speed);
        const Path path = run(Move{from, to, speed});
        QCOMPARE(path.at.size() - 1, old.ticks);
        // Together with the length above, this rules out both an early last step followed by idle
        // ticks and ticks after it. At 95 °/s the curve reaches 9.5° on tick 2, yet the step that
        // says so comes on tick 3.
        QCOMPARE(arrival_tick(path), old.ticks); // the last step on today's last tick
        QVERIFY(path.arrived);
        QCOMPARE(path.at.last(), old.at.last());
        const double way = to >= from ? 1 : -1;
        for (int tick = 1; tick < old.ticks; ++tick) {
            // The distance caps the way, for a curve that is there before the last tick. From 0 to
            // 9.5 at 95 °/s the expected places are 4.75 and then 9.5, and tick 3 only adds the
            // arrival.
            QCOMPARE(path.at[tick], from + way * std::min(std::abs(to - from), speed * kTick * tick));
            // Today's whole degrees lag behind the curve by less than a degree.
            QVERIFY(std::abs(path.at[tick] - old.at[tick]) < 1);
        }
    }

    void a_drag_the_same_way_keeps_todays_ticks()
    {
        // A slider dragged on ahead of a slow servo, a degree a tick at half a degree a tick:
        // today's rule goes on at its pace instead of starting its count again, and so does
        // this one, to the same tick.
        MotionPlanner old;
        TrajectoryPlanner planner;
        old.note_sent(0, 90, true);
        planner.note_sent(0, 90, true);
        // One tick of the whole-degree planner with its line reported back as sent, which it needs
        // in both loops below.
        const auto old_tick = [&] {
            if (const auto line = old.tick(0))
                old.note_sent(0, line->angle, true);
        };
        int old_ticks = 0;
        int ticks = 0;
        // One drag and one tick take turns, so the target runs ahead by 1° while the servo makes
        // 0.5°. After ten rounds the target is at 80° with the servo at 85°, and the remaining 5°
        // take ten more ticks.
        for (int drag = 1; drag <= 10; ++drag) {
            QVERIFY(!old.set_target(0, 90 - drag, 10));
            QVERIFY(!planner.set_target(0, Target{90.0 - drag, 10, Ease::Even, std::nullopt}));
            ++old_ticks;
            old_tick();
            ++ticks;
            planner.tick();
        }
        for (; old.moving(); ++old_ticks)
            old_tick();
        for (; planner.moving(); ++ticks)
            planner.tick();
        QCOMPARE(old_ticks, 20); // 10 degrees at half a degree a tick, from the first drag
        QCOMPARE(ticks, old_ticks);
        QCOMPARE(*planner.position(0), 80.0);
    }

    void positions_stay_within_a_tenth_of_the_ideal_curve_data()
    {
        QTest::addColumn<Move>("move");
        QTest::addColumn<double>("whole_degree_error"); // the largest, of a whole-degree line
        // Today's rule at 10 °/s: half a degree behind every other tick.
        QTest::newRow("slow, 10 degrees a second") << Move{0, 20, 10} << 0.5;
        // The same curve in whole degrees, the nearest each tick.
        QTest::newRow("fast, 120 with 240") << Move{0, 90, 120, Ease::Even, 0, 240} << 0.5;
    }

    void positions_stay_within_a_tenth_of_the_ideal_curve()
    {
        QFETCH(Move, move);
        QFETCH(double, whole_degree_error);
        const std::function<double(double)> ideal = [&](double t) {
            if (move.acceleration > 0)
                return ideal_trapezoid(move.from, move.to, move.speed, move.acceleration, t);
            // Holds for moves upwards only, as in both rows: with a target below the start, the
            // distance would be negative.
            return move.from + std::min(move.to - move.from, move.speed * t);
        };
        const Path path = run(move);
        QList<double> whole;
        if (move.acceleration > 0) {
            // The whole-degree planner knows no acceleration, so for a ramp its line is stood in
            // for by the ideal curve rounded to the nearest degree at each tick. Without a ramp
            // the real planner is used.
            for (int tick = 0; tick < path.at.size(); ++tick)
                whole.append(std::round(ideal(tick * kTick)));
        } else {
            whole = today(move.from, move.to, move.speed).at;
        }
        QCOMPARE(whole.size(), path.at.size());
        double error = 0;
        double whole_error = 0;
        for (int tick = 0; tick < path.at.size(); ++tick) {
            error = std::max(error, std::abs(path.at[tick] - ideal(tick * kTick)));
            whole_error = std::max(whole_error, std::abs(whole[tick] - ideal(tick * kTick)));
        }
        QVERIFY2(error <= 0.1, qPrintable(QString::number(error)));
        // Whole degrees must really be off by more than 0.4°. This shows that the 0.1° asked of
        // the planner is something a whole-degree line could not meet on these moves.
        QVERIFY2(whole_error > 0.4 && whole_error <= whole_degree_error + 1e-9,
                 qPrintable(QString::number(whole_error)));
    }

    void what_cannot_move_smoothly_goes_at_once_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("speed");
        QTest::newRow("nothing sent yet") << false << 0.0 << 50.0;
        QTest::newRow("speed zero") << true << 0.0 << 0.0;
        QTest::newRow("negative speed") << true << 0.0 << -5.0;
        QTest::newRow("speed not finite") << true << 0.0 << std::numeric_limits<double>::infinity();
        QTest::newRow("angle not a number") << true << std::numeric_limits<double>::quiet_NaN() << 50.0;
    }

    void what_cannot_move_smoothly_goes_at_once()
    {
        QFETCH(bool, known);
        QFETCH(double, angle);
        QFETCH(double, speed);
        TrajectoryPlanner planner;
        // The last argument says whether the position counts as known after the line. Passing
        // false leaves the planner without a start, which is the first row's case.
        planner.note_sent(1, 90, known);
        // A step handed back by set_target is to be sent at once and is already the arrival.
        // Nothing is left moving after it, so the next tick has to be empty.
        const auto step = planner.set_target(1, Target{angle, speed, Ease::Sine, 3});
        QVERIFY(step);
        QCOMPARE(step->servo, 1);
        // NaN is not equal to itself, so the row with that angle needs the second half. The angle
        // is to come back as it was given, not replaced.
        QVERIFY(step->angle == angle || (std::isnan(angle) && std::isnan(step->angle)));
        QVERIFY(step->arrived);
        QVERIFY(!planner.moving());
        QVERIFY(planner.tick().empty());
    }

    void a_line_by_another_path_ends_the_motion_there()
    {
        TrajectoryPlanner planner = standing(Move{90, 0, 0, Ease::Even, 0, 100});
        QVERIFY(!planner.set_target(0, Target{0, 50, Ease::Even, std::nullopt}));
        planner.tick();
        // An angle sent past the planner replaces the running motion: the position becomes 120 and
        // the speed 0, although neither the target nor the ramp led there.
        planner.note_sent(0, 120, true);
        QVERIFY(!planner.moving());
        QCOMPARE(planner.position(0), std::optional<double>(120));
        QCOMPARE(planner.velocity(0), 0.0);
        planner.note_sent(0, 100, false); // sent while the board was restarting
        QVERIFY(!planner.position_known(0));
        // The step coming back is the sign that no motion was started, since there is no known
        // place to start a curve from. The next note with a known position makes motions possible
        // again.
        QVERIFY(planner.set_target(0, Target{0, 50}));
        planner.note_sent(0, 0, true);
        QVERIFY(!planner.set_target(0, Target{90, 50}));
        planner.forget_positions(); // the port was opened again
        QVERIFY(!planner.moving());
        QVERIFY(!planner.position_known(0));
        QVERIFY(planner.set_target(0, Target{0, 50}));
    }

    void the_destination_is_the_latest_target_until_arrival()
    {
        TrajectoryPlanner planner = standing(Move{90, 0, 0, Ease::Even, 0, 100});
        QVERIFY(!planner.destination(0));
        QVERIFY(!planner.set_target(0, Target{10.5, 40, Ease::Quad, std::nullopt}));
        QCOMPARE(planner.destination(0), std::optional<double>(10.5));
        planner.tick();
        QVERIFY(!planner.set_target(0, Target{20, 40}));
        QCOMPARE(planner.destination(0), std::optional<double>(20)); // waiting for the next tick
        planner.tick();
        // The same answer before and after the tick that takes the new target up, so a caller
        // cannot tell from the destination whether a target is still waiting.
        QCOMPARE(planner.destination(0), std::optional<double>(20));
        follow(planner, 0);
        QVERIFY(!planner.destination(0));
        QVERIFY(!planner.set_target(0, Target{30, 40}));
        planner.stop();
        QVERIFY(!planner.destination(0));
    }

    void a_target_where_a_servo_rests_moves_nothing()
    {
        TrajectoryPlanner planner = standing(Move{90, 0, 0, Ease::Even, 0, 100});
        // No step comes back and nothing moves either. An empty result therefore does not by
        // itself mean that a motion has begun; moving() has to be asked.
        QVERIFY(!planner.set_target(0, Target{90, 50, Ease::Cubic, 1}));
        QVERIFY(!planner.moving());
        QVERIFY(planner.tick().empty());
    }

    void stop_ends_every_motion_where_it_stands()
    {
        TrajectoryPlanner planner;
        planner.set_limits(1, Limits{std::nullopt, 100});
        planner.note_sent(0, 90, true);
        planner.note_sent(1, 90, true);
        QVERIFY(!planner.set_target(0, Target{0, 50}));
        QVERIFY(!planner.set_target(1, Target{180, 50, Ease::Sine, 2}));
        planner.tick();
        planner.tick();
        const double first = *planner.position(0);
        const double second = *planner.position(1);
        // 50 °/s without limits are 2.5° a tick, so two ticks down from 90 end at 85.
        QCOMPARE(first, 85.0);
        // The sine starts gently, and an acceleration of 100 °/s² stretches it to a little over 2
        // s. After 0.1 s it has made only about half a degree.
        QVERIFY(second > 90 && second < 91);
        QVERIFY(!planner.set_target(0, Target{10, 20})); // waiting for the next tick
        planner.stop();
        QVERIFY(!planner.moving());
        // The target set just before the stop must be gone too; if it were kept, this tick would
        // set servo 0 going again towards 10°.
        QVERIFY(planner.tick().empty());
        QCOMPARE(*planner.position(0), first);
        QCOMPARE(*planner.position(1), second);
        QCOMPARE(planner.velocity(1), 0.0);
    }

    void every_tick_fits_the_line_data()
    {
        QTest::addColumn<bool>("synchronized");
        QTest::newRow("synchronized") << true;
        QTest::newRow("each on its own") << false;
    }

    void every_tick_fits_the_line()
    {
        // Four servos, a trim that makes every angle a fraction, the fastest speed a slider
        // gives, and sliders dragged while they go: never more than one line each a tick.
        QFETCH(bool, synchronized);
        ServoSettings trimmed;
        trimmed.trim = 0.3;
        TrajectoryPlanner planner;
        const std::array<double, 4> from{0, 180, 17, 90};
        const std::array<double, 4> to{180, 0, 163.5, 95};
        for (int servo = 0; servo < 4; ++servo) {
            // Only the last servo has a maximum speed, while the acceleration of 400 °/s² holds
            // for the four of them.
            planner.set_limits(servo, Limits{servo == 3 ? std::optional<double>(30) : std::nullopt, 400});
            planner.note_sent(servo, from[static_cast<std::size_t>(servo)], true);
            const std::optional<int> group = synchronized ? std::optional<int>(1) : std::nullopt;
            QVERIFY(!planner.set_target(
                servo, Target{to[static_cast<std::size_t>(servo)], 100, servo % 2 ? Ease::Cubic : Ease::Even, group}));
        }
        int ticks = 0;
        int longest = 0;
        qsizetype most_lines = 0;
        for (; planner.moving() && ticks < 10000; ++ticks) {
            // Drags servo 0 on ticks 3, 10, 17 and so on, to 177°, 170°, 163° and further down, so
            // new targets without a group fall among the running motions. The loop ends when it
            // arrives between two drags and the others are done.
            if (ticks % 7 == 3)
                QVERIFY(!planner.set_target(0, Target{180.0 - ticks, 100}));
            const std::vector<TrajectoryPlanner::Step> steps = planner.tick();
            QList<QByteArray> lines;
            QList<int> servos;
            for (const TrajectoryPlanner::Step& step : steps) {
                // A servo may have only one step in a tick, also in the tick that takes up a new
                // target, or its second line would use up the budget.
                QVERIFY(!servos.contains(step.servo));
                servos.append(step.servo);
                // The bytes are built the way a line is sent: servos count from 0 in the planner
                // and from 1 on the line, and the angle passes through the trim first.
                lines.append(servo_line_bytes(step.servo + 1, wire_angle_of_step(trimmed, step.angle), 100));
            }
            int bytes = 0;
            for (const QByteArray& line : lines)
                bytes += static_cast<int>(line.size());
            longest = std::max(longest, bytes);
            most_lines = std::max(most_lines, lines.size());
            QVERIFY2(TrajectoryPlanner::fits_a_tick(lines), lines.join().constData());
        }
        // Shows that at least one tick carried lines for the four servos at once; without it, the
        // budget could pass because the servos took turns.
        QCOMPARE(most_lines, 4);
        QVERIFY(longest <= 44); // four lines such as "1,1567,100\n" at the most
        QVERIFY(!planner.moving());
    }

    void the_line_budget_is_what_9600_baud_carries_in_a_tick_data()
    {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<bool>("fits");
        // Eleven bytes with the line end. Three of these are 33, so the fourth line decides the
        // limit: 15 bytes make 48 and fit, 16 make 49 and do not.
        const QByteArray eleven("4,2400,100\n");
        QTest::newRow("nothing") << QList<QByteArray>{} << true;
        QTest::newRow("four lines of eleven bytes") << QList<QByteArray>(4, eleven) << true;
        QTest::newRow("48 bytes") << QList<QByteArray>{eleven, eleven, eleven, "4,2400,1000000\n"} << true;
        QTest::newRow("49 bytes") << QList<QByteArray>{eleven, eleven, eleven, "4,2400,10000000\n"} << false;
        QTest::newRow("five lines") << QList<QByteArray>(5, eleven) << false;
    }

    void the_line_budget_is_what_9600_baud_carries_in_a_tick()
    {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(bool, fits);
        // 9600 baud with ten bits on the wire for a byte are 960 bytes a second, and so 48 in a
        // tick of 0.05 s. A change of the tick length moves this number as well.
        QCOMPARE(TrajectoryPlanner::kLineBytesPerTick, 48);
        QCOMPARE(TrajectoryPlanner::fits_a_tick(lines), fits);
    }

    void a_position_on_the_way_goes_on_the_wire_in_microseconds_data()
    {
        QTest::addColumn<ServoSettings>("settings");
        QTest::addColumn<double>("angle");
        QTest::addColumn<QString>("wire"); // as JSON
        const ServoSettings plain;
        ServoSettings reversed;
        reversed.reversed = true;
        ServoSettings trimmed;
        trimmed.trim = 0.5;
        ServoSettings limited;
        limited.min = 20;
        limited.max = 160;
        QTest::newRow("defaults, a whole degree") << plain << 90.0 << "90";
        // 544 + 45.37 / 180 * 1856 = 1011.82
        QTest::newRow("defaults, a fraction") << plain << 45.37 << "1012";
        // An angle this close to a whole degree is sent as that degree and not as a pulse, so
        // rounding in the curve does not change the form of the line.
        QTest::newRow("defaults, a hair from whole") << plain << 90.0000001 << "90";
        QTest::newRow("defaults, a tenth over 0") << plain << 0.1 << "545";
        QTest::newRow("defaults, beyond 180") << plain << 181.5 << "180";
        // 180 - 30.25 = 149.75 → 544 + 149.75 / 180 * 1856 = 2088.1
        QTest::newRow("reversed") << reversed << 30.25 << "2088";
        // Whether the angle is whole is decided after the trim: 89.5 + 0.5 = 90 goes out in
        // degrees, although the position itself is a fraction.
        QTest::newRow("trim makes it whole") << trimmed << 89.5 << "90";
        // 90.3 + 0.5 = 90.8 → 544 + 90.8 / 180 * 1856 = 1480.25
        QTest::newRow("trimmed fraction") << trimmed << 90.3 << "1480";
        // The limits also come before the choice of form: 10.5 is raised to the minimum of 20,
        // which is whole and goes out as degrees.
        QTest::newRow("held to the limits") << limited << 10.5 << "20";
    }

    void a_position_on_the_way_goes_on_the_wire_in_microseconds()
    {
        QFETCH(ServoSettings, settings);
        QFETCH(double, angle);
        QFETCH(QString, wire);
        // Compared as JSON text, so the kind of number counts too: an integer gives 90, where a
        // floating-point value would give 90.0.
        QCOMPARE(QString::fromStdString(wire_angle_of_step(settings, angle).dump()), wire);
    }

    void the_pulse_spans_the_servo_library_range_data()
    {
        QTest::addColumn<double>("wire");
        QTest::addColumn<int>("pulse");
        QTest::newRow("0") << 0.0 << 544;
        // Halfway between the ends: 544 + 90 / 180 * 1856 = 544 + 928 = 1472.
        QTest::newRow("90") << 90.0 << 1472;
        QTest::newRow("180") << 180.0 << 2400;
        QTest::newRow("a tenth") << 0.1 << 545;       // 545.03
        QTest::newRow("a fraction") << 45.37 << 1012; // 1011.82
        // Angles outside 0 to 180 are held at the nearer end and not continued along the line, so
        // the pulse stays within 544 to 2400 µs.
        QTest::newRow("held at 0") << -3.0 << 544;
        QTest::newRow("held at 180") << 200.0 << 2400;
    }

    void the_pulse_spans_the_servo_library_range()
    {
        QFETCH(double, wire);
        QFETCH(int, pulse);
        QCOMPARE(wire_pulse(wire), pulse);
    }
};

// Makes a main() with a core application only, so the test needs no display. The moc file is
// included after it because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TrajectoryPlannerTest)
#include "tst_trajectory_planner.moc"
