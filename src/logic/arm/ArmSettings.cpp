#include "logic/arm/ArmSettings.h"

#include <cmath>

bool ServoSettings::drives_as_given() const
{
    return min == kLowest && max == kHighest && trim == 0.0 && !reversed;
}

const char* ServoSettings::fault() const
{
    if (min < kLowest || min > kHighest)
        return "минимум вне 0–180";
    if (max < kLowest || max > kHighest)
        return "максимум вне 0–180";
    if (min >= max)
        return "минимум не меньше максимума";
    if (!std::isfinite(trim) || std::abs(trim) > kTrimLimit)
        return "поправка вне −30…+30";
    if (home < min || home > max)
        return "домашний угол вне пределов";
    return "";
}
