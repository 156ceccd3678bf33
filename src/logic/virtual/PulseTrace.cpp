#include "logic/virtual/PulseTrace.h"

#include "logic/base/ErrorTexts.h"
#include "logic/base/ServoPulse.h"

#include <cmath>

namespace {

// The header is part of the file's format, which scripts read by name, so it reads the same in
// every language; it is in the catalogue only because the code holds it.
//: The header of a CSV file that scripts read: the same in every language.
const char* const kHeader = QT_TRANSLATE_NOOP("PulseTrace", "мс,сервопривод,мкс,угол");

} // namespace

bool PulseTrace::open(const QString& path, QString& error)
{
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate) || file_.write(QByteArray(kHeader) + '\n') < 0 ||
        !file_.flush()) {
        error = error_text::of_system(file_.errorString());
        file_.close();
        return false;
    }
    return true;
}

void PulseTrace::add(int servo, double microseconds, double at_ms)
{
    if (!file_.isOpen() || microseconds <= 0)
        return; // a pin that stopped pulsing has no width to show
    // The C locale's point, whatever the user's: the file is read by scripts.
    const QByteArray row = QByteArray::number(static_cast<qint64>(std::floor(at_ms))) + ',' +
                           QByteArray::number(servo + 1) + ',' + QByteArray::number(microseconds, 'f', 1) + ',' +
                           QByteArray::number(angle_of(microseconds), 'f', 1) + '\n';
    file_.write(row);
    file_.flush();
}

void PulseTrace::close()
{
    file_.close();
}

double PulseTrace::angle_of(double microseconds)
{
    return servo_pulse::degrees_of(microseconds);
}
