#pragma once

#include "logic/arm/ArmGeometry.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QDoubleSpinBox;
class QSpinBox;

// "Размеры": the arm's four lengths, for each joint whether its servo is mounted mirrored
// and at what angle its zero lies, so the drawing matches an arm built otherwise, and how
// far apart the two shoulder servos may stand before the linkage jams. It describes the
// arm as built: what the board is sent is the arm settings' business.
class ArmModelDialog : public QDialog {
    Q_OBJECT

public:
    ArmModelDialog(const ArmModel& given, QWidget* parent = nullptr);

    ArmModel model() const;

    // Named after what they set, for whoever fills the dialog in (a test).
    std::array<QDoubleSpinBox*, 4> lengths{}; // base, lower arm, upper arm, grip
    std::array<QCheckBox*, 4> reversed{};     // column, left shoulder, right shoulder, grip: mirrored
    std::array<QDoubleSpinBox*, 4> offsets{};
    QSpinBox* shoulders_from = nullptr; // left minus right, whole degrees
    QSpinBox* shoulders_to = nullptr;
};
