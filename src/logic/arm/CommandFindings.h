#pragma once

#include "logic/arm/ArmGeometry.h"
#include "logic/arm/ArmSettings.h"
#include "logic/commands/Command.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

class ArmPose;
class CommandList;

// What is worth a warning about each command of a list, as reasons in the user's words: a
// pose that puts a part of the arm below the table, by the arm's model as the arm view draws
// it, and an angle that the arm's settings hold to a limit. They are found when asked, row by
// row, from the list, the settings and the model as they stand, so that a list of millions
// costs nothing until its entries are shown. Checks of another kind (a whole sequence's,
// say) add their findings after the pose's own through add_check().
class CommandFindings : public QObject {
    Q_OBJECT

public:
    // What a check found about the command at `row` of `commands`; empty for nothing.
    using Check = std::function<QStringList(const std::vector<Command>& commands, int row)>;

    // `pose` gives the arm's settings in force; both it and `list` outlive this.
    CommandFindings(const CommandList& list, const ArmPose& pose, const ArmModel& model, QObject* parent = nullptr);

    const ArmModel& model() const { return model_; }
    void set_model(const ArmModel& model);
    void add_check(Check check);
    // What a check reads has changed outside the list, the settings and the model.
    void recheck() { emit changed(); }

    // Every reason found about the command at `row`, the pose's own first; empty for none and
    // for a row outside the list.
    QStringList reasons(int row) const;

    // The pose's own reasons for one command: the parts below the table, where the limits put
    // the arm, then the first angle the limits hold back.
    static QStringList pose_reasons(const Command& command, const ArmPose& pose, const ArmModel& model);

signals:
    // The settings, the model or a check changed, so any row's reasons may have. An edit of
    // the list is told by the list itself.
    void changed();

private:
    const CommandList& list_;
    const ArmPose& pose_;
    ArmModel model_;
    ArmSettings settings_; // as last seen: the pose tells of every move, not only of these
    std::vector<Check> checks_;
};
