/*
 * Creates the registry at the first call and returns that same object afterwards.
 */
#include "gui/shell/WindowState.h"

WindowState& WindowState::instance()
{
    static WindowState registry;
    return registry;
}
