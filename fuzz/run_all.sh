#!/usr/bin/env bash
# Runs every harness of a fuzz build for a number of runs (default 100000) on its corpus in
# <build>/fuzz/corpus/<reader>, writing crashes to <build>/fuzz/artifacts/<reader>/ and the
# fuzzer's output to <build>/fuzz/logs/<reader>.log. Usage: run_all.sh [build] [runs] [reader...]
set -u
build=${1:-build-fuzz}
runs=${2:-100000}
shift 2 2>/dev/null || shift $#
readers=("$@")
[ ${#readers[@]} -eq 0 ] &&
  readers=(mat_reader hgload request_reader answer_decoder dxf_reader point_file)
out="$build/fuzz"
source_dir=$(cd "$(dirname "$0")/.." && pwd)

"$out/fuzz_make_seeds" "$source_dir" "$out/seeds" || exit 1
for reader in "${readers[@]}"; do
  mkdir -p "$out/corpus/$reader" "$out/artifacts/$reader" "$out/logs"
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$out/fuzz_$reader" -runs="$runs" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/artifacts/$reader/" -print_final_stats=1 \
    "$out/corpus/$reader" "$out/seeds/$reader" >"$out/logs/$reader.log" 2>&1
  status=$?
  done_line=$(grep -E '^Done [0-9]+ runs' "$out/logs/$reader.log" | tail -1)
  crash=$(grep -E '^(artifact_prefix|==[0-9]+==ERROR|SUMMARY)' "$out/logs/$reader.log" | head -3)
  echo "$reader: exit $status; ${done_line:-stopped before the end}"
  [ -n "$crash" ] && echo "$crash" | sed 's/^/    /'
done
exit 0
