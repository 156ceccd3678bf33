#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QString>

// The virtual board's servo pulses as CSV, for a script or CI to check a sequence without
// an arm: "мс,сервопривод,мкс,угол", a row for each change of a pulse width, written
// through at once so that a stopped run leaves every row it saw.
class PulseTrace {
    Q_DECLARE_TR_FUNCTIONS(PulseTrace)

public:
    // Opens the file for writing and writes the header; false with the reason.
    bool open(const QString& path, QString& error);
    // A servo (0 to 3) pulsed `microseconds` wide at `at_ms` since the port was opened.
    void add(int servo, double microseconds, double at_ms);
    void close();

    // The angle the servo library gives that width: 544 µs is 0°, 2400 µs is 180°.
    static double angle_of(double microseconds);

private:
    QFile file_;
};
