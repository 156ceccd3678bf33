// The arm view drawn into an image at a fixed size: the arm's colour where the geometry
// puts its joints, the dashed target where the arm is not yet, and no paint for nothing.
#include "AppFolder.h"

#include "gui/widgets/ArmView.h"
#include "logic/arm/ArmPose.h"
#include "logic/base/UiLanguage.h"

#include "logic/arm/ArmReach.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <cmath>
#include <numbers>

#include <optional>

// Draws the arm view into images at fixed sizes and checks pixels, texts and emitted targets
// against the arm's geometry. Tests give the view a target pose and, separately, the angles or
// pulses the servos are known to have; the solid arm follows the known angles and the dashed
// outline the target. Pixel positions come from the view's own millimetre mapping, which has
// round-trip tests of its own. Keys and mouse events move an asked point for the grip, and the
// Placements recorder collects the servo targets the view emits in answer.
Q_DECLARE_METATYPE(ArmModel)

namespace {

// A view at the size most tests draw at, with shorthands for telling it the four servo angles and
// for taking its picture. A servo that has not been told stays unknown to the view.
struct ArmViewRig {
    ArmView view;

    ArmViewRig() { view.resize(480, 360); }
    void told(const ArmAngles& angles)
    {
        for (int servo = 0; servo < 4; ++servo)
            view.show_sent(servo, angles[static_cast<std::size_t>(servo)]);
    }
    // Grabbing renders the widget without showing it, and lays it out on the way.
    QImage image() { return view.grab().toImage(); }
};

QColor at(const QImage& image, const QPointF& point)
{
    return image.pixelColor(point.toPoint().x(), point.toPoint().y());
}

// Cuts the coordinates down to the pixel that contains the point, where the overload above rounds
// to the nearest whole coordinate.
QColor at(const QImage& image, const QPointF& point, int dx, int dy)
{
    return image.pixelColor(static_cast<int>(point.x()) + dx, static_cast<int>(point.y()) + dy);
}

// A dashed outline pixel: grey, darker than the background, in the 3×3 around `point`.
bool outline_near(const QImage& image, const QPointF& point)
{
    // Looks at nine pixels because a thin antialiased dash need not cover the very pixel the point
    // falls in. Grey means red within 12 of both blue and green; a value under 200 leaves out the
    // light background.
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
            // Edge pixels of antialiased text are blends, so a band of hues from 15 to 35 counts
            // instead of one colour. The saturation and value floors drop pale and dark blends.
            if (c.hsvHue() >= 15 && c.hsvHue() <= 35 && c.hsvSaturation() > 150 && c.value() > 120)
                ++count;
        }
    return count;
}

// A mouse event as the pointer gives it, the left button held through a move.
void send_mouse(QWidget& widget, QEvent::Type type, const QPointF& at)
{
    // Follows Qt's convention: a move is caused by no button although the left one is held, while
    // a release names the left button and no longer lists it as held. sendEvent delivers at once,
    // so the view has reacted when this returns.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

double distance(const ArmSpacePoint& a, const ArmSpacePoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// What the view handed on for each placement of the grip.
struct Placements {
    // The two lists grow together, one entry per grip_placed signal, so equal indexes describe the
    // same placement.
    QList<ArmView::GripTargets> targets;
    QList<bool> reachable;

    explicit Placements(ArmView& view)
    {
        // The lambda writes into this object, so a Placements has to live as long as the view may
        // still emit. The tests declare it after the view and read it before leaving.
        QObject::connect(&view, &ArmView::grip_placed, &view, [this](const ArmView::GripTargets& angles, bool in) {
            targets << angles;
            reachable << in;
        });
    }
};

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
        // A pose lists the column, left shoulder, right shoulder and grip, in degrees.
        QTest::addColumn<QList<double>>("angles");
        QTest::addColumn<QColor>("tip_color");
        QTest::addColumn<QString>("warning");
        QTest::newRow("all at 90, grip closed") << QList<double>{90, 90, 90, 0} << ArmView::kArmColor << QString();
        QTest::newRow("reaching forward to the right")
            << QList<double>{20, 10, 100, 0} << ArmView::kArmColor << QString();
        // The left shoulder at 45° lifts the elbow to 60 + 80·sin 45° ≈ 116.6 mm. The right one at
        // 0° points the 120 mm upper arm straight down, so the tip ends about 3.4 mm below the
        // table.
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
        // Target and known angles agree, so the solid arm stands where the target is.
        rig.view.show_target(pose);
        rig.told(pose);
        const QImage image = rig.image();
        QCOMPARE(image.size(), QSize(480, 360));
        const ArmPoints points = arm_points(pose);
        QCOMPARE(at(image, rig.view.side_pixel(points.grip_tip)), tip_color);
        // The elbow is expected in the ordinary colour in every row, also when the tip has gone
        // below the table: the floor colour marks the part that is too low, not the whole arm.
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
        // The difference is the left shoulder less the right: 100 - 80 = 20 here. The next row
        // gives 120 - 90 = 30, exactly the upper end, which still counts as within.
        QTest::newRow("within the limit") << -30 << 30 << QList<double>{90, 100, 80, 0} << QString();
        QTest::newRow("at its end") << -30 << 30 << QList<double>{90, 120, 90, 0} << QString();
        QTest::newRow("beyond its upper end")
            << -30 << 30 << QList<double>{90, 120, 60, 0} << QString("Плечи вне пределов: разность 60°");
        QTest::newRow("beyond its lower end")
            << -30 << 30 << QList<double>{90, 30, 100, 0} << QString("Плечи вне пределов: разность -70°");
        // 0 - 180 = -180 lies on the lower end of the widest limit, so no pose in the servos'
        // range is warned about.
        QTest::newRow("no limit at first") << -180 << 180 << QList<double>{90, 0, 180, 0} << QString();
        // Both warnings apply, since 45 - 0 = 45 exceeds 30. They are joined by a semicolon, the
        // table first.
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
        // Checks the painted text as well as the string: orange shows up exactly in the rows that
        // warn.
        QCOMPARE(orange_pixels(rig.image()) > 0, !warning.isEmpty());
    }

    void the_shoulders_warning_follows_the_arm_not_the_target()
    {
        // The target is within the limit, the arm still on its way from beyond it.
        ArmViewRig rig;
        rig.view.set_model(shoulders_within(-30, 30));
        rig.view.show_target({90, 90, 90, 0});
        // The arm's own difference is 140 - 90 = 50, beyond 30, while the target's is 0. Telling
        // the arm the target's angles afterwards clears the warning.
        rig.told({90, 140, 90, 0});
        QCOMPARE(rig.view.warning(), QString("Плечи вне пределов: разность 50°"));
        rig.told({90, 90, 90, 0});
        QCOMPARE(rig.view.warning(), QString());
        // A measured difference has a fraction, in the language's decimal mark.
        const test_support::AppFolder app;
        qputenv("KINETRA_LANGUAGE", "ru");
        // Here the shoulders' angles come measured, 100.5 - 60 = 40.5, and replace the ones told
        // before.
        rig.view.show_pulses(ArmView::Pulses{ArmView::Pulse{1472, 90}, ArmView::Pulse{1600, 100.5},
                                             ArmView::Pulse{1000, 60}, ArmView::Pulse{1472, 90}});
        QCOMPARE(rig.view.warning(), QString("Плечи вне пределов: разность 40,5°"));
    }

    void the_outline_stays_at_the_target_while_the_arm_lags()
    {
        ArmViewRig rig;
        // Both poses have the left shoulder at 90°, so they share an elbow. The right shoulder at
        // 150° raises the target's upper arm 60° above level, while the solid one still lies
        // level.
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
        // Samples seven points from 0.3 to 0.9 of the way along; nearer the elbow the solid arm
        // would be in the way. Some may fall in gaps between dashes, so four hits are enough.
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
        // Servo 2, the right shoulder, is left out on purpose. The elbow's place depends on the
        // left shoulder alone and is drawn as known, while the upper arm needs the right one and
        // is drawn grey where the target puts it.
        rig.view.show_sent(0, 90);
        rig.view.show_sent(1, 30);
        rig.view.show_sent(3, 0);
        const QImage image = rig.image();
        const ArmPoints points = arm_points(target);
        QCOMPARE(at(image, rig.view.side_pixel(points.elbow)), ArmView::kArmColor);
        // Halfway along the upper arm, clear of the joints at its two ends.
        const ArmPlanePoint middle{(points.elbow.reach + points.wrist.reach) / 2,
                                   (points.elbow.height + points.wrist.height) / 2};
        QCOMPARE(at(image, rig.view.side_pixel(middle)), ArmView::kUnknownColor);
        // The unknown servo shows a dash instead of its target, so a target can't be mistaken for
        // a known angle.
        QCOMPARE(rig.view.readout(), QString("Колонна 90°  Левое плечо 30°  Правое плечо —  Захват 0°"));
    }

    void nothing_known_draws_everything_grey_at_the_targets()
    {
        ArmViewRig rig;
        // With no servo told, the target is the one source for where to draw.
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
        // Counts paint events on their way to the view. Returning false lets them through, so
        // painting goes on as usual.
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
        // Lets the paints that follow showing the window pass before counting starts.
        QTest::qWait(50);
        rig.view.installEventFilter(&counter);
        // Neither call changes what the view holds: its targets are already at 90, and servo 2 is
        // already unknown.
        rig.view.show_target({90, 90, 90, 90});
        rig.view.show_sent(2, std::nullopt);
        QTest::qWait(100);
        QCOMPARE(paints, 0);
        rig.view.show_sent(2, 91);
        // The repaint arrives through the event loop, so the count is waited for instead of read
        // at once.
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
        // 1059 has to read as exactly 50,0. The second pulse, 1062, is no whole angle's pulse and
        // keeps its fraction, 50,2, so the correction must not round its neighbours too.
        pose.set_pulse(0, 1059);
        pose.set_pulse(1, 1062);
        ArmViewRig rig;
        rig.view.show_pose(pose);
        QVERIFY2(rig.view.readout().startsWith(QStringLiteral("Колонна 50,0°  Левое плечо 50,2°  ")),
                 qPrintable(rig.view.readout()));
    }

    void millimetres_map_to_pixels_and_back_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("across");
        QTest::addColumn<double>("up");
        QTest::newRow("the shoulder") << QSize(480, 360) << 0.0 << 60.0;
        QTest::newRow("ahead and low") << QSize(480, 360) << 187.5 << 12.25;
        QTest::newRow("behind and high") << QSize(480, 360) << -80.0 << 250.0;
        QTest::newRow("a larger view") << QSize(900, 700) << 120.0 << -20.0;
        // The smallest size is included because the scale is at its tightest there.
        QTest::newRow("the smallest view") << ArmView::kMinimumSize << -45.5 << 140.0;
    }

    void millimetres_map_to_pixels_and_back()
    {
        QFETCH(QSize, size);
        QFETCH(double, across);
        QFETCH(double, up);
        ArmView view;
        view.resize(size);
        // Out to pixels and back must give the same millimetres, which holds only while the pixel
        // keeps its fraction. A drag relies on this inverse to turn the pointer's place into a
        // point for the grip.
        const ArmPlanePoint side = view.side_point(view.side_pixel({across, up}));
        QVERIFY(std::abs(side.reach - across) < 1e-9 && std::abs(side.height - up) < 1e-9);
        const ArmTopPoint top = view.top_point(view.top_pixel({across, up}));
        QVERIFY(std::abs(top.x - across) < 1e-9 && std::abs(top.y - up) < 1e-9);
        // Reach to the right and height up in the side view; x to the right and y up from above.
        QVERIFY(view.side_pixel({across + 10, up}).x() > view.side_pixel({across, up}).x());
        // Pixel rows count downwards, so a greater height has to give a smaller y.
        QVERIFY(view.side_pixel({across, up + 10}).y() < view.side_pixel({across, up}).y());
        QVERIFY(view.top_pixel({across + 10, up}).x() > view.top_pixel({across, up}).x());
        QVERIFY(view.top_pixel({across, up + 10}).y() < view.top_pixel({across, up}).y());
    }

    // Drawn inside each pane, and filling it across or up but for its margins.
    void the_arms_reach_fills_its_panes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<ArmModel>("model");
        // Longer lower link and higher base than the default, so the scale has to come from the
        // model and not from fixed numbers.
        ArmModel longer;
        longer.lower_mm = 160;
        longer.base_mm = 120;
        QTest::newRow("the default arm at the first size") << QSize(480, 360) << ArmModel{};
        QTest::newRow("the default arm, larger") << QSize(1000, 500) << ArmModel{};
        QTest::newRow("a longer arm") << QSize(480, 360) << longer;
    }

    void the_arms_reach_fills_its_panes()
    {
        QFETCH(QSize, size);
        QFETCH(ArmModel, model);
        ArmView view;
        view.resize(size);
        // The scale depends on both the size and the model, so both are set before any pixel is
        // asked for.
        view.set_model(model);
        const ArmReach reach(model);
        // The drawn rectangle may stand out of the pane by half a pixel for rounding. Filling 90%
        // of one direction is enough, because the reach and the pane need not have the same
        // proportions.
        const auto fills = [](const QRectF& pane, const QRectF& drawn) {
            return pane.adjusted(-0.5, -0.5, 0.5, 0.5).contains(drawn) &&
                   (drawn.width() >= 0.9 * pane.width() || drawn.height() >= 0.9 * pane.height());
        };
        // QRectF takes its top left corner first, and the greatest height has the smallest y, so
        // low goes with top and high with bottom.
        const QRectF side(view.side_pixel({reach.side().low, reach.side().top}),
                          view.side_pixel({reach.side().high, reach.side().bottom}));
        QVERIFY2(fills(view.side_pane(), side),
                 qPrintable(QString("%1 in %2").arg(side.width()).arg(view.side_pane().width())));
        const QRectF top(view.top_pixel({reach.top().low, reach.top().top}),
                         view.top_pixel({reach.top().high, reach.top().bottom}));
        QVERIFY2(fills(view.top_pane(), top),
                 qPrintable(QString("%1 in %2").arg(top.width()).arg(view.top_pane().width())));
    }

    void the_grid_stands_a_round_number_of_millimetres_apart_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("side_mm");
        QTest::addColumn<double>("top_mm");
        QTest::newRow("the first size") << QSize(480, 360) << 50.0 << 50.0;
        QTest::newRow("the smallest") << ArmView::kMinimumSize << 100.0 << 100.0;
        // A larger view has more pixels to a millimetre, so finer steps fit: 20 mm here against
        // 100 mm at the smallest size.
        QTest::newRow("large") << QSize(1400, 900) << 20.0 << 20.0;
    }

    void the_grid_stands_a_round_number_of_millimetres_apart()
    {
        QFETCH(QSize, size);
        QFETCH(double, side_mm);
        QFETCH(double, top_mm);
        ArmViewRig rig;
        rig.view.resize(size);
        // The arm reaching back, out of the way of the lines looked at ahead of it.
        const ArmAngles pose{90, 170, 150, 0};
        rig.view.show_target(pose);
        rig.told(pose);
        QCOMPARE(rig.view.side_grid_mm(), side_mm);
        QCOMPARE(rig.view.top_grid_mm(), top_mm);
        // The finest round step whose lines stand 24 pixels apart or more.
        const double side_px = rig.view.side_pixel({1, 0}).x() - rig.view.side_pixel({0, 0}).x();
        const double top_px = rig.view.top_pixel({1, 0}).x() - rig.view.top_pixel({0, 0}).x();
        // Dividing by 2.5 stands for the next finer step. For 50 mm that is 20 mm exactly, and
        // lines that close would be under 24 pixels apart.
        QVERIFY(side_mm * side_px >= 24 && side_mm * side_px / 2.5 < 24);
        QVERIFY(top_mm * top_px >= 24 && top_mm * top_px / 2.5 < 24);
        const QImage image = rig.image();
        // The line in the pixel its millimetres fall in, and nothing of it half a step on.
        const auto line_at = [&](const QPointF& pixel) {
            return image.pixelColor(static_cast<int>(std::floor(pixel.x())), static_cast<int>(pixel.y()));
        };
        // A height of 270 mm is above the reach, which ends at 60 + 200 = 260 mm, so the
        // background there is plain white instead of shaded. It also lies between the level grid
        // lines for steps of 20, 50 and 100 mm.
        for (const double mm : {side_mm, 2 * side_mm}) {
            QCOMPARE(line_at(rig.view.side_pixel({mm, 270.0})), ArmView::kGridColor);
            QCOMPARE(line_at(rig.view.side_pixel({mm + side_mm / 2.0, 270.0})), QColor(Qt::white));
        }
        // From above the reach ends 200 mm from the axis, so y = 205 is just clear of the shading.
        QCOMPARE(line_at(rig.view.top_pixel({-top_mm, 205.0})), ArmView::kGridColor);
        QCOMPARE(line_at(rig.view.top_pixel({-top_mm * 1.5, 205.0})), QColor(Qt::white));
    }

    void the_reach_is_shaded_data()
    {
        QTest::addColumn<bool>("side");
        QTest::addColumn<double>("across");
        QTest::addColumn<double>("up");
        QTest::addColumn<bool>("shaded");
        QTest::newRow("from the side, behind and up") << true << -58.0 << 192.0 << true;
        QTest::newRow("from the side, ahead and low") << true << 135.0 << 15.0 << true;
        // The links of 80 and 120 mm can't bring the tip nearer to the shoulder than 120 - 80 = 40
        // mm. This point is 85 - 60 = 25 mm above it.
        QTest::newRow("from the side, nearer the shoulder than the links fold") << true << 0.0 << 85.0 << false;
        // From the shoulder at a height of 60 mm this is hypot(205, 60) ≈ 214 mm, past the 200 mm
        // of the stretched arm.
        QTest::newRow("from the side, past the stretched arm") << true << 205.0 << 120.0 << false;
        QTest::newRow("from the side, under the table") << true << 135.0 << -15.0 << false;
        QTest::newRow("from above, ahead to the left") << false << -120.0 << 60.0 << true;
        // Behind the axis the reach is much shorter: this point, about 57 mm out, is shaded, and
        // the next, about 134 mm out, is not.
        QTest::newRow("from above, close behind") << false << -40.0 << -40.0 << true;
        QTest::newRow("from above, far behind") << false << -120.0 << -60.0 << false;
        QTest::newRow("from above, past the reach") << false << 160.0 << 130.0 << false;
    }

    void the_reach_is_shaded()
    {
        QFETCH(bool, side);
        QFETCH(double, across);
        QFETCH(double, up);
        QFETCH(bool, shaded);
        ArmViewRig rig;
        // The pose keeps the drawn arm off the sampled points, so their colour is that of the
        // shading or the background.
        const ArmAngles low_ahead{90, 10, 60, 0};
        rig.view.show_target(low_ahead);
        rig.told(low_ahead);
        const QImage image = rig.image();
        if (side)
            QCOMPARE(ArmReach().reaches({across, up}), shaded);
        const QPointF pixel = side ? rig.view.side_pixel({across, up}) : rig.view.top_pixel({across, up});
        QCOMPARE(at(image, pixel), shaded ? ArmView::kReachColor : QColor(Qt::white));
        // Without the guides, nothing of it.
        rig.view.set_guides_shown(false);
        QCOMPARE(at(rig.image(), pixel), QColor(Qt::white));
    }

    void the_grip_position_is_a_label_under_the_drawing()
    {
        ArmViewRig rig;
        rig.view.show_target({90, 90, 90, 90});
        rig.image(); // laid out as it is drawn
        QLabel* label = rig.view.grip_label();
        QVERIFY(label);
        // The lower arm stands upright, 60 + 80 = 140 mm, and the upper one lies level, 120 mm
        // ahead. The column at 90° points along Y, so X is zero.
        QCOMPARE(label->text(), QString("Захват: X 0,0, Y 120,0, Z 140,0 мм"));
        QCOMPARE(label->accessibleName(), QString("Положение захвата"));
        QVERIFY(label->geometry().top() > rig.view.side_pane().bottom());
        QVERIFY(rig.view.rect().contains(label->geometry()));
        rig.view.show_target({120, 40, 40, 90});
        // The reach is 80·cos 40° + 120·cos 50° ≈ 138.4 mm and the height 60 + 80·sin 40° -
        // 120·sin 50° ≈ 19.5 mm. The column at 120° turns that reach to X = -69.2 and Y = 119.9.
        // The label follows the new target without another drawing.
        QCOMPARE(label->text(), QString("Захват: X -69,2, Y 119,9, Z 19,5 мм"));
    }

    void the_keys_step_the_asked_point_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QList<double>>("moved"); // the asked point's x, y, z
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("grip");
        const int none = Qt::NoModifier;
        const int shift = Qt::ShiftModifier;
        const int ctrl = Qt::ControlModifier;
        const QList<double> still{0, 0, 0};
        // The tip 120 mm ahead of the axis, turned a degree round it.
        const double aside = 120.0 * std::sin(std::numbers::pi / 180.0);
        const double back = 120.0 * std::cos(std::numbers::pi / 180.0) - 120.0;
        QTest::newRow("Left: the column to the left")
            << int(Qt::Key_Left) << none << QList<double>{-aside, back, 0} << 91 << 90;
        QTest::newRow("Right") << int(Qt::Key_Right) << none << QList<double>{aside, back, 0} << 89 << 90;
        QTest::newRow("Shift+Left: degrees as they were")
            << int(Qt::Key_Left) << shift << QList<double>{-aside, back, 0} << 91 << 90;
        // Ctrl multiplies a step by four: 1° becomes 4°, 5 mm becomes 20 mm. Shift shortens the
        // millimetre step from 5 to 1 and leaves degrees alone, so both together give 4 mm. The
        // empty list skips the check of the point's move.
        QTest::newRow("Ctrl+Right: four degrees") << int(Qt::Key_Right) << ctrl << QList<double>{} << 86 << 90;
        QTest::newRow("Up: out") << int(Qt::Key_Up) << none << QList<double>{0, 5, 0} << 90 << 90;
        QTest::newRow("Down: in") << int(Qt::Key_Down) << none << QList<double>{0, -5, 0} << 90 << 90;
        QTest::newRow("Shift+Up: a millimetre") << int(Qt::Key_Up) << shift << QList<double>{0, 1, 0} << 90 << 90;
        QTest::newRow("Ctrl+Down: 20 mm") << int(Qt::Key_Down) << ctrl << QList<double>{0, -20, 0} << 90 << 90;
        QTest::newRow("Ctrl+Shift+Up: 4 mm") << int(Qt::Key_Up) << ctrl + shift << QList<double>{0, 4, 0} << 90 << 90;
        QTest::newRow("the number pad's Up")
            << int(Qt::Key_Up) << int(Qt::KeypadModifier) << QList<double>{0, 5, 0} << 90 << 90;
        QTest::newRow("Page Up: up") << int(Qt::Key_PageUp) << none << QList<double>{0, 0, 5} << 90 << 90;
        QTest::newRow("Page Down: down") << int(Qt::Key_PageDown) << none << QList<double>{0, 0, -5} << 90 << 90;
        QTest::newRow("Shift+Page Down") << int(Qt::Key_PageDown) << shift << QList<double>{0, 0, -1} << 90 << 90;
        QTest::newRow("Ctrl+Page Up") << int(Qt::Key_PageUp) << ctrl << QList<double>{0, 0, 20} << 90 << 90;
        QTest::newRow("Home: the grip open") << int(Qt::Key_Home) << none << still << 90 << 95;
        QTest::newRow("End: closed") << int(Qt::Key_End) << none << still << 90 << 85;
        QTest::newRow("Ctrl+Home: 20°") << int(Qt::Key_Home) << ctrl << still << 90 << 110;
        QTest::newRow("Shift+End: degrees as they were") << int(Qt::Key_End) << shift << still << 90 << 85;
        // Not the view's: nothing placed.
        QTest::newRow("Alt+Up") << int(Qt::Key_Up) << int(Qt::AltModifier) << still << -1 << -1;
        QTest::newRow("Insert") << int(Qt::Key_Insert) << none << still << -1 << -1;
    }

    void the_keys_step_the_asked_point()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QList<double>, moved);
        QFETCH(int, column);
        QFETCH(int, grip);
        ArmViewRig rig;
        const ArmAngles home{90, 90, 90, 90};
        rig.view.show_target(home);
        // Taken before the key, as the point from which the expected move is counted.
        const ArmSpacePoint before = rig.view.asked_grip();
        Placements placed(rig.view);
        QTest::keyClick(&rig.view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (column < 0) {
            QVERIFY(placed.targets.isEmpty());
            // The asked point must not have moved at all, so the comparison is with exactly zero.
            QCOMPARE(distance(rig.view.asked_grip(), before), 0.0);
            return;
        }
        QCOMPARE(placed.targets.size(), 1);
        QCOMPARE(placed.targets[0][0], column);
        QCOMPARE(placed.targets[0][3], grip);
        QVERIFY(placed.reachable[0]);
        const ArmSpacePoint asked = rig.view.asked_grip();
        // The asked point keeps its exact fraction, hence the tight tolerance, although the servo
        // targets are whole degrees.
        if (!moved.isEmpty()) {
            const ArmSpacePoint goal{before.x + moved[0], before.y + moved[1], before.z + moved[2]};
            QVERIFY2(distance(asked, goal) < 1e-9, qPrintable(QString::number(distance(asked, goal))));
        }
        // The targets handed on put the tip where asked, to the whole degree.
        const ArmView::GripTargets& t = placed.targets[0];
        // Rounding to whole degrees is off by up to half a degree in each joint, which over the
        // 120 mm upper arm is about 1 mm. The 2.5 mm covers the joints together.
        QVERIFY(distance(grip_position({double(t[0]), double(t[1]), double(t[2]), 0}), asked) < 2.5);
        // A tiny negative X would print as "-0,0". Adding 0.0 turns a negative zero positive, and
        // the replacement handles values that merely round to zero.
        QCOMPARE(rig.view.grip_label()->text(),
                 QString("Захват: X %1, Y %2, Z %3 мм")
                     .arg(QLocale(QLocale::Russian).toString(asked.x + 0.0, 'f', 1).replace("-0,0", "0,0"),
                          QLocale(QLocale::Russian).toString(asked.y, 'f', 1),
                          QLocale(QLocale::Russian).toString(asked.z, 'f', 1)));
    }

    void each_press_is_one_step_and_a_release_none()
    {
        ArmViewRig rig;
        rig.view.show_target({90, 90, 90, 90});
        Placements placed(rig.view);
        // Builds the key event by hand because the repeat flag has to be set, as a held key does.
        const auto send = [&](QEvent::Type type, bool repeat) {
            QKeyEvent event(type, Qt::Key_PageUp, Qt::ShiftModifier, QString(), repeat);
            QApplication::sendEvent(&rig.view, &event);
        };
        send(QEvent::KeyPress, false);
        send(QEvent::KeyPress, true); // held: the keyboard repeats it
        send(QEvent::KeyPress, true);
        send(QEvent::KeyRelease, false);
        QCOMPARE(placed.targets.size(), 3);
        // Three presses of Shift+Page Up at 1 mm each, from 140 to 143. The release adds nothing.
        QCOMPARE(rig.view.asked_grip().z, 143.0);
        QFocusEvent lost(QEvent::FocusOut);
        QApplication::sendEvent(&rig.view, &lost);
        QCOMPARE(placed.targets.size(), 3);
        // Other code moved the targets: the point is where they put the tip again.
        rig.view.show_target({90, 80, 90, 90});
        // New targets alone leave the asked point at 143. Only after forget_asked_grip is it
        // worked out from the targets again, here 60 + 80·sin 80° ≈ 138.8 mm high.
        QCOMPARE(rig.view.asked_grip().z, 143.0);
        rig.view.forget_asked_grip();
        QVERIFY(distance(rig.view.asked_grip(), grip_position({90, 80, 90, 90})) < 1e-9);
    }

    void a_drag_of_the_tip_moves_the_asked_point_data()
    {
        QTest::addColumn<bool>("side");
        QTest::addColumn<QPointF>("by"); // pixels
        QTest::addColumn<bool>("reachable");
        QTest::newRow("from the side, out and down") << true << QPointF(12, 20) << true;
        QTest::newRow("from the side, in and up") << true << QPointF(-15, -10) << true;
        QTest::newRow("from above, to the left and in") << false << QPointF(-30, 10) << true;
        QTest::newRow("from the side, past the reach") << true << QPointF(200, -20) << false;
        QTest::newRow("from above, past the reach") << false << QPointF(150, -150) << false;
    }

    void a_drag_of_the_tip_moves_the_asked_point()
    {
        QFETCH(bool, side);
        QFETCH(QPointF, by);
        QFETCH(bool, reachable);
        ArmViewRig rig;
        const ArmAngles home{90, 90, 90, 90};
        rig.view.show_target(home);
        const ArmSpacePoint before = rig.view.asked_grip();
        const ArmPoints aim = rig.view.target();
        // A press a few pixels off the tip takes it, and the tip moves by what the pointer does.
        const QPointF tip = side ? rig.view.side_pixel(aim.grip_tip) : rig.view.top_pixel(aim.top(aim.grip_tip));
        // The press is 5 pixels from the tip. The view has to keep that offset, so the expected
        // point below is counted from tip + by and not from the pointer's own place.
        const QPointF press = tip + QPointF(3, -4);
        Placements placed(rig.view);
        send_mouse(rig.view, QEvent::MouseButtonPress, press);
        send_mouse(rig.view, QEvent::MouseMove, press + by / 2);
        send_mouse(rig.view, QEvent::MouseMove, press + by);
        send_mouse(rig.view, QEvent::MouseButtonRelease, press + by);
        // Each of the two moves places the grip once; the press and the release place nothing.
        QCOMPARE(placed.targets.size(), 2);
        QCOMPARE(placed.reachable.last(), reachable);
        const ArmSpacePoint asked = rig.view.asked_grip();
        ArmSpacePoint pointer;
        if (side) {
            const ArmPlanePoint at = rig.view.side_point(tip + by);
            // A drag in the side view changes reach and height and leaves the column at 90°, so X
            // stays zero.
            pointer = {0.0, at.reach, at.height}; // the column stands straight ahead
            QCOMPARE(placed.targets.last()[0], 90);
        } else {
            const ArmTopPoint at = rig.view.top_point(tip + by);
            // A drag from above changes X and Y and keeps the height the point had.
            pointer = {at.x, at.y, before.z}; // at its height
        }
        if (reachable) {
            QVERIFY2(distance(asked, pointer) < 1e-6, qPrintable(QString::number(distance(asked, pointer))));
        } else {
            // Held on the boundary of the reach, as near the pointer as it goes.
            QVERIFY(distance(asked, pointer) > 1.0);
            // The outer boundary is a sphere of 80 + 120 = 200 mm around the shoulder, which sits
            // on the axis at a height of 60 mm.
            QVERIFY(std::abs(std::hypot(asked.x, asked.y, asked.z - 60.0) - 200.0) < 0.01);
        }
        // Moving the point must not disturb the grip's own angle.
        QCOMPARE(placed.targets.last()[3], 90);
        // Moves after the release drag nothing.
        send_mouse(rig.view, QEvent::MouseMove, press);
        QCOMPARE(placed.targets.size(), 2);
    }

    void a_press_away_from_the_tip_drags_nothing()
    {
        ArmViewRig rig;
        rig.view.show_target({90, 90, 90, 90});
        const ArmPoints aim = rig.view.target();
        Placements placed(rig.view);
        // 25 pixels below the tip is too far to take hold of it, unlike the 5 pixels of the drag
        // test.
        const QPointF away = rig.view.side_pixel(aim.grip_tip) + QPointF(0, 25);
        send_mouse(rig.view, QEvent::MouseButtonPress, away);
        send_mouse(rig.view, QEvent::MouseMove, away + QPointF(10, 10));
        send_mouse(rig.view, QEvent::MouseButtonRelease, away + QPointF(10, 10));
        QVERIFY(placed.targets.isEmpty());
    }

    void a_measured_angle_reads_with_the_decimal_mark_of_the_language_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QStringList>("angles");
        QTest::addColumn<QString>("grip"); // and the grip's position, in millimetres
        // Russian first: installing English can't be undone in this process.
        QTest::newRow("Russian") << QByteArray("ru") << QStringList{"45,5°", "-12,3°", "—", "180,0°"}
                                 << "Захват: X -69,2, Y 119,9, Z 19,5 мм";
        QTest::newRow("English") << QByteArray("en") << QStringList{"45.5°", "-12.3°", "—", "180.0°"}
                                 << "Grip: X -69.2, Y 119.9, Z 19.5 mm";
    }

    void a_measured_angle_reads_with_the_decimal_mark_of_the_language()
    {
        QFETCH(QByteArray, language);
        QFETCH(QStringList, angles);
        QFETCH(QString, grip);
        const test_support::AppFolder app;
        qputenv("KINETRA_LANGUAGE", language);
        if (language == "en")
            ui_language::install(*qApp);
        ArmViewRig rig;
        // The angle is the one given with the pulse and is not worked out from it: 1472 comes with
        // -12.3 here and with 90 in another test. The third servo has no pulse and reads as a
        // dash.
        rig.view.show_pulses(ArmView::Pulses{ArmView::Pulse{1008, 45.5}, ArmView::Pulse{1472, -12.3}, std::nullopt,
                                             ArmView::Pulse{2400, 180}});
        // Each servo's part is its name, a space and its angle; the names are the catalogue's.
        const QStringList parts = rig.view.readout().split(QStringLiteral("  "));
        QCOMPARE(parts.size(), angles.size());
        for (qsizetype i = 0; i < parts.size(); ++i)
            QVERIFY2(parts[i].endsWith(QLatin1Char(' ') + angles[i]), qPrintable(parts[i]));
        // Set after the language is chosen, so the label's words and decimal marks follow it as
        // well.
        rig.view.show_target({120, 40, 40, 90});
        QCOMPARE(rig.view.grip_label()->text(), grip);
    }
};

QTEST_MAIN(ArmViewTest)
#include "tst_arm_view.moc"
