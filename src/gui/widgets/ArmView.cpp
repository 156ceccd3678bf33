/*
 * Draws the arm from the side and from above in millimetres, with its angles, grip position and
 * warnings as text, and turns mouse drags and keys into new servo targets. Callers push state in
 * through the show_ and set_ methods, which store it and schedule a repaint; paintEvent() derives
 * the layout again from the widget's size and the arm's reach. Drags and keys go through jog_,
 * whose answer place() sends out as grip_placed. The target shown does not change until
 * show_target() is called. The reach shapes are cached, so a change of model or settings has to
 * pass through arm_changed().
 */
#include "gui/widgets/ArmView.h"

#include "logic/arm/ArmPose.h"

#include "gui/widgets/StatusLine.h"
#include "logic/base/Guard.h"
#include "logic/base/UiLanguage.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Translated where they are shown: the translator is installed after these are built.
constexpr std::array<const char*, 4> kServoNames{
    QT_TRANSLATE_NOOP("ArmView", "Колонна"), QT_TRANSLATE_NOOP("ArmView", "Левое плечо"),
    QT_TRANSLATE_NOOP("ArmView", "Правое плечо"), QT_TRANSLATE_NOOP("ArmView", "Захват")};
const QColor kFloorColor{0x40, 0x40, 0x40};
const QColor kRangeColor{0x90, 0x90, 0x90};
const QColor kScaleColor{0x60, 0x60, 0x60};
constexpr double kMarginPx = 8.0;
constexpr double kArmWidthPx = 5.0;
constexpr double kJointRadiusPx = 4.0;
// The base drawn from the side, and its circle from above, in millimetres.
constexpr double kBaseWidthMm = 30.0;
constexpr double kBaseRadiusMm = 20.0;
// Room around what the arm reaches, as a share of the larger side, and at least this.
constexpr double kWorldMargin = 0.04;
// Wins over the share while the reach's larger side is under 125 mm, as 125 * 0.04 = 5.
constexpr double kLeastWorldMarginMm = 5.0;
// The grid's lines stand a round number of millimetres apart, at least this many pixels.
constexpr std::array<double, 7> kGridStepsMm{5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0};
constexpr double kLeastGridPx = 24.0;
constexpr double kScaleTickPx = 3.0;
// A press this near the grip tip takes hold of it.
constexpr double kGrabPx = 10.0;

// The keys' steps: millimetres of the grip tip, degrees of the column and of the grip.
constexpr double kStepMm = 5.0;
// Replaces kStepMm while Shift is held; the degree steps have no fine version.
constexpr double kFineStepMm = 1.0;
constexpr double kColumnStepDeg = 1.0;
constexpr double kGripStepDeg = 5.0;
// Ctrl multiplies each step by this, the fine one too: Shift with Ctrl moves 1 * 4 = 4 mm.
constexpr double kCoarse = 4.0;

QPen arm_pen(const QColor& color)
{
    return QPen(color, kArmWidthPx, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPen outline_pen()
{
    return QPen(ArmView::kTargetColor, 1.0, Qt::DashLine, Qt::FlatCap, Qt::RoundJoin);
}

// For angles that were sent: a whole value prints without decimals, 45.0 as "45°", and a missing
// one as a dash.
QString angle_text(const std::optional<double>& angle)
{
    return angle ? QString::number(*angle) + QStringLiteral("°") : QStringLiteral("—");
}

QLocale shown_locale()
{
    QLocale locale = ui_language::locale();
    // Without this a value of a thousand or more would get the language's group separator, such as
    // a space inside "1 234,5".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// A measured angle has a fraction: one decimal, with the decimal mark of the language shown
// ("45,5" in Russian, "45.5" in English).
QString measured_angle_text(const std::optional<ArmView::Pulse>& pulse)
{
    if (!pulse)
        return QStringLiteral("—");
    // The whole-arm angle is preferred where the pulse carries one; otherwise the servo's own
    // angle is shown.
    return shown_locale().toString(pulse->whole_angle.value_or(pulse->angle), 'f', 1) + QStringLiteral("°");
}

// Millimetres to a tenth, in the language's decimal mark; never "-0,0".
QString millimetres(const QLocale& locale, double mm)
{
    // Rounding comes first because -0.04 becomes -0.0 only here; that compares equal to 0.0, so
    // the next line swaps it for a plain zero and no minus sign is printed.
    const double tenths = std::round(mm * 10.0) / 10.0;
    return locale.toString(tenths == 0.0 ? 0.0 : tenths, 'f', 1);
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// `scale` is pixels per millimetre. At 2 px/mm the steps 5 and 10 give 10 and 20 pixels, too
// close, so 20 mm (40 pixels) is taken. When even the largest step is too narrow it is used
// anyway, so the result is never zero.
double grid_step(double scale)
{
    for (const double step : kGridStepsMm)
        if (step * scale >= kLeastGridPx)
            return step;
    return kGridStepsMm.back();
}

// The scale and origin that fit `world` (millimetres, y up) into the middle of `pane`.
void fit(const QRectF& pane, const QRectF& world, double& scale, QPointF& origin)
{
    // The smaller ratio keeps both directions inside the pane: a 300 x 200 pane around a 600 x 200
    // world gives min(0.5, 1.0) = 0.5. `world` must have a width and height above zero, which
    // with_margin()'s room provides.
    scale = std::min(pane.width() / world.width(), pane.height() / world.height());
    // The origin is the pixel of the world's (0, 0). The signs differ because pixels count
    // downwards while the world's heights count upwards.
    origin = {pane.center().x() - world.center().x() * scale, pane.center().y() + world.center().y() * scale};
}

// A box of the arm's reach with room around it, as a rectangle whose y runs up.
QRectF with_margin(const ArmReach::Box& box, double below)
{
    const double margin = std::max(kLeastWorldMarginMm, kWorldMargin * std::max(box.width(), box.height()));
    // `below` can only lower the bottom edge, never raise it: a box starting at 20 with `below` 0
    // is stretched down to 0 before the margin is taken off.
    const double bottom = std::min(box.bottom, below) - margin;
    // The rectangle's y is its lowest height, so QRectF::top() is the bottom of the world here.
    // fit() uses just the size and the centre, which this does not disturb.
    return {box.low - margin, bottom, box.width() + 2.0 * margin, box.top + margin - bottom};
}

// The targets leave the view as whole degrees, halves rounded away from zero (45.5 gives 46). The
// grip tip of the rounded targets can therefore lie slightly off the point that was asked for.
ArmView::GripTargets whole_targets(const ArmAngles& angles)
{
    ArmView::GripTargets targets{};
    for (std::size_t i = 0; i < targets.size(); ++i)
        targets.at(i) = static_cast<int>(std::lround(angles.at(i)));
    return targets;
}

} // namespace

ArmView::ArmView(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background before painting, so paintEvent() has to fill the exposed
    // area itself or old pixels would stay.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(kMinimumSize);
    // A click or Tab gives it the keys that move the grip.
    setFocusPolicy(Qt::StrongFocus);
    grip_label_ = new QLabel(this);
    grip_label_->setTextFormat(Qt::PlainText);
    grip_label_->setAccessibleName(tr("Положение захвата"));
    // The jog works on its own model and settings, so it is given them here and again in
    // arm_changed() whenever either is replaced.
    jog_.set_arm(model_, settings_);
    show_grip_position();
}

// Stores the target without emitting grip_placed, so a receiver of that signal can call this in
// reply without starting a loop.
void ArmView::show_target(const ArmAngles& angles)
{
    if (angles == target_)
        return;
    target_ = angles;
    show_grip_position();
    update();
}

// An empty angle means the servo was told nothing: its part then gets the unknown colour and,
// while not measuring, is drawn at its target.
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
    // Only the switch between measuring and not measuring adds or removes a text line; new values
    // within a measurement leave the label where it is.
    const bool lines_change = pulses.has_value() != pulses_.has_value();
    pulses_ = pulses;
    if (lines_change)
        place_grip_label();
    update();
}

void ArmView::show_pose(const ArmPose& pose)
{
    // Settings go first, so that the grip position worked out for the new targets already uses
    // them.
    set_settings(pose.settings());
    show_target(pose.targets());
    for (int servo = 0; servo < ArmPose::kServos; ++servo)
        show_sent(servo, pose.told(servo));
    // Empty pulses as a whole mean "not measuring", which differs from a measurement in which a
    // single servo has no angle; the loop below leaves such a servo's entry empty.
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

// While measuring, a servo counts as known only by its measured angle; what it was sent does not
// help it.
bool ArmView::known(int servo) const
{
    const auto i = static_cast<std::size_t>(servo);
    return pulses_ ? pulses_->at(i).has_value() : sent_.at(i).has_value();
}

void ArmView::set_model(const ArmModel& model)
{
    // The model is stored after sane_model() has gone over it, so the rest of the view works with
    // that result and not with the caller's values.
    model_ = sane_model(model);
    arm_changed();
}

void ArmView::set_settings(const ArmSettings& settings)
{
    if (settings == settings_)
        return;
    settings_ = settings;
    arm_changed();
}

// Everything derived from the model or settings is dropped here. A null side_reach_ and an empty
// top_reach_ are what make side_reach() and top_reach() build again; their other check, the pane's
// rectangle, would not notice a changed arm.
void ArmView::arm_changed()
{
    reach_.reset();
    jog_.set_arm(model_, settings_);
    side_reach_ = QImage();
    top_reach_ = QPainterPath();
    show_grip_position();
    update();
}

// Built on first use and kept until arm_changed() resets it, so the reference must not be held
// across a change of model or settings.
const ArmReach& ArmView::arm_reach() const
{
    if (!reach_)
        reach_.emplace(model_, settings_);
    return *reach_;
}

void ArmView::set_guides_shown(bool shown)
{
    guides_shown_ = shown;
    update();
}

// The angles the solid arm is drawn with. Each servo starts at its target and is overridden by its
// measured angle while measuring, otherwise by the sent one. With a target of 90, 80 sent and no
// pulse for that servo during a measurement, the result is 90, not 80.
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

// Shows a dash for an unknown servo, although arm_angles() still draws that servo at its target.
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
    // Judges the arm as it is drawn solid, from measured or sent angles where there are any; the
    // dashed target raises no warning by itself.
    const ArmPoints points = arm();
    QStringList warnings;
    if (!points.below_floor.isEmpty())
        warnings << tr("Ниже уровня стола: %1").arg(points.below_floor.join(QStringLiteral(", ")));
    // The linkage jams beyond the shoulders' limit; the difference reads as the angles do.
    if (!model_.shoulders_allow(points.shoulders_deg)) {
        const double difference = points.shoulders_deg;
        // A whole difference prints without a decimal, 100.0 as "100"; 100.5 gets one, with the
        // language's decimal mark.
        const QString shown = difference == std::round(difference) ? QString::number(std::lround(difference))
                                                                   : shown_locale().toString(difference, 'f', 1);
        warnings << tr("Плечи вне пределов: разность %1°").arg(shown);
    }
    return warnings.join(QStringLiteral("; "));
}

void ArmView::forget_asked_grip()
{
    // After the jog forgets, the label has to be refreshed, as it shows the asked point. The
    // drawing does not depend on that point and needs no update().
    jog_.forget();
    show_grip_position();
}

void ArmView::show_grip_position()
{
    const ArmSpacePoint grip = asked_grip();
    const QLocale locale = shown_locale();
    const QString text =
        tr("Захват: X %1, Y %2, Z %3 мм")
            .arg(millimetres(locale, grip.x), millimetres(locale, grip.y), millimetres(locale, grip.z));
    if (grip_label_->text() != text)
        grip_label_->setText(text);
}

// The numbers in these texts are written out, so they must be changed together with kStepMm,
// kFineStepMm, kColumnStepDeg, kGripStepDeg and kCoarse. The Ctrl line is those steps times four:
// 5 to 20 mm, 1 to 4° and 5 to 20°.
QStringList ArmView::keyboard_help()
{
    return {tr("← / →: колонна влево / вправо на 1°"),
            tr("↑ / ↓: кончик захвата от колонны / к колонне на 5 мм"),
            tr("Page Up / Page Down: кончик захвата вверх / вниз на 5 мм"),
            tr("Home / End: захват открыть / закрыть на 5°"),
            tr("Shift: шаг в миллиметрах — 1 мм"),
            tr("Ctrl: каждый шаг вчетверо больше (20 мм, 4°, 20°)"),
            tr("Каждое нажатие — один шаг, удержание клавиши повторяет его; клавиши действуют, пока вид "
               "манипулятора в фокусе (щелчок по нему или Tab).")};
}

QRectF ArmView::side_world() const
{
    // The floor with room under it, whatever the reach.
    return with_margin(arm_reach().side(), 0.0);
}

QRectF ArmView::top_world() const
{
    const ArmReach::Box& sweep = arm_reach().top();
    // Passing the box's own bottom leaves its lower edge alone: seen from above there is no floor
    // to include.
    return with_margin(sweep, sweep.bottom);
}

QRectF ArmView::text_rect() const
{
    const double line = fontMetrics().height();
    const QRectF whole = QRectF(rect()).adjusted(kMarginPx, kMarginPx, -kMarginPx, -kMarginPx);
    // The grip's position, the readout, the pulses while measuring, the warning.
    const double lines = measuring() ? 4.0 : 3.0;
    return {whole.left(), whole.bottom() - lines * line, whole.width(), lines * line};
}

// Puts the label on the first line of the text area. It has to run again whenever text_rect()
// moves: on a resize and when measuring starts or stops.
void ArmView::place_grip_label()
{
    const QRectF text = text_rect();
    grip_label_->setGeometry(QRectF(text.left(), text.top(), text.width(), fontMetrics().height()).toRect());
}

// Splits the widget into two equal panes above the text. A widget 616 wide keeps 600 between its
// margins, so each pane gets (600 - 8) / 2 = 296. The scales depend on the reach as well as on the
// size, so a frame is worked out anew for each use and not stored.
ArmView::Frame ArmView::frame() const
{
    const double line = fontMetrics().height();
    const QRectF whole = QRectF(rect()).adjusted(kMarginPx, kMarginPx, -kMarginPx, -kMarginPx);
    Frame frame;
    frame.text = text_rect();
    const double pane_width = (whole.width() - kMarginPx) / 2.0;
    const double pane_top = whole.top() + line; // under the pane's caption
    // At least one pixel, so that a very small widget or a large font cannot make the scale zero
    // or negative; side_point() and top_point() divide by it.
    const double pane_height = std::max(1.0, frame.text.top() - kMarginPx - pane_top);
    frame.side = QRectF(whole.left(), pane_top, std::max(1.0, pane_width), pane_height);
    frame.top = QRectF(whole.left() + pane_width + kMarginPx, pane_top, std::max(1.0, pane_width), pane_height);
    fit(frame.side, side_world(), frame.side_scale, frame.side_origin);
    fit(frame.top, top_world(), frame.top_scale, frame.top_origin);
    return frame;
}

QPointF ArmView::side_pixel(const ArmPlanePoint& point) const
{
    return frame().side_pixel(point);
}

QPointF ArmView::top_pixel(const ArmTopPoint& point) const
{
    return frame().top_pixel(point);
}

ArmPlanePoint ArmView::side_point(const QPointF& pixel) const
{
    const Frame f = frame();
    // Undoes the mapping fit() sets up. With the origin at (100, 200) and 2 px/mm, pixel (140,
    // 150) is a reach of 20 mm and a height of 25 mm.
    return {(pixel.x() - f.side_origin.x()) / f.side_scale, (f.side_origin.y() - pixel.y()) / f.side_scale};
}

ArmTopPoint ArmView::top_point(const QPointF& pixel) const
{
    const Frame f = frame();
    return {(pixel.x() - f.top_origin.x()) / f.top_scale, (f.top_origin.y() - pixel.y()) / f.top_scale};
}

double ArmView::side_grid_mm() const
{
    return grid_step(frame().side_scale);
}

double ArmView::top_grid_mm() const
{
    return grid_step(frame().top_scale);
}

QRectF ArmView::side_pane() const
{
    return frame().side;
}

QRectF ArmView::top_pane() const
{
    return frame().top;
}

QColor ArmView::part_color(int servo, bool below_floor) const
{
    // Being below the floor outranks being unknown, so a part drawn from a mere target is still
    // marked.
    if (below_floor)
        return kBelowFloorColor;
    return known(servo) ? kArmColor : kUnknownColor;
}

void ArmView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    painter.setRenderHint(QPainter::Antialiasing);
    // One frame serves the whole paint, so both views and the text agree on the layout.
    const Frame f = frame();
    draw_side(painter, f);
    draw_top(painter, f);
    draw_text(painter, f);
    if (hasFocus()) {
        // The keys move the grip: the view says it has them.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.0));
        painter.setBrush(Qt::NoBrush);
        // One pixel less in width and height, because the outline's right and bottom lines would
        // otherwise fall just outside the widget.
        painter.drawRect(QRectF(rect()).adjusted(0.0, 0.0, -1.0, -1.0));
    }
}

void ArmView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place_grip_label();
}

void ArmView::draw_grid(QPainter& painter, const QRectF& pane, const QPointF& origin, double scale) const
{
    const double step_px = grid_step(scale) * scale;
    QVarLengthArray<QLineF, 64> lines;
    const auto first = [step_px](double from, double origin_px) { return std::ceil((from - origin_px) / step_px); };
    // Each line in the middle of the pixel its millimetres fall in: one pixel wide, crisp.
    const auto on_pixel = [](double at) { return std::floor(at) + 0.5; };
    for (double k = first(pane.left(), origin.x()); origin.x() + k * step_px <= pane.right(); ++k) {
        const double x = on_pixel(origin.x() + k * step_px);
        lines.append(QLineF(x, pane.top(), x, pane.bottom()));
    }
    for (double k = first(pane.top(), origin.y()); origin.y() + k * step_px <= pane.bottom(); ++k) {
        const double y = on_pixel(origin.y() + k * step_px);
        lines.append(QLineF(pane.left(), y, pane.right(), y));
    }
    // Hairlines without antialiasing: no blending to pay for.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A pen of width 0 is one pixel wide whatever the painter's scale.
    painter.setPen(QPen(kGridColor, 0.0));
    painter.drawLines(lines.constData(), static_cast<int>(lines.size()));
    painter.setRenderHint(QPainter::Antialiasing, true);
}

void ArmView::draw_scale(QPainter& painter, const QRectF& pane, double scale) const
{
    const double step = grid_step(scale);
    // The bar is exactly one grid step long, so it also tells how far apart the grid's lines are:
    // 20 mm at 2 px/mm makes 40 pixels.
    const double length = step * scale;
    const double right = pane.right() - kMarginPx;
    const double y = pane.bottom() - kMarginPx;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kScaleColor, 0.0));
    const std::array<QLineF, 3> bar{QLineF(right - length, y, right, y),
                                    QLineF(right - length, y - kScaleTickPx, right - length, y + kScaleTickPx),
                                    QLineF(right, y - kScaleTickPx, right, y + kScaleTickPx)};
    painter.drawLines(bar.data(), static_cast<int>(bar.size()));
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double line = fontMetrics().height();
    // The text's box reaches four line heights further left than the bar, so that the label has
    // room even over a short bar; it stays aligned to the bar's right end.
    painter.drawText(QRectF(right - length - 4.0 * line, y - kScaleTickPx - line, length + 4.0 * line, line),
                     Qt::AlignRight | Qt::AlignBottom, tr("%1 мм").arg(step));
}

const QImage& ArmView::side_reach(const Frame& f)
{
    // The image is good for one pane rectangle; a resize or a changed number of text lines gives
    // another one and so a new image.
    if (!side_reach_.isNull() && side_reach_pane_ == f.side)
        return side_reach_;
    // draw_side() puts the image at the corner of this same aligned rectangle. Both must round
    // alike, or the shading would shift against the arm.
    const QRect pane = f.side.toAlignedRect();
    QImage image(pane.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QRgb shade = kReachColor.rgba();
    // Each pixel whose middle the grip tip reaches, above the table and between the tip's
    // nearest and farthest reach. A row is looked at every few pixels, and pixel by pixel
    // only where two looks disagree: the reach's edges are smooth curves, and each look
    // costs a few inverse sines.
    const ArmReach& reach = arm_reach();
    const double scale = f.side_scale;
    constexpr int kLookEvery = 4;
    for (int row = 0; row < image.height(); ++row) {
        // The half pixel takes the height at the row's middle, and the minus sign turns downward
        // pixels into upward millimetres.
        const double height = (f.side_origin.y() - (pane.top() + row + 0.5)) / scale;
        // Rows run downwards, so once one is below the table all later ones are too; they keep the
        // transparent fill.
        if (height < 0.0)
            break;
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(row));
        const auto reached = [&](int column) {
            const double across = (pane.left() + column + 0.5 - f.side_origin.x()) / scale;
            // The two cheap comparisons come first and spare reaches() for columns outside the
            // arm's range. The 1 mm of slack leaves the decision at the very edge to reaches().
            return across >= reach.nearest_reach() - 1.0 && across <= reach.farthest_reach() + 1.0 &&
                   reach.reaches({across, height});
        };
        int last = 0;
        bool last_reached = reached(0);
        while (last < image.width() - 1) {
            // The last look is clamped to the last column: a row 10 pixels wide is looked at in
            // columns 0, 4, 8 and 9.
            const int next = std::min(last + kLookEvery, image.width() - 1);
            const bool next_reached = reached(next);
            if (next_reached == last_reached) {
                if (last_reached)
                    std::fill(pixels + last, pixels + next + 1, shade);
            } else {
                if (last_reached)
                    pixels[last] = shade;
                for (int column = last + 1; column < next; ++column)
                    if (reached(column))
                        pixels[column] = shade;
                if (next_reached)
                    pixels[next] = shade;
            }
            last = next;
            last_reached = next_reached;
        }
        // With a single column the loop above never runs, so the one look already taken decides
        // the pixel.
        if (image.width() == 1 && last_reached)
            pixels[0] = shade;
    }
    side_reach_ = image;
    side_reach_pane_ = f.side;
    return side_reach_;
}

const QPainterPath& ArmView::top_reach(const Frame& f)
{
    if (!top_reach_.isEmpty() && top_reach_pane_ == f.top)
        return top_reach_;
    const QPointF centre = f.top_pixel({0.0, 0.0});
    const auto circle = [&](double radius_mm) {
        const double radius = radius_mm * f.top_scale;
        return QRectF(centre.x() - radius, centre.y() - radius, 2.0 * radius, 2.0 * radius);
    };
    const ArmReach& reach = arm_reach();
    const double from = reach.column_from_deg();
    const double span = reach.column_to_deg() - from;
    // A negative radius would turn the circle's rectangle inside out, so the outer one stops at
    // zero.
    const double farthest = std::max(0.0, reach.farthest_reach());
    const double nearest = reach.nearest_reach();
    QPainterPath path;
    if (nearest >= 0.0) {
        // Ahead of the column only: the ring between the nearest and the farthest reach.
        path.arcMoveTo(circle(farthest), from);
        // Out along the far arc, then back along the near one with the span negated; closing the
        // path adds the last straight side. Qt counts these angles anticlockwise from the right,
        // which matches a view whose y runs up.
        path.arcTo(circle(farthest), from, span);
        path.arcTo(circle(nearest), from + span, -span);
        path.closeSubpath();
    } else {
        // Reaching back over the axis too: what it reaches behind, turned with the column.
        path.moveTo(centre);
        // Starting from the centre makes each arc a full sector, since arcTo() first draws a
        // straight line to the arc's start.
        path.arcTo(circle(farthest), from, span);
        path.closeSubpath();
        path.moveTo(centre);
        // A nearest reach of -50 means 50 mm behind the axis, hence the sign change for the radius
        // and the half turn for the direction.
        path.arcTo(circle(-nearest), from + 180.0, span);
        path.closeSubpath();
    }
    top_reach_ = path;
    top_reach_pane_ = f.top;
    return top_reach_;
}

void ArmView::draw_side(QPainter& painter, const Frame& f)
{
    // Reach and grid go first so that everything else is drawn over them.
    if (guides_shown_) {
        painter.drawImage(f.side.toAlignedRect().topLeft(), side_reach(f));
        draw_grid(painter, f.side, f.side_origin, f.side_scale);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QPointF(f.side.left(), f.side.top() - fontMetrics().descent() - 2.0), tr("Сбоку"));

    const double floor_y = f.side_pixel({0.0, 0.0}).y();
    painter.setPen(QPen(kFloorColor, 1.0));
    painter.drawLine(QPointF(f.side.left(), floor_y), QPointF(f.side.right(), floor_y));

    const ArmPoints arm_now = arm();
    const QPointF base_top_left = f.side_pixel({-kBaseWidthMm / 2.0, model_.base_mm});
    const QPointF base_bottom_right = f.side_pixel({kBaseWidthMm / 2.0, 0.0});
    QColor base = part_color(0, false);
    painter.setPen(QPen(base, 2.0));
    // The pen has already copied the opaque colour, so the lower alpha thins the fill and not the
    // outline.
    base.setAlpha(60);
    painter.setBrush(base);
    painter.drawRect(QRectF(base_top_left, base_bottom_right));
    painter.setBrush(Qt::NoBrush);

    // The dashed target goes under the solid arm, so it stands out only where the two differ.
    draw_side_arm(painter, f, target(), true);
    draw_side_arm(painter, f, arm_now, false);
    if (guides_shown_)
        draw_scale(painter, f.side, f.side_scale);
}

void ArmView::draw_side_arm(QPainter& painter, const Frame& f, const ArmPoints& p, bool outline) const
{
    struct Segment {
        ArmPlanePoint from;
        ArmPlanePoint to;
        int servo;
    };
    // Each part carries the servo that colours it. Both jaws belong to servo 3, and a part counts
    // as below the floor by its far end alone.
    const std::array<Segment, 4> segments{{{p.shoulder, p.elbow, 1},
                                           {p.elbow, p.wrist, 2},
                                           {p.wrist, p.upper_jaw_tip, 3},
                                           {p.wrist, p.lower_jaw_tip, 3}}};
    for (const Segment& segment : segments) {
        painter.setPen(outline ? outline_pen() : arm_pen(part_color(segment.servo, segment.to.height < 0.0)));
        painter.drawLine(f.side_pixel(segment.from), f.side_pixel(segment.to));
    }
    if (outline)
        return;
    // The joints on top, each in the colour of the part that ends there.
    painter.setPen(Qt::NoPen);
    const std::array<std::pair<ArmPlanePoint, int>, 3> joints{{{p.shoulder, 1}, {p.elbow, 1}, {p.wrist, 2}}};
    for (const auto& [point, servo] : joints) {
        painter.setBrush(part_color(servo, point.height < 0.0));
        painter.drawEllipse(f.side_pixel(point), kJointRadiusPx, kJointRadiusPx);
    }
    painter.setBrush(Qt::NoBrush);
}

void ArmView::draw_top(QPainter& painter, const Frame& f)
{
    if (guides_shown_) {
        painter.fillPath(top_reach(f), kReachColor);
        draw_grid(painter, f.top, f.top_origin, f.top_scale);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QPointF(f.top.left(), f.top.top() - fontMetrics().descent() - 2.0), tr("Сверху"));

    // The column's range: where its servo's 0° and 180° turn the arm.
    const ArmModel::Joint& column = model_.joints[0];
    const double from_deg = column.offset_deg;
    // A negative sign gives a negative span, and the arc then runs clockwise from the offset.
    const double span_deg = column.sign * 180.0;
    const double radius_px = (model_.lower_mm + model_.upper_mm + model_.grip_mm) * f.top_scale;
    const QPointF centre = f.top_pixel({0.0, 0.0});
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

    draw_top_arm(painter, f, target(), true);
    draw_top_arm(painter, f, arm(), false);
    if (guides_shown_)
        draw_scale(painter, f.top, f.top_scale);
}

void ArmView::draw_top_arm(QPainter& painter, const Frame& f, const ArmPoints& p, bool outline) const
{
    const std::array<std::pair<ArmPlanePoint, int>, 3> ends{{{p.elbow, 1}, {p.wrist, 2}, {p.grip_tip, 3}}};
    // Each piece starts where the one before it ended, so the order of `ends` matters. From above
    // the grip is one line to its tip, not two jaws as from the side.
    ArmPlanePoint from = p.shoulder;
    for (const auto& [to, servo] : ends) {
        painter.setPen(outline ? outline_pen() : arm_pen(part_color(servo, to.height < 0.0)));
        painter.drawLine(f.top_pixel(p.top(from)), f.top_pixel(p.top(to)));
        from = to;
    }
}

void ArmView::draw_text(QPainter& painter, const Frame& f) const
{
    // The grip's position is the label's, on the first line.
    const double line = fontMetrics().height();
    const QRectF first(f.text.left(), f.text.top() + line, f.text.width(), line);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(first, Qt::AlignLeft | Qt::AlignVCenter, readout());
    QRectF next = first.translated(0.0, line);
    if (measuring()) {
        painter.drawText(next, Qt::AlignLeft | Qt::AlignVCenter, pulse_readout());
        // Only a measurement uses the extra line, so the warning stands on the third line or,
        // while measuring, on the fourth.
        next.translate(0.0, line);
    }
    const QString warn = warning();
    if (warn.isEmpty())
        return;
    painter.setPen(kWarningColor);
    painter.drawText(next, Qt::AlignLeft | Qt::AlignVCenter, warn);
}

// Refreshes the label and emits the rounded targets, but leaves target_ alone. The signal goes out
// for an unreachable point as well, with `reachable` telling the receiver so.
void ArmView::place(const GripJog::Placed& placed)
{
    show_grip_position();
    emit grip_placed(whole_targets(placed.angles), placed.reachable);
}

void ArmView::start_drag(const QPointF& at)
{
    const Frame f = frame();
    const ArmPoints aim = target();
    const ArmSpacePoint asked = asked_grip();
    // The side view is the arm's plane where the column stands: the asked point seen in it.
    const double column_rad = radians(aim.column_deg);
    // Projects the asked point onto the arm's direction: (100, 100) with the column at 45° gives a
    // reach of about 141.4 mm. The height carries over unchanged.
    const ArmPlanePoint asked_in_plane{asked.x * std::cos(column_rad) + asked.y * std::sin(column_rad), asked.z};
    struct Grip {
        Drag drag;
        QPointF tip;   // the target's grip tip, drawn dashed
        QPointF asked; // the asked point, a rounding away from it
    };
    const std::array<Grip, 2> grips{{{Drag::Side, f.side_pixel(aim.grip_tip), f.side_pixel(asked_in_plane)},
                                     {Drag::Top, f.top_pixel(aim.top(aim.grip_tip)), f.top_pixel({asked.x, asked.y})}}};
    for (const Grip& grip : grips) {
        // Being near either the drawn tip or the asked point is enough; a press near neither takes
        // hold of nothing.
        if (QLineF(at, grip.tip).length() > kGrabPx && QLineF(at, grip.asked).length() > kGrabPx)
            continue;
        drag_ = grip.drag;
        // Added to every later mouse position, so the grip does not jump to the pointer. A press 4
        // pixels left of the asked point gives an offset of (4, 0), and the drag starts exactly at
        // that point.
        drag_offset_ = grip.asked - at;
        // Each view leaves one thing it cannot show: the side view the column's angle, the top
        // view the height. Both are fixed at the press, so rounded targets coming back during the
        // drag cannot make them drift.
        drag_column_deg_ = aim.column_deg;
        drag_height_mm_ = asked.z;
        return;
    }
}

void ArmView::drag_to(const QPointF& at)
{
    const QPointF pixel = at + drag_offset_;
    ArmSpacePoint point;
    if (drag_ == Drag::Side) {
        const ArmPlanePoint in_plane = side_point(pixel);
        const double column_rad = radians(drag_column_deg_);
        // Turns the reach back into x and y along the held column angle: 100 mm at 90° is x 0, y
        // 100.
        point = {in_plane.reach * std::cos(column_rad), in_plane.reach * std::sin(column_rad), in_plane.height};
    } else {
        const ArmTopPoint above = top_point(pixel);
        point = {above.x, above.y, drag_height_mm_};
    }
    place(jog_.place(point, target_));
}

void ArmView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    guarded([&] { start_drag(event->position()); });
    event->accept();
}

void ArmView::mouseMoveEvent(QMouseEvent* event)
{
    if (drag_ == Drag::None) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // A release the view never saw (a box opened over it, say) ends the drag here.
    if (!(event->buttons() & Qt::LeftButton)) {
        drag_ = Drag::None;
        return;
    }
    guarded([&] { drag_to(event->position()); });
    event->accept();
}

void ArmView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        drag_ = Drag::None;
    QWidget::mouseReleaseEvent(event);
}

// Finds the move and step for a key and says whether the key belongs to the view. With `apply`
// false nothing moves, which lets event() ask ahead of the press. Alt or any other modifier
// besides Shift and Ctrl makes the key not the view's.
bool ArmView::jog(int key, Qt::KeyboardModifiers modifiers, bool apply)
{
    // The arrows of the number pad come with a modifier of their own, which changes nothing.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (held & ~(Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    const double times = held & Qt::ControlModifier ? kCoarse : 1.0;
    const double mm = (held & Qt::ShiftModifier ? kFineStepMm : kStepMm) * times;
    const double column_deg = kColumnStepDeg * times;
    const double grip_deg = kGripStepDeg * times;
    // One pointer to a GripJog method lets the cases differ just in method and signed step.
    // Unknown keys return from the default case, so it is set by the time it is called.
    GripJog::Placed (GripJog::*move)(double, const ArmAngles&) = nullptr;
    double step = 0.0;
    switch (key) {
    case Qt::Key_Left:
        move = &GripJog::turn;
        step = column_deg;
        break;
    case Qt::Key_Right:
        move = &GripJog::turn;
        // Right is the negative turn, Left the positive one, in line with the anticlockwise angles
        // of the top view.
        step = -column_deg;
        break;
    case Qt::Key_Up:
        move = &GripJog::reach_out;
        step = mm;
        break;
    case Qt::Key_Down:
        move = &GripJog::reach_out;
        step = -mm;
        break;
    case Qt::Key_PageUp:
        move = &GripJog::rise;
        step = mm;
        break;
    case Qt::Key_PageDown:
        move = &GripJog::rise;
        step = -mm;
        break;
    case Qt::Key_Home:
        move = &GripJog::open_grip;
        step = grip_deg;
        break;
    case Qt::Key_End:
        move = &GripJog::open_grip;
        step = -grip_deg;
        break;
    default:
        return false;
    }
    if (apply)
        place((jog_.*move)(step, target_));
    // True means that the key was recognised, not that the grip could get there.
    return true;
}

bool ArmView::event(QEvent* event)
{
    // The keys that move the grip are the view's while it has the focus, ahead of any
    // shortcut of its window.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (jog(key->key(), key->modifiers(), false)) {
            // Accepting a ShortcutOverride makes Qt deliver the key as a normal press instead of
            // firing a shortcut; the step itself is then made once, in keyPressEvent().
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void ArmView::keyPressEvent(QKeyEvent* event)
{
    // Each press is one step, and so is each repeat of a held key; a release does nothing.
    bool moved = false;
    guarded([&] { moved = jog(event->key(), event->modifiers(), true); });
    if (moved)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void ArmView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The focus outline is part of paintEvent(), so gaining or losing the focus needs a repaint.
    update();
}

void ArmView::focusOutEvent(QFocusEvent* event)
{
    // Ends a drag under way, so that later mouse moves do not go on moving the grip.
    drag_ = Drag::None;
    QWidget::focusOutEvent(event);
    update();
}
