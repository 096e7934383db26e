#!/usr/bin/env bash
# Builds the unit and pseudo-terminal tests with sanitizers and runs them; any report stops the test
# that made it and fails the run. Usage: scripts/sanitize.sh [address|thread]
#   address (default): AddressSanitizer and UndefinedBehaviorSanitizer into ./build-asan, unit and pty tests
#   thread: ThreadSanitizer into ./build-tsan, the pty tests, where the link thread meets the others
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:-address}"
case "$kind" in
  address) dir=build-asan labels='unit|pty' ;;
  thread) dir=build-tsan labels='pty' ;;
  *) echo "usage: $0 [address|thread]" >&2; exit 2 ;;
esac
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$dir" -G Ninja -DNVX_WERROR=ON -DNVX_SANITIZE="$kind" "${launcher[@]}"
cmake --build "$dir" -j "$(nproc)" --target nvx_line_tests
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
ctest --test-dir "$dir" -L "$labels" -j "$(nproc)" --output-on-failure --timeout 600
