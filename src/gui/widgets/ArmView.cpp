#include "gui/widgets/ArmView.h"

#include "logic/arm/ArmPose.h"

#include "gui/widgets/StatusLine.h"
#include "logic/base/UiLanguage.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Translated where they are shown: the translator is installed after these are built.
constexpr std::array<const char*, 4> kServoNames{
    QT_TRANSLATE_NOOP("ArmView", "Колонна"), QT_TRANSLATE_NOOP("ArmView", "Левое плечо"),
    QT_TRANSLATE_NOOP("ArmView", "Правое плечо"), QT_TRANSLATE_NOOP("ArmView", "Захват")};
const QColor kFloorColor{0x40, 0x40, 0x40};
const QColor kRangeColor{0x90, 0x90, 0x90};
constexpr double kMarginPx = 8.0;
constexpr double kArmWidthPx = 5.0;
constexpr double kJointRadiusPx = 4.0;
// The base drawn from the side, and its circle from above, in millimetres.
constexpr double kBaseWidthMm = 30.0;
constexpr double kBaseRadiusMm = 20.0;

QPen arm_pen(const QColor& color)
{
    return QPen(color, kArmWidthPx, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPen outline_pen()
{
    return QPen(ArmView::kTargetColor, 1.0, Qt::DashLine, Qt::FlatCap, Qt::RoundJoin);
}

QString angle_text(const std::optional<double>& angle)
{
    return angle ? QString::number(*angle) + QStringLiteral("°") : QStringLiteral("—");
}

// A measured angle has a fraction: one decimal, with the decimal mark of the language shown
// ("45,5" in Russian, "45.5" in English).
QString measured_angle_text(const std::optional<ArmView::Pulse>& pulse)
{
    if (!pulse)
        return QStringLiteral("—");
    QLocale locale = ui_language::locale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(pulse->whole_angle.value_or(pulse->angle), 'f', 1) + QStringLiteral("°");
}

} // namespace

ArmView::ArmView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(kMinimumSize);
}

void ArmView::show_target(const ArmAngles& angles)
{
    if (angles == target_)
        return;
    target_ = angles;
    update();
}

void ArmView::show_sent(int servo, std::optional<double> angle)
{
    std::optional<double>& sent = sent_.at(static_cast<std::size_t>(servo));
    if (sent == angle)
        return;
    sent = angle;
    update();
}

void ArmView::show_pulses(const std::optional<Pulses>& pulses)
{
    if (pulses == pulses_)
        return;
    pulses_ = pulses;
    update();
}

void ArmView::show_pose(const ArmPose& pose)
{
    show_target(pose.targets());
    for (int servo = 0; servo < ArmPose::kServos; ++servo)
        show_sent(servo, pose.told(servo));
    if (!pose.measuring()) {
        show_pulses(std::nullopt);
        return;
    }
    Pulses pulses;
    for (int servo = 0; servo < ArmPose::kServos; ++servo)
        if (const auto angle = pose.measured_angle(servo))
            pulses.at(static_cast<std::size_t>(servo)) =
                Pulse{pose.pulse(servo), *angle, pose.measured_whole_angle(servo)};
    show_pulses(pulses);
}

bool ArmView::known(int servo) const
{
    const auto i = static_cast<std::size_t>(servo);
    return pulses_ ? pulses_->at(i).has_value() : sent_.at(i).has_value();
}

void ArmView::set_model(const ArmModel& model)
{
    model_ = sane_model(model);
    update();
}

ArmAngles ArmView::arm_angles() const
{
    ArmAngles angles = target_;
    for (std::size_t i = 0; i < angles.size(); ++i) {
        if (pulses_) {
            if (const std::optional<Pulse>& pulse = (*pulses_)[i])
                angles[i] = pulse->angle;
        } else if (sent_[i]) {
            angles[i] = *sent_[i];
        }
    }
    return angles;
}

QString ArmView::readout() const
{
    QStringList parts;
    for (std::size_t i = 0; i < kServoNames.size(); ++i)
        parts << tr(kServoNames[i]) + QLatin1Char(' ') +
                     (pulses_ ? measured_angle_text((*pulses_)[i]) : angle_text(sent_[i]));
    return parts.join(QStringLiteral("  "));
}

QString ArmView::pulse_readout() const
{
    if (!pulses_)
        return {};
    QStringList widths;
    for (const std::optional<Pulse>& pulse : *pulses_)
        widths << (pulse ? QString::number(std::lround(pulse->microseconds)) : QStringLiteral("—"));
    return tr("Импульсы: %1 мкс").arg(widths.join(QStringLiteral(" / ")));
}

QString ArmView::warning() const
{
    const ArmPoints points = arm();
    QStringList warnings;
    if (!points.below_floor.isEmpty())
        warnings << tr("Ниже уровня стола: %1").arg(points.below_floor.join(QStringLiteral(", ")));
    // The linkage jams beyond the shoulders' limit; the difference reads as the angles do.
    if (!model_.shoulders_allow(points.shoulders_deg)) {
        QLocale locale = ui_language::locale();
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        const double difference = points.shoulders_deg;
        const QString shown = difference == std::round(difference) ? QString::number(std::lround(difference))
                                                                   : locale.toString(difference, 'f', 1);
        warnings << tr("Плечи вне пределов: разность %1°").arg(shown);
    }
    return warnings.join(QStringLiteral("; "));
}

double ArmView::reach_mm() const
{
    return model_.lower_mm + model_.upper_mm + model_.grip_mm;
}

QRectF ArmView::side_world() const
{
    const double reach = reach_mm();
    const double below = 0.25 * reach;
    return {-reach, -below, 2.0 * reach, below + model_.base_mm + reach};
}

QRectF ArmView::top_world() const
{
    // The column turns the arm ahead of it; behind it only a folded-back arm reaches.
    const double reach = reach_mm();
    return {-reach, -0.35 * reach, 2.0 * reach, 1.35 * reach};
}

ArmView::Frame ArmView::frame() const
{
    const double line = fontMetrics().height();
    const QRectF whole = QRectF(rect()).adjusted(kMarginPx, kMarginPx, -kMarginPx, -kMarginPx);
    Frame frame;
    const double lines = measuring() ? 3.0 : 2.0;
    frame.text = QRectF(whole.left(), whole.bottom() - lines * line, whole.width(), lines * line);
    const double pane_width = (whole.width() - kMarginPx) / 2.0;
    const double pane_top = whole.top() + line; // under the pane's caption
    const double pane_height = std::max(1.0, frame.text.top() - kMarginPx - pane_top);
    frame.side = QRectF(whole.left(), pane_top, std::max(1.0, pane_width), pane_height);
    frame.top = QRectF(whole.left() + pane_width + kMarginPx, pane_top, std::max(1.0, pane_width), pane_height);
    const QRectF world = side_world();
    frame.side_scale = std::min(frame.side.width() / world.width(), frame.side.height() / world.height());
    const QRectF above = top_world();
    frame.top_scale = std::min(frame.top.width() / above.width(), frame.top.height() / above.height());
    return frame;
}

QPointF ArmView::side_pixel(const ArmPlanePoint& point) const
{
    const Frame f = frame();
    const QRectF world = side_world();
    return {f.side.center().x() + (point.reach - world.center().x()) * f.side_scale,
            f.side.center().y() - (point.height - world.center().y()) * f.side_scale};
}

QPointF ArmView::top_pixel(const ArmTopPoint& point) const
{
    const Frame f = frame();
    const QRectF world = top_world();
    return {f.top.center().x() + (point.x - world.center().x()) * f.top_scale,
            f.top.center().y() - (point.y - world.center().y()) * f.top_scale};
}

QColor ArmView::part_color(int servo, bool below_floor) const
{
    if (below_floor)
        return kBelowFloorColor;
    return known(servo) ? kArmColor : kUnknownColor;
}

void ArmView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    painter.setRenderHint(QPainter::Antialiasing);
    const Frame f = frame();
    draw_side(painter, f);
    draw_top(painter, f);
    draw_text(painter, f);
}

void ArmView::draw_side(QPainter& painter, const Frame& f) const
{
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QPointF(f.side.left(), f.side.top() - fontMetrics().descent() - 2.0), tr("Сбоку"));

    const double floor_y = side_pixel({0.0, 0.0}).y();
    painter.setPen(QPen(kFloorColor, 1.0));
    painter.drawLine(QPointF(f.side.left(), floor_y), QPointF(f.side.right(), floor_y));

    const ArmPoints arm_now = arm();
    const QPointF base_top_left = side_pixel({-kBaseWidthMm / 2.0, model_.base_mm});
    const QPointF base_bottom_right = side_pixel({kBaseWidthMm / 2.0, 0.0});
    QColor base = part_color(0, false);
    painter.setPen(QPen(base, 2.0));
    base.setAlpha(60);
    painter.setBrush(base);
    painter.drawRect(QRectF(base_top_left, base_bottom_right));
    painter.setBrush(Qt::NoBrush);

    draw_side_arm(painter, target(), true);
    draw_side_arm(painter, arm_now, false);
}

void ArmView::draw_side_arm(QPainter& painter, const ArmPoints& p, bool outline) const
{
    struct Segment {
        ArmPlanePoint from;
        ArmPlanePoint to;
        int servo;
    };
    const std::array<Segment, 4> segments{{{p.shoulder, p.elbow, 1},
                                           {p.elbow, p.wrist, 2},
                                           {p.wrist, p.upper_jaw_tip, 3},
                                           {p.wrist, p.lower_jaw_tip, 3}}};
    for (const Segment& segment : segments) {
        painter.setPen(outline ? outline_pen() : arm_pen(part_color(segment.servo, segment.to.height < 0.0)));
        painter.drawLine(side_pixel(segment.from), side_pixel(segment.to));
    }
    if (outline)
        return;
    // The joints on top, each in the colour of the part that ends there.
    painter.setPen(Qt::NoPen);
    const std::array<std::pair<ArmPlanePoint, int>, 3> joints{{{p.shoulder, 1}, {p.elbow, 1}, {p.wrist, 2}}};
    for (const auto& [point, servo] : joints) {
        painter.setBrush(part_color(servo, point.height < 0.0));
        painter.drawEllipse(side_pixel(point), kJointRadiusPx, kJointRadiusPx);
    }
    painter.setBrush(Qt::NoBrush);
}

void ArmView::draw_top(QPainter& painter, const Frame& f) const
{
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QPointF(f.top.left(), f.top.top() - fontMetrics().descent() - 2.0), tr("Сверху"));

    // The column's range: where its servo's 0° and 180° turn the arm.
    const ArmModel::Joint& column = model_.joints[0];
    const double from_deg = column.offset_deg;
    const double span_deg = column.sign * 180.0;
    const double radius_px = reach_mm() * f.top_scale;
    const QPointF centre = top_pixel({0.0, 0.0});
    QPen range(kRangeColor, 1.0, Qt::DashLine);
    painter.setPen(range);
    painter.drawArc(QRectF(centre.x() - radius_px, centre.y() - radius_px, 2.0 * radius_px, 2.0 * radius_px),
                    static_cast<int>(from_deg * 16.0), static_cast<int>(span_deg * 16.0));

    QColor base = part_color(0, false);
    painter.setPen(QPen(base, 2.0));
    base.setAlpha(60);
    painter.setBrush(base);
    const double base_px = kBaseRadiusMm * f.top_scale;
    painter.drawEllipse(centre, base_px, base_px);
    painter.setBrush(Qt::NoBrush);

    draw_top_arm(painter, target(), true);
    draw_top_arm(painter, arm(), false);
}

void ArmView::draw_top_arm(QPainter& painter, const ArmPoints& p, bool outline) const
{
    const std::array<std::pair<ArmPlanePoint, int>, 3> ends{{{p.elbow, 1}, {p.wrist, 2}, {p.grip_tip, 3}}};
    ArmPlanePoint from = p.shoulder;
    for (const auto& [to, servo] : ends) {
        painter.setPen(outline ? outline_pen() : arm_pen(part_color(servo, to.height < 0.0)));
        painter.drawLine(top_pixel(p.top(from)), top_pixel(p.top(to)));
        from = to;
    }
}

void ArmView::draw_text(QPainter& painter, const Frame& f) const
{
    const double line = fontMetrics().height();
    const QRectF first(f.text.left(), f.text.top(), f.text.width(), line);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(first, Qt::AlignLeft | Qt::AlignVCenter, readout());
    QRectF next = first.translated(0.0, line);
    if (measuring()) {
        painter.drawText(next, Qt::AlignLeft | Qt::AlignVCenter, pulse_readout());
        next.translate(0.0, line);
    }
    const QString warn = warning();
    if (warn.isEmpty())
        return;
    painter.setPen(kWarningColor);
    painter.drawText(next, Qt::AlignLeft | Qt::AlignVCenter, warn);
}
