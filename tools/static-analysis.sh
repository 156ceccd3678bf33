#!/usr/bin/env bash
# clang-format, clang-tidy and cppcheck over the project's own code; any finding fails.
# Needs a configured build/ (for compile_commands.json): cmake --preset release.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh clang-format clang-tidy cppcheck

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
echo "== clang-format"
clang-format --dry-run -Werror "${sources[@]}"
echo "== clang-tidy"
tidy=$(command -v run-clang-tidy || command -v run-clang-tidy-14)
# The program's code gets every check; the tests all but the path-sensitive analyser, which
# doubles the time of a Qt Test file (every check macro is a branch of its own): on a
# two-core CI machine some ten minutes for code that never ships.
{
    "$tidy" -p build -quiet "$(pwd)/(src|tools)/.*\.cpp$" &&
        "$tidy" -p build -quiet -checks='-clang-analyzer-*' "$(pwd)/tests/.*\.cpp$"
} >build/clang-tidy.log 2>&1 || {
    grep -E 'warning:|error:' build/clang-tidy.log >&2 || tail -n 40 build/clang-tidy.log >&2
    exit 1
}
echo "== cppcheck"
cppcheck --enable=warning,performance,portability --std=c++20 --inline-suppr --error-exitcode=1 --quiet \
    -I src --suppress=missingIncludeSystem src tools tests
echo "static analysis: clean"
