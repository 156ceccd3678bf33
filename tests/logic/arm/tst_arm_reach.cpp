// What the grip tip can reach within the servos' limits and the shoulders' limit, and the
// room the arm takes over its reach, without a window.
#include "logic/arm/ArmReach.h"

#include <QTest>

// Checks ArmReach against points and ranges worked out by hand from the default build: base 60,
// lower arm 80, upper arm 80 and grip 40. The grip runs on in line with the upper arm, so the arm
// is two links of 80 and 120 turning about a shoulder 60 above the table. The tables hand whole
// models and settings to the tests, and these declarations let QVariant carry them. Two helpers
// narrow one servo or the shoulders and leave the rest at the defaults the numbers rest on.
Q_DECLARE_METATYPE(ArmModel)
Q_DECLARE_METATYPE(ArmSettings)

namespace {

// servo counts from 0, and at() throws for an index past the last servo instead of writing outside
// the array.
ArmSettings servo_within(std::size_t servo, int min, int max)
{
    ArmSettings settings;
    settings.servos.at(servo).min = min;
    settings.servos.at(servo).max = max;
    return settings;
}

ArmModel shoulders_within(int from, int to)
{
    ArmModel model;
    model.shoulders_min_deg = from;
    model.shoulders_max_deg = to;
    return model;
}

} // namespace

class ArmReachTest : public QObject {
    Q_OBJECT

private slots:
    void the_reach_is_where_a_pose_within_the_limits_puts_the_tip_data()
    {
        QTest::addColumn<ArmModel>("model");
        QTest::addColumn<ArmSettings>("settings");
        QTest::addColumn<double>("reach");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("reached");
        const ArmModel standard;
        const ArmSettings free;
        // Lower arm upright, upper arm level: 80 + 40 = 120 out and 60 + 80 = 140 up.
        QTest::newRow("the home pose's tip") << standard << free << 120.0 << 140.0 << true;
        QTest::newRow("stretched straight ahead") << standard << free << 200.0 << 60.0 << true;
        QTest::newRow("past the stretched arm") << standard << free << 201.0 << 60.0 << false;
        QTest::newRow("on the table") << standard << free << 100.0 << 0.0 << true;
        // The point is about 117 from the shoulder, well within the links' 200, so it is the table
        // that rules it out.
        QTest::newRow("under the table") << standard << free << 100.0 << -1.0 << false;
        // Lower arm level to the back, upper arm and grip straight up from its end: −80 out and 60
        // + 80 + 40 = 180 up.
        QTest::newRow("behind the column, reaching back") << standard << free << -80.0 << 180.0 << true;
        // This is 30 above the shoulder, while the folded links come no nearer to it than 120 − 80
        // = 40.
        QTest::newRow("nearer the shoulder than the links fold") << standard << free << 0.0 << 90.0 << false;
        QTest::newRow("stretched straight up") << standard << free << 0.0 << 260.0 << true;
        QTest::newRow("straight up, the lower arm held down")
            << standard << servo_within(1, 0, 40) << 0.0 << 260.0 << false;
        // The lower arm at 90 and the upper arm at 180 are 90 apart, over the 30 allowed. In the
        // home pose both stand at 90, so that tip stays within reach.
        QTest::newRow("straight up, beyond the shoulders' limit")
            << shoulders_within(-30, 30) << free << 0.0 << 260.0 << false;
        QTest::newRow("stretched ahead, beyond the shoulders' limit")
            << shoulders_within(-30, 30) << free << 200.0 << 60.0 << false;
        QTest::newRow("the home pose's tip, within the shoulders' limit")
            << shoulders_within(-30, 30) << free << 120.0 << 140.0 << true;
    }

    void the_reach_is_where_a_pose_within_the_limits_puts_the_tip()
    {
        QFETCH(ArmModel, model);
        QFETCH(ArmSettings, settings);
        QFETCH(double, reach);
        QFETCH(double, height);
        QFETCH(bool, reached);
        QCOMPARE(ArmReach(model, settings).reaches({reach, height}), reached);
        // The free function has to give the same answer as the class.
        QCOMPARE(grip_reaches({reach, height}, model, settings), reached);
    }

    void the_tip_reaches_from_behind_the_column_to_the_stretched_arm_data()
    {
        QTest::addColumn<ArmSettings>("settings");
        QTest::addColumn<double>("nearest");
        QTest::addColumn<double>("farthest");
        QTest::newRow("free") << ArmSettings{} << -80.0 << 200.0;
        // The lower arm no further than upright: nothing behind the column's axis.
        QTest::newRow("the lower arm ahead") << servo_within(1, 0, 90) << 0.0 << 200.0;
        // The upper arm no lower than level: as far out and back as ever.
        QTest::newRow("the upper arm above level") << servo_within(2, 90, 180) << -80.0 << 200.0;
    }

    void the_tip_reaches_from_behind_the_column_to_the_stretched_arm()
    {
        QFETCH(ArmSettings, settings);
        QFETCH(double, nearest);
        QFETCH(double, farthest);
        const ArmReach reach({}, settings);
        QVERIFY2(std::abs(reach.nearest_reach() - nearest) < 0.1, qPrintable(QString::number(reach.nearest_reach())));
        QVERIFY2(std::abs(reach.farthest_reach() - farthest) < 0.1,
                 qPrintable(QString::number(reach.farthest_reach())));
    }

    void the_room_holds_the_arm_over_its_reach()
    {
        const ArmReach reach;
        // From the side: back to the lower arm reaching behind and its open jaws, out past
        // the stretched arm, up to the arm stretched upright, down to the table.
        QVERIFY(reach.side().low <= -80.0);
        // The room may exceed the reach, but by less than 40: the checks below hold it under 240
        // out and 300 up.
        QVERIFY(reach.side().high >= 200.0);
        QVERIFY(reach.side().top >= 260.0);
        QVERIFY(reach.side().bottom <= 0.0 && reach.side().bottom > -40.0); // open jaws over the table
        QVERIFY(reach.side().high < 240.0 && reach.side().top < 300.0);
        // From above: the column's half turn ahead, and the reach behind turned with it.
        QVERIFY(reach.top().low <= -200.0 && reach.top().high >= 200.0);
        // With the column at 90 the arm reaches 200 ahead and 80 behind; at 0 and 180 it lies to
        // either side, hence 200 both ways above.
        QVERIFY(reach.top().top >= 200.0 && reach.top().bottom <= -80.0);
    }

    void the_sweep_follows_the_columns_limits_and_mounting_data()
    {
        QTest::addColumn<ArmModel>("model");
        QTest::addColumn<ArmSettings>("settings");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        ArmModel mirrored;
        mirrored.joints[0] = {-1, 180.0};
        QTest::newRow("the whole range") << ArmModel{} << ArmSettings{} << 0.0 << 180.0;
        QTest::newRow("limited") << ArmModel{} << servo_within(0, 30, 150) << 30.0 << 150.0;
        // Sign −1 with offset 180 turns 30 into −30 + 180 = 150, and 150 into 30. The ends follow
        // the servo's minimum and maximum and are not sorted, so the first may be the greater.
        QTest::newRow("mirrored") << mirrored << servo_within(0, 30, 150) << 150.0 << 30.0;
    }

    void the_sweep_follows_the_columns_limits_and_mounting()
    {
        QFETCH(ArmModel, model);
        QFETCH(ArmSettings, settings);
        QFETCH(double, from);
        QFETCH(double, to);
        const ArmReach reach(model, settings);
        QCOMPARE(reach.column_from_deg(), from);
        QCOMPARE(reach.column_to_deg(), to);
    }
};

QTEST_MAIN(ArmReachTest)
#include "tst_arm_reach.moc"
