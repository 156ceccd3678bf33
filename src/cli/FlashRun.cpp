/*
 * Runs one firmware upload on the event loop and turns its signals into lines on standard error
 * and an exit status. The outcome, a stop by signal and an exception in a handler all end in
 * finish(), which records the status and leaves the loop.
 */
#include "cli/FlashRun.h"

#include "cli/CliArguments.h"
#include "cli/Console.h"
#include "cli/StopSignals.h"
#include "logic/firmware/ControllerSketch.h"

#include <QCoreApplication>

FlashRun::FlashRun(Console& console, StopSignals& stops, const CliRequest& request)
    : console_(console), stops_(stops), request_{request.port, request.fqbn, controller_sketch()}
{
    connect(&flash_, &FirmwareFlash::step_started, this,
            [this](FirmwareFlash::Step step) { guarded([&] { console_.note(FirmwareFlash::step_text(step)); }); });
    connect(&flash_, &FirmwareFlash::tool_printed, this,
            [this](const QString& line) { guarded([&] { console_.note(line); }); });
    connect(&flash_, &FirmwareFlash::finished, this,
            [this](const FirmwareFlash::Outcome& outcome) { guarded([&] { report(outcome); }); });
    // The tool and all it started are stopped, and the sketch file removed, before the end.
    connect(&stops_, &StopSignals::stop_requested, this, [this](int status) {
        flash_.abandon();
        finish(status);
    });
}

int FlashRun::run()
{
    if (!flash_.start(request_))
        return 1;
    // The upload may finish inside start(). An exit asked for before exec() has no effect in Qt,
    // so entering the loop then would wait for an end already past.
    if (!finished_)
        QCoreApplication::exec();
    return exit_status_;
}

void FlashRun::report(const FirmwareFlash::Outcome& outcome)
{
    // The window's text, but the tool's lines are already on standard error.
    const QString text = outcome.text_after_tool_lines().trimmed();
    if (outcome.succeeded())
        console_.note(text);
    else
        console_.error(text);
    finish(outcome.succeeded() ? 0 : 1);
}

void FlashRun::finish(int exit_status)
{
    // The first end decides the status: an outcome that comes after a stop changes nothing.
    if (finished_)
        return;
    finished_ = true;
    exit_status_ = exit_status;
    QCoreApplication::exit(exit_status);
}
