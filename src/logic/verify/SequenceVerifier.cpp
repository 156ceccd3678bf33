/*
 * Checks a command list by gathering findings from several sources into one report. The angles are
 * judged by their numbers alone; then a rehearsal plays the list, and its hooks feed the pose
 * watch, the jump check and, when asked for, the chip replay. The commands' findings are sorted
 * and the run's own are appended after them. The replay comes last, because it needs the
 * rehearsal's lines and duration. Progress spans both stages, and a false from it ends the check
 * with a report marked cancelled.
 */
#include "logic/verify/SequenceVerifier.h"

#include "logic/arm/WireAngle.h"
#include "logic/base/UiLanguage.h"
#include "logic/commands/CommandFile.h"
#include "logic/motion/LinePace.h"
#include "logic/motion/TrajectoryPlanner.h"
#include "logic/verify/ChipReplay.h"
#include "logic/verify/PlaybackRehearsal.h"
#include "logic/verify/PoseWatch.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kNsPerMs = 1'000'000;
constexpr double kNsPerSecond = 1e9;
// A line that waits longer than a tick for the ones before it can't keep up with the motion:
// the next tick's lines queue behind it.
constexpr qint64 kLongestLineWaitNs = TrajectoryPlanner::kTickMs * kNsPerMs;
// The rehearsal's share of the progress when the board runs after it.
constexpr double kRehearsalShare = 0.05;

// A missing limit and a zero one both count as none; a speed or an acceleration alone is enough.
bool has_limits(const ServoSettings& servo)
{
    return servo.max_speed.value_or(0) > 0 || servo.acceleration.value_or(0) > 0;
}

// Prints only the digits the value needs, so a limit of 1.5 s isn't padded to three decimals as
// the measured time beside it is.
QString seconds_limit(qint64 ns)
{
    QLocale locale = ui_language::locale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<double>(ns) / kNsPerSecond, 'g', QLocale::FloatingPointShortest);
}

// The command being played at `at_ns`, from 1; 0 before the first.
int command_at(const std::vector<qint64>& starts, qint64 at_ns)
{
    // A moment equal to a start already belongs to the command that starts there: with starts at
    // 0, 2 and 5 s, 2 s gives command 2 and 1.9 s gives command 1.
    return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), at_ns) - starts.begin());
}

} // namespace

SequenceVerifier::SequenceVerifier(const ArmSettings& settings, const ArmModel& model, Options options)
    : settings_(settings), model_(model), options_(options)
{
}

VerifyReport SequenceVerifier::verify(const std::vector<Command>& commands, const Progress& progress) const
{
    VerifyReport report;
    report.commands = static_cast<int>(commands.size());
    // An empty list moves nothing, so its unknown start isn't worth a note.
    report.start_unknown = !options_.restarting && !commands.empty();
    report.time_checked = options_.longest_ns.has_value();
    report.board_checked = options_.on_virtual_board;

    std::vector<VerifyFinding> found = angle_findings(commands);
    PoseWatch watch(model_);
    ChipReplay replay;
    PlaybackRehearsal::Hooks hooks;
    // The model needs all four angles at once. Without a restart the watch therefore sees nothing
    // until the last of the four servos has had its first line.
    hooks.moment = [&](int command, qint64 at_ns, const ArmPose::Told& told) {
        if (!std::all_of(told.begin(), told.end(), [](const auto& angle) { return angle.has_value(); }))
            return; // a servo nobody knows of yet
        watch.look(command, at_ns, {*told[0], *told[1], *told[2], *told[3]});
    };
    hooks.played = [&](int command, qint64 at_ns, const ArmPose::Told& before, const ArmPose::Told& after) {
        // With smooth motion on, the motion itself was given the servos' limits, so only a run
        // without it is searched for jumps.
        if (options_.smooth)
            return;
        for (int servo = 0; servo < ArmPose::kServos; ++servo) {
            const auto at = static_cast<std::size_t>(servo);
            if (auto jump = unlimited_jump(command, at_ns, servo, before.at(at), after.at(at)))
                found.push_back(*jump);
        }
    };
    // Lines are only collected during the rehearsal; the chip runs them afterwards. Without the
    // virtual board the hook stays empty and the rehearsal skips it.
    if (options_.on_virtual_board)
        hooks.line = [&](const PlaybackRehearsal::Line& line) { replay.add(line); };
    // With the board, a rehearsal half done tells 0.025 and a replay half done tells 0.05 + 0.5 *
    // 0.95 = 0.525, so the progress never steps back between the stages. Without it the rehearsal
    // has the whole range.
    const double share = options_.on_virtual_board ? kRehearsalShare : 1.0;
    if (progress)
        hooks.progress = [&](double done) { return progress(done * share); };

    PlaybackRehearsal rehearsal(settings_, static_cast<const PlaybackRehearsal::Options&>(options_));
    // A cancel here drops even the angle findings already made, so passed() would be true:
    // `cancelled` has to be looked at first. A cancel during the replay below keeps what was found
    // so far.
    if (!rehearsal.run(commands, hooks)) {
        report.cancelled = true;
        return report;
    }
    report.duration_ns = rehearsal.duration_ns();
    report.command_start_ns = rehearsal.command_start_ns();

    const std::vector<VerifyFinding> seen = watch.findings();
    found.insert(found.end(), seen.begin(), seen.end());
    // By command; what the numbers say by themselves before what the motion did, in time.
    std::stable_sort(found.begin(), found.end(), [](const VerifyFinding& a, const VerifyFinding& b) {
        // A finding without a time counts as -1 and so comes before one at 0 ns of the same
        // command. The stable sort leaves equal ones as they were added, which keeps a command's
        // angle findings in servo order.
        return std::pair(a.command, a.at_ns.value_or(-1)) < std::pair(b.command, b.at_ns.value_or(-1));
    });
    report.findings = std::move(found);
    // Called after the sort, since findings with command 0 would otherwise move ahead of the
    // commands' own. It reads the report's duration and command starts, so both must be filled in
    // by now.
    add_run_findings(report, rehearsal);

    if (options_.on_virtual_board) {
        // Without a progress callback the replay is told to go on each time.
        const ChipReplay::Outcome outcome = replay.run(report.duration_ns, [&](double done) {
            return !progress || progress(kRehearsalShare + done * (1 - kRehearsalShare));
        });
        if (outcome.cancelled) {
            report.cancelled = true;
            return report;
        }
        if (!outcome.failure.isEmpty())
            report.findings.push_back({VerifyFinding::Check::VirtualBoard, 0, std::nullopt, outcome.failure});
        if (const auto& mismatch = outcome.mismatch) {
            const int command = command_at(report.command_start_ns, mismatch->at_ns);
            report.findings.push_back({VerifyFinding::Check::VirtualBoard, command, mismatch->at_ns,
                                       tr("Виртуальная плата, %1 с, команда %2: «%3» %4 мкс, по плану %5 мкс")
                                           .arg(verify_text::seconds(mismatch->at_ns))
                                           .arg(command)
                                           .arg(ArmSettings::servo_name(static_cast<std::size_t>(mismatch->servo)))
                                           .arg(std::lround(mismatch->measured_us))
                                           .arg(std::lround(mismatch->planned_us))});
        }
    }
    return report;
}

std::vector<VerifyFinding> SequenceVerifier::angle_findings(const std::vector<Command>& commands) const
{
    std::vector<VerifyFinding> found;
    for (std::size_t index = 0; index < commands.size(); ++index) {
        const int command = static_cast<int>(index + 1);
        const Command& pose = commands[index];
        for (std::size_t servo = 0; servo < pose.angles.size(); ++servo) {
            const ServoValue& angle = pose.angles.at(servo);
            // A value that isn't a number gives no angle to judge, so the servo is passed over.
            if (!angle.is_number())
                continue;
            const QString name = ArmSettings::servo_name(servo);
            if (!command_file::is_servo_angle(angle)) {
                // The range is tested before the fraction, so a refused -0.5 is told as out of
                // range, and only a refused angle within the range is told as fractional.
                const double degrees = angle.get<double>();
                found.push_back({VerifyFinding::Check::Command, command, std::nullopt,
                                 degrees < 0 || degrees > ServoSettings::kHighest
                                     ? tr("«%1»: угол %2° вне 0–180°").arg(name, value_text(angle))
                                     : tr("«%1»: дробный угол %2°").arg(name, value_text(angle))});
            }
            // Doesn't depend on the check above, so one angle can give two findings: no servo
            // takes it, and the servo's limits hold it back.
            if (const auto held = limited_angle(settings_.servos.at(servo), angle))
                found.push_back({VerifyFinding::Check::Command, command, std::nullopt,
                                 tr("«%1» ограничен с %2° до %3°").arg(name, value_text(angle), value_text(*held))});
        }
    }
    return found;
}

// Compares where the servo stood before the command with where it was told to stand right after
// it. Any difference counts, however small, as no speed is worked out; equal angles mean it didn't
// move.
std::optional<VerifyFinding> SequenceVerifier::unlimited_jump(int command, qint64 at_ns, int servo,
                                                              const std::optional<double>& before,
                                                              const std::optional<double>& after) const
{
    const auto at = static_cast<std::size_t>(servo);
    // From a start nobody knows, nothing says how far it went.
    if (!has_limits(settings_.servos.at(at)) || !before || !after || *before == *after)
        return std::nullopt;
    return VerifyFinding{
        VerifyFinding::Check::Command, command, at_ns,
        tr("«%1»: без плавного движения пределы скорости не соблюдаются").arg(ArmSettings::servo_name(at))};
}

void SequenceVerifier::add_run_findings(VerifyReport& report, const PlaybackRehearsal& rehearsal) const
{
    // Stopping at the limit takes precedence over the asked-for longest time, so a run gives at
    // most one finding about its time. A run of exactly the longest time passes.
    if (rehearsal.stopped_at_limit())
        report.findings.push_back({VerifyFinding::Check::Time, command_at(report.command_start_ns, report.duration_ns),
                                   report.duration_ns,
                                   tr("Последовательность идёт дольше 31 суток: проверка остановлена на команде %1")
                                       .arg(command_at(report.command_start_ns, report.duration_ns))});
    else if (options_.longest_ns && report.duration_ns > *options_.longest_ns)
        report.findings.push_back(
            {VerifyFinding::Check::Time, 0, report.duration_ns,
             tr("Последовательность идёт %1 с, дольше предела %2 с")
                 .arg(verify_text::seconds(report.duration_ns), seconds_limit(*options_.longest_ns))});
    if (const int wire_ms = rehearsal.outpaced_ms(); wire_ms > 0)
        report.findings.push_back({VerifyFinding::Check::Line, 0, std::nullopt, outpaced_warning(wire_ms)});
    // A wait of exactly one tick still passes. The wait is rounded up to whole milliseconds, so
    // 30,000,001 ns would be told as 31 ms and the text never understates it.
    if (rehearsal.longest_wait_ns() > kLongestLineWaitNs) {
        const qint64 sent = rehearsal.longest_wait_sent_ns();
        report.findings.push_back(
            {VerifyFinding::Check::Line, command_at(report.command_start_ns, sent), sent,
             tr("Линия не успевает за движением: строки ждали отправки до %1 мс (команда %2, %3 с)")
                 .arg((rehearsal.longest_wait_ns() + kNsPerMs - 1) / kNsPerMs)
                 .arg(command_at(report.command_start_ns, sent))
                 .arg(verify_text::seconds(sent))});
    }
}
