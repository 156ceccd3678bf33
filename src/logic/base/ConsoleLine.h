#pragma once

#include <string_view>

// The program's few lines on the console, each written whole with its newline and flushed at
// once. They go through C's streams: the C++ standard streams would cost every start the
// set-up of <iostream> (a few hundred kilobytes of the C++ library paged in).
void print_line(std::string_view text);       // standard output
void print_error_line(std::string_view text); // standard error
