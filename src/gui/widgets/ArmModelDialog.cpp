/*
 * Edits a description of the arm as built: its lengths, how each joint's servo is mounted, and the
 * range allowed between the shoulder angles. The constructor fills the fields from the given model
 * and wires the buttons; nothing is written back to the caller's model. After the dialog is
 * accepted, the caller asks for the result, which is put together afresh from the fields. Names,
 * fields and model members are matched by array position alone, so their orders must stay in step.
 */
#include "gui/widgets/ArmModelDialog.h"

#include "gui/widgets/NumberField.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Translated where they are shown: the translator is installed after these are built.
constexpr std::array<const char*, 4> kLengthNames{QT_TRANSLATE_NOOP("ArmModelDialog", "Основание (до оси плеча):"),
                                                  QT_TRANSLATE_NOOP("ArmModelDialog", "Нижнее звено:"),
                                                  QT_TRANSLATE_NOOP("ArmModelDialog", "Верхнее звено:"),
                                                  QT_TRANSLATE_NOOP("ArmModelDialog", "Захват:")};
// Indexed like the model's joints and the dialog's reversed and offsets arrays; reordering one
// mislabels the rows.
constexpr std::array<const char*, 4> kJointNames{
    QT_TRANSLATE_NOOP("ArmModelDialog", "Колонна"), QT_TRANSLATE_NOOP("ArmModelDialog", "Левое плечо"),
    QT_TRANSLATE_NOOP("ArmModelDialog", "Правое плечо"), QT_TRANSLATE_NOOP("ArmModelDialog", "Захват")};

// Returns the wrapper, which the caller puts in the layout, while the number itself lives in its
// box(). It has no parent until a layout takes it.
NumberField* number_field(double minimum, double maximum, double value, const QString& suffix)
{
    auto* field = new NumberField;
    QDoubleSpinBox* box = field->box();
    // Set before the value: a new QDoubleSpinBox stops at 99.99, so a value of 150 would be cut
    // down to that.
    box->setRange(minimum, maximum);
    // Also before the value, which the box rounds to its decimals: 12.34 is held as 12.3.
    box->setDecimals(1);
    box->setSuffix(suffix);
    box->setValue(value);
    return field;
}

} // namespace

ArmModelDialog::ArmModelDialog(const ArmModel& given, QWidget* parent) : QDialog(parent)
{
    // From here on the fields are filled from this result and not from `given`, so whatever
    // sane_model changes shows in the dialog and comes back from model().
    const ArmModel model = sane_model(given);
    setWindowTitle(tr("Размеры манипулятора"));
    auto* layout = new QVBoxLayout(this);

    auto* sizes = new QGroupBox(tr("Длины"), this);
    auto* rows = new QGridLayout(sizes);
    // The same order as kLengthNames and as the indexes that model() reads back.
    const std::array<double, 4> values{model.base_mm, model.lower_mm, model.upper_mm, model.grip_mm};
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const int row = static_cast<int>(i);
        NumberField* length = number_field(ArmModel::kMinLengthMm, ArmModel::kMaxLengthMm, values[i], tr(" мм"));
        // Only the inner box is kept: readers and writers of the value use it, and the layout owns
        // the wrapper around it.
        lengths[i] = length->box();
        rows->addWidget(new QLabel(tr(kLengthNames[i])), row, 0);
        rows->addWidget(length, row, 1);
    }
    rows->setColumnStretch(1, 1);
    layout->addWidget(sizes);

    auto* joints = new QGroupBox(tr("Сервоприводы"), this);
    auto* grid = new QGridLayout(joints);
    // The servo mounted the other way round: the model draws it so, and the warnings follow
    // the drawing; the lines sent keep to the arm settings' own reverse.
    grid->addWidget(new QLabel(tr("Зеркальная установка")), 0, 1);
    grid->addWidget(new QLabel(tr("Смещение нуля")), 0, 2);
    for (std::size_t i = 0; i < reversed.size(); ++i) {
        // Row 0 holds the column headings, so joint 0 goes in row 1.
        const int row = static_cast<int>(i) + 1;
        grid->addWidget(new QLabel(tr(kJointNames[i])), row, 0);
        reversed[i] = new QCheckBox;
        // A negative sign means mirrored. Only the sign's direction is kept, since model() writes
        // it back as -1 or 1.
        reversed[i]->setChecked(model.joints[i].sign < 0);
        grid->addWidget(reversed[i], row, 1, Qt::AlignCenter);
        NumberField* offset = number_field(-360.0, 360.0, model.joints[i].offset_deg, QStringLiteral("°"));
        offsets[i] = offset->box();
        grid->addWidget(offset, row, 2);
    }
    // Whole degrees, as the servos take them; each end keeps the other from passing it.
    constexpr int kLimit = ArmModel::kShoulderDifferenceLimitDeg;
    shoulders_from = new QSpinBox;
    shoulders_to = new QSpinBox;
    // Each box is bounded by the other's starting value before its own is set. With a model of -30
    // to 40, the first box runs from -kLimit to 40 and the second from -30 to kLimit.
    shoulders_from->setRange(-kLimit, model.shoulders_max_deg);
    shoulders_to->setRange(model.shoulders_min_deg, kLimit);
    shoulders_from->setValue(model.shoulders_min_deg);
    shoulders_to->setValue(model.shoulders_max_deg);
    // Connected after the starting values are in. Moving the lower end to 10 makes 10 the least
    // the upper end can take, so the two may meet but not cross.
    connect(shoulders_from, &QSpinBox::valueChanged, shoulders_to, &QSpinBox::setMinimum);
    connect(shoulders_to, &QSpinBox::valueChanged, shoulders_from, &QSpinBox::setMaximum);
    auto* shoulders = new QHBoxLayout;
    auto* shoulders_label = new QLabel(tr("Разность углов плеч (левое − правое), °:"));
    auto* from_label = new QLabel(tr("от"));
    auto* to_label = new QLabel(tr("до"));
    shoulders_label->setBuddy(shoulders_from);
    from_label->setBuddy(shoulders_from);
    to_label->setBuddy(shoulders_to);
    shoulders->addWidget(shoulders_label);
    shoulders->addWidget(from_label);
    shoulders->addWidget(shoulders_from);
    shoulders->addWidget(to_label);
    shoulders->addWidget(shoulders_to);
    shoulders->addStretch(1);
    // One row below the last joint, 4 + 1 = 5, across all three columns.
    grid->addLayout(shoulders, static_cast<int>(reversed.size()) + 1, 0, 1, 3);
    layout->addWidget(joints);

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Отмена"));
    buttons->button(QDialogButtonBox::RestoreDefaults)->setText(tr("По умолчанию"));
    // A length or zero whose text does not read keeps the dialog open, its field saying why.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (NumberField::all_readable(*this))
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // This button has the reset role, so it sends neither accepted nor rejected: the dialog stays
    // open and Cancel still drops the refilled values.
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this, [this] {
        const ArmModel defaults;
        const std::array<double, 4> standard{defaults.base_mm, defaults.lower_mm, defaults.upper_mm, defaults.grip_mm};
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            lengths[i]->setValue(standard[i]);
            reversed[i]->setChecked(false);
            offsets[i]->setValue(0.0);
        }
        shoulders_from->setValue(defaults.shoulders_min_deg);
        shoulders_to->setValue(defaults.shoulders_max_deg);
    });
    layout->addWidget(buttons);
}

// Reads the fields as they stand, whether or not the dialog was accepted, so the caller checks the
// dialog's result first.
ArmModel ArmModelDialog::model() const
{
    // Starts from a default model, so a member without a field here would come back with its
    // default and not with the value given.
    ArmModel model;
    model.base_mm = lengths[0]->value();
    model.lower_mm = lengths[1]->value();
    model.upper_mm = lengths[2]->value();
    model.grip_mm = lengths[3]->value();
    // A ticked box with an offset of 12.5 gives {-1, 12.5}; an unticked one gives {1, 12.5}.
    for (std::size_t i = 0; i < reversed.size(); ++i)
        model.joints[i] = {reversed[i]->isChecked() ? -1 : 1, offsets[i]->value()};
    model.shoulders_min_deg = shoulders_from->value();
    model.shoulders_max_deg = shoulders_to->value();
    return model;
}
