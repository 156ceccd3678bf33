#include "cli/KinetraCli.h"

#include "cli/ArmSetup.h"
#include "cli/CliArguments.h"
#include "cli/FlashRun.h"
#include "cli/PlayRun.h"
#include "cli/SendRun.h"
#include "cli/VerifyRun.h"
#include "logic/arm/ArmGeometry.h"
#include "logic/arm/ArmModelSettings.h"
#include "logic/arm/DamagedSettings.h"
#include "logic/commands/CommandFile.h"
#include "logic/link/SerialLink.h"
#include "logic/virtual/VirtualBoardSession.h"

#include <QCoreApplication>

#include <cmath>
#include <exception>

namespace {

constexpr int kFailure = 1;
constexpr int kUsage = 2;

// The window's load error box says the same.
QString load_error(const std::exception& e)
{
    return QCoreApplication::translate("KinetraCli", "Не удалось загрузить файл: %1").arg(QString::fromUtf8(e.what()));
}

// A read of a large file is ended by Ctrl+C or SIGTERM as soon as it comes.
bool stop_asked()
{
    return StopSignals::exit_status() != 0;
}

// Millimetres with one decimal and a point, whatever the language, as the trace writes its
// numbers; no "-0.0".
QString millimetres(double value)
{
    const QString text = QString::number(value, 'f', 1);
    return text == QStringLiteral("-0.0") ? QStringLiteral("0.0") : text;
}

// What the window adds to its load text, on a line of its own.
void warn_of_odd_angles(Console& console, const std::vector<Command>& commands)
{
    // The text is made to follow other words, so its first letter is raised here; at(0) needs the
    // check for an empty text.
    const QString warning = command_file::odd_angles_warning(commands);
    if (!warning.isEmpty())
        console.error(warning.at(0).toUpper() + warning.mid(1));
}

} // namespace

KinetraCli::KinetraCli()
{
    // Output that can't be written, such as a closed pipe, ends the run the way a signal does,
    // through the stop status.
    console_.set_on_write_failure([this] { stops_.stop_for_broken_output(); });
}

int KinetraCli::run(const QStringList& arguments) noexcept
{
    // A stop that came while the work needed no event loop, even a failed last line,
    // decides the status.
    return unless_stopped(run_arguments(arguments));
}

int KinetraCli::run_arguments(const QStringList& arguments) noexcept
{
    try {
        CliArguments parsed;
        if (!parsed.parse(arguments)) {
            console_.error(parsed.error());
            if (parsed.show_usage())
                console_.error(CliArguments::usage());
            return kUsage;
        }
        return run_request(parsed.request());
    } catch (const std::exception& e) {
        console_.error(QString::fromUtf8(e.what()));
    } catch (...) {
        console_.error(tr("Неизвестная ошибка"));
    }
    return kFailure;
}

int KinetraCli::run_request(const CliRequest& request)
{
    // Every subcommand speaks the kept language; the model's dimensions none of them uses.
    if (request.kind != CliRequest::Kind::Help && request.kind != CliRequest::Kind::Version)
        for (const QString& warning : damaged_settings::warnings({damaged_settings::Setting::Language}))
            console_.error(warning);
    const bool needs_port = request.kind == CliRequest::Kind::Send || request.kind == CliRequest::Kind::Play ||
                            request.kind == CliRequest::Kind::Flash;
    // As the window says it; the serial library would open the device folder instead.
    if (needs_port && request.port.isEmpty()) {
        console_.error(tr("Порт не выбран"));
        return kFailure;
    }
    switch (request.kind) {
    case CliRequest::Kind::Help:
        console_.print(CliArguments::help(request.help_topic));
        return 0;
    case CliRequest::Kind::Version:
        console_.print(QStringLiteral("kinetra-cli %1").arg(QCoreApplication::applicationVersion()));
        return 0;
    case CliRequest::Kind::Ports:
        return unless_stopped(list_ports());
    case CliRequest::Kind::Check:
        return unless_stopped(check(request.file));
    case CliRequest::Kind::Send: {
        const std::optional<ArmSetup> arm = ArmSetup::of(request, console_);
        return arm ? SendRun(console_, stops_, request, *arm).run() : kFailure;
    }
    case CliRequest::Kind::Play:
        return play(request);
    case CliRequest::Kind::Flash:
        return FlashRun(console_, stops_, request).run();
    case CliRequest::Kind::Reach:
        return unless_stopped(reach(request));
    case CliRequest::Kind::Verify:
        return unless_stopped(VerifyRun(console_, request).run());
    }
    return kFailure;
}

int KinetraCli::list_ports()
{
    for (const SerialLink::PortEntry& port : SerialLink::system_port_entries())
        console_.print(port.description.isEmpty() ? port.name : port.name + u'\t' + port.description);
    // Listed only where its module loads, as a port that can be opened.
    QString unavailable;
    if (VirtualBoardSession::load(unavailable))
        console_.print(VirtualBoardSession::port_argument() + u'\t' + VirtualBoardSession::description());
    return 0;
}

int KinetraCli::check(const QString& file)
{
    std::vector<Command> commands;
    try {
        // The load asks stop_asked as it reads. ReadStopped is caught ahead of the general
        // handler, so a stop gives its own status and no load error.
        commands = command_file::load(file, stop_asked);
    } catch (const ReadStopped&) {
        return StopSignals::exit_status();
    } catch (const std::exception& e) {
        console_.error(load_error(e));
        return kFailure;
    }
    // A stop may come after the load last asked; the count is then not printed.
    if (stop_asked())
        return StopSignals::exit_status();
    // Only the count goes to standard output, the warning to standard error. An empty list prints
    // 0 and succeeds, while play() refuses it.
    console_.print(QString::number(commands.size()));
    // Such a file still plays as it stands: it is told, not refused.
    warn_of_odd_angles(console_, commands);
    return 0;
}

int KinetraCli::play(const CliRequest& request)
{
    std::vector<Command> commands;
    try {
        commands = command_file::load(request.file, stop_asked);
    } catch (const ReadStopped&) {
        return StopSignals::exit_status();
    } catch (const std::exception& e) {
        console_.error(load_error(e));
        return kFailure;
    }
    if (commands.empty()) {
        console_.error(tr("Нет команд для воспроизведения"));
        return kFailure;
    }
    warn_of_odd_angles(console_, commands);
    // Last before the port: a file that can't be loaded or has no commands ends the run without
    // opening it, which could restart the board.
    const std::optional<ArmSetup> arm = ArmSetup::of(request, console_);
    if (!arm)
        return kFailure;
    return PlayRun(console_, stops_, request, *arm, std::move(commands)).run();
}

int KinetraCli::reach(const CliRequest& request)
{
    // The arm as the settings file builds it, or else as the window draws it ("Размеры…"),
    // within the servos' limits of the settings file or the window's; with no pose to start
    // from, the elbow goes the way nearer home.
    const std::optional<ArmSetup> arm = ArmSetup::of(request, console_);
    if (!arm)
        return kFailure;
    ArmAngles home{};
    for (std::size_t i = 0; i < home.size(); ++i)
        home.at(i) = arm->settings.servos.at(i).home;
    const auto& [x, y, z] = request.point;
    const GripSolution solution =
        solve_grip({x, y, z}, home, arm->model.value_or(arm_model_settings::load()), arm->settings);
    if (!solution.reachable) {
        console_.error(tr("Точка недостижима: ближайшая точка %1, %2, %3 мм")
                           .arg(millimetres(solution.nearest.x), millimetres(solution.nearest.y),
                                millimetres(solution.nearest.z)));
        return kFailure;
    }
    QStringList angles;
    for (std::size_t i = 0; i < 3; ++i)
        angles << QString::number(std::lround(solution.angles.at(i)));
    console_.print(angles.join(u' '));
    return 0;
}

int KinetraCli::unless_stopped(int exit_status) const
{
    // A stop outranks the result: if SIGTERM (15) comes while check() fails with 1, the status is
    // 143.
    return StopSignals::exit_status() != 0 ? StopSignals::exit_status() : exit_status;
}
