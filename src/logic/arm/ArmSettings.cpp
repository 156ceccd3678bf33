/*
 * Judges whether one servo's settings fit together and words the result in the current language.
 * fault() returns the first failing check as bare text, which servo_fault_text() joins to a name
 * from servo_name().
 */
#include "logic/arm/ArmSettings.h"

#include <QCoreApplication>

#include <cmath>

bool ServoSettings::drives_as_given() const
{
    // The speed and acceleration limits play no part either.
    return min == kLowest && max == kHighest && trim == 0.0 && !reversed;
}

QString ServoSettings::fault() const
{
    if (min < kLowest || min > kHighest)
        return QCoreApplication::translate("ServoSettings", "минимум вне 0–180");
    if (max < kLowest || max > kHighest)
        return QCoreApplication::translate("ServoSettings", "максимум вне 0–180");
    // Equal limits are refused too: 90 and 90 would leave the servo no travel.
    if (min >= max)
        return QCoreApplication::translate("ServoSettings", "минимум должен быть меньше максимума");
    // NaN compares false with any limit, so without isfinite() it would pass.
    if (!std::isfinite(trim) || std::abs(trim) > kTrimLimit)
        return QCoreApplication::translate("ServoSettings", "поправка вне −30…+30");
    // Only meaningful once min < max has been settled above.
    if (home < min || home > max)
        return QCoreApplication::translate("ServoSettings", "домашний угол должен быть в пределах от %1 до %2")
            .arg(min)
            .arg(max);
    if (max_speed && (*max_speed < 1 || *max_speed > kHighestMaxSpeed))
        return QCoreApplication::translate("ServoSettings", "макс. скорость: нужно «нет» или целое число от 1 до %1")
            .arg(kHighestMaxSpeed);
    if (acceleration && (*acceleration < 1 || *acceleration > kHighestAcceleration))
        return QCoreApplication::translate("ServoSettings", "ускорение: нужно «нет» или целое число от 1 до %1")
            .arg(kHighestAcceleration);
    return {};
}

QString servo_fault_text(const QString& servo_name, const QString& fault)
{
    // Both texts go in with one arg() call, so a %2 inside the servo's name is not filled in.
    return QCoreApplication::translate("ServoSettings", "«%1»: %2").arg(servo_name, fault);
}

namespace {

// Servo 1 first; the window's own names for its sliders say the same.
constexpr std::array<const char*, ArmSettings::kServos> kServoNames{
    QT_TRANSLATE_NOOP("ArmSettings", "Колонна"), QT_TRANSLATE_NOOP("ArmSettings", "Левое плечо"),
    QT_TRANSLATE_NOOP("ArmSettings", "Правое плечо"), QT_TRANSLATE_NOOP("ArmSettings", "Захват")};

} // namespace

QString ArmSettings::servo_name(std::size_t index)
{
    // Translated at each call, so the name follows a language change; at() throws for an index
    // past the last servo.
    return QCoreApplication::translate("ArmSettings", kServoNames.at(index));
}
