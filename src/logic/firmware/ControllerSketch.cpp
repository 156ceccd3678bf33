#include "logic/firmware/ControllerSketch.h"

#include <QFile>

#include <stdexcept>

QString controller_sketch()
{
    QFile file(QStringLiteral(":/firmware/controller.ino"));
    // Only a broken build lacks it; flashing an empty sketch must never look like success.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the controller sketch is missing from this build of the program");
    return QString::fromLatin1(file.readAll());
}
