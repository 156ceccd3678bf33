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
# The widget-free logic (the parsers, the planner, the board's bytes) and the tools get every
# check; the window, the command line and the tests all but the path-sensitive analyser. On
# Qt code it doubles a file's time (every check macro and every parent-owned `new` is paths
# of its own) and finds ownership it can't see, and on a two-core CI machine it cost a
# quarter of an hour there.
{
    "$tidy" -p build -quiet "$(pwd)/(src/logic|tools)/.*\.cpp$" &&
        "$tidy" -p build -quiet -checks='-clang-analyzer-*' "$(pwd)/(src/(gui|cli|apps)|tests)/.*\.cpp$"
} >build/clang-tidy.log 2>&1 || {
    grep -E 'warning:|error:' build/clang-tidy.log >&2 || tail -n 40 build/clang-tidy.log >&2
    exit 1
}
echo "== cppcheck"
cppcheck --enable=warning,performance,portability --std=c++20 --inline-suppr --error-exitcode=1 --quiet \
    -I src --suppress=missingIncludeSystem src tools tests
echo "static analysis: clean"
