/*
 * Keeps the arm's build in the user settings and reads it back value by value. Loading starts from
 * a default model and replaces a field when its kept value passes a test, so one bad entry leaves
 * the other fields alone, except that the two shoulder ends are also judged as a pair. One Reader
 * serves the whole load, because its damaged flag gathers what the separate reads find.
 */
#include "logic/arm/ArmModelSettings.h"

#include "logic/base/UserSettings.h"

#include <QVariant>

#include <cmath>
#include <optional>

namespace arm_model_settings {
namespace {

// Same order as ArmModel::joints: the loops in load_checked and save pair the two by index. The
// names are part of the stored keys, so renaming one orphans the values kept under it.
const std::array<QString, 4> kJointKeys{QStringLiteral("column"), QStringLiteral("left_shoulder"),
                                        QStringLiteral("right_shoulder"), QStringLiteral("grip")};
// Further than a whole turn either way is no zero a servo horn is mounted at.
constexpr double kMaxOffsetDeg = 360.0;

QString key(const QString& name)
{
    return QStringLiteral("view/model/") + name;
}

// Reads the kept values, noting any that is there but unusable.
class Reader {
public:
    // The kept value when it is a finite number that `fits`; nothing otherwise.
    template <class Fits>
    std::optional<double> number(const QString& name, Fits fits)
    {
        const QVariant kept = user_settings::value(key(name));
        if (!kept.isValid())
            return std::nullopt;
        bool ok = false;
        const double value = kept.toString().toDouble(&ok);
        if (ok && std::isfinite(value) && fits(value))
            return value;
        damaged = true;
        return std::nullopt;
    }

    double length(const QString& name, double fallback)
    {
        return number(name, [](double mm) { return mm >= ArmModel::kMinLengthMm && mm <= ArmModel::kMaxLengthMm; })
            .value_or(fallback);
    }

    // A whole number of degrees within the shoulders' limit's range.
    std::optional<int> shoulders_end(const QString& name)
    {
        // 45.5 is refused, not rounded, and so is 181; what passes converts to int without loss.
        const auto value = number(name, [](double degrees) {
            return std::abs(degrees) <= ArmModel::kShoulderDifferenceLimitDeg && degrees == std::round(degrees);
        });
        if (!value)
            return std::nullopt;
        return static_cast<int>(*value);
    }

    bool damaged = false;
};

} // namespace

Loaded load_checked()
{
    Reader read;
    Loaded loaded;
    ArmModel& model = loaded.model;
    model.base_mm = read.length(QStringLiteral("base_mm"), model.base_mm);
    model.lower_mm = read.length(QStringLiteral("lower_mm"), model.lower_mm);
    model.upper_mm = read.length(QStringLiteral("upper_mm"), model.upper_mm);
    model.grip_mm = read.length(QStringLiteral("grip_mm"), model.grip_mm);
    for (std::size_t i = 0; i < kJointKeys.size(); ++i) {
        ArmModel::Joint& joint = model.joints.at(i);
        // A sign of 0 would hold the joint at its offset whatever the servo does, so 1 and -1
        // alone pass.
        if (const auto sign =
                read.number(kJointKeys[i] + QStringLiteral("/sign"), [](double sign) { return std::abs(sign) == 1.0; }))
            joint.sign = static_cast<int>(*sign);
        if (const auto offset = read.number(kJointKeys[i] + QStringLiteral("/offset_deg"),
                                            [](double degrees) { return std::abs(degrees) <= kMaxOffsetDeg; }))
            joint.offset_deg = *offset;
    }
    // The two ends go together: a pair the wrong way round leaves both at no limit.
    const auto from = read.shoulders_end(QStringLiteral("shoulders_min_deg"));
    const auto to = read.shoulders_end(QStringLiteral("shoulders_max_deg"));
    // An end kept alone is used as it is, since it cannot cross the other's default: 30 alone
    // gives 30 to 180. With 30 and -10 neither assignment runs, and the limit stays -180 to 180.
    if (from && (!to || *from <= *to))
        model.shoulders_min_deg = *from;
    if (to && (!from || *from <= *to))
        model.shoulders_max_deg = *to;
    // Both ends passed their own range test here, so the Reader has not noted a crossed pair.
    if (from && to && *from > *to)
        read.damaged = true;
    loaded.damaged = read.damaged;
    return loaded;
}

ArmModel load()
{
    return load_checked().model;
}

// Writes the values unchecked, so the model should already be within the ranges load_checked
// accepts: a length of 600 mm would come back as the default, with damaged set.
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
