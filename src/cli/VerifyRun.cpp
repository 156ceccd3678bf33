/*
 * Runs the sequence checker on one command file and turns the outcome into the process's exit
 * status. run() loads the commands, settles the arm, fills the options from the request or the
 * user's kept settings, then prints the verifier's report and saves it as JUnit when a path was
 * given. A stop is polled through StopSignals while the file loads and while the check runs, and
 * its status then takes the place of the usual one.
 */
#include "cli/VerifyRun.h"

#include "cli/ArmSetup.h"
#include "cli/CliArguments.h"
#include "cli/Console.h"
#include "cli/StopSignals.h"
#include "logic/arm/ArmModelSettings.h"
#include "logic/base/UserSettings.h"
#include "logic/commands/CommandFile.h"
#include "logic/motion/SmoothMotionChoice.h"
#include "logic/verify/JunitReport.h"
#include "logic/verify/SequenceVerifier.h"

#include <QFileInfo>

#include <cmath>

namespace {

// Also the status when the JUnit report can't be written, even if the check itself passed.
constexpr int kFindings = 1;
constexpr int kPercent = 100;

bool stop_asked()
{
    return StopSignals::exit_status() != 0;
}

} // namespace

VerifyRun::VerifyRun(Console& console, const CliRequest& request) : console_(console), request_(request) {}

int VerifyRun::run()
{
    std::vector<Command> commands;
    try {
        commands = command_file::load(request_.file, stop_asked);
    } catch (const ReadStopped&) {
        // A stop during the load gives the signal's status, 130 after Ctrl+C, and not kUnreadable,
        // so a caller can tell an interrupted run from a bad file.
        return StopSignals::exit_status();
    } catch (const std::exception& e) {
        console_.error(QCoreApplication::translate("KinetraCli", "Не удалось загрузить файл: %1")
                           .arg(QString::fromUtf8(e.what())));
        return kUnreadable;
    }
    const std::optional<ArmSetup> arm = ArmSetup::of(request_, console_);
    if (!arm)
        return kUnreadable;

    SequenceVerifier::Options options;
    options.delay_ms = request_.delay_ms;
    // A choice present in the request wins; only an absent one falls back on the kept setting.
    options.smooth = request_.smooth.value_or(smooth_motion_choice::kept());
    options.synchronized = request_.synchronized.value_or(user_settings::flag(QStringLiteral("playback/synchronized")));
    // As play's own wait decides it: the settings' number, the board's rule, or a restart.
    options.restarting = arm->settle_ms > 0;
    options.longest_ns = request_.longest_ns;
    options.on_virtual_board = request_.on_virtual_board;
    // The arm as the settings file builds it, else as the window's "Размеры…" keeps it.
    const SequenceVerifier verifier(arm->settings, arm->model.value_or(arm_model_settings::load()), options);

    console_.set_quiet(request_.quiet);
    const VerifyReport report = verifier.verify(commands, [this](double done) {
        // Only a run on the board takes long enough to need it, and a log wants no percentages.
        if (request_.on_virtual_board && console_.on_terminal())
            console_.progress(tr("проверка: %1%").arg(std::lround(done * kPercent)));
        // The stop is polled here because run() does not return to the event loop between two
        // progress calls.
        return !stop_asked();
    });
    // Comes before the test for a cancelled run, so that the progress is ended on both paths.
    console_.end_progress();
    if (report.cancelled)
        return StopSignals::exit_status();

    // Quiet drops the printed text alone: the JUnit report and the exit status come out the same.
    if (!request_.quiet) {
        if (report.start_unknown)
            console_.print(verify_text::unknown_start_note());
        for (const VerifyFinding& finding : report.findings)
            console_.print(verify_text::finding(finding));
        console_.print(verify_text::summary(report));
    }
    if (!request_.junit.isEmpty()) {
        QString error;
        if (!junit_report::save(request_.junit, QFileInfo(request_.file).fileName(), report, error)) {
            console_.error(tr("Не удалось записать файл %1: %2").arg(request_.junit, error));
            return kFindings;
        }
    }
    return report.passed() ? 0 : kFindings;
}
