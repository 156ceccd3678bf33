#pragma once

#include "logic/arm/ArmGeometry.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <array>
#include <optional>

class ArmPose;
class QPainter;

// Draws the arm from the side and from above: the pose being moved to as a thin dashed
// outline, and the arm as the board was last told, solid. It repaints only when what it
// shows changes, and keeps no clock of its own.
class ArmView : public QWidget {
    Q_OBJECT

public:
    static inline const QColor kArmColor{0x1F, 0x5F, 0xA8};
    static inline const QColor kUnknownColor{0xA8, 0xA8, 0xA8};
    static inline const QColor kBelowFloorColor{0xD0, 0x10, 0x10};
    static inline const QColor kTargetColor{0x50, 0x50, 0x50};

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
    // All of the above as the arm's pose has it.
    void show_pose(const ArmPose& pose);
    void set_model(const ArmModel& model);
    const ArmModel& model() const { return model_; }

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

    // Where a point is drawn in the side view and in the top view, in widget pixels.
    QPointF side_pixel(const ArmPlanePoint& point) const;
    QPointF top_pixel(const ArmTopPoint& point) const;

    static constexpr QSize kMinimumSize{320, 240};
    QSize sizeHint() const override { return {480, 360}; }
    QSize minimumSizeHint() const override { return kMinimumSize; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The two panes and the text lines under them; the mapping from millimetres to pixels.
    struct Frame {
        QRectF side;
        QRectF top;
        QRectF text;
        double side_scale = 1.0;
        double top_scale = 1.0;
    };
    Frame frame() const;
    double reach_mm() const;
    // The side pane's millimetres: from behind the column to ahead of it, under the floor to
    // over the highest reach.
    QRectF side_world() const;
    QRectF top_world() const;

    void draw_side(QPainter& painter, const Frame& frame) const;
    void draw_top(QPainter& painter, const Frame& frame) const;
    void draw_text(QPainter& painter, const Frame& frame) const;
    void draw_side_arm(QPainter& painter, const ArmPoints& points, bool outline) const;
    void draw_top_arm(QPainter& painter, const ArmPoints& points, bool outline) const;
    QColor part_color(int servo, bool below_floor) const;

    ArmModel model_;
    ArmAngles target_{90, 90, 90, 90};
    std::array<std::optional<double>, 4> sent_{};
    std::optional<Pulses> pulses_;
};
