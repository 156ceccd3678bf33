#pragma once

#include "logic/arm/ArmSettings.h"
#include "logic/commands/Command.h"

#include <QObject>

#include <array>
#include <optional>

// The arm's state in one place, in the user's angles: the arm's own settings and, for each
// servo, the angle it is being moved to, the angle it was last told and, while a board's pins
// are measured, the pulse its pin gives. The sliders and playback write the targets, the
// servo channel the told angles and the virtual board the pulses; the arm view reads them.
// It also holds the one two-way conversion between the user's angle, the wire's value and
// the pulse width, through each servo's trim, direction and limits.
class ArmPose : public QObject {
    Q_OBJECT

public:
    static constexpr int kServos = ArmSettings::kServos;
    using Angles = std::array<double, kServos>;
    using Told = std::array<std::optional<double>, kServos>;

    explicit ArmPose(const ArmSettings& settings = {}, QObject* parent = nullptr);

    const ArmSettings& settings() const { return settings_; }
    const ServoSettings& servo(int index) const;
    void set_settings(const ArmSettings& settings);

    // The value the servo line carries for the user's angle (see wire_angle()).
    ServoValue wire_value(int index, const ServoValue& angle) const;
    // The user's angle held to the servo's limits, when it has limits of its own.
    ServoValue within_limits(int index, const ServoValue& angle) const;
    // The user's angle at which the servo stands for a wire angle, or for a pulse width:
    // trim and direction taken back, limits not applied (a measured servo may stand anywhere).
    double user_angle_of_wire(int index, double wire_degrees) const;
    double user_angle_of_pulse(int index, double microseconds) const;
    // The first of a command's angles that the limits hold back, and the angle sent instead.
    struct LimitedAngle {
        int index;
        ServoValue angle;
    };
    std::optional<LimitedAngle> first_limited_angle(const Command& command) const;

    // The pose being moved to: the sliders, or the command being played.
    const Angles& targets() const { return targets_; }
    double target(int index) const;
    // A value that is no number leaves the target as it was.
    void set_target(int index, const ServoValue& angle);

    // The angle each servo was last told on this connection (held to its limits), every smooth
    // step included; nothing when no line has reached it since the port was opened.
    const Told& told() const { return told_; }
    std::optional<double> told(int index) const;
    void set_told(int index, const ServoValue& angle);
    // A port has been opened: the board may have restarted, so nothing it was told holds.
    void forget_told();

    // While a board's pins are measured: the last width of each servo's pulse, 0 while its pin
    // does not pulse.
    bool measuring() const { return measuring_; }
    void start_measuring();
    void stop_measuring();
    void set_pulse(int index, double microseconds);
    double pulse(int index) const;
    // The user's angle the pulse stands for; nothing while not measuring or with no pulse.
    std::optional<double> measured_angle(int index) const;
    // The same when the pulse is the servo library's for a whole wire angle, from that angle
    // (see servo_pulse::whole_degrees_of); nothing for any other pulse.
    std::optional<double> measured_whole_angle(int index) const;

signals:
    void changed();

private:
    static std::size_t at(int index);

    ArmSettings settings_;
    Angles targets_{90, 90, 90, 90};
    Told told_{};
    bool measuring_ = false;
    std::array<double, kServos> pulses_{};
};
