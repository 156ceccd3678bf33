#pragma once

#include "logic/arm/ArmGeometry.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QDoubleSpinBox;

// "Размеры": the arm's four lengths, and for each joint whether its servo turns it the
// other way and at what angle its zero lies, so the drawing matches an arm built otherwise.
class ArmModelDialog : public QDialog {
    Q_OBJECT

public:
    ArmModelDialog(const ArmModel& given, QWidget* parent = nullptr);

    ArmModel model() const;

    // Named after what they set, for whoever fills the dialog in (a test).
    std::array<QDoubleSpinBox*, 4> lengths{}; // base, lower arm, upper arm, grip
    std::array<QCheckBox*, 4> reversed{};     // column, left shoulder, right shoulder, grip
    std::array<QDoubleSpinBox*, 4> offsets{};
};
