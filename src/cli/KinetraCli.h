#pragma once

#include "cli/Console.h"
#include "cli/StopSignals.h"

#include <QCoreApplication>
#include <QStringList>

struct CliRequest;

// The command line's front: reads the arguments, runs the subcommand they name and gives
// the exit status: 0 done, 1 failed, 2 a usage error, 128 + the signal's number when
// stopped (see StopSignals).
class KinetraCli {
    Q_DECLARE_TR_FUNCTIONS(KinetraCli)

public:
    KinetraCli();
    int run(const QStringList& arguments) noexcept;

private:
    int run_arguments(const QStringList& arguments) noexcept;
    int run_request(const CliRequest& request);
    int list_ports();
    int check(const QString& file);
    int play(const CliRequest& request);
    int reach(const CliRequest& request);
    // What a stop that came during work done without the event loop asks for.
    int unless_stopped(int exit_status) const;

    Console console_;
    StopSignals stops_;
};
