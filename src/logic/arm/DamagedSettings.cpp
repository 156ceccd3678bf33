/*
 * Builds the user's warnings by loading each requested setting afresh and looking just at its
 * damaged flag; the loaded values are dropped. Nothing is cached, so a later call reflects what is
 * kept by then.
 */
#include "logic/arm/DamagedSettings.h"

#include "logic/arm/ArmModelSettings.h"
#include "logic/arm/ArmSettingsStore.h"
#include "logic/base/UiLanguage.h"

#include <QCoreApplication>

namespace damaged_settings {

QStringList warnings(std::initializer_list<Setting> settings)
{
    QStringList said;
    // The caller's order is the order of the warnings, and a setting named twice is loaded and
    // reported twice.
    for (const Setting setting : settings) {
        switch (setting) {
        case Setting::Arm:
            if (arm_settings_store::load().damaged)
                said << QCoreApplication::translate("damaged_settings",
                                                    "Настройка манипулятора повреждена: взяты значения по умолчанию");
            break;
        case Setting::Model:
            if (arm_model_settings::load_checked().damaged)
                said << QCoreApplication::translate("damaged_settings",
                                                    "Размеры манипулятора повреждены: взяты значения по умолчанию");
            break;
        case Setting::Language:
            if (ui_language::kept_choice_damaged())
                said << QCoreApplication::translate("damaged_settings", "Настройка языка повреждена: выбран русский");
            break;
        }
    }
    return said;
}

QString one_line(const QStringList& warnings)
{
    // The separator stands between warnings, so a single one comes out unchanged and an empty list
    // gives an empty string.
    return warnings.join(QStringLiteral("; "));
}

} // namespace damaged_settings
