#pragma once

#include "cli/Console.h"

#include <QCoreApplication>
#include <QString>

#include <exception>

// Runs one step of a run on the event loop. A failure inside it is reported on standard
// error and `end` ends the run with status 1: nothing escapes into Qt's event loop, and
// the program never waits on after it.
template <typename Step, typename End>
void end_on_failure(Console& console, Step&& step, End&& end) noexcept
{
    try {
        step();
        return;
    } catch (const std::exception& e) {
        try {
            console.error(QString::fromUtf8(e.what()));
        } catch (...) {
        }
    } catch (...) {
        try {
            console.error(QCoreApplication::translate("end_on_failure", "Неизвестная ошибка"));
        } catch (...) {
        }
    }
    end();
}
