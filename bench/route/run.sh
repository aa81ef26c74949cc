#!/usr/bin/env bash
# The surveyor's route timed in the program (route_bench, built beforehand) and with pandas +
# matplotlib (peer_route.py, from bench/install_peers) on the same generated survey, one after
# the other, each pinned to the same cores, then a side-by-side table in seconds. Also the full
# redraw of the render benchmark's 100 000-vertex plan. Builds nothing.
#
#   bench/route/run.sh [points] [cores]      defaults: 1000000 points, cores 4-7
#
# points: 1000000, 3000000 and 10000000 are registered in route_bench; any other count is passed
# to it through CALVIAN_ROUTE_POINTS. The load average is printed before and after: the machine
# may be shared, so compare the ratios.
set -euo pipefail
points=${1:-1000000}
export CALVIAN_ROUTE_POINTS=$points
cores=${2:-4-7}
here=$(cd "$(dirname "$0")" && pwd)
build=${CALVIAN_BUILD:-$here/../../build}
export CALVIAN_ROUTE_FILE=${CALVIAN_ROUTE_FILE:-${TMPDIR:-/tmp}/calvian-route-$points.csv}
export QT_QPA_PLATFORM=offscreen
ours=$(mktemp) peer=$(mktemp)
trap 'rm -f "$ours" "$peer"' EXIT

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
# The program writes the survey file when it is missing, so it runs first.
taskset -c "$cores" "$build/bench/route_bench" --benchmark_filter="BM_Route/$points/" \
  --benchmark_format=json --benchmark_out=/dev/null 2>/dev/null | grep '^route\|^refused' >"$ours"
taskset -c "$cores" /usr/bin/python3 "$here/peer_route.py" "$CALVIAN_ROUTE_FILE" | grep '^route' >"$peer"
grep '^refused' "$ours" >&2 || true

echo "survey: $CALVIAN_ROUTE_FILE ($points points), cores $cores"
echo "load average: $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after"
printf '%-22s %12s %12s %8s\n' stage calvian matplotlib ratio
join -j 2 <(grep '^route' "$ours" | sort -k2,2) <(sort -k2,2 "$peer") |
  awk '{ r = ($3 > 0) ? $5 / $3 : 0; printf "%-22s %12s %12s %8.2f\n", $1, $3, $5, r }' |
  sort -k1,1 --stable -t' ' |
  awk 'BEGIN { split("import+first_frame data_polygon tin_contours frame_with_contours redraw pan whole_route peak_rss_mb chosen_points contour_lines", o, " "); for (i in o) rank[o[i]] = i }
       { line[rank[$1]] = $0 } END { for (i = 1; i <= 10; ++i) if (i in line) print line[i] }'
grep '^route helper_peak_rss_mb\|^route together_peak_mb' "$ours" | awk '{ printf "%-22s %12s\n", $2, $3 }'

if [ -x "$build/bench/calvian_render_bench" ]; then
  echo
  echo "100 000-vertex plan, full redraw:"
  taskset -c "$cores" "$build/bench/calvian_render_bench" --benchmark_filter='BM_FullRedraw$' \
    2>/dev/null | grep BM_FullRedraw
fi
