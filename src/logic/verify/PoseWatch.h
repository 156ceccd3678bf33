#pragma once

#include "logic/arm/ArmGeometry.h"
#include "logic/verify/VerifyReport.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <map>
#include <utility>
#include <vector>

// Watches where the arm stands at every moment of a run, by the arm view's model: a part below
// the table, or the shoulders further apart than the linkage allows. Of each kind it keeps the
// worst moment of each command, so one motion that scrapes along the table is one finding,
// told at its deepest.
class PoseWatch {
    Q_DECLARE_TR_FUNCTIONS(PoseWatch)

public:
    explicit PoseWatch(const ArmModel& model);

    // The arm stands at `angles` (column, left and right shoulder, grip, the user's degrees)
    // `at_ns` into the run, on the way to command `command` (numbered from 1).
    void look(int command, qint64 at_ns, const ArmAngles& angles);

    // What was found, by command, each kind at its worst.
    std::vector<VerifyFinding> findings() const;

private:
    enum class Kind { Elbow, Grip, Shoulders };
    struct Worst {
        double excess = 0; // mm below the table, or degrees past the limit
        qint64 at_ns = 0;
        QString what;
    };
    void keep(int command, Kind kind, double excess, qint64 at_ns, const QString& what);

    ArmModel model_;
    std::map<std::pair<int, Kind>, Worst> worst_;
};
