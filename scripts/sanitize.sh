#!/usr/bin/env bash
# Builds the unit and pseudo-terminal tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-asan and runs them; any report stops the test that made it and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-asan -G Ninja -DNVX_WERROR=ON -DNVX_SANITIZE=address "${launcher[@]}"
cmake --build build-asan -j "$(nproc)" --target nvx_line_tests
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir build-asan -L 'unit|pty' -j "$(nproc)" --output-on-failure --timeout 600
