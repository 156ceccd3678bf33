/*
 * Both functions share write_line(), which writes by length because a string_view need not end in
 * a null character.
 */
#include "logic/base/ConsoleLine.h"

#include <cstdio>

namespace {

void write_line(std::FILE* stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace

void print_line(std::string_view text)
{
    write_line(stdout, text);
}

void print_error_line(std::string_view text)
{
    write_line(stderr, text);
}
