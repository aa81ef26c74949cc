#!/usr/bin/env bash
# The import and the data choice of the route (route_bench stopped after the data polygon) timed
# for two builds of the program and for pandas + matplotlib, interleaved round by round, each run
# pinned to the same cores; prints the median of each stage and the ratios to pandas +
# matplotlib, with the load average before and after. Builds nothing.
#
#   bench/route/import_side_by_side.sh BEFORE_ROUTE_BENCH AFTER_ROUTE_BENCH [rounds] [cores...]
#   defaults: 5 rounds, cores "0" and "0-3"
set -euo pipefail
before=$1 after=$2
rounds=${3:-5}
shift $(($# < 3 ? $# : 3))
cores=("$@")
[ ${#cores[@]} -gt 0 ] || cores=(0 0-3)
here=$(cd "$(dirname "$0")" && pwd)
export CALVIAN_ROUTE_FILE=${CALVIAN_ROUTE_FILE:-${TMPDIR:-/tmp}/calvian-route-1000000.csv}
export CALVIAN_ROUTE_UNTIL=data_polygon QT_QPA_PLATFORM=offscreen
out=$(mktemp)
trap 'rm -f "$out"' EXIT
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
run() {  # who cores command...
  local who=$1 c=$2
  shift 2
  taskset -c "$c" "$@" 2>/dev/null | awk -v w="$who" -v c="$c" '/^route/ { print c, w, $2, $3 }' >>"$out"
}
for ((r = 0; r < rounds; ++r)); do
  for c in "${cores[@]}"; do
    # The order turns each round so that no program always runs first.
    order=(before after peer)
    for ((k = 0; k < r % 3; ++k)); do order=("${order[@]:1}" "${order[0]}"); done
    for who in "${order[@]}"; do
      case $who in
        before) run before "$c" "$before" --benchmark_filter='BM_Route/1000000/' ;;
        after) run after "$c" "$after" --benchmark_filter='BM_Route/1000000/' ;;
        peer) run peer "$c" /usr/bin/python3 "$here/peer_route.py" "$CALVIAN_ROUTE_FILE" ;;
      esac
    done
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
/usr/bin/python3 - "$out" <<'PY'
import collections, statistics, sys
runs = collections.defaultdict(list)
for line in open(sys.argv[1]):
    c, who, stage, value = line.split()
    runs[(c, who, stage)].append(float(value))
cores = sorted({k[0] for k in runs})
for c in cores:
    print(f"cores {c} (medians of {len(runs[(c, 'after', 'import+first_frame')])} runs)")
    print(f"  {'stage':20} {'before':>9} {'after':>9} {'peer':>9} {'before/peer':>12} {'after/peer':>11}")
    for stage in ("import+first_frame", "data_polygon", "peak_rss_mb"):
        m = {w: statistics.median(runs[(c, w, stage)]) for w in ("before", "after", "peer")}
        print(f"  {stage:20} {m['before']:9.3f} {m['after']:9.3f} {m['peer']:9.3f}"
              f" {m['before'] / m['peer']:12.2f} {m['after'] / m['peer']:11.2f}")
PY
