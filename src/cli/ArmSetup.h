#pragma once

#include "logic/arm/ArmGeometry.h"
#include "logic/arm/ArmSettings.h"

#include <QCoreApplication>

#include <optional>

class Console;
struct CliRequest;

// The arm settings and the wait after opening the port that `send` and `play` work with.
struct ArmSetup {
    Q_DECLARE_TR_FUNCTIONS(ArmSetup)

public:
    ArmSettings settings;
    int settle_ms = 2000;
    // The arm's build the file of --settings carries, when it has one.
    std::optional<ArmModel> model;

    // The settings: none with --raw, the file of --settings, or the window's kept ones.
    // The wait: --settle when given, then the settings' own number, then the rule for
    // --board, then 2000 ms. Nothing, with the reason on standard error, when the file of
    // --settings can't be used.
    static std::optional<ArmSetup> of(const CliRequest& request, Console& console);
};
