#pragma once

#include "logic/arm/ArmGeometry.h"
#include "logic/arm/ArmSettings.h"
#include "logic/commands/Command.h"
#include "logic/verify/PlaybackRehearsal.h"
#include "logic/verify/VerifyReport.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

// Proves a sequence before the arm runs it. It plays the list as automatic playback would,
// in simulated time, and checks every command's angles against the servos' limits and the
// 0–180 a servo takes, every moment of the motion against the table and the shoulders'
// limit by the arm's model, the line's pace and, when asked, the whole run's length; on the
// emulated board, too, that the exact sketch gives the pulses the plan says. The window and
// the command line both check through it.
class SequenceVerifier {
    Q_DECLARE_TR_FUNCTIONS(SequenceVerifier)

public:
    // The playback it rehearses (with a board that doesn't restart the first move is judged
    // only at its end), and what more it asks.
    struct Options : PlaybackRehearsal::Options {
        std::optional<qint64> longest_ns; // the longest the whole run may take
        bool on_virtual_board = false;
    };
    // How far the check has come, from 0 to 1; false cancels it.
    using Progress = std::function<bool(double done)>;

    SequenceVerifier(const ArmSettings& settings, const ArmModel& model, Options options);

    VerifyReport verify(const std::vector<Command>& commands, const Progress& progress = {}) const;

private:
    // What a command's numbers say by themselves: angles no servo takes, angles the limits hold.
    std::vector<VerifyFinding> angle_findings(const std::vector<Command>& commands) const;
    // A servo with limits of its own that jumped, smooth motion being off.
    std::optional<VerifyFinding> unlimited_jump(int command, qint64 at_ns, int servo,
                                                const std::optional<double>& before,
                                                const std::optional<double>& after) const;
    void add_run_findings(VerifyReport& report, const class PlaybackRehearsal& rehearsal) const;

    ArmSettings settings_;
    ArmModel model_;
    Options options_;
};
