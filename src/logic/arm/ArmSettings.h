#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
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
    // How fast the servo may turn and speed up in a planned motion, in °/s and °/s²; none
    // for no limit of its own. What is sent at once is not held to them.
    std::optional<int> max_speed;
    std::optional<int> acceleration;

    static constexpr int kHighestMaxSpeed = 1000;
    static constexpr int kHighestAcceleration = 10000;

    bool operator==(const ServoSettings&) const = default;

    // Whether the user's angle goes to the wire untouched: no limits, trim or reverse.
    // The home angle plays no part in that.
    bool drives_as_given() const;
    // Why these values can't describe a servo, in the current language ("поправка вне
    // −30…+30"), or empty when they can.
    QString fault() const;
};

// A fault of one servo, as the dialog, the file and the command line all say it:
// "«Захват»: поправка вне −30…+30".
QString servo_fault_text(const QString& servo_name, const QString& fault);

// The arm's own settings: its four servos in the window's order, the wait for a board
// that restarts when its port opens, and whether to go home, or to the sliders' pose, once
// it can hear (one or neither, never both).
struct ArmSettings {
    static constexpr int kServos = 4;
    static constexpr int kLongestRestartMs = 5000;

    std::array<ServoSettings, kServos> servos{};
    std::optional<int> restart_ms; // empty: decided by the board (see BoardRestart)
    bool home_on_connect = false;
    bool sliders_on_connect = false;

    bool operator==(const ArmSettings&) const = default;

    // The servo's name as the window shows it, servo 1 first: "Колонна" … "Захват".
    static QString servo_name(std::size_t index);
};
