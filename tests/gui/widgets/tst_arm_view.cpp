// The arm view drawn into an image at a fixed size: the arm's colour where the geometry
// puts its joints, the dashed target where the arm is not yet, and no paint for nothing.
#include "AppFolder.h"

#include "gui/widgets/ArmView.h"
#include "logic/arm/ArmPose.h"
#include "logic/base/UiLanguage.h"

#include <QEvent>
#include <QImage>
#include <QTest>

#include <optional>

namespace {

struct ArmViewRig {
    ArmView view;

    ArmViewRig() { view.resize(480, 360); }
    void told(const ArmAngles& angles)
    {
        for (int servo = 0; servo < 4; ++servo)
            view.show_sent(servo, angles[static_cast<std::size_t>(servo)]);
    }
    QImage image() { return view.grab().toImage(); }
};

QColor at(const QImage& image, const QPointF& point)
{
    return image.pixelColor(point.toPoint().x(), point.toPoint().y());
}

QColor at(const QImage& image, const QPointF& point, int dx, int dy)
{
    return image.pixelColor(static_cast<int>(point.x()) + dx, static_cast<int>(point.y()) + dy);
}

// A dashed outline pixel: grey, darker than the background, in the 3×3 around `point`.
bool outline_near(const QImage& image, const QPointF& point)
{
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const QColor c = at(image, point, dx, dy);
            if (std::abs(c.red() - c.blue()) < 12 && std::abs(c.red() - c.green()) < 12 && c.value() < 200)
                return true;
        }
    return false;
}

// Pixels in the warning's orange (its hue, as antialiased text has it), anywhere in the image.
int orange_pixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.hsvHue() >= 15 && c.hsvHue() <= 35 && c.hsvSaturation() > 150 && c.value() > 120)
                ++count;
        }
    return count;
}

ArmModel shoulders_within(int from, int to)
{
    ArmModel model;
    model.shoulders_min_deg = from;
    model.shoulders_max_deg = to;
    return model;
}

} // namespace

class ArmViewTest : public QObject {
    Q_OBJECT

private slots:
    void the_arm_is_drawn_where_the_geometry_puts_it_data()
    {
        QTest::addColumn<QList<double>>("angles");
        QTest::addColumn<QColor>("tip_color");
        QTest::addColumn<QString>("warning");
        QTest::newRow("all at 90, grip closed") << QList<double>{90, 90, 90, 0} << ArmView::kArmColor << QString();
        QTest::newRow("reaching forward to the right")
            << QList<double>{20, 10, 100, 0} << ArmView::kArmColor << QString();
        QTest::newRow("the grip in the table")
            << QList<double>{120, 45, 0, 0} << ArmView::kBelowFloorColor << QString("Ниже уровня стола: захват");
    }

    void the_arm_is_drawn_where_the_geometry_puts_it()
    {
        QFETCH(QList<double>, angles);
        QFETCH(QColor, tip_color);
        QFETCH(QString, warning);
        ArmViewRig rig;
        const ArmAngles pose{angles[0], angles[1], angles[2], angles[3]};
        rig.view.show_target(pose);
        rig.told(pose);
        const QImage image = rig.image();
        QCOMPARE(image.size(), QSize(480, 360));
        const ArmPoints points = arm_points(pose);
        QCOMPARE(at(image, rig.view.side_pixel(points.grip_tip)), tip_color);
        QCOMPARE(at(image, rig.view.side_pixel(points.elbow)), ArmView::kArmColor);
        QCOMPARE(at(image, rig.view.top_pixel(points.top(points.elbow))), ArmView::kArmColor);
        QCOMPARE(rig.view.warning(), warning);
    }

    void shoulders_beyond_their_limit_are_warned_in_orange_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<double>>("angles");
        QTest::addColumn<QString>("warning");
        QTest::newRow("within the limit") << -30 << 30 << QList<double>{90, 100, 80, 0} << QString();
        QTest::newRow("at its end") << -30 << 30 << QList<double>{90, 120, 90, 0} << QString();
        QTest::newRow("beyond its upper end")
            << -30 << 30 << QList<double>{90, 120, 60, 0} << QString("Плечи вне пределов: разность 60°");
        QTest::newRow("beyond its lower end")
            << -30 << 30 << QList<double>{90, 30, 100, 0} << QString("Плечи вне пределов: разность -70°");
        QTest::newRow("no limit at first") << -180 << 180 << QList<double>{90, 0, 180, 0} << QString();
        QTest::newRow("and the grip in the table")
            << -30 << 30 << QList<double>{120, 45, 0, 0}
            << QString("Ниже уровня стола: захват; Плечи вне пределов: разность 45°");
    }

    void shoulders_beyond_their_limit_are_warned_in_orange()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<double>, angles);
        QFETCH(QString, warning);
        ArmViewRig rig;
        rig.view.set_model(shoulders_within(from, to));
        const ArmAngles pose{angles[0], angles[1], angles[2], angles[3]};
        rig.view.show_target(pose);
        rig.told(pose);
        QCOMPARE(rig.view.warning(), warning);
        QCOMPARE(orange_pixels(rig.image()) > 0, !warning.isEmpty());
    }

    void the_shoulders_warning_follows_the_arm_not_the_target()
    {
        // The target is within the limit, the arm still on its way from beyond it.
        ArmViewRig rig;
        rig.view.set_model(shoulders_within(-30, 30));
        rig.view.show_target({90, 90, 90, 0});
        rig.told({90, 140, 90, 0});
        QCOMPARE(rig.view.warning(), QString("Плечи вне пределов: разность 50°"));
        rig.told({90, 90, 90, 0});
        QCOMPARE(rig.view.warning(), QString());
        // A measured difference has a fraction, in the language's decimal mark.
        const test_support::AppFolder app;
        qputenv("KINETRA_LANGUAGE", "ru");
        rig.view.show_pulses(ArmView::Pulses{ArmView::Pulse{1472, 90}, ArmView::Pulse{1600, 100.5},
                                             ArmView::Pulse{1000, 60}, ArmView::Pulse{1472, 90}});
        QCOMPARE(rig.view.warning(), QString("Плечи вне пределов: разность 40,5°"));
    }

    void the_outline_stays_at_the_target_while_the_arm_lags()
    {
        ArmViewRig rig;
        const ArmAngles target{90, 90, 150, 0};
        rig.view.show_target(target);
        rig.told({90, 90, 90, 0}); // halfway through a smooth motion: the upper arm is level still
        const QImage image = rig.image();
        const ArmPoints goal = arm_points(target);
        const ArmPoints now = arm_points({90, 90, 90, 0});
        QCOMPARE(at(image, rig.view.side_pixel(now.grip_tip)), ArmView::kArmColor);
        QVERIFY(at(image, rig.view.side_pixel(goal.grip_tip)) != ArmView::kArmColor);
        // Along the target's upper arm, away from the solid one, the dashes show.
        int dashed = 0;
        for (int tenth = 3; tenth <= 9; ++tenth) {
            const double t = tenth / 10.0;
            const ArmPlanePoint point{goal.elbow.reach + t * (goal.wrist.reach - goal.elbow.reach),
                                      goal.elbow.height + t * (goal.wrist.height - goal.elbow.height)};
            dashed += outline_near(image, rig.view.side_pixel(point)) ? 1 : 0;
        }
        QVERIFY2(dashed >= 4, QByteArray::number(dashed));
    }

    void an_unknown_servo_is_grey_at_its_target_with_no_angle()
    {
        ArmViewRig rig;
        const ArmAngles target{90, 30, 120, 0};
        rig.view.show_target(target);
        rig.view.show_sent(0, 90);
        rig.view.show_sent(1, 30);
        rig.view.show_sent(3, 0);
        const QImage image = rig.image();
        const ArmPoints points = arm_points(target);
        QCOMPARE(at(image, rig.view.side_pixel(points.elbow)), ArmView::kArmColor);
        const ArmPlanePoint middle{(points.elbow.reach + points.wrist.reach) / 2,
                                   (points.elbow.height + points.wrist.height) / 2};
        QCOMPARE(at(image, rig.view.side_pixel(middle)), ArmView::kUnknownColor);
        QCOMPARE(rig.view.readout(), QString("Колонна 90°  Левое плечо 30°  Правое плечо —  Захват 0°"));
    }

    void nothing_known_draws_everything_grey_at_the_targets()
    {
        ArmViewRig rig;
        rig.view.show_target({60, 90, 90, 0});
        const QImage image = rig.image();
        const ArmPoints points = arm_points({60, 90, 90, 0});
        QCOMPARE(at(image, rig.view.side_pixel(points.grip_tip)), ArmView::kUnknownColor);
        QCOMPARE(at(image, rig.view.side_pixel(points.elbow)), ArmView::kUnknownColor);
        QCOMPARE(rig.view.readout(), QString("Колонна —  Левое плечо —  Правое плечо —  Захват —"));
    }

    void only_a_change_of_pose_repaints()
    {
        ArmViewRig rig;
        rig.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.view));
        int paints = 0;
        struct PaintCounter : QObject {
            int* paints;
            explicit PaintCounter(int* count) : paints(count) {}
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    ++*paints;
                return false;
            }
        } counter(&paints);
        QTest::qWait(50);
        rig.view.installEventFilter(&counter);
        rig.view.show_target({90, 90, 90, 90});
        rig.view.show_sent(2, std::nullopt);
        QTest::qWait(100);
        QCOMPARE(paints, 0);
        rig.view.show_sent(2, 91);
        QTRY_COMPARE(paints, 1);
        rig.view.removeEventFilter(&counter);
    }

    // 1059 µs is the servo library's pulse for 50°, which the proportion alone reads as 49,9°.
    void a_whole_angles_pulse_reads_as_that_angle()
    {
        const test_support::AppFolder app;
        qputenv("KINETRA_LANGUAGE", "ru");
        ArmPose pose;
        pose.start_measuring();
        pose.set_pulse(0, 1059);
        pose.set_pulse(1, 1062);
        ArmViewRig rig;
        rig.view.show_pose(pose);
        QVERIFY2(rig.view.readout().startsWith(QStringLiteral("Колонна 50,0°  Левое плечо 50,2°  ")),
                 qPrintable(rig.view.readout()));
    }

    void a_measured_angle_reads_with_the_decimal_mark_of_the_language_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QStringList>("angles");
        // Russian first: installing English can't be undone in this process.
        QTest::newRow("Russian") << QByteArray("ru") << QStringList{"45,5°", "-12,3°", "—", "180,0°"};
        QTest::newRow("English") << QByteArray("en") << QStringList{"45.5°", "-12.3°", "—", "180.0°"};
    }

    void a_measured_angle_reads_with_the_decimal_mark_of_the_language()
    {
        QFETCH(QByteArray, language);
        QFETCH(QStringList, angles);
        const test_support::AppFolder app;
        qputenv("KINETRA_LANGUAGE", language);
        if (language == "en")
            ui_language::install(*qApp);
        ArmViewRig rig;
        rig.view.show_pulses(ArmView::Pulses{ArmView::Pulse{1008, 45.5}, ArmView::Pulse{1472, -12.3}, std::nullopt,
                                             ArmView::Pulse{2400, 180}});
        // Each servo's part is its name, a space and its angle; the names are the catalogue's.
        const QStringList parts = rig.view.readout().split(QStringLiteral("  "));
        QCOMPARE(parts.size(), angles.size());
        for (qsizetype i = 0; i < parts.size(); ++i)
            QVERIFY2(parts[i].endsWith(QLatin1Char(' ') + angles[i]), qPrintable(parts[i]));
    }
};

QTEST_MAIN(ArmViewTest)
#include "tst_arm_view.moc"
