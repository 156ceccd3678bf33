#pragma once

#include <QString>

// The controller sketch as the program flashes it, byte for byte.
QString controller_sketch();
