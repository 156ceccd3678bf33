/*
 * Keeps the arm's settings as flat key and value entries in the user settings and reads them back.
 * load() starts from defaults and replaces a servo, the restart wait or a flag only when its
 * entries convert and pass their checks; an entry that is there but unusable raises the damaged
 * flag instead. save() writes the same keys in one call, so the two functions must agree on each
 * key and on the text form of its value.
 */
#include "logic/arm/ArmSettingsStore.h"

#include "logic/base/UserSettings.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace arm_settings_store {
namespace {

const QString kAuto = QStringLiteral("auto");
const QString kRestartKey = QStringLiteral("arm/restart_ms");
const QString kHomeOnConnectKey = QStringLiteral("arm/home_on_connect");
const QString kSlidersOnConnectKey = QStringLiteral("arm/sliders_on_connect");

// Indexes count from 0 and keys from 1: index 0 with "min" gives "arm/servo1/min".
QString servo_key(std::size_t index, const char* name)
{
    return QStringLiteral("arm/servo%1/%2").arg(index + 1).arg(QLatin1String(name));
}

// Goes through text, so a stored int and the same number read back as a string convert alike. " 90
// " gives 90; "90.5", an empty text and an invalid variant give nothing.
std::optional<int> whole_of(const QVariant& value)
{
    const QString text = value.toString().trimmed();
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

std::optional<double> number_of(const QVariant& value)
{
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

// Takes just the two lower-case words, which is also how QVariant spells a bool as text, so flags
// written by save() read back. "1" or "True" counts as unusable.
std::optional<bool> flag_of(const QVariant& value)
{
    const QString text = value.toString().trimmed();
    if (text == QStringLiteral("true"))
        return true;
    if (text == QStringLiteral("false"))
        return false;
    return std::nullopt;
}

// The servo's entries, or nothing when one is missing or unusable.
std::optional<ServoSettings> servo_of(const std::array<QVariant, 5>& values)
{
    const auto min = whole_of(values[0]);
    const auto max = whole_of(values[1]);
    const auto trim = number_of(values[2]);
    const auto reversed = flag_of(values[3]);
    const auto home = whole_of(values[4]);
    // A missing entry is an invalid variant with an empty text, so it fails its conversion like a
    // wrong one: four good entries out of five still refuse the servo.
    if (!min || !max || !trim || !reversed || !home)
        return std::nullopt;
    const ServoSettings servo{*min, *max, *trim, *reversed, *home};
    // Each value converted by itself; fault() judges them together, and an empty text from it
    // means the servo is usable.
    if (!servo.fault().isEmpty())
        return std::nullopt;
    return servo;
}

// servo_of() picks values by position, so this order is fixed: 0 is min, 4 is home. A new entry
// has to be added in both places.
constexpr std::array<const char*, 5> kServoEntries{"min", "max", "trim", "reversed", "home"};

// A motion limit kept as a whole number, 0 for none; a servo kept before there were limits has
// no entry, which is none too. False when the entry is there and no such number.
bool read_limit(std::size_t servo, const char* name, std::optional<int>& limit)
{
    const QVariant kept = user_settings::value(servo_key(servo, name));
    if (!kept.isValid())
        return true;
    const auto value = whole_of(kept);
    if (!value || *value < 0)
        return false;
    // The reverse of value_or(0) in save(): a kept 0 comes back as no limit, a kept 60 as a limit
    // of 60.
    limit = *value == 0 ? std::nullopt : value;
    return true;
}

} // namespace

Loaded load()
{
    Loaded loaded;
    for (std::size_t i = 0; i < loaded.settings.servos.size(); ++i) {
        std::array<QVariant, 5> values;
        bool any = false;
        for (std::size_t entry = 0; entry < kServoEntries.size(); ++entry) {
            values[entry] = user_settings::value(servo_key(i, kServoEntries[entry]));
            any = any || values[entry].isValid();
        }
        // None of the five entries is there, so the servo was never kept: it stays at its defaults
        // and is not damage.
        if (!any)
            continue;
        std::optional<ServoSettings> servo = servo_of(values);
        // fault() is asked a second time because servo_of() judged the servo before its two motion
        // limits were filled in.
        if (servo && (!read_limit(i, "max_speed", servo->max_speed) ||
                      !read_limit(i, "acceleration", servo->acceleration) || !servo->fault().isEmpty()))
            servo.reset();
        if (servo)
            loaded.settings.servos[i] = *servo;
        else
            loaded.damaged = true;
    }
    const QVariant restart = user_settings::value(kRestartKey);
    // "auto" and a missing entry both leave the default wait untouched, without damage.
    if (restart.isValid() && restart.toString().trimmed() != kAuto) {
        const auto ms = whole_of(restart);
        if (ms && *ms >= 0 && *ms <= ArmSettings::kLongestRestartMs)
            loaded.settings.restart_ms = *ms;
        else
            loaded.damaged = true;
    }
    const auto read_flag = [&loaded](const QString& key, bool& into) {
        const QVariant value = user_settings::value(key);
        if (!value.isValid())
            return;
        if (const auto on = flag_of(value))
            into = *on;
        else
            loaded.damaged = true;
    };
    // Both flags have to be read before the check below can compare them.
    read_flag(kHomeOnConnectKey, loaded.settings.home_on_connect);
    read_flag(kSlidersOnConnectKey, loaded.settings.sliders_on_connect);
    // The arm goes one way after connecting: home, as the older entry says.
    if (loaded.settings.home_on_connect && loaded.settings.sliders_on_connect) {
        loaded.settings.sliders_on_connect = false;
        loaded.damaged = true;
    }
    return loaded;
}

void save(const ArmSettings& settings)
{
    std::vector<std::pair<QString, QVariant>> values;
    for (std::size_t i = 0; i < settings.servos.size(); ++i) {
        const ServoSettings& servo = settings.servos[i];
        values.emplace_back(servo_key(i, "min"), servo.min);
        values.emplace_back(servo_key(i, "max"), servo.max);
        // Fifteen significant digits keep a trim such as 0.1 as "0.1", without the binary tail
        // that 17 digits would show.
        values.emplace_back(servo_key(i, "trim"), QString::number(servo.trim, 'g', 15));
        values.emplace_back(servo_key(i, "reversed"), servo.reversed);
        values.emplace_back(servo_key(i, "home"), servo.home);
        // No limit is written as 0 rather than left out, so that it replaces a limit kept earlier.
        values.emplace_back(servo_key(i, "max_speed"), servo.max_speed.value_or(0));
        values.emplace_back(servo_key(i, "acceleration"), servo.acceleration.value_or(0));
    }
    // A wait of 0 is a number of its own and is written as 0; just an unset one becomes "auto".
    // Both branches are wrapped because the conditional needs one common type.
    values.emplace_back(kRestartKey, settings.restart_ms ? QVariant(*settings.restart_ms) : QVariant(kAuto));
    values.emplace_back(kHomeOnConnectKey, settings.home_on_connect);
    values.emplace_back(kSlidersOnConnectKey, settings.sliders_on_connect);
    user_settings::set_values(values);
}

} // namespace arm_settings_store
