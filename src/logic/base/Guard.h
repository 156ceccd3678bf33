#pragma once

#include "logic/base/ConsoleLine.h"

#include <exception>
#include <utility>

// Qt must never see an exception: a handler that fails reports on standard error and
// the windows go on, as if that one event had not happened.
template <typename Function>
void guarded(Function&& function) noexcept
{
    try {
        std::forward<Function>(function)();
    } catch (const std::exception& e) {
        print_error_line(e.what());
    } catch (...) {
        print_error_line("Unknown error");
    }
}

// Wraps a handler without arguments for connect(): the result catches at its entry.
template <typename Function>
auto guard(Function function)
{
    return [function] { guarded(function); };
}
