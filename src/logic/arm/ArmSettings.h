#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <optional>

// How one servo of this arm is built in: how far it may turn, where its true middle is,
// which way it turns, and where it rests. The defaults describe a servo that is driven
// exactly as the user's angle says.
struct ServoSettings {
    static constexpr int kLowest = 0;
    static constexpr int kHighest = 180;
    static constexpr double kTrimLimit = 30.0;

    int min = kLowest;
    int max = kHighest;
    double trim = 0.0; // degrees added on the wire, -30 to +30
    bool reversed = false;
    int home = 90;

    bool operator==(const ServoSettings&) const = default;

    // Whether the user's angle goes to the wire untouched: no limits, trim or reverse.
    // The home angle plays no part in that.
    bool drives_as_given() const;
    // Why these values can't describe a servo, or empty when they can: the untranslated
    // text, shown through QCoreApplication::translate("ServoSettings", fault()).
    const char* fault() const;
};

// The arm's own settings: its four servos in the window's order, the wait for a board
// that restarts when its port opens, and whether to go home once it can hear.
struct ArmSettings {
    static constexpr int kServos = 4;
    static constexpr int kLongestRestartMs = 5000;

    std::array<ServoSettings, kServos> servos{};
    std::optional<int> restart_ms; // empty: decided by the board (see BoardRestart)
    bool home_on_connect = false;

    bool operator==(const ArmSettings&) const = default;
};
