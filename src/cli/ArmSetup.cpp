/*
 * Works out the arm settings first and the wait after the port opens second, because the settings
 * may carry a wait of their own.
 */
#include "cli/ArmSetup.h"

#include "cli/CliArguments.h"
#include "cli/Console.h"
#include "logic/arm/ArmSettingsFile.h"
#include "logic/arm/ArmSettingsStore.h"
#include "logic/arm/BoardRestart.h"
#include "logic/arm/DamagedSettings.h"

std::optional<ArmSetup> ArmSetup::of(const CliRequest& request, Console& console)
{
    ArmSetup setup;
    if (!request.settings_file.isEmpty()) {
        try {
            const arm_settings_file::Document document = arm_settings_file::load(request.settings_file);
            setup.settings = document.settings;
            setup.model = document.model;
        } catch (const std::exception& e) {
            console.error(tr("Не удалось прочитать настройку манипулятора %1: %2")
                              .arg(request.settings_file, QString::fromUtf8(e.what())));
            return std::nullopt;
        }
    } else if (!request.raw) {
        // Damage to the kept settings is only reported; the run goes on with whatever load()
        // returns.
        for (const QString& warning : damaged_settings::warnings({damaged_settings::Setting::Arm}))
            console.error(warning);
        setup.settings = arm_settings_store::load().settings;
    }
    // A restart_ms of 0 still counts as a wait, since the test is whether there is a number, not
    // whether it is above zero.
    if (!request.settle_given && setup.settings.restart_ms)
        setup.settle_ms = *setup.settings.restart_ms;
    else if (!request.settle_given && !request.board.isEmpty())
        setup.settle_ms = board_restart::restart_ms(request.board);
    else
        setup.settle_ms = request.settle_ms; // --settle, or its default
    return setup;
}
