#include "logic/verify/PoseWatch.h"

#include "logic/base/UiLanguage.h"

#include <algorithm>
#include <cmath>

namespace {

// What floating point leaves over on the table or a limit still counts as on it.
constexpr double kSlack = 1e-9;

// Depth below the table in whole millimetres, any depth at all at least one.
QString millimetres(double depth)
{
    return QString::number(std::max(1.0, std::ceil(depth - kSlack)));
}

// Degrees to a tenth, in the current language's way: "95", "95,5".
QString degrees(double value)
{
    QLocale locale = ui_language::locale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(std::round(value * 10) / 10, 'g', QLocale::FloatingPointShortest);
}

} // namespace

PoseWatch::PoseWatch(const ArmModel& model) : model_(sane_model(model)) {}

void PoseWatch::look(int command, qint64 at_ns, const ArmAngles& angles)
{
    const ArmPoints points = arm_points(angles, model_);
    // The shoulder stands on the base, so only what hangs from it can reach the table.
    const double elbow_depth = -points.elbow.height;
    if (elbow_depth > kSlack)
        keep(command, Kind::Elbow, elbow_depth, at_ns,
             tr("локоть ниже уровня стола на %1 мм").arg(millimetres(elbow_depth)));
    const double grip_depth = -std::min(
        {points.wrist.height, points.grip_tip.height, points.upper_jaw_tip.height, points.lower_jaw_tip.height});
    if (grip_depth > kSlack)
        keep(command, Kind::Grip, grip_depth, at_ns,
             tr("захват ниже уровня стола на %1 мм").arg(millimetres(grip_depth)));
    const double difference = points.shoulders_deg;
    if (!model_.shoulders_allow(difference)) {
        const int limit = difference > model_.shoulders_max_deg ? model_.shoulders_max_deg : model_.shoulders_min_deg;
        keep(command, Kind::Shoulders, std::abs(difference - limit), at_ns,
             tr("плечи вне пределов: разность %1° при пределе %2°").arg(degrees(difference)).arg(limit));
    }
}

void PoseWatch::keep(int command, Kind kind, double excess, qint64 at_ns, const QString& what)
{
    Worst& worst = worst_[{command, kind}];
    if (!worst.what.isEmpty() && worst.excess >= excess)
        return;
    worst = {excess, at_ns, what};
}

std::vector<VerifyFinding> PoseWatch::findings() const
{
    std::vector<VerifyFinding> found;
    found.reserve(worst_.size());
    for (const auto& [where, worst] : worst_)
        found.push_back({VerifyFinding::Check::Command, where.first, worst.at_ns, worst.what});
    return found;
}
