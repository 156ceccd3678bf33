#pragma once

#include "logic/arm/ArmGeometry.h"
#include "logic/arm/ArmReach.h"
#include "logic/arm/ArmSettings.h"
#include "logic/arm/GripJog.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <array>
#include <optional>

class ArmPose;
class QLabel;
class QPainter;

// Draws the arm from the side and from above: the pose being moved to as a thin dashed
// outline, and the arm as the board was last told, solid, over a millimetre grid with a
// scale and the arm's reach lightly shaded; under them the grip tip's position. It repaints
// only when what it shows changes, and keeps no clock of its own.
//
// The grip can be placed by its position: dragged by its tip in either view, or stepped
// from the keyboard while the view has the focus. The view keeps the point asked for and
// hands on the whole-degree targets solved from it (grip_placed); whoever owns the view sends
// them, and the targets come back through show_pose.
class ArmView : public QWidget {
    Q_OBJECT

public:
    static inline const QColor kArmColor{0x1F, 0x5F, 0xA8};
    static inline const QColor kUnknownColor{0xA8, 0xA8, 0xA8};
    static inline const QColor kBelowFloorColor{0xD0, 0x10, 0x10};
    static inline const QColor kTargetColor{0x50, 0x50, 0x50};
    static inline const QColor kGridColor{0xE4, 0xE4, 0xE4};
    // The reach's shade: the arm's blue, faint, over the view's white.
    static inline const QColor kReachColor{0xE8, 0xEF, 0xF6};

    // The four servos' targets a placement of the grip gives, whole degrees.
    using GripTargets = std::array<int, 4>;

    explicit ArmView(QWidget* parent = nullptr);

    // The pose being moved to, in the user's angles.
    void show_target(const ArmAngles& angles);
    // The angle servo `servo` (0-based) was last told, or nothing when it is not known.
    void show_sent(int servo, std::optional<double> angle);
    // A servo's pulse as a board's pin measured it, and the angle in the user's terms that
    // it stands for.
    struct Pulse {
        double microseconds = 0;
        double angle = 0;
        // When the width is the servo library's pulse for a whole angle, that angle in the
        // user's terms: the readout shows it rather than the proportion's fraction.
        std::optional<double> whole_angle;
        bool operator==(const Pulse&) const = default;
    };
    // One for each servo, nothing while its pin does not pulse.
    using Pulses = std::array<std::optional<Pulse>, 4>;
    // While a board's pulses are measured, the solid arm follows them instead of what was
    // sent, and a line under the readout gives the widths; nothing: measuring ends.
    void show_pulses(const std::optional<Pulses>& pulses);
    bool measuring() const { return pulses_.has_value(); }
    // All of the above as the arm's pose has it, and its settings (the servos' limits bound
    // the reach and the placed grip).
    void show_pose(const ArmPose& pose);
    void set_model(const ArmModel& model);
    const ArmModel& model() const { return model_; }
    void set_settings(const ArmSettings& settings);
    const ArmSettings& settings() const { return settings_; }

    const ArmAngles& target_angles() const { return target_; }
    // The solid arm: each servo at its sent angle, or at its target while that is unknown.
    ArmAngles arm_angles() const;
    ArmPoints arm() const { return arm_points(arm_angles(), model_); }
    ArmPoints target() const { return arm_points(target_, model_); }
    bool known(int servo) const;
    // The readout under the views and the warning line under it (empty when nothing is wrong):
    // the parts below the table, and the shoulders beyond their limit, for the solid arm.
    QString readout() const;
    QString warning() const;
    // "Импульсы: 1008 / 1472 / 1472 / 1472 мкс" while measuring, else empty.
    QString pulse_readout() const;

    // The point the grip is asked to go to: the drag's and the keys' state, or where the
    // targets put the grip tip while neither asked for one.
    ArmSpacePoint asked_grip() const { return jog_.asked(target_); }
    // Something other than this view moved the targets: the asked point follows them again.
    void forget_asked_grip();
    // The line under the views, "Захват: X 0,0, Y 120,0, Z 60,0 мм"; a label of its own, so a
    // screen reader reads it.
    QLabel* grip_label() const { return grip_label_; }

    // The keys that move the grip while the view has the focus, as a table of lines for the
    // user ("← / →: …"), in the interface's language.
    static QStringList keyboard_help();

    // Where a point is drawn in the side view and in the top view, in widget pixels, and the
    // point drawn at a pixel.
    QPointF side_pixel(const ArmPlanePoint& point) const;
    QPointF top_pixel(const ArmTopPoint& point) const;
    ArmPlanePoint side_point(const QPointF& pixel) const;
    ArmTopPoint top_point(const QPointF& pixel) const;
    // The millimetres between two lines of the grid, in the side view and in the top view.
    double side_grid_mm() const;
    double top_grid_mm() const;
    // The panes the two views are drawn in, in widget pixels.
    QRectF side_pane() const;
    QRectF top_pane() const;

    // The grid, the scale and the reach are drawn (as they are at first); without them the
    // view draws what it drew before it had them, for a measure of what they cost.
    void set_guides_shown(bool shown);

    static constexpr QSize kMinimumSize{320, 240};
    QSize sizeHint() const override { return {480, 360}; }
    QSize minimumSizeHint() const override { return kMinimumSize; }

signals:
    // The grip placed by a drag or a key: the four targets solved for the asked point, and
    // whether the point was in reach (else the targets stop on the reach's boundary).
    void grip_placed(const ArmView::GripTargets& angles, bool reachable);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The two panes and the text lines under them; the mapping from millimetres to pixels:
    // each pane's pixel of its millimetres' origin and its pixels a millimetre.
    struct Frame {
        QRectF side;
        QRectF top;
        QRectF text;
        double side_scale = 1.0;
        double top_scale = 1.0;
        QPointF side_origin;
        QPointF top_origin;

        QPointF side_pixel(const ArmPlanePoint& point) const
        {
            return {side_origin.x() + point.reach * side_scale, side_origin.y() - point.height * side_scale};
        }
        QPointF top_pixel(const ArmTopPoint& point) const
        {
            return {top_origin.x() + point.x * top_scale, top_origin.y() - point.y * top_scale};
        }
    };
    Frame frame() const;
    // The lines under the panes; the grip's position is the first.
    QRectF text_rect() const;
    void place_grip_label();
    // The side pane's millimetres: the room the arm takes over its reach, and the floor;
    // the top pane's: the column's sweep. Each with a margin.
    QRectF side_world() const;
    QRectF top_world() const;
    void arm_changed();
    const ArmReach& arm_reach() const;

    void draw_side(QPainter& painter, const Frame& frame);
    void draw_top(QPainter& painter, const Frame& frame);
    void draw_text(QPainter& painter, const Frame& frame) const;
    void draw_side_arm(QPainter& painter, const Frame& frame, const ArmPoints& points, bool outline) const;
    void draw_top_arm(QPainter& painter, const Frame& frame, const ArmPoints& points, bool outline) const;
    // The grid over a pane whose millimetres' origin is drawn at `origin`, its step the
    // finest round one for `scale`, and the scale bar of that step in the pane's lower right.
    void draw_grid(QPainter& painter, const QRectF& pane, const QPointF& origin, double scale) const;
    void draw_scale(QPainter& painter, const QRectF& pane, double scale) const;
    // The side view's reach as an image of its pane, and the top view's sweep as a path,
    // made again only when the pane or the arm changed.
    const QImage& side_reach(const Frame& frame);
    const QPainterPath& top_reach(const Frame& frame);
    QColor part_color(int servo, bool below_floor) const;

    // Which view's drag is under way, if any: a press near the grip tip in one starts it.
    enum class Drag { None, Side, Top };
    void start_drag(const QPointF& at);
    void drag_to(const QPointF& at);
    // Shows the asked point and hands the targets on.
    void place(const GripJog::Placed& placed);
    // A key that moves the grip, with the modifiers that change its step: true when it is one.
    bool jog(int key, Qt::KeyboardModifiers modifiers, bool apply);
    void show_grip_position();

    ArmModel model_;
    ArmSettings settings_;
    // Worked out when first drawn after the arm changed.
    mutable std::optional<ArmReach> reach_;
    ArmAngles target_{90, 90, 90, 90};
    std::array<std::optional<double>, 4> sent_{};
    std::optional<Pulses> pulses_;
    GripJog jog_;
    QLabel* grip_label_ = nullptr;
    bool guides_shown_ = true;

    Drag drag_ = Drag::None;
    // From the pointer to the asked point's pixel at the press, kept through the drag so the
    // point moves with the pointer rather than jumping under it.
    QPointF drag_offset_;
    // The side view's drag keeps the column's direction, the top view's the height.
    double drag_column_deg_ = 90.0;
    double drag_height_mm_ = 0.0;

    // The side view's reach, drawn once for the pane's size and the arm; the top view's sweep.
    QImage side_reach_;
    QRectF side_reach_pane_;
    QPainterPath top_reach_;
    QRectF top_reach_pane_;
};
