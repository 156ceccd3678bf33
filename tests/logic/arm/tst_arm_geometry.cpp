// The arm's geometry alone: servo angles and a model in, joint points in millimetres out.
#include "logic/arm/ArmGeometry.h"

#include <QTest>

#include <cmath>

namespace {

// The expected points are written to hundredths of a millimetre, so the tolerance has to take in
// their rounding.
constexpr double kToleranceMm = 0.1;

using Plane = QList<double>; // reach, height
using Top = QList<double>;   // x, y

// Holds each coordinate to the tolerance separately. A NaN fails as well, since no comparison with
// it is true.
bool near(const ArmPlanePoint& point, const Plane& expected)
{
    return std::abs(point.reach - expected[0]) <= kToleranceMm && std::abs(point.height - expected[1]) <= kToleranceMm;
}

// near() answers just yes or no; this gives the failure message the point that was really
// computed.
QByteArray shown(const ArmPlanePoint& point)
{
    return QByteArray::number(point.reach, 'f', 2) + ", " + QByteArray::number(point.height, 'f', 2);
}

ArmModel left_shoulder_mounted_low()
{
    ArmModel model;
    // At a servo angle of 0 the lower arm then hangs straight down, and the elbow comes to 60 - 80
    // = -20 mm.
    model.joints[1].offset_deg = -90.0;
    return model;
}

ArmModel column_reversed()
{
    ArmModel model;
    // Turns the column the other way, with its zero on the opposite side: a reach of 200 mm at
    // servo angle 0 lands at x = -200, not 200.
    model.joints[0] = {-1, 180.0};
    return model;
}

// Four different lengths, none of them a default, so that two swapped in the calculation would
// show: with both parts level the reach grows 120, 270, 320 at a height of 100.
ArmModel long_arm()
{
    ArmModel model;
    model.base_mm = 100.0;
    model.lower_mm = 120.0;
    model.upper_mm = 150.0;
    model.grip_mm = 50.0;
    return model;
}

} // namespace

// Lets ArmModel be a column of the test table. The macro has to stand outside any namespace, hence
// after the unnamed one is closed.
Q_DECLARE_METATYPE(ArmModel)

class ArmGeometryTest : public QObject {
    Q_OBJECT

private slots:
    void the_joints_stand_where_the_angles_put_them_data()
    {
        // The default model is 60 mm to the shoulder, 80 for each arm part and 40 for the grip.
        // With all servos at 90 the elbow is at 60 + 80 = 140, the wrist 80 ahead of it and the
        // tip at 120. The right shoulder's angle is measured from the table and not from the lower
        // arm: 90 is level whatever the left shoulder does.
        QTest::addColumn<ArmModel>("model");
        QTest::addColumn<QList<double>>("angles");
        QTest::addColumn<Plane>("elbow");
        QTest::addColumn<Plane>("wrist");
        QTest::addColumn<Plane>("grip_tip");
        QTest::addColumn<Top>("tip_from_above");
        QTest::addColumn<double>("jaw_opening");
        QTest::addColumn<QStringList>("below_floor");

        // Lower arm straight up, upper arm level ahead, column ahead, jaws half open.
        QTest::newRow("all at 90") << ArmModel{} << QList<double>{90, 90, 90, 90} << Plane{0, 140} << Plane{80, 140}
                                   << Plane{120, 140} << Top{0, 120} << 22.5 << QStringList{};
        QTest::newRow("reach forward, column to the right")
            << ArmModel{} << QList<double>{0, 0, 90, 0} << Plane{80, 60} << Plane{160, 60} << Plane{200, 60}
            << Top{200, 0} << 0.0 << QStringList{};
        // The reach is 0, so from above the tip falls on the column's axis. The jaws open by a
        // quarter of the servo angle: 180 gives 45.
        QTest::newRow("straight up") << ArmModel{} << QList<double>{90, 90, 180, 180} << Plane{0, 140} << Plane{0, 220}
                                     << Plane{0, 260} << Top{0, 0} << 45.0 << QStringList{};
        // 45° up, then straight down: the grip's end is 3.4 mm into the table.
        QTest::newRow("grip below the floor")
            << ArmModel{} << QList<double>{90, 45, 0, 0} << Plane{56.57, 116.57} << Plane{56.57, 36.57}
            << Plane{56.57, -3.43} << Top{0, 56.57} << 0.0 << QStringList{"захват"};
        // Lower arm: 80·cos 60° = 40 and 60 + 69.28 = 129.28. The upper arm adds 69.28 and drops
        // 40, the grip adds 34.64 and drops 20, which gives 143.92 and 69.28. From above,
        // 143.92·cos 45° = 101.77 on both axes.
        QTest::newRow("column at 45, upper arm 30 below level")
            << ArmModel{} << QList<double>{45, 60, 60, 0} << Plane{40, 129.28} << Plane{109.28, 89.28}
            << Plane{143.92, 69.28} << Top{101.77, 101.77} << 0.0 << QStringList{};
        // The shoulder's zero offset puts 0° straight down: the elbow is under the table.
        QTest::newRow("elbow below the floor")
            << left_shoulder_mounted_low() << QList<double>{90, 0, 90, 0} << Plane{0, -20} << Plane{80, -20}
            << Plane{120, -20} << Top{0, 120} << 0.0 << QStringList{"локоть", "захват"};
        // The side view equals that of the unreversed row, because the column turns the arm only
        // as seen from above.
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
        // The shoulder sits on the column's axis at the height of the base, whatever the angles
        // are.
        QVERIFY(near(points.shoulder, {0, model.base_mm}));
        QVERIFY2(near(points.elbow, elbow), shown(points.elbow));
        QVERIFY2(near(points.wrist, wrist), shown(points.wrist));
        QVERIFY2(near(points.grip_tip, grip_tip), shown(points.grip_tip));
        const ArmTopPoint above = points.top(points.grip_tip);
        QVERIFY2(std::abs(above.x - tip_from_above[0]) <= kToleranceMm, QByteArray::number(above.x));
        QVERIFY2(std::abs(above.y - tip_from_above[1]) <= kToleranceMm, QByteArray::number(above.y));
        QCOMPARE(points.jaw_opening_deg, jaw_opening);
        // The order of the names counts. With the elbow under the table the wrist is at -20 too,
        // but it gets no entry of its own.
        QCOMPARE(points.below_floor, below_floor);
    }

    void the_jaws_open_either_side_of_the_grip()
    {
        // Level grip, wide open: each jaw 45° off the axis, as long as the grip.
        const ArmPoints points = arm_points({90, 90, 90, 180});
        // The wrist is at (80, 140), and a 40 mm jaw turned by 45° adds 40·cos 45° = 28.28 to the
        // reach and as much up or down.
        QVERIFY2(near(points.upper_jaw_tip, {80 + 28.28, 140 + 28.28}), shown(points.upper_jaw_tip));
        QVERIFY2(near(points.lower_jaw_tip, {80 + 28.28, 140 - 28.28}), shown(points.lower_jaw_tip));
    }

    void a_jaw_alone_under_the_table_counts_as_the_grip()
    {
        // A level grip 10 mm over the table: closed it is clear, wide open its lower jaw
        // reaches 18 mm into the table while the axis stays above it.
        ArmModel model;
        model.base_mm = 10.0;
        QCOMPARE(arm_points({90, 0, 90, 0}, model).below_floor, QStringList{});
        const ArmPoints open = arm_points({90, 0, 90, 180}, model);
        // Shows that the axis is not what sets off the warning: the tip stays at 10 mm, while the
        // lower jaw ends at 10 - 28.28 = -18.28.
        QVERIFY(open.grip_tip.height > 0.0);
        QCOMPARE(open.below_floor, QStringList{"захват"});
    }

    void lengths_out_of_range_are_held_to_it_data()
    {
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("used");
        QTest::newRow("too short") << 2.0 << 10.0;
        QTest::newRow("too long") << 900.0 << 500.0;
        // NaN has no nearest limit to be held to, so the default length of 80 takes its place.
        QTest::newRow("not a number") << std::nan("") << 80.0;
        QTest::newRow("in range") << 123.0 << 123.0;
    }

    void lengths_out_of_range_are_held_to_it()
    {
        QFETCH(double, given);
        QFETCH(double, used);
        ArmModel model;
        model.lower_mm = given;
        // A sign of 0 would cancel the servo's angle altogether; it has to come back as 1.
        model.joints[2].sign = 0;
        const ArmModel sane = sane_model(model);
        QCOMPARE(sane.lower_mm, used);
        QCOMPARE(sane.joints[2].sign, 1);
        // Passes the raw model, not the corrected one, so arm_points() must apply the same limits
        // itself: 900 gives an elbow at 60 + 500 = 560.
        QVERIFY(near(arm_points({90, 90, 90, 0}, model).elbow, {0, 60 + used}));
    }
};

QTEST_GUILESS_MAIN(ArmGeometryTest)
#include "tst_arm_geometry.moc"
