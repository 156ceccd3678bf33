#pragma once

#include <QSerialPort>
#include <QString>

// The operating system's and the serial port library's failure texts in the interface's
// language, for the window and the command line alike. A text not known here is given back as it came:
// Qt's own sentences are left to its translation catalogues.
namespace error_text {

// The system's description of an errno value, in the interface's language where known.
QString of_errno(int error_number);
// `original` as Qt words a system failure (QFile, QSaveFile, QSerialPort errorString()),
// in the interface's language when it is the text of a known errno value.
QString of_system(const QString& original);
// A serial port's failure: the system's text as above, else the kind of failure where it
// is one Qt describes by a bare system text, else `original`.
QString of_serial(QSerialPort::SerialPortError error, const QString& original);
// A port that took no bytes for `milliseconds`.
QString write_timeout(int milliseconds);

} // namespace error_text
