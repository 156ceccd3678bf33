#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60) from its
# starting corpus. Any crash, leak or sanitizer report fails the run; the input that caused
# it is left in build-fuzz/artifacts/ to be turned into a regular test.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

tools/install-deps.sh clang-14 libclang-rt-14-dev

targets=(command_file data_files delay servo_line)
cmake --preset fuzz >/dev/null
# The targets alone: they need the logic library and nothing of the windows.
cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}"
mkdir -p build-fuzz/artifacts
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
for target in "${targets[@]}"; do
    work=build-fuzz/corpus/$target
    mkdir -p "$work"
    echo "== fuzz_$target for ${seconds}s"
    status=0
    build-fuzz/tests/fuzz/fuzz_$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/$target- \
        "$work" "tests/fuzz/corpus/$target" >"build-fuzz/$target.log" 2>&1 || status=$?
    grep -E 'stat::number_of_executed_units|SUMMARY|ERROR' "build-fuzz/$target.log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 60 "build-fuzz/$target.log" >&2
        echo "fuzz_$target failed with status $status" >&2
        exit 1
    fi
done
