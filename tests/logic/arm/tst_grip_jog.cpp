// The grip placed by its position, without a window: the asked point that the arm view's
// keys and drag move, and the whole degrees solved from it.
#include "logic/arm/GripJog.h"

#include <QTest>

#include <cmath>
#include <numbers>

// Lets the two structs be columns of test data, which Qt Test carries as meta types. The macro has
// to stand at global scope, ahead of the unnamed namespace and of the first addColumn that uses
// them.
Q_DECLARE_METATYPE(ArmModel)
Q_DECLARE_METATYPE(ArmSettings)

namespace {

// Rows keep angles as plain lists, and this makes targets of them. The length isn't checked, so a
// row must give at least four numbers. Index 0 is the angle that turn() changes and index 3 the
// one that open_grip() changes.
ArmAngles angles_of(const QList<double>& list)
{
    return {list[0], list[1], list[2], list[3]};
}

double distance(const ArmSpacePoint& a, const ArmSpacePoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// Makes one move named by a data row and hands back what the jog placed. A negative size goes the
// opposite way: in, down, right or closed. Any word other than the three tested for ends in
// open_grip(), so a row must spell its move exactly.
GripJog::Placed step(GripJog& jog, const QString& move, double size, const ArmAngles& targets)
{
    if (move == "out")
        return jog.reach_out(size, targets);
    if (move == "up")
        return jog.rise(size, targets);
    if (move == "turn")
        return jog.turn(size, targets);
    return jog.open_grip(size, targets);
}

// Reverses the column: three steps to the left are expected to bring its target from 90 to 87,
// where the default model goes to 93.
ArmModel column_mirrored()
{
    ArmModel model;
    model.joints[0] = {-1, 180.0};
    return model;
}

// Reverses joint 3 alone, so opening by 5 from 90 is expected at 85 and not at 95.
ArmModel grip_mirrored()
{
    ArmModel model;
    model.joints[3] = {-1, 180.0};
    return model;
}

// Narrows servo 3 only; the other servos keep their default limits.
ArmSettings grip_within(int min, int max)
{
    ArmSettings settings;
    settings.servos[3].min = min;
    settings.servos[3].max = max;
    return settings;
}

} // namespace

// Each test makes its own GripJog and gives it the arm through set_arm() before asking anything of
// it. The jog is handed the current targets with every call, and most tests pass the same
// unchanged ones again and again, as when keys are pressed faster than the arm follows. What adds
// up from step to step must therefore be kept in the jog itself.
class GripJogTest : public QObject {
    Q_OBJECT

private slots:
    void steps_add_to_the_asked_point_not_to_the_rounded_pose_data()
    {
        QTest::addColumn<QList<double>>("start");
        QTest::addColumn<QString>("move");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<double>>("moved"); // the asked point's x, y, z from the start's tip
        // True where a single step is too small to change a whole degree; the test then checks
        // that as well.
        QTest::addColumn<bool>("one_rounds_back");
        // Two 5 mm steps with the column at 45 degrees share their 10 mm equally between x and y,
        // about 7.07 mm each.
        const double diagonal = 10.0 * std::numbers::sqrt2 / 2.0;
        // A jog that started each step from the rounded angles would never leave this pose, since
        // one step solves back to the same degrees. Five steps kept in the asked point make 5 mm,
        // which is enough to change them.
        QTest::newRow("five 1 mm steps out, each alone rounding back")
            << QList<double>{90, 40, 40, 90} << "out" << 1.0 << 5 << QList<double>{0, 5, 0} << true;
        QTest::newRow("five 1 mm steps up, each alone rounding back")
            << QList<double>{90, 47, 40, 90} << "up" << 1.0 << 5 << QList<double>{0, 0, 5} << true;
        // With the column at 90 the arm points along y, so three steps of -5 take 15 off y and
        // leave x and z alone.
        QTest::newRow("in towards the column")
            << QList<double>{90, 90, 90, 90} << "out" << -5.0 << 3 << QList<double>{0, -15, 0} << false;
        QTest::newRow("down") << QList<double>{90, 90, 90, 90} << "up" << -5.0 << 2 << QList<double>{0, 0, -10}
                              << false;
        QTest::newRow("out along the turned column")
            << QList<double>{45, 90, 90, 90} << "out" << 5.0 << 2 << QList<double>{diagonal, diagonal, 0} << false;
        // The arm reaching back over the column: out is the side view's right, towards the axis.
        QTest::newRow("out while reaching back")
            << QList<double>{90, 170, 150, 90} << "out" << 5.0 << 2 << QList<double>{0, 10, 0} << false;
    }

    void steps_add_to_the_asked_point_not_to_the_rounded_pose()
    {
        QFETCH(QList<double>, start);
        QFETCH(QString, move);
        QFETCH(double, size);
        QFETCH(int, count);
        QFETCH(QList<double>, moved);
        QFETCH(bool, one_rounds_back);
        GripJog jog;
        jog.set_arm({}, {});
        const ArmAngles targets = angles_of(start);
        const ArmSpacePoint tip = grip_position(targets);
        // Before any move the asked point is the tip of the given targets. QCOMPARE's tolerance is
        // relative and vanishes at 0.0, so this demands the very same point.
        QCOMPARE(distance(jog.asked(targets), tip), 0.0);
        const ArmSpacePoint goal{tip.x + moved[0], tip.y + moved[1], tip.z + moved[2]};
        // Tried on a second jog, because a step made on the first would stay in its asked point
        // and spoil the count below.
        if (one_rounds_back) {
            GripJog alone;
            alone.set_arm({}, {});
            QCOMPARE(step(alone, move, size, targets).angles, targets);
        }
        GripJog::Placed placed;
        for (int i = 0; i < count; ++i)
            placed = step(jog, move, size, targets); // the targets lag: the asked point leads
        QVERIFY(placed.reachable);
        // The asked point is never rounded to degrees, so only floating-point noise is allowed
        // for.
        QVERIFY2(distance(placed.asked, goal) < 1e-9, qPrintable(QString::number(distance(placed.asked, goal))));
        QVERIFY(distance(jog.asked(targets), goal) < 1e-9);
        QVERIFY(placed.angles != targets);
        // The angles are whole degrees, so their tip can only come near the goal. Half a degree at
        // 200 mm from the axis is already about 1.7 mm.
        QVERIFY(distance(grip_position(placed.angles), goal) < 2.5);
        // Moving the point must leave the grip's own opening as it was.
        QCOMPARE(placed.angles[3], targets[3]);
    }

    void turning_steps_the_column_a_degree_a_press_data()
    {
        QTest::addColumn<ArmModel>("model");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("column");
        QTest::newRow("to the left") << ArmModel{} << 1.0 << 3 << 93.0;
        QTest::newRow("to the right") << ArmModel{} << -1.0 << 2 << 88.0;
        QTest::newRow("four times as far") << ArmModel{} << 4.0 << 2 << 98.0;
        QTest::newRow("the column mounted mirrored") << column_mirrored() << 1.0 << 3 << 87.0;
    }

    void turning_steps_the_column_a_degree_a_press()
    {
        QFETCH(ArmModel, model);
        QFETCH(double, size);
        QFETCH(int, count);
        QFETCH(double, column);
        GripJog jog;
        jog.set_arm(model, {});
        const ArmAngles targets{90, 90, 90, 90};
        const ArmSpacePoint tip = grip_position(targets, model);
        GripJog::Placed placed;
        // The targets stay at 90 throughout, so reaching 93 after three steps shows that turns add
        // up in the jog too.
        for (int i = 0; i < count; ++i)
            placed = jog.turn(size, targets);
        QCOMPARE(placed.angles, (ArmAngles{column, 90, 90, 90}));
        // Turned round the axis: as far from it and as high as it was.
        QVERIFY(std::abs(std::hypot(placed.asked.x, placed.asked.y) - std::hypot(tip.x, tip.y)) < 1e-9);
        QCOMPARE(placed.asked.z, tip.z);
        // The angle between the two directions seen from above. The rows turn by 8 degrees at
        // most, so the difference never meets the jump of atan2 at 180 degrees.
        const double turned = std::atan2(placed.asked.y, placed.asked.x) - std::atan2(tip.y, tip.x);
        QVERIFY(std::abs(turned * 180.0 / std::numbers::pi - size * count) < 1e-9);
    }

    void a_step_beyond_the_reach_stops_on_its_boundary_data()
    {
        QTest::addColumn<QList<double>>("start");
        QTest::addColumn<QString>("move");
        QTest::addColumn<double>("size");
        QTest::addColumn<QList<double>>("boundary");
        // The arm can't get farther out than 200 mm at this height, so the step of 5 must leave
        // the point at 200.
        QTest::newRow("past the stretched arm")
            << QList<double>{90, 0, 90, 90} << "out" << 5.0 << QList<double>{0, 200, 60};
        // The tip starts less than 25 mm above the table, so this step would end below it and is
        // held at z 0.
        QTest::newRow("under the table") << QList<double>{90, 40, 40, 90} << "up" << -25.0
                                         << QList<double>{0, 138.418, 0};
    }

    void a_step_beyond_the_reach_stops_on_its_boundary()
    {
        QFETCH(QList<double>, start);
        QFETCH(QString, move);
        QFETCH(double, size);
        QFETCH(QList<double>, boundary);
        GripJog jog;
        jog.set_arm({}, {});
        const ArmAngles targets = angles_of(start);
        const ArmSpacePoint edge{boundary[0], boundary[1], boundary[2]};
        const GripJog::Placed beyond = step(jog, move, size, targets);
        QVERIFY(!beyond.reachable);
        // The tolerance is wider than elsewhere because the row gives the boundary to three
        // decimals only.
        QVERIFY2(distance(beyond.asked, edge) < 0.01, qPrintable(QString::number(distance(beyond.asked, edge))));
        QVERIFY(distance(grip_position(beyond.angles), edge) < 2.5);
        // The point waits on the boundary, so one step back comes in at once.
        const GripJog::Placed back = step(jog, move, -size, targets);
        QVERIFY(back.reachable);
        // One step back from the edge, with the column at 90 so that out is y alone. Out by 5
        // gives y 200 - 5 = 195; for the row going down the size is -25, so z becomes 0 + 25 = 25.
        // A point left beyond the boundary would come back short of this.
        const ArmSpacePoint in{edge.x, edge.y - (move == "out" ? size : 0.0), edge.z - (move == "up" ? size : 0.0)};
        QVERIFY2(distance(back.asked, in) < 0.01, qPrintable(QString::number(distance(back.asked, in))));
    }

    void the_grip_opens_and_closes_within_its_limits_data()
    {
        QTest::addColumn<ArmModel>("model");
        QTest::addColumn<ArmSettings>("settings");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("grip");
        QTest::newRow("open") << ArmModel{} << ArmSettings{} << 90.0 << 5.0 << 1 << 95.0;
        QTest::newRow("closed three times") << ArmModel{} << ArmSettings{} << 90.0 << -5.0 << 3 << 75.0;
        QTest::newRow("four times as far") << ArmModel{} << ArmSettings{} << 90.0 << 20.0 << 1 << 110.0;
        // 158 + 5 would be 163, so the limit of 160 holds it. In the next row the steps add up as
        // 25, 20 and then 15, which is held at 20.
        QTest::newRow("up to its limit") << ArmModel{} << grip_within(20, 160) << 158.0 << 5.0 << 1 << 160.0;
        QTest::newRow("down to its limit") << ArmModel{} << grip_within(20, 160) << 30.0 << -5.0 << 3 << 20.0;
        QTest::newRow("the grip mounted mirrored") << grip_mirrored() << ArmSettings{} << 90.0 << 5.0 << 1 << 85.0;
    }

    void the_grip_opens_and_closes_within_its_limits()
    {
        QFETCH(ArmModel, model);
        QFETCH(ArmSettings, settings);
        QFETCH(double, from);
        QFETCH(double, size);
        QFETCH(int, count);
        QFETCH(double, grip);
        GripJog jog;
        jog.set_arm(model, settings);
        const ArmAngles targets{90, 90, 90, from};
        GripJog::Placed placed;
        for (int i = 0; i < count; ++i)
            placed = jog.open_grip(size, targets);
        QCOMPARE(placed.angles, (ArmAngles{90, 90, 90, grip}));
        // The opening of the grip has no part in where its tip is, so the asked point must not
        // move at all.
        QCOMPARE(distance(placed.asked, grip_position(targets, model)), 0.0);
    }

    void a_drag_solves_the_point_and_forgetting_follows_the_targets_again()
    {
        GripJog jog;
        jog.set_arm({}, {});
        const ArmAngles home{90, 90, 90, 90};
        // A dragged point is given outright, not as a step from the targets. From here on asked()
        // answers with it, whatever targets are passed.
        const GripJog::Placed placed = jog.place({-40, 120, 60}, home);
        QCOMPARE(placed.angles, (ArmAngles{108, 67, 52, 90})); // as kinetra-cli reach -40 120 60
        QVERIFY(jog.placing());
        QCOMPARE(jog.asked(home).x, -40.0);
        // A slider moved: the point is where the new targets put the tip.
        const ArmAngles slid{100, 80, 90, 90};
        // Drops the kept point. Without this the jog would still answer with x -40, and the next
        // step would jump back to the place of the drag.
        jog.forget();
        QVERIFY(!jog.placing());
        QCOMPARE(distance(jog.asked(slid), grip_position(slid)), 0.0);
        // Steps go on from the targets now, not from the point dragged to before.
        const GripJog::Placed up = jog.rise(5.0, slid);
        const ArmSpacePoint tip = grip_position(slid);
        QVERIFY(distance(up.asked, {tip.x, tip.y, tip.z + 5.0}) < 1e-9);
    }
};

QTEST_MAIN(GripJogTest)
#include "tst_grip_jog.moc"
