/*
 * Works out the warnings for one command at a time and signals when earlier answers may no longer
 * hold. reasons() joins the pose's own findings with those of the added checks, computing them
 * anew on each call. The list and the pose are held by reference, while the model and the last
 * seen settings are copies.
 */
#include "logic/arm/CommandFindings.h"

#include "logic/arm/ArmPose.h"
#include "logic/commands/CommandList.h"

#include <utility>

CommandFindings::CommandFindings(const CommandList& list, const ArmPose& pose, const ArmModel& model, QObject* parent)
    : QObject(parent), list_(list), pose_(pose), model_(sane_model(model)), settings_(pose.settings())
{
    connect(&pose, &ArmPose::changed, this, [this] {
        if (pose_.settings() == settings_)
            return;
        // Stored before the signal goes out, so a slot that reads or changes the settings meets
        // the new copy.
        settings_ = pose_.settings();
        emit changed();
    });
}

void CommandFindings::set_model(const ArmModel& model)
{
    model_ = sane_model(model);
    emit changed();
}

void CommandFindings::add_check(Check check)
{
    checks_.push_back(std::move(check));
    emit changed();
}

QStringList CommandFindings::reasons(int row) const
{
    if (row < 0 || row >= list_.size())
        return {};
    QStringList found = pose_reasons(list_.at(row), pose_, model_);
    // Checks run in the order they were added and get the whole list, so one can judge a row by
    // its neighbours.
    for (const Check& check : checks_)
        found << check(list_.commands(), row);
    return found;
}

QStringList CommandFindings::pose_reasons(const Command& command, const ArmPose& pose, const ArmModel& model)
{
    QStringList found;
    // Where the arm goes: each angle as the limits send it (a command holds numbers; anything
    // else counts as 90°).
    ArmAngles angles{90, 90, 90, 90};
    for (int i = 0; i < ArmPose::kServos; ++i) {
        // With an upper limit of 170, a command of 180 is judged at 170, where the arm really
        // goes.
        const ServoValue held = pose.within_limits(i, command.angles.at(static_cast<std::size_t>(i)));
        if (held.is_number())
            angles.at(static_cast<std::size_t>(i)) = held.get<double>();
    }
    const QStringList below = arm_points(angles, model).below_floor;
    if (!below.isEmpty())
        found << tr("Ниже уровня стола: %1").arg(below.join(QStringLiteral(", ")));
    if (const auto limited = pose.first_limited_angle(command)) {
        const auto servo = static_cast<std::size_t>(limited->index);
        found << tr("Угол «%1» %2° ограничен до %3°")
                     .arg(ArmSettings::servo_name(servo), value_text(command.angles.at(servo)),
                          value_text(limited->angle));
    }
    return found;
}
