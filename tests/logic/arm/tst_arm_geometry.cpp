// The arm's geometry alone: servo angles and a model in, joint points in millimetres out;
// and back, a grip tip position in, the servo angles that put it there out.
#include "logic/arm/ArmGeometry.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Checks the arm's forward and inverse kinematics against each other. Tables worked out by hand
// pin down arm_points; tip_of then turns its result into a point in space, and the solver tests
// hand such points to solve_grip_exact and solve_grip and send the solved angles back through
// arm_points, judging mainly where the tip lands. For goals out of reach, nearest_whole_pose
// supplies an independent bound by trying whole-degree poses. A slot ending in _data fills the
// table that the slot of the same name runs through row by row, and the tests share nothing but
// constants.
constexpr double kToleranceMm = 0.1;

using Plane = QList<double>; // reach, height
using Top = QList<double>;   // x, y

bool near(const ArmPlanePoint& point, const Plane& expected)
{
    // The tables hold figures rounded to two decimals, such as 56.57 for 80·cos 45°, so each
    // coordinate may differ by the tolerance on its own. `expected` must hold two numbers, as both
    // are indexed unchecked.
    return std::abs(point.reach - expected[0]) <= kToleranceMm && std::abs(point.height - expected[1]) <= kToleranceMm;
}

QByteArray shown(const ArmPlanePoint& point)
{
    return QByteArray::number(point.reach, 'f', 2) + ", " + QByteArray::number(point.height, 'f', 2);
}

ArmModel left_shoulder_mounted_low()
{
    ArmModel model;
    // A servo angle becomes a joint angle as sign · servo + offset. Servo 0 therefore means −90°
    // here, and the 80 mm lower arm hangs from the shoulder at 60 mm down to −20 mm.
    model.joints[1].offset_deg = -90.0;
    return model;
}

ArmModel column_reversed()
{
    ArmModel model;
    // Servo 0 becomes 180°, pointing left, while servo 90 stays 90°, so a reversed column shows
    // only in poses away from the middle.
    model.joints[0] = {-1, 180.0};
    return model;
}

ArmModel long_arm()
{
    ArmModel model;
    // Lower, upper and grip all differ, so two links taken for each other would move a joint. Laid
    // level they reach 120 + 150 + 50 = 320 mm at a height of 100.
    model.base_mm = 100.0;
    model.lower_mm = 120.0;
    model.upper_mm = 150.0;
    model.grip_mm = 50.0;
    return model;
}

// The servos' limits: column, left shoulder, right shoulder from..to; the grip at its defaults.
ArmSettings limited(int column_lo, int column_hi, int left_lo, int left_hi, int right_lo, int right_hi)
{
    ArmSettings settings;
    settings.servos[0].min = column_lo;
    settings.servos[0].max = column_hi;
    settings.servos[1].min = left_lo;
    settings.servos[1].max = left_hi;
    settings.servos[2].min = right_lo;
    settings.servos[2].max = right_hi;
    return settings;
}

// Every joint mounted otherwise: the column and the left shoulder mirrored about 90°, the
// right shoulder 10° off its zero.
ArmModel mounted_otherwise()
{
    ArmModel model;
    model.joints[0] = {-1, 180.0};
    model.joints[1] = {-1, 180.0};
    // Servo 90 becomes 80° here, which tilts the upper arm 10° below level. Unlike the two
    // mirrored joints, this one moves even at home.
    model.joints[2] = {1, -10.0};
    return model;
}

ArmModel shoulders_within(int from, int to)
{
    ArmModel model;
    // The ends go in as given, unordered and unclamped, because the range test passes reversed and
    // oversized limits through here to see what sane_model makes of them.
    model.shoulders_min_deg = from;
    model.shoulders_max_deg = to;
    return model;
}

// Where arm_points puts the grip tip, seen in space: the forward model the solve inverts.
ArmSpacePoint tip_of(const ArmAngles& angles, const ArmModel& model)
{
    const ArmPoints points = arm_points(angles, model);
    // The column's angle spreads the reach over x and y; the height is the same in both views. A
    // negative reach lands on the far side of the base, so a pose leaning back needs no case of
    // its own.
    const ArmTopPoint above = points.top(points.grip_tip);
    return {above.x, above.y, points.grip_tip.height};
}

double distance(const ArmSpacePoint& a, const ArmSpacePoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

QByteArray shown(const ArmSpacePoint& point)
{
    return QByteArray::number(point.x, 'f', 4) + ", " + QByteArray::number(point.y, 'f', 4) + ", " +
           QByteArray::number(point.z, 'f', 4);
}

QByteArray shown(const ArmAngles& angles)
{
    // The fourth angle is left out: it opens the jaws and doesn't move the grip tip.
    return QByteArray::number(angles[0], 'f', 4) + " / " + QByteArray::number(angles[1], 'f', 4) + " / " +
           QByteArray::number(angles[2], 'f', 4);
}

// The three solved angles within the servos' ranges and the shoulders' limit.
bool within_limits(const ArmAngles& angles, const ArmModel& model, const ArmSettings& settings)
{
    // A solved angle comes out of trigonometry and may miss its limit by rounding, say 29.9999999
    // against 30. The slack lets that pass and is far below any whole-degree step.
    constexpr double kSlack = 1e-6;
    for (std::size_t i = 0; i < 3; ++i)
        if (angles[i] < settings.servos[i].min - kSlack || angles[i] > settings.servos[i].max + kSlack)
            return false;
    // The limit applies to the difference of the servo angles, left minus right, before sign and
    // offset turn them into joint angles.
    const double difference = angles[1] - angles[2];
    return difference >= model.shoulders_min_deg - kSlack && difference <= model.shoulders_max_deg + kSlack;
}

bool whole(const ArmAngles& angles)
{
    // The comparison is exact on purpose: a double holds whole degrees without error, so 89.9999
    // must fail. NaN fails too, being unequal to itself.
    return angles[0] == std::round(angles[0]) && angles[1] == std::round(angles[1]) &&
           angles[2] == std::round(angles[2]);
}

// The nearest any whole-degree pose within the limits and with the grip tip above the table
// comes to `goal`, found by trying them all through arm_points. No pose the solve finds
// may be farther than this, and no whole-degree pose nearer.
double nearest_whole_pose(const ArmSpacePoint& goal, const ArmModel& model, const ArmSettings& settings)
{
    // The column only turns the arm, and the shoulders alone set reach and height, so the two can
    // be computed apart. With full 0–180 ranges that takes 181 + 181² = 32,942 calls of arm_points
    // instead of 181³, about 5.9 million.
    std::vector<std::array<double, 3>> column; // cos, sin, unused
    for (int c = settings.servos[0].min; c <= settings.servos[0].max; ++c) {
        // The angle is read back from column_deg rather than taken from `c`, so a mirrored column
        // is counted as mounted: servo 0 then gives 180°. The shoulder angles passed here don't
        // matter.
        const double turned = arm_points({double(c), 90, 90, 0}, model).column_deg * std::numbers::pi / 180.0;
        column.push_back({std::cos(turned), std::sin(turned), 0});
    }
    // Infinity gives way to the first pose tried and remains the result if the limits leave no
    // pose at all.
    double best = std::numeric_limits<double>::infinity();
    for (int left = settings.servos[1].min; left <= settings.servos[1].max; ++left) {
        for (int right = settings.servos[2].min; right <= settings.servos[2].max; ++right) {
            if (!model.shoulders_allow(left - right))
                continue;
            const ArmPlanePoint tip = arm_points({90, double(left), double(right), 0}, model).grip_tip;
            // Only the tip's height rules a pose out, and a tip exactly on the table still counts.
            // An elbow or a jaw below the table doesn't exclude the pose.
            if (tip.height < 0)
                continue;
            for (const auto& [cos_c, sin_c, unused] : column)
                best = std::min(
                    best, std::hypot(tip.reach * cos_c - goal.x, tip.reach * sin_c - goal.y, tip.height - goal.z));
        }
    }
    return best;
}

constexpr double kExactMm = 0.001;
// Half a degree on one joint moves a tip 200 mm away by 200 · 0.5 · π / 180 ≈ 1.75 mm. The rest is
// room for several joints being rounded at once.
constexpr double kWholeDegreesMm = 2.5;
// Passed as the current pose, which decides between poses that reach the same point. Its fourth
// angle also shows whether a solve hands the grip's angle through.
const ArmAngles kHome{90, 90, 90, 90};

} // namespace

// Test columns store their values in QVariant, which needs these types known to Qt's meta-object
// system. The macro belongs outside any namespace, hence its place after the anonymous one.
Q_DECLARE_METATYPE(ArmModel)
Q_DECLARE_METATYPE(ArmSettings)
Q_DECLARE_METATYPE(ArmSpacePoint)

class ArmGeometryTest : public QObject {
    Q_OBJECT

private slots:
    void the_joints_stand_where_the_angles_put_them_data()
    {
        QTest::addColumn<ArmModel>("model");
        QTest::addColumn<QList<double>>("angles");
        // Elbow, wrist and tip share one type, so the compiler can't notice two of them swapped in
        // a row: the values must follow the order in which the columns are added.
        QTest::addColumn<Plane>("elbow");
        QTest::addColumn<Plane>("wrist");
        QTest::addColumn<Plane>("grip_tip");
        QTest::addColumn<Top>("tip_from_above");
        QTest::addColumn<double>("jaw_opening");
        QTest::addColumn<QStringList>("below_floor");

        // Lower arm straight up, upper arm level ahead, column ahead, jaws half open.
        QTest::newRow("all at 90") << ArmModel{} << QList<double>{90, 90, 90, 90} << Plane{0, 140} << Plane{80, 140}
                                   << Plane{120, 140} << Top{0, 120} << 22.5 << QStringList{};
        // The right servo sets the upper arm against the horizontal, not against the lower arm: 90
        // is level whatever the left servo does. Both links lie level here, so the tip is 80 + 80
        // + 40 = 200 mm out at shoulder height.
        QTest::newRow("reach forward, column to the right")
            << ArmModel{} << QList<double>{0, 0, 90, 0} << Plane{80, 60} << Plane{160, 60} << Plane{200, 60}
            << Top{200, 0} << 0.0 << QStringList{};
        // The tip stands on the column's own axis, so from above it is at 0, 0 whichever way the
        // column points.
        QTest::newRow("straight up") << ArmModel{} << QList<double>{90, 90, 180, 180} << Plane{0, 140} << Plane{0, 220}
                                     << Plane{0, 260} << Top{0, 0} << 45.0 << QStringList{};
        // 45° up, then straight down: the grip's end is 3.4 mm into the table.
        QTest::newRow("grip below the floor")
            << ArmModel{} << QList<double>{90, 45, 0, 0} << Plane{56.57, 116.57} << Plane{56.57, 36.57}
            << Plane{56.57, -3.43} << Top{0, 56.57} << 0.0 << QStringList{"захват"};
        // The elbow is at 80·cos 60° = 40 out and 60 + 80·sin 60° = 129.28 up. The upper arm at
        // −30° adds 69.28 and takes off 40, the grip adds 34.64 and takes off 20. From above,
        // 143.92·cos 45° = 101.77 on both axes.
        QTest::newRow("column at 45, upper arm 30 below level")
            << ArmModel{} << QList<double>{45, 60, 60, 0} << Plane{40, 129.28} << Plane{109.28, 89.28}
            << Plane{143.92, 69.28} << Top{101.77, 101.77} << 0.0 << QStringList{};
        // The shoulder's zero offset puts 0° straight down: the elbow is under the table.
        QTest::newRow("elbow below the floor")
            << left_shoulder_mounted_low() << QList<double>{90, 0, 90, 0} << Plane{0, -20} << Plane{80, -20}
            << Plane{120, -20} << Top{0, 120} << 0.0 << QStringList{"локоть", "захват"};
        QTest::newRow("a reversed column points left at 0")
            << column_reversed() << QList<double>{0, 0, 90, 0} << Plane{80, 60} << Plane{160, 60} << Plane{200, 60}
            << Top{-200, 0} << 0.0 << QStringList{};
        QTest::newRow("other lengths") << long_arm() << QList<double>{90, 0, 90, 90} << Plane{120, 100}
                                       << Plane{270, 100} << Plane{320, 100} << Top{0, 320} << 22.5 << QStringList{};
    }

    void the_joints_stand_where_the_angles_put_them()
    {
        QFETCH(ArmModel, model);
        QFETCH(QList<double>, angles);
        QFETCH(Plane, elbow);
        QFETCH(Plane, wrist);
        QFETCH(Plane, grip_tip);
        QFETCH(Top, tip_from_above);
        QFETCH(double, jaw_opening);
        QFETCH(QStringList, below_floor);

        const ArmPoints points = arm_points({angles[0], angles[1], angles[2], angles[3]}, model);
        QVERIFY(near(points.shoulder, {0, model.base_mm}));
        QVERIFY2(near(points.elbow, elbow), shown(points.elbow));
        QVERIFY2(near(points.wrist, wrist), shown(points.wrist));
        QVERIFY2(near(points.grip_tip, grip_tip), shown(points.grip_tip));
        const ArmTopPoint above = points.top(points.grip_tip);
        QVERIFY2(std::abs(above.x - tip_from_above[0]) <= kToleranceMm, QByteArray::number(above.x));
        QVERIFY2(std::abs(above.y - tip_from_above[1]) <= kToleranceMm, QByteArray::number(above.y));
        // The opening is each jaw's angle off the grip's axis, a quarter of the servo angle: 90
        // gives 22.5 and 180 gives 45.
        QCOMPARE(points.jaw_opening_deg, jaw_opening);
        // The list is compared in order, elbow before grip. A wrist under the table gets no entry
        // of its own: in the row with the low shoulder it lies at −20 and only the other two are
        // named.
        QCOMPARE(points.below_floor, below_floor);
    }

    void the_jaws_open_either_side_of_the_grip()
    {
        // Level grip, wide open: each jaw 45° off the axis, as long as the grip.
        const ArmPoints points = arm_points({90, 90, 90, 180});
        // The jaws hinge at the wrist, which is at 80, 140 here, so each tip is 40·cos 45° = 28.28
        // further out and 40·sin 45° = 28.28 above or below it.
        QVERIFY2(near(points.upper_jaw_tip, {80 + 28.28, 140 + 28.28}), shown(points.upper_jaw_tip));
        QVERIFY2(near(points.lower_jaw_tip, {80 + 28.28, 140 - 28.28}), shown(points.lower_jaw_tip));
    }

    void a_jaw_alone_under_the_table_counts_as_the_grip()
    {
        // A level grip 10 mm over the table: closed it is clear, wide open its lower jaw
        // reaches 18 mm into the table while the axis stays above it.
        ArmModel model;
        // With both links level the elbow and wrist stay at 10 mm, so only a jaw can go under: 10
        // − 28.28 = −18.28.
        model.base_mm = 10.0;
        QCOMPARE(arm_points({90, 0, 90, 0}, model).below_floor, QStringList{});
        const ArmPoints open = arm_points({90, 0, 90, 180}, model);
        QVERIFY(open.grip_tip.height > 0.0);
        QCOMPARE(open.below_floor, QStringList{"захват"});
    }

    void lengths_out_of_range_are_held_to_it_data()
    {
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("used");
        QTest::newRow("too short") << 2.0 << 10.0;
        QTest::newRow("too long") << 900.0 << 500.0;
        // Every ordering comparison with NaN is false, so it is neither too short nor too long. It
        // has to fall back to the default length of 80, not to an end of the range.
        QTest::newRow("not a number") << std::nan("") << 80.0;
        QTest::newRow("in range") << 123.0 << 123.0;
    }

    void lengths_out_of_range_are_held_to_it()
    {
        QFETCH(double, given);
        QFETCH(double, used);
        ArmModel model;
        model.lower_mm = given;
        // A sign of 0 would cancel the servo angle and leave the joint stuck at its offset, so it
        // must be replaced by 1.
        model.joints[2].sign = 0;
        const ArmModel sane = sane_model(model);
        QCOMPARE(sane.lower_mm, used);
        QCOMPARE(sane.joints[2].sign, 1);
        // The raw model goes in here, not `sane`, so this holds only if arm_points applies the
        // same limits itself: a lower arm given as 900 puts the elbow at 60 + 500 = 560.
        QVERIFY(near(arm_points({90, 90, 90, 0}, model).elbow, {0, 60 + used}));
    }

    void the_grip_position_is_where_arm_points_puts_the_grip_tip()
    {
        for (const ArmAngles& angles :
             {ArmAngles{90, 90, 90, 0}, ArmAngles{20, 10, 100, 30}, ArmAngles{170, 150, 20, 0}})
            for (const ArmModel& model : {ArmModel{}, mounted_otherwise(), long_arm()})
                QVERIFY2(distance(grip_position(angles, model), tip_of(angles, model)) < 1e-9,
                         shown(grip_position(angles, model)));
    }

    void every_point_in_reach_is_solved_back_onto_itself_data()
    {
        QTest::addColumn<ArmModel>("model");
        QTest::addColumn<ArmSettings>("settings");
        QTest::addColumn<double>("whole_mm"); // how far whole degrees may leave the grip tip
        QTest::newRow("the default arm") << ArmModel{} << ArmSettings{} << kWholeDegreesMm;
        QTest::newRow("joints mounted otherwise") << mounted_otherwise() << ArmSettings{} << kWholeDegreesMm;
        // Half a degree moves a tip 320 mm out by 2.8 mm: whole degrees' reach grows with the arm's.
        QTest::newRow("other lengths") << long_arm() << ArmSettings{} << kWholeDegreesMm * 320 / 200;
        QTest::newRow("servos limited") << ArmModel{} << limited(10, 170, 20, 160, 30, 150) << kWholeDegreesMm;
        QTest::newRow("shoulders limited") << shoulders_within(-60, 40) << ArmSettings{} << kWholeDegreesMm;
        // Upper arm and grip form one straight link of 50 + 30 = 80 mm, as long as the lower arm.
        // The arm can then fold its tip right back onto the shoulder, where the direction from
        // shoulder to tip is undefined; by default the tip stays at least 120 − 80 = 40 mm away.
        QTest::newRow("equal links") << [] {
            ArmModel model;
            model.upper_mm = 50;
            model.grip_mm = 30;
            return model;
        }() << ArmSettings{} << kWholeDegreesMm;
    }

    // The points are where a grid of poses within the limits puts the grip tip, so each is
    // in reach; the solve may find another pose for it, but it must put the grip there. The
    // grid's angles have fractions, so whole degrees can't find its poses again.
    void every_point_in_reach_is_solved_back_onto_itself()
    {
        QFETCH(ArmModel, model);
        QFETCH(ArmSettings, settings);
        QFETCH(double, whole_mm);
        int points = 0;
        double worst_whole = 0.0;
        // Steps of 17.3°, 8.7° and 8.9° from just past each range's start.
        const auto along_range = [&](std::size_t servo, double first, double step, int n) {
            // The angle is computed from the step number, not summed up, so rounding errors don't
            // pile up along the range. By default the column runs 0.4, 17.7 and so on up to 173.4,
            // which makes 11 values.
            return settings.servos[servo].min + first + step * n;
        };
        for (int c = 0; along_range(0, 0.4, 17.3, c) <= settings.servos[0].max; ++c) {
            for (int l = 0; along_range(1, 0.3, 8.7, l) <= settings.servos[1].max; ++l) {
                for (int r = 0; along_range(2, 0.6, 8.9, r) <= settings.servos[2].max; ++r) {
                    const double left = along_range(1, 0.3, 8.7, l);
                    const double right = along_range(2, 0.6, 8.9, r);
                    const ArmAngles pose{along_range(0, 0.4, 17.3, c), left, right, 40};
                    // The whole pose is judged, with the jaws at servo 40 opened 10° to either
                    // side, so a point is kept only if the arm that produced it was clear of the
                    // table.
                    if (!model.shoulders_allow(left - right) || !arm_points(pose, model).below_floor.isEmpty())
                        continue;
                    const ArmSpacePoint point = tip_of(pose, model);
                    ++points;
                    const QByteArray where = "pose " + shown(pose) + " at " + shown(point);

                    const GripSolution exact = solve_grip_exact(point, kHome, model, settings);
                    QVERIFY2(exact.reachable, where);
                    QVERIFY2(distance(tip_of(exact.angles, model), point) < kExactMm,
                             where + ": solved " + shown(exact.angles));
                    QVERIFY2(within_limits(exact.angles, model, settings), where + ": solved " + shown(exact.angles));
                    // The pose that made the point had its grip at 40 and the current pose has 90,
                    // so this shows the fourth angle comes from the current pose.
                    QCOMPARE(exact.angles[3], kHome[3]);
                    QVERIFY2(distance(exact.grip, point) < kExactMm, where);

                    const GripSolution rounded = solve_grip(point, kHome, model, settings);
                    QVERIFY2(rounded.reachable, where);
                    QVERIFY2(whole(rounded.angles), where + ": rounded " + shown(rounded.angles));
                    QVERIFY2(within_limits(rounded.angles, model, settings),
                             where + ": rounded " + shown(rounded.angles));
                    const double off = distance(tip_of(rounded.angles, model), point);
                    QVERIFY2(off < whole_mm, where + ": rounded " + shown(rounded.angles) + " is " +
                                                 QByteArray::number(off) + " mm off");
                    // The rounded solution reports where its own whole-degree angles put the tip,
                    // not the goal, so this difference must vanish even when the pose is 2 mm off.
                    QVERIFY2(distance(rounded.grip, tip_of(rounded.angles, model)) < 1e-9, where);
                    worst_whole = std::max(worst_whole, off);
                }
            }
        }
        // The default ranges give 11 · 21 · 21 = 4851 grid poses before any are skipped. Without a
        // lower bound, a model that ruled out nearly all of them would pass with hardly anything
        // checked.
        QVERIFY2(points > 1000, QByteArray::number(points));
        qInfo("%d points, whole degrees at most %.2f mm off", points, worst_whole);
    }

    void a_point_on_the_boundary_of_the_reach_is_reached_data()
    {
        QTest::addColumn<ArmModel>("model");
        QTest::addColumn<ArmSettings>("settings");
        QTest::addColumn<ArmSpacePoint>("point");
        QTest::addColumn<QList<double>>("angles"); // the pose the arm stands in, which reaches it
        QTest::newRow("stretched straight ahead")
            << ArmModel{} << ArmSettings{} << ArmSpacePoint{0, 200, 60} << QList<double>{90, 0, 90};
        // The tip is on the column's axis, so every column angle reaches it. The expected 90 is
        // the current one, which the solve must keep.
        QTest::newRow("stretched straight up")
            << ArmModel{} << ArmSettings{} << ArmSpacePoint{0, 0, 260} << QList<double>{90, 90, 180};
        QTest::newRow("the column at the end of its range")
            << ArmModel{} << limited(30, 150, 0, 180, 0, 180) << tip_of({30, 0, 90, 0}, ArmModel{})
            << QList<double>{30, 0, 90};
        QTest::newRow("both shoulders at their limits")
            << ArmModel{} << limited(0, 180, 20, 160, 30, 150) << tip_of({90, 20, 150, 0}, ArmModel{})
            << QList<double>{90, 20, 150};
        QTest::newRow("the shoulders at their limit's end")
            << shoulders_within(-20, 20) << ArmSettings{} << tip_of({60, 100, 120, 0}, shoulders_within(-20, 20))
            << QList<double>{60, 100, 120};
        // The lower arm lies level backwards, the elbow 80 mm behind the column, and the upper arm
        // comes forward over it: −80 + 120 = 40.
        QTest::newRow("folded, at the inner edge")
            << ArmModel{} << ArmSettings{} << ArmSpacePoint{0, 40, 60} << QList<double>{90, 180, 90};
    }

    void a_point_on_the_boundary_of_the_reach_is_reached()
    {
        QFETCH(ArmModel, model);
        QFETCH(ArmSettings, settings);
        QFETCH(ArmSpacePoint, point);
        QFETCH(QList<double>, angles);
        // The arm already stands in the answer, so where several poses reach the point the solve
        // has to return this one.
        const ArmAngles current{angles[0], angles[1], angles[2], 0};
        const GripSolution exact = solve_grip_exact(point, current, model, settings);
        QVERIFY(exact.reachable);
        QVERIFY2(distance(tip_of(exact.angles, model), point) < kExactMm, shown(exact.angles));
        // With the arm stretched or folded, the angles change with the square root of an error in
        // distance, so a tiny rounding error grows large in degrees. That is why this bound is
        // looser than the one in the test for points behind the column.
        for (std::size_t i = 0; i < 3; ++i)
            QVERIFY2(std::abs(exact.angles[i] - angles[qsizetype(i)]) < 1e-3, shown(exact.angles));
        QVERIFY(within_limits(exact.angles, model, settings));
        const GripSolution rounded = solve_grip(point, current, model, settings);
        QVERIFY(rounded.reachable);
        QVERIFY(within_limits(rounded.angles, model, settings));
        QVERIFY(distance(tip_of(rounded.angles, model), point) < kWholeDegreesMm);
    }

    void a_point_behind_the_column_is_reached_with_the_arm_reaching_back_data()
    {
        QTest::addColumn<QList<double>>("pose");
        // The column turns 0–180°, so a point behind the base is reached with the column
        // turned away from it, the lower arm leaning back over the base and the upper arm
        // standing up.
        QTest::newRow("straight behind") << QList<double>{90, 170, 170};
        QTest::newRow("behind to the left") << QList<double>{53, 160, 175};
        QTest::newRow("behind to the right, low") << QList<double>{143, 178, 150};
    }

    void a_point_behind_the_column_is_reached_with_the_arm_reaching_back()
    {
        QFETCH(QList<double>, pose);
        const ArmSpacePoint point = tip_of({pose[0], pose[1], pose[2], 0}, {});
        // Makes sure the row really tests a point behind the base: y is negative only because the
        // reach is.
        QVERIFY2(point.y < 0, shown(point));
        const GripSolution exact = solve_grip_exact(point, kHome, ArmModel{}, ArmSettings{});
        QVERIFY(exact.reachable);
        QVERIFY2(distance(tip_of(exact.angles, {}), point) < kExactMm, shown(exact.angles));
        // Facing the point would need the column half a turn further on, outside 0–180°, so only
        // the angle it was made with can serve.
        QVERIFY2(std::abs(exact.angles[0] - pose[0]) < 1e-6, shown(exact.angles));
        QVERIFY(arm_points(exact.angles).grip_tip.reach < 0);
        const GripSolution rounded = solve_grip(point, kHome, ArmModel{}, ArmSettings{});
        QVERIFY(rounded.reachable);
        QVERIFY(distance(tip_of(rounded.angles, {}), point) < kWholeDegreesMm);
    }

    void a_point_out_of_reach_gives_the_nearest_point_on_the_boundary_data()
    {
        QTest::addColumn<ArmModel>("model");
        QTest::addColumn<ArmSettings>("settings");
        QTest::addColumn<ArmSpacePoint>("point");
        QTest::addColumn<bool>("expected"); // whether `nearest` is known beforehand
        QTest::addColumn<ArmSpacePoint>("nearest");
        const ArmSpacePoint unknown;
        QTest::newRow("too far ahead: the arm stretched towards it")
            << ArmModel{} << ArmSettings{} << ArmSpacePoint{0, 400, 60} << true << ArmSpacePoint{0, 200, 60};
        // The goal is 300 ahead of the shoulder and 240 above it, 384.2 mm away. Cutting that line
        // off at the arm's full 200 mm gives about 156.2 ahead and 60 + 124.9 = 184.9 up.
        QTest::newRow("too far up and ahead")
            << ArmModel{} << ArmSettings{} << ArmSpacePoint{0, 300, 300} << true
            << ArmSpacePoint{0, 200 * 300 / std::hypot(300.0, 240.0), 60 + 200 * 240 / std::hypot(300.0, 240.0)};
        QTest::newRow("too high") << ArmModel{} << ArmSettings{} << ArmSpacePoint{0, 0, 400} << true
                                  << ArmSpacePoint{0, 0, 260};
        QTest::newRow("too near the shoulder: the arm folded")
            << ArmModel{} << ArmSettings{} << ArmSpacePoint{0, 10, 60} << true << ArmSpacePoint{0, 40, 60};
        // The point straight above on the table is √(100² + 60²) ≈ 116.6 mm from the shoulder,
        // between the 40 and 200 mm the arm can span, so only the table holds the tip back.
        QTest::newRow("under the table: the table above it")
            << ArmModel{} << ArmSettings{} << ArmSpacePoint{0, 100, -30} << true << ArmSpacePoint{0, 100, 0};
        QTest::newRow("under the table and too far")
            << ArmModel{} << ArmSettings{} << ArmSpacePoint{0, 400, -50} << false << unknown;
        QTest::newRow("far behind the column")
            << ArmModel{} << ArmSettings{} << ArmSpacePoint{0, -250, 60} << false << unknown;
        // From above the point lies at atan2(10, 150) ≈ 3.8°, well short of the 30° at which the
        // column's range starts.
        QTest::newRow("beside the column's range")
            << ArmModel{} << limited(30, 150, 0, 180, 0, 180) << ArmSpacePoint{150, 10, 100} << false << unknown;
        // Reaching 190 mm level takes the lower arm at 22.4° above or below level, and the left
        // servo stops at 40.
        QTest::newRow("beyond the shoulders' ranges")
            << ArmModel{} << limited(0, 180, 40, 140, 40, 140) << ArmSpacePoint{0, 190, 60} << false << unknown;
        QTest::newRow("beyond the shoulders' ranges, mounted otherwise")
            << mounted_otherwise() << limited(20, 160, 40, 140, 40, 140) << ArmSpacePoint{-170, 90, 10} << false
            << unknown;
        // The reach of 190 mm needs the links bent by about 37.2°, so left − right would be −52.8
        // or −127.2, both outside −10..10.
        QTest::newRow("beyond the shoulders' limit")
            << shoulders_within(-10, 10) << ArmSettings{} << ArmSpacePoint{0, 190, 60} << false << unknown;
    }

    void a_point_out_of_reach_gives_the_nearest_point_on_the_boundary()
    {
        QFETCH(ArmModel, model);
        QFETCH(ArmSettings, settings);
        QFETCH(ArmSpacePoint, point);
        QFETCH(bool, expected);
        QFETCH(ArmSpacePoint, nearest);
        const GripSolution exact = solve_grip_exact(point, kHome, model, settings);
        QVERIFY(!exact.reachable);
        // The nearest point is where the solved pose puts the grip tip, within the limits,
        // on or above the table.
        QVERIFY2(distance(tip_of(exact.angles, model), exact.nearest) < kExactMm, shown(exact.nearest));
        QVERIFY(within_limits(exact.angles, model, settings));
        QVERIFY(exact.nearest.z > -kExactMm);
        if (expected)
            QVERIFY2(distance(exact.nearest, nearest) < 0.01, shown(exact.nearest));
        // No whole-degree pose comes nearer; whole degrees then stay near it.
        const double whole_best = nearest_whole_pose(point, model, settings);
        const double miss = distance(exact.nearest, point);
        // Whole-degree poses are among those the exact solve may choose from, so its miss can't be
        // larger than the best of them, apart from rounding.
        QVERIFY2(miss <= whole_best + 1e-6, QByteArray::number(miss) + " against " + QByteArray::number(whole_best));

        const GripSolution rounded = solve_grip(point, kHome, model, settings);
        QVERIFY(!rounded.reachable);
        QVERIFY(whole(rounded.angles));
        QVERIFY(within_limits(rounded.angles, model, settings));
        // Rounding changes the pose but not `nearest`: that stays the true boundary point rather
        // than where the whole-degree pose ends up.
        QVERIFY2(distance(rounded.nearest, exact.nearest) < 1e-9, shown(rounded.nearest));
        const double rounded_miss = distance(tip_of(rounded.angles, model), point);
        // The lower bound compares the rounded pose with the poses tried one by one. Beating them
        // would mean its tip had gone under the table or its angles out of their limits.
        QVERIFY2(rounded_miss >= whole_best - 1e-6 && rounded_miss < miss + kWholeDegreesMm,
                 QByteArray::number(rounded_miss) + " against " + QByteArray::number(whole_best));
    }

    void the_elbow_goes_the_way_nearer_the_current_pose_data()
    {
        QTest::addColumn<ArmModel>("model");
        QTest::addColumn<ArmSettings>("settings");
        QTest::addColumn<QList<double>>("current");
        QTest::addColumn<bool>("elbow_up"); // above the line from the shoulder to the grip tip
        // The point 45° up from the shoulder that the lower arm reaches at 75° (elbow up)
        // and at 15° (elbow down), the upper arm then at 25.5° and 64.5°.
        QTest::newRow("up, from up") << ArmModel{} << ArmSettings{} << QList<double>{90, 80, 110, 0} << true;
        QTest::newRow("down, from down") << ArmModel{} << ArmSettings{} << QList<double>{90, 10, 160, 0} << false;
        QTest::newRow("up, from home") << ArmModel{} << ArmSettings{} << QList<double>{90, 90, 90, 90} << true;
        // From 0 and 90 the elbow-down pose at 15 and 154.5 is 15° and 64.5° away, the elbow-up
        // pose at 75 and 115.5 is 75° and 25.5° away. The large swing of the left shoulder tips
        // the choice to down.
        QTest::newRow("down, from straight ahead")
            << ArmModel{} << ArmSettings{} << QList<double>{90, 0, 90, 0} << false;
        QTest::newRow("up when the left shoulder can't go down")
            << ArmModel{} << limited(0, 180, 30, 180, 0, 180) << QList<double>{90, 10, 160, 0} << true;
        // Elbow up stands at 75 − 115.5 = −40.5 and elbow down at 15 − 154.5 = −139.5. Only the
        // second is within −150..−60, so the limit must overrule the nearer current pose.
        QTest::newRow("down when the shoulders' limit keeps it")
            << shoulders_within(-150, -60) << ArmSettings{} << QList<double>{90, 80, 110, 0} << false;
        // Mounted this way, elbow up is servo 105 and 125.5, elbow down 165 and 164.5. Nearness
        // has to be judged in servo angles, since the left servo rises as its arm sinks.
        QTest::newRow("up for a mirrored left shoulder")
            << mounted_otherwise() << ArmSettings{} << QList<double>{90, 100, 120, 0} << true;
        QTest::newRow("down for a mirrored left shoulder")
            << mounted_otherwise() << ArmSettings{} << QList<double>{90, 170, 160, 0} << false;
    }

    void the_elbow_goes_the_way_nearer_the_current_pose()
    {
        QFETCH(ArmModel, model);
        QFETCH(ArmSettings, settings);
        QFETCH(QList<double>, current);
        QFETCH(bool, elbow_up);
        // 45° ahead-up of the shoulder, at the distance the law of cosines gives for a 30°
        // angle at the shoulder: 80·cos 30° + √(80²·cos² 30° − 80² + 120²).
        const double from_shoulder = 80 * std::cos(std::numbers::pi / 6) + std::sqrt(6400 * 0.75 - 6400 + 14400);
        // The distance comes to 69.28 + 113.14 = 182.42 mm, which at 45° is 128.99 ahead and as
        // much above the shoulder.
        const double ahead = from_shoulder / std::sqrt(2.0);
        const ArmPoints seen_from_home = arm_points({90, 90, 90, 0}, model);
        // A reach of 1 seen from above gives the unit vector the column points along at servo 90,
        // so the goal lies straight ahead of the arm for any mounting.
        const ArmTopPoint direction = seen_from_home.top({1, 0});
        const ArmSpacePoint point{direction.x * ahead, direction.y * ahead, 60 + ahead};
        const ArmAngles now{current[0], current[1], current[2], current[3]};
        for (const GripSolution& solution :
             {solve_grip_exact(point, now, model, settings), solve_grip(point, now, model, settings)}) {
            const ArmPoints points = arm_points(solution.angles, model);
            QVERIFY2(distance(tip_of(solution.angles, model), point) < kWholeDegreesMm, shown(solution.angles));
            QVERIFY(within_limits(solution.angles, model, settings));
            // Which side of the line from the shoulder to the tip the elbow is on.
            const double side =
                (points.grip_tip.reach - points.shoulder.reach) * (points.elbow.height - points.shoulder.height) -
                (points.grip_tip.height - points.shoulder.height) * (points.elbow.reach - points.shoulder.reach);
            // `side` is the cross product of shoulder-to-tip and shoulder-to-elbow, positive when
            // the elbow is above that line. For elbow up it is 129 · 77.3 − 129 · 20.7, clearly
            // above zero.
            QVERIFY2((side > 0) == elbow_up, shown(solution.angles));
            // Elbow up is 77.3 mm above the shoulder and elbow down 20.7, so 2 mm tells them apart
            // and still allows for whole degrees.
            QVERIFY2(std::abs(points.elbow.height - 60 - 80 * std::sin((elbow_up ? 75 : 15) * std::numbers::pi / 180)) <
                         2,
                     shown(solution.angles));
        }
        QVERIFY(solve_grip_exact(point, now, model, settings).reachable);
    }

    void the_shoulders_limit_stops_the_solve_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<ArmSpacePoint>("point");
        QTest::addColumn<bool>("reached");
        QTest::addColumn<int>("stops_at"); // the difference it stops at when not reached
        // Straight ahead at shoulder height the arm stands at left − right = −90°. Up and
        // ahead, where 70° and 120° put the grip tip, the other elbow stands at −130°.
        const ArmSpacePoint ahead{0, 200, 60};
        const ArmSpacePoint up = tip_of({90, 70, 120, 0}, {});
        QTest::newRow("a limit around the pose") << -100 << -80 << ahead << true << 0;
        QTest::newRow("no limit") << -180 << 180 << up << true << 0;
        QTest::newRow("beyond the upper end") << -120 << -100 << ahead << false << -100;
        QTest::newRow("beyond the lower end") << -80 << -60 << ahead << false << -80;
        QTest::newRow("the elbow up alone within") << -60 << 0 << up << true << 0;
        QTest::newRow("the elbow down alone within") << -180 << -100 << up << true << 0;
        // The two poses want −50 and −130. The end at −60 is 10° from the first, the one at −100
        // is 30° from the second, so the arm stops at −60, about 5 mm from the goal instead of
        // about 11.
        QTest::newRow("between the two elbows' poses, nearer the upper") << -100 << -60 << up << false << -60;
        QTest::newRow("below both") << -180 << -150 << up << false << -150;
    }

    void the_shoulders_limit_stops_the_solve()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(ArmSpacePoint, point);
        QFETCH(bool, reached);
        QFETCH(int, stops_at);
        const ArmModel model = shoulders_within(from, to);
        // The first pose favours the elbow up, the second the elbow down. The limit must lead to
        // the same outcome from both.
        for (const ArmAngles& current : {kHome, ArmAngles{90, 10, 160, 0}}) {
            const GripSolution exact = solve_grip_exact(point, current, model, ArmSettings{});
            const double difference = exact.angles[1] - exact.angles[2];
            QVERIFY2(model.shoulders_allow(difference), shown(exact.angles));
            QCOMPARE(exact.reachable, reached);
            if (reached) {
                QVERIFY(distance(tip_of(exact.angles, model), point) < kExactMm);
            } else {
                // On the limit's end nearest the pose it wanted, and no nearer than a
                // whole-degree pose within the limit gets.
                QVERIFY2(std::abs(difference - stops_at) < 1e-6, shown(exact.angles));
                QVERIFY(distance(exact.nearest, point) <= nearest_whole_pose(point, model, ArmSettings{}) + 1e-6);
            }
            const GripSolution rounded = solve_grip(point, current, model, ArmSettings{});
            QVERIFY2(model.shoulders_allow(rounded.angles[1] - rounded.angles[2]), shown(rounded.angles));
            QVERIFY(whole(rounded.angles));
            // `nearest` is read in the reached rows as well, so a solve has to fill it in even
            // when the goal is reachable.
            QVERIFY(distance(tip_of(rounded.angles, model), exact.nearest) < kWholeDegreesMm);
        }
    }

    void the_shoulders_limit_is_held_to_its_range_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("used_from");
        QTest::addColumn<int>("used_to");
        QTest::newRow("within") << -40 << 25 << -40 << 25;
        QTest::newRow("one point") << 10 << 10 << 10 << 10;
        QTest::newRow("beyond a half turn") << -400 << 300 << -180 << 180;
        // Reversed ends are not swapped: −30..30 would be a guess, so the limit opens to the full
        // −180..180.
        QTest::newRow("the wrong way round") << 30 << -30 << -180 << 180;
    }

    void the_shoulders_limit_is_held_to_its_range()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, used_from);
        QFETCH(int, used_to);
        const ArmModel sane = sane_model(shoulders_within(from, to));
        QCOMPARE(sane.shoulders_min_deg, used_from);
        QCOMPARE(sane.shoulders_max_deg, used_to);
        // Both ends belong to the range, and half a degree beyond either is refused. At ±180 this
        // shows the check has no wrap-around.
        QVERIFY(!sane.shoulders_allow(used_from - 0.5));
        QVERIFY(sane.shoulders_allow(used_from));
        QVERIFY(sane.shoulders_allow(used_to));
        QVERIFY(!sane.shoulders_allow(used_to + 0.5));
        // arm_points reports the difference as it is, 100 − 30 = 70, even for a limit such as
        // −40..25 that forbids it. The limit restrains the solve, not the description of a pose.
        QCOMPARE(arm_points({90, 100, 30, 0}, shoulders_within(from, to)).shoulders_deg, 70.0);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(ArmGeometryTest)
#include "tst_arm_geometry.moc"
