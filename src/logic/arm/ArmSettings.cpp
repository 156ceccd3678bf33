/*
 * Judges one servo's values: whether they alter the user's angle, and which rule they break first.
 */
#include "logic/arm/ArmSettings.h"

#include <QtGlobal>

#include <cmath>

bool ServoSettings::drives_as_given() const
{
    return min == kLowest && max == kHighest && trim == 0.0 && !reversed;
}

const char* ServoSettings::fault() const
{
    if (min < kLowest || min > kHighest)
        return QT_TRANSLATE_NOOP("ServoSettings", "минимум вне 0–180");
    if (max < kLowest || max > kHighest)
        return QT_TRANSLATE_NOOP("ServoSettings", "максимум вне 0–180");
    if (min >= max)
        return QT_TRANSLATE_NOOP("ServoSettings", "минимум не меньше максимума");
    // NaN compares false with everything, so the limit test alone would let it pass.
    if (!std::isfinite(trim) || std::abs(trim) > kTrimLimit)
        return QT_TRANSLATE_NOOP("ServoSettings", "поправка вне −30…+30");
    if (home < min || home > max)
        return QT_TRANSLATE_NOOP("ServoSettings", "домашний угол вне пределов");
    // An empty string rather than null, so callers test the first character.
    return "";
}
