#!/usr/bin/env bash
# The contour helper's triangulation stage beside bare CGAL on the same points (calc_delaunay_bench,
# built beforehand), on one core and on four, each pinned alike with taskset, the runs interleaved
# round by round, with the helper's allocator setting; then the median of each in milliseconds, with
# its spread (least, quartiles, most).
# With CALVIAN_BEFORE naming another build of the benchmark (say, of the commit before a change),
# its helper stages run in the same rounds beside this build's, and show as "before".
#
#   bench/calc/delaunay_side_by_side.sh [rounds] [one core] [four cores]   defaults: 7, 4, 4-7
#
# CALVIAN_STAGES names the stages to run (default: all four).
set -euo pipefail
rounds=${1:-7}
one=${2:-4}
four=${3:-4-7}
here=$(cd "$(dirname "$0")" && pwd)
bench=${CALVIAN_BUILD:-$here/../../build}/bench/calc_delaunay_bench
before=${CALVIAN_BEFORE:-}
export GLIBC_TUNABLES=${GLIBC_TUNABLES:-glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=1073741824:glibc.malloc.top_pad=67108864}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
run() {  # binary label cores stage
  taskset -c "$3" "$1" --benchmark_filter="^$4/" --benchmark_format=csv 2>/dev/null |
    awk -F, -v c="$3" -v b="$2$4" '$1 ~ /^"BM_/ { print c, b, $3 }' >>"$out"
}
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 0; r < rounds; ++r)); do
  for cores in "$one" "$four"; do
    for b in ${CALVIAN_STAGES:-BM_BareCgal BM_HelperTriangulation BM_HelperDelaunay BM_HelperMerge}; do
      # Which build runs first alternates from round to round.
      if [[ -n $before && $b != BM_BareCgal && $((r % 2)) == 1 ]]; then run "$before" "before:" "$cores" "$b"; fi
      run "$bench" "" "$cores" "$b"
      if [[ -n $before && $b != BM_BareCgal && $((r % 2)) == 0 ]]; then run "$before" "before:" "$cores" "$b"; fi
    done
  done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-8s %-32s %4s %10s %10s %10s %10s %10s\n' cores stage runs median_ms min q1 q3 max
sort -k1,1 -k2,2 -k3,3n "$out" | awk '{ k = $1 " " $2; v[k, ++n[k]] = $3 }
  function at(k, m, f,   i) { i = 1 + f * (m - 1); return v[k, int(i)] + (i - int(i)) * (v[k, int(i) + 1] - v[k, int(i)]) }
  END { for (k in n) { m = n[k]; split(k, p, " ");
        printf "%-8s %-32s %4d %10.1f %10.1f %10.1f %10.1f %10.1f\n", p[1], p[2], m, at(k, m, 0.5),
               v[k, 1], at(k, m, 0.25), at(k, m, 0.75), v[k, m] } }' | sort
