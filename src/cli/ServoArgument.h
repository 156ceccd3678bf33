#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <optional>

// One "N,A,S" argument of `send`: servo 1 to 4, angle 0 to 180 and speed 1 to 100, whole
// numbers, as the sliders give them.
class ServoArgument {
    Q_DECLARE_TR_FUNCTIONS(ServoArgument)

public:
    // The argument's values, or nullopt with `error` saying what is wrong, naming it.
    static std::optional<ServoArgument> parse(const QString& text, QString& error);

    int servo() const { return servo_; }
    int angle() const { return angle_; }
    int speed() const { return speed_; }

private:
    ServoArgument(int servo, int angle, int speed) : servo_(servo), angle_(angle), speed_(speed) {}

    int servo_;
    int angle_;
    int speed_;
};
