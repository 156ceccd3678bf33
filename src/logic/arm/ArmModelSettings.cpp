#include "logic/arm/ArmModelSettings.h"

#include "logic/base/UserSettings.h"

#include <QVariant>

#include <cmath>
#include <optional>

namespace arm_model_settings {
namespace {

const std::array<QString, 4> kJointKeys{QStringLiteral("column"), QStringLiteral("left_shoulder"),
                                        QStringLiteral("right_shoulder"), QStringLiteral("grip")};
// Further than a whole turn either way is no zero a servo horn is mounted at.
constexpr double kMaxOffsetDeg = 360.0;

QString key(const QString& name)
{
    return QStringLiteral("view/model/") + name;
}

std::optional<double> number(const QString& name)
{
    const QVariant kept = user_settings::value(key(name));
    bool ok = false;
    const double value = kept.toString().toDouble(&ok);
    if (!kept.isValid() || !ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double length(const QString& name, double fallback)
{
    const auto value = number(name);
    return value && *value >= ArmModel::kMinLengthMm && *value <= ArmModel::kMaxLengthMm ? *value : fallback;
}

// A whole number of degrees within the shoulders' limit's range.
std::optional<int> shoulders_end(const QString& name)
{
    const auto value = number(name);
    if (!value || std::abs(*value) > ArmModel::kShoulderDifferenceLimitDeg || *value != std::round(*value))
        return std::nullopt;
    return static_cast<int>(*value);
}

} // namespace

ArmModel load()
{
    ArmModel model;
    model.base_mm = length(QStringLiteral("base_mm"), model.base_mm);
    model.lower_mm = length(QStringLiteral("lower_mm"), model.lower_mm);
    model.upper_mm = length(QStringLiteral("upper_mm"), model.upper_mm);
    model.grip_mm = length(QStringLiteral("grip_mm"), model.grip_mm);
    for (std::size_t i = 0; i < kJointKeys.size(); ++i) {
        ArmModel::Joint& joint = model.joints.at(i);
        if (const auto sign = number(kJointKeys[i] + QStringLiteral("/sign")); sign && std::abs(*sign) == 1.0)
            joint.sign = static_cast<int>(*sign);
        if (const auto offset = number(kJointKeys[i] + QStringLiteral("/offset_deg"));
            offset && std::abs(*offset) <= kMaxOffsetDeg)
            joint.offset_deg = *offset;
    }
    // The two ends go together: a pair the wrong way round leaves both at no limit.
    const auto from = shoulders_end(QStringLiteral("shoulders_min_deg"));
    const auto to = shoulders_end(QStringLiteral("shoulders_max_deg"));
    if (from && (!to || *from <= *to))
        model.shoulders_min_deg = *from;
    if (to && (!from || *from <= *to))
        model.shoulders_max_deg = *to;
    return model;
}

void save(const ArmModel& model)
{
    user_settings::set_value(key(QStringLiteral("base_mm")), model.base_mm);
    user_settings::set_value(key(QStringLiteral("lower_mm")), model.lower_mm);
    user_settings::set_value(key(QStringLiteral("upper_mm")), model.upper_mm);
    user_settings::set_value(key(QStringLiteral("grip_mm")), model.grip_mm);
    for (std::size_t i = 0; i < kJointKeys.size(); ++i) {
        user_settings::set_value(key(kJointKeys[i] + QStringLiteral("/sign")), model.joints.at(i).sign);
        user_settings::set_value(key(kJointKeys[i] + QStringLiteral("/offset_deg")), model.joints.at(i).offset_deg);
    }
    user_settings::set_value(key(QStringLiteral("shoulders_min_deg")), model.shoulders_min_deg);
    user_settings::set_value(key(QStringLiteral("shoulders_max_deg")), model.shoulders_max_deg);
}

} // namespace arm_model_settings
