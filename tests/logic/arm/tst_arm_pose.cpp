// The arm's pose alone: the one conversion between the user's angle, the wire's value and the
// pulse width, and what it keeps of targets, told angles and measured pulses.
#include "logic/arm/ArmPose.h"
#include "logic/base/ServoPulse.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

ServoSettings servo_with(double trim, bool reversed, int min = 0, int max = 180)
{
    ServoSettings servo;
    servo.trim = trim;
    servo.reversed = reversed;
    servo.min = min;
    servo.max = max;
    return servo;
}

// The pulse the servo library gives the wire's value: degrees up to 180, microseconds above.
double pulse_of_wire(const ServoValue& wire)
{
    const double value = wire.get<double>();
    return value > 180 ? value : servo_pulse::microseconds_of(value);
}

} // namespace

class ArmPoseTest : public QObject {
    Q_OBJECT

private slots:
    void the_pulse_a_line_gives_reads_back_as_its_users_angle_data()
    {
        QTest::addColumn<double>("trim");
        QTest::addColumn<bool>("reversed");
        QTest::addColumn<int>("angle");
        QTest::addColumn<QByteArray>("wire"); // the value the line carries
        QTest::newRow("as given") << 0.0 << false << 45 << QByteArray("45");
        QTest::newRow("reversed") << 0.0 << true << 45 << QByteArray("135");
        QTest::newRow("trimmed by whole degrees") << -10.0 << false << 45 << QByteArray("35");
        QTest::newRow("trimmed by a fraction: microseconds") << 2.5 << false << 45 << QByteArray("1034");
        QTest::newRow("reversed and trimmed") << 2.5 << true << 45 << QByteArray("1962");
    }

    void the_pulse_a_line_gives_reads_back_as_its_users_angle()
    {
        QFETCH(double, trim);
        QFETCH(bool, reversed);
        QFETCH(int, angle);
        QFETCH(QByteArray, wire);
        ArmSettings settings;
        settings.servos[3] = servo_with(trim, reversed);
        const ArmPose pose(settings);
        const ServoValue value = pose.wire_value(3, angle);
        QCOMPARE(QByteArray::fromStdString(value.dump()), wire);
        // A measured pin stands where the line put it, in the user's terms, within a pulse's
        // rounding to whole microseconds.
        QVERIFY(std::abs(pose.user_angle_of_pulse(3, pulse_of_wire(value)) - angle) < 0.1);
    }

    void told_angles_are_held_to_the_limits_and_forgotten_on_a_new_connection()
    {
        ArmSettings settings;
        settings.servos[0] = servo_with(0, false, 20, 160);
        ArmPose pose(settings);
        QSignalSpy changed(&pose, &ArmPose::changed);
        pose.set_told(0, 10);
        pose.set_told(1, 10);
        QCOMPARE(pose.told(0), std::optional<double>(20));
        QCOMPARE(pose.told(1), std::optional<double>(10));
        pose.forget_told();
        QVERIFY(!pose.told(0) && !pose.told(1));
        QCOMPARE(changed.size(), 3);
    }

    void a_target_that_is_no_number_or_the_same_changes_nothing()
    {
        ArmPose pose;
        QSignalSpy changed(&pose, &ArmPose::changed);
        pose.set_target(2, 45);
        pose.set_target(2, 45);
        pose.set_target(2, ServoValue("x"));
        QCOMPARE(pose.target(2), 45.0);
        QCOMPARE(changed.size(), 1);
    }

    void a_pulse_stands_for_an_angle_only_while_measuring()
    {
        ArmPose pose;
        pose.set_pulse(0, 1008);
        QVERIFY(!pose.measured_angle(0));
        pose.start_measuring();
        QVERIFY(!pose.measured_angle(0)); // measuring starts with no pulse seen
        pose.set_pulse(0, 1008);
        QVERIFY(std::abs(*pose.measured_angle(0) - 45) < 0.05);
        pose.set_pulse(1, 0);
        QVERIFY(!pose.measured_angle(1)); // a pin that does not pulse
        pose.stop_measuring();
        QVERIFY(!pose.measured_angle(0));
    }

    // The servo library's pulse for a whole angle is that angle; other widths are none.
    void a_measured_width_is_the_whole_angle_whose_pulse_it_is_data()
    {
        QTest::addColumn<double>("microseconds");
        QTest::addColumn<double>("trim");
        QTest::addColumn<bool>("reversed");
        QTest::addColumn<double>("angle"); // the user's, or NaN for none
        QTest::newRow("50°'s pulse, as the library truncates it") << 1059.0 << 0.0 << false << 50.0;
        QTest::newRow("50°'s pulse, rounded") << 1060.0 << 0.0 << false << 50.0;
        QTest::newRow("1 µs over the rounded pulse") << 1061.0 << 0.0 << false << 50.0;
        QTest::newRow("2 µs under the rounded pulse") << 1058.0 << 0.0 << false << qQNaN();
        QTest::newRow("a width 2 µs off") << 1062.0 << 0.0 << false << qQNaN();
        QTest::newRow("halfway") << 1065.0 << 0.0 << false << qQNaN();
        QTest::newRow("0°") << 544.0 << 0.0 << false << 0.0;
        QTest::newRow("180°") << 2400.0 << 0.0 << false << 180.0;
        QTest::newRow("under 0°") << 530.0 << 0.0 << false << qQNaN();
        QTest::newRow("through the trim") << 1059.0 << 2.0 << false << 48.0;
        QTest::newRow("through the reverse") << 1059.0 << 0.0 << true << 130.0;
    }

    void a_measured_width_is_the_whole_angle_whose_pulse_it_is()
    {
        QFETCH(double, microseconds);
        QFETCH(double, trim);
        QFETCH(bool, reversed);
        QFETCH(double, angle);
        ArmSettings settings;
        settings.servos[2] = servo_with(trim, reversed);
        ArmPose pose(settings);
        QVERIFY(!pose.measured_whole_angle(2)); // nothing measured
        pose.start_measuring();
        pose.set_pulse(2, microseconds);
        const std::optional<double> whole = pose.measured_whole_angle(2);
        QCOMPARE(whole.has_value(), !qIsNaN(angle));
        if (whole)
            QCOMPARE(*whole, angle);
        // What the arm is drawn at keeps the proportion.
        QCOMPARE(*pose.measured_angle(2), pose.user_angle_of_pulse(2, microseconds));
    }

    void the_first_angle_the_limits_hold_back_is_named()
    {
        ArmSettings settings;
        settings.servos[2] = servo_with(0, false, 30, 150);
        settings.servos[3] = servo_with(0, false, 0, 100);
        const ArmPose pose(settings);
        const auto held = pose.first_limited_angle(Command{{90, 90, 10, 170}, {50, 50, 50, 50}});
        QVERIFY(held);
        QCOMPARE(held->index, 2);
        QVERIFY(held->angle == ServoValue(30));
        QVERIFY(!pose.first_limited_angle(Command{{90, 90, 90, 90}, {50, 50, 50, 50}}));
    }
};

QTEST_GUILESS_MAIN(ArmPoseTest)
#include "tst_arm_pose.moc"
