#pragma once

#include <exception>
#include <iostream>
#include <utility>

// Qt must never see an exception: a handler that fails reports on standard error and
// the windows go on, as if that one event had not happened.
template <typename Function>
void guarded(Function&& function) noexcept
{
    try {
        std::forward<Function>(function)();
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
    } catch (...) {
        std::cerr << "Unknown error" << std::endl;
    }
}

// Wraps a handler without arguments for connect(): the result catches at its entry.
template <typename Function>
auto guard(Function function)
{
    return [function] { guarded(function); };
}
