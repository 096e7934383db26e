#!/usr/bin/env bash
# Installs what is needed, builds and runs every test (unit, pseudo-terminal and offscreen window tests),
# then the unit and pseudo-terminal tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# the link's and the device object's pseudo-terminal tests under ThreadSanitizer, each fuzz target for a
# bounded time, and the fault soaks; the Debian package is made from the first build and checked. Each stage
# says how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

stage() {
  local name="$1" start="$SECONDS"
  shift
  "$@"
  echo "== stage '$name' passed in $((SECONDS - start)) s"
}

all_tests() {
  bash scripts/build.sh
  QT_QPA_PLATFORM=offscreen ctest --test-dir build -j "$(nproc)" --output-on-failure --timeout 300 -LE soak
}

# The soaks run alone, as hundreds of runs at once would crowd the timing of the other tests; verbose,
# so their figures are printed.
soaks() {
  ctest --test-dir build -L soak -V
}

stage "build and tests" all_tests
stage "debian package" bash scripts/check-package.sh build
stage "address sanitizer build and tests" bash scripts/sanitize.sh address
stage "thread sanitizer build and link tests" bash scripts/sanitize.sh thread
stage "fuzzing" bash scripts/fuzz.sh 15
stage "fault soaks" soaks
