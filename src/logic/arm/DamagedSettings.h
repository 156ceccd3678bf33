#pragma once

#include <QStringList>

#include <initializer_list>

// The warnings for kept settings that were there but unusable and gave way to their
// defaults, so that nothing falls back silently. The window and the command line say the
// same words; each asks only of the settings it uses.
namespace damaged_settings {

enum class Setting {
    Arm,      // arm/…, the servos' limits, trims, directions and home pose
    Model,    // view/model/…, the arm's dimensions the view draws
    Language, // ui/language
};

// One warning for each of `settings` that is damaged, in the order asked:
// "Настройка манипулятора повреждена: взяты значения по умолчанию",
// "Размеры манипулятора повреждены: взяты значения по умолчанию",
// "Настройка языка повреждена: выбран русский".
QStringList warnings(std::initializer_list<Setting> settings);

// The warnings as one line, as the window shows them at start; empty when there are none.
QString one_line(const QStringList& warnings);

} // namespace damaged_settings
