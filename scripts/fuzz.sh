#!/usr/bin/env bash
# Builds the fuzz targets with clang into ./build-fuzz and runs each for a bounded time, starting
# from its committed seed corpus. A crash, a hang or a sanitizer report fails the run; the input
# that made it is kept in build-fuzz/findings/. Usage: scripts/fuzz.sh [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-15}"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DNVX_FUZZ=ON "${launcher[@]}"
cmake --build build-fuzz -j "$(nproc)" --target nvx_fuzz_targets
mkdir -p build-fuzz/findings
for corpus in tests/fuzz/corpus/*/; do
  target="$(basename "$corpus")"
  # New inputs go to a scratch folder, so the committed corpus changes only by hand.
  scratch="build-fuzz/corpus/$target"
  mkdir -p "$scratch"
  echo "== $target: ${seconds} s"
  log="build-fuzz/$target.log"
  status=0
  "build-fuzz/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$target-" "$scratch" "$corpus" >"$log" 2>&1 ||
    status=$?
  grep -E '^stat::number_of_executed_units' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "fuzz target $target failed (exit $status); its input is in build-fuzz/findings/" >&2
    exit 1
  fi
done
