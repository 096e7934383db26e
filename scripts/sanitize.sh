#!/usr/bin/env bash
# Builds the unit and pseudo-terminal tests with sanitizers and runs them; any report stops the test
# that made it and fails the run. Usage: scripts/sanitize.sh [address|thread]
#   address (default): AddressSanitizer and UndefinedBehaviorSanitizer into ./build-asan, unit and pty tests
#   thread: ThreadSanitizer into ./build-tsan, the pty tests of the link and the device object, where the
#           link thread meets the interface thread (the whole pty suite would double the build)
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:-address}"
case "$kind" in
  address) dir=build-asan labels='unit|pty' targets=(nvx_line_tests) ;;
  thread) dir=build-tsan labels='pty' targets=(link_pty_tests device_pty_tests) ;;
  *) echo "usage: $0 [address|thread]" >&2; exit 2 ;;
esac
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$dir" -G Ninja -DNVX_WERROR=ON -DNVX_SANITIZE="$kind" "${launcher[@]}"
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
# Test programs this build leaves out are listed without labels, so the label filter skips them.
ctest --test-dir "$dir" -L "$labels" -j "$(nproc)" --output-on-failure --timeout 600
