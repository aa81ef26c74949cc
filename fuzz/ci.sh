#!/usr/bin/env bash
# For continuous integration: builds the fuzzing harnesses with clang in a tree of their own and
# runs each briefly on its starting corpus. Fails when a harness does not build, or a run crashes
# or stops early. Usage: fuzz/ci.sh [build] [runs]   (defaults: build-fuzz, 2000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
runs=${2:-2000}
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Fuzz \
  -DCALVIAN_BUILD_FUZZ=ON -DCALVIAN_BUILD_TESTS=OFF -DCALVIAN_BUILD_BENCH=OFF "${launcher[@]}"
cmake --build "$build" -j "$(nproc)" --target calvian_fuzzers
bash fuzz/run_all.sh "$build" "$runs" | tee "$build/fuzz/ci.log"
if grep -qE ': exit [1-9]|stopped before the end|^ +(==[0-9]+==ERROR|SUMMARY|artifact_prefix)' \
  "$build/fuzz/ci.log"; then
  echo "A fuzzing harness crashed or stopped early: see $build/fuzz/logs/" >&2
  exit 1
fi
