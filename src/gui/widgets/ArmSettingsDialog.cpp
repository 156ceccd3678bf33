/*
 * Edits the servo settings and the connection options, and moves them to and from JSON files. The
 * fields are the single working copy: one method fills them from a settings object and another
 * builds a settings object from them, and opening, resetting, importing, checking and exporting go
 * through this pair. Beside the fields, the dialog carries the arm model and the extra members of
 * the last imported file, so that a later export writes them out again. OK and export both refuse
 * unreadable text first and faulty settings second.
 */
#include "gui/widgets/ArmSettingsDialog.h"

#include "gui/shell/UserDialogs.h"
#include "gui/widgets/NumberField.h"
#include "logic/base/Guard.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One below 0, so that a wait of 0 ms stays a real choice. It is the box's minimum, the one value
// that a spin box shows as its special text.
constexpr int kAutoWait = -1;

// Built at each call, so the texts follow the translator installed by then.
QStringList file_filters()
{
    return {ArmSettingsDialog::tr("JSON файлы (*.json)"), ArmSettingsDialog::tr("Все файлы (*.*)")};
}
const QString kInitialFileName = QStringLiteral("arm.json");

// Serves the minimum, the maximum and the home angle alike. The range bounds each angle alone; the
// boxes of a row do not limit one another.
QSpinBox* angle_box()
{
    auto* box = new QSpinBox;
    box->setRange(ServoSettings::kLowest, ServoSettings::kHighest);
    return box;
}

// A motion limit from 1 to `highest`, its 0 shown as "нет".
QSpinBox* limit_box(int highest)
{
    auto* box = new QSpinBox;
    // The special text stands for the minimum, so the range has to start at 0 for "нет" to mean no
    // limit.
    box->setRange(0, highest);
    box->setSpecialValueText(ArmSettingsDialog::tr("нет"));
    return box;
}

// The way back from value_or(0) in show_settings(): 0 gives no limit, 90 gives a limit of 90.
std::optional<int> limit_of(const QSpinBox* box)
{
    return box->value() > 0 ? std::optional<int>(box->value()) : std::nullopt;
}

} // namespace

ArmSettingsDialog::ArmSettingsDialog(QWidget* parent, UserDialogs& dialogs,
                                     const std::array<QString, ArmSettings::kServos>& names,
                                     const ArmSettings& settings, const std::optional<ArmModel>& model)
    : QDialog(parent), dialogs_(dialogs), names_(names), model_(model)
{
    setWindowTitle(tr("Настройка манипулятора"));
    auto* layout = new QVBoxLayout(this);
    // Creates the boxes in `rows`, which are used from here on without a null check.
    layout->addLayout(build_rows());

    auto* wait_row = new QHBoxLayout;
    wait_row->addWidget(new QLabel(tr("Ожидание перезапуска платы, мс")));
    restart_box = new QSpinBox;
    restart_box->setRange(kAutoWait, ArmSettings::kLongestRestartMs);
    restart_box->setSingleStep(100);
    restart_box->setSpecialValueText(tr("авто"));
    wait_row->addWidget(restart_box);
    wait_row->addStretch(1);
    layout->addLayout(wait_row);
    home_on_connect_box = new QCheckBox(tr("Ехать домой после подключения"));
    layout->addWidget(home_on_connect_box);
    sliders_on_connect_box = new QCheckBox(tr("Отправить позу слайдеров после подключения"));
    layout->addWidget(sliders_on_connect_box);
    // The arm goes one way after connecting, or stays where the restart put it.
    connect(home_on_connect_box, &QCheckBox::toggled, sliders_on_connect_box, [this](bool on) {
        // Acts only when switched on, so both boxes may be off. The other box's own toggled(false)
        // then does nothing here, and the two handlers can't call each other in a circle.
        if (on)
            sliders_on_connect_box->setChecked(false);
    });
    connect(sliders_on_connect_box, &QCheckBox::toggled, home_on_connect_box, [this](bool on) {
        if (on)
            home_on_connect_box->setChecked(false);
    });

    // The file and reset buttons on the left, in a row of their own; in the button box, its
    // roles would put them beside ОК on some desktops.
    auto* button_row = new QHBoxLayout;
    export_button = new QPushButton(tr("Экспорт…"));
    import_button = new QPushButton(tr("Импорт…"));
    reset_button = new QPushButton(tr("Сбросить"));
    for (QPushButton* button : {export_button, import_button, reset_button})
        button_row->addWidget(button);
    button_row->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Отмена"));
    button_row->addWidget(buttons);
    // Runs this class's accept(), which may refuse and leave the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, guard([this] { accept(); }));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Changes only what the fields show; Cancel still leaves the caller's settings as they were.
    connect(reset_button, &QPushButton::clicked, this, guard([this] { reset(); }));
    connect(export_button, &QPushButton::clicked, this, guard([this] { export_settings(); }));
    connect(import_button, &QPushButton::clicked, this, guard([this] { import_settings(); }));
    layout->addLayout(button_row);
    // Comes last, since it writes to boxes made throughout the constructor, and the two connection
    // boxes must already be linked when it ticks them.
    show_settings(settings);
}

// Returns a grid without a parent; the constructor's addLayout takes it over together with its
// widgets.
QGridLayout* ArmSettingsDialog::build_rows()
{
    auto* grid = new QGridLayout;
    // In the order of the column numbers used below: a new column needs its heading at the same
    // place.
    const QStringList headers{tr("Сервопривод"),         tr("Минимум, °"),           tr("Максимум, °"),
                              tr("Поправка, °"),         tr("Обратное направление"), tr("Домашний угол, °"),
                              tr("Макс. скорость, °/с"), tr("Ускорение, °/с²")};
    for (int column = 0; column < headers.size(); ++column)
        grid->addWidget(new QLabel(headers[column]), 0, column, Qt::AlignCenter);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        Row& row = rows[i];
        grid->addWidget(new QLabel(names_[i]), line, 0, Qt::AlignLeft);
        row.min = angle_box();
        row.max = angle_box();
        auto* trim = new NumberField;
        // The row keeps the box inside the NumberField, for its value; the grid gets the
        // NumberField itself.
        row.trim = trim->box();
        row.trim->setRange(-ServoSettings::kTrimLimit, ServoSettings::kTrimLimit);
        row.trim->setDecimals(1);
        row.trim->setSingleStep(0.1);
        row.reversed = new QCheckBox;
        row.home = angle_box();
        grid->addWidget(row.min, line, 1);
        grid->addWidget(row.max, line, 2);
        grid->addWidget(trim, line, 3);
        grid->addWidget(row.reversed, line, 4, Qt::AlignCenter);
        grid->addWidget(row.home, line, 5);
        row.max_speed = limit_box(ServoSettings::kHighestMaxSpeed);
        row.acceleration = limit_box(ServoSettings::kHighestAcceleration);
        grid->addWidget(row.max_speed, line, 6);
        grid->addWidget(row.acceleration, line, 7);
        // Four rows of boxes alike: a screen reader tells them apart by these.
        row.min->setAccessibleName(tr("%1: минимум").arg(names_[i]));
        row.max->setAccessibleName(tr("%1: максимум").arg(names_[i]));
        row.trim->setAccessibleName(tr("%1: поправка").arg(names_[i]));
        row.home->setAccessibleName(tr("%1: домашний угол").arg(names_[i]));
        row.max_speed->setAccessibleName(tr("%1: макс. скорость").arg(names_[i]));
        row.acceleration->setAccessibleName(tr("%1: ускорение").arg(names_[i]));
    }
    return grid;
}

// Builds a new object from the fields at each call and checks nothing, so fault() can use it to
// look at settings that are still wrong.
ArmSettings ArmSettingsDialog::settings() const
{
    ArmSettings settings;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        // The box shows tenths; its value may carry the binary rest of one.
        const double trim = std::round(row.trim->value() * 10.0) / 10.0;
        // Filled by position, so this list must follow the order of the members in ServoSettings.
        // The trim is rounded to tenths: 0.30000000000000004 becomes 3 and then 0.3.
        settings.servos[i] = {row.min->value(),          row.max->value(),  trim,
                              row.reversed->isChecked(), row.home->value(), limit_of(row.max_speed),
                              limit_of(row.acceleration)};
    }
    // On "авто" restart_ms stays as ArmSettings sets it up, so the -1 never gets into the
    // settings.
    if (restart_box->value() != kAutoWait)
        settings.restart_ms = restart_box->value();
    settings.home_on_connect = home_on_connect_box->isChecked();
    settings.sliders_on_connect = sliders_on_connect_box->isChecked();
    return settings;
}

void ArmSettingsDialog::show_settings(const ArmSettings& settings)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ServoSettings& servo = settings.servos[i];
        // setValue keeps a number within its box's range, so what settings() reads back may differ
        // from a value outside it.
        rows[i].min->setValue(servo.min);
        rows[i].max->setValue(servo.max);
        rows[i].trim->setValue(servo.trim);
        rows[i].reversed->setChecked(servo.reversed);
        rows[i].home->setValue(servo.home);
        // No limit becomes 0, which the box shows as "нет".
        rows[i].max_speed->setValue(servo.max_speed.value_or(0));
        rows[i].acceleration->setValue(servo.acceleration.value_or(0));
    }
    restart_box->setValue(settings.restart_ms.value_or(kAutoWait));
    // The boxes are already linked, so if both options were set, ticking the second would clear
    // this one and the sliders' pose would stay chosen.
    home_on_connect_box->setChecked(settings.home_on_connect);
    sliders_on_connect_box->setChecked(settings.sliders_on_connect);
}

// Stops at the first servo with a fault and names it, so the user hears of one at a time. It
// judges the numbers the boxes hold, not the text typed, so callers check all_readable() first.
std::optional<QString> ArmSettingsDialog::fault() const
{
    const ArmSettings shown = settings();
    // The same check and words as a file's, so a fault reads alike wherever it is found.
    for (std::size_t i = 0; i < shown.servos.size(); ++i)
        if (const QString wrong = shown.servos[i].fault(); !wrong.isEmpty())
            return servo_fault_text(names_[i], wrong);
    return std::nullopt;
}

// Leaves the arm model and the kept file members alone, so an export after a reset still writes
// them.
void ArmSettingsDialog::reset()
{
    show_settings(ArmSettings{});
}

// Replaces QDialog's own, so that the dialog can close as accepted only with settings that pass
// both checks.
void ArmSettingsDialog::accept()
{
    if (!NumberField::all_readable(*this))
        return;
    if (const auto wrong = fault()) {
        dialogs_.error(this, *wrong);
        return;
    }
    QDialog::accept();
}

// Writes what the fields show now, accepted or not, and leaves the dialog open.
void ArmSettingsDialog::export_settings()
{
    if (!NumberField::all_readable(*this))
        return;
    // Checked before the file dialog opens, so nobody picks a name for settings that can't be
    // exported.
    if (const auto wrong = fault()) {
        dialogs_.error(this, *wrong);
        return;
    }
    const QString path =
        dialogs_.save_file_name(this, {QStringLiteral("json"), file_filters(), kInitialFileName, QString()});
    // The user cancelled, which is no error, so nothing is said.
    if (path.isEmpty())
        return;
    try {
        arm_settings_file::save(path, {settings(), kept_members_, model_});
    } catch (const std::exception& e) {
        dialogs_.error(this, tr("Не удалось экспортировать настройку: %1").arg(QString::fromUtf8(e.what())));
    }
}

// Fills the dialog from a file. The imported values take effect only through OK, like typed ones.
void ArmSettingsDialog::import_settings()
{
    const QString path = dialogs_.open_file_name(this, {QString(), file_filters(), kInitialFileName, QString()});
    if (path.isEmpty())
        return;
    // Loaded into a local first: when loading throws, the fields, the kept members and the model
    // are still as they were.
    arm_settings_file::Document document;
    try {
        document = arm_settings_file::load(path);
    } catch (const std::exception& e) {
        dialogs_.error(this, tr("Не удалось импортировать настройку: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    // Replaced even when the new file has none, so members of an earlier import don't end up in a
    // later export.
    kept_members_ = std::move(document.members);
    // A file without a model leaves the present one in place. One with a model also sets
    // imported_model_, which keeps it apart from the model the dialog was opened with.
    if (document.model) {
        model_ = document.model;
        imported_model_ = document.model;
    }
    show_settings(document.settings);
}
