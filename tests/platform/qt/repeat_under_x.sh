#!/bin/sh
# Runs a real-window test program COUNT times, each on a fresh virtual X server with its window
# manager (run_under_x.sh), and keeps every run's output in LOG_FOLDER. Prints one line a run
# (exit code, the machine's load, the tests that failed) and a total; exits 1 when any run failed.
# Pin it as the runs should be pinned, e.g. beside a loaded machine on two cores:
#   taskset -c 0,1 sh tests/platform/qt/repeat_under_x.sh 30 /tmp/runs build/tests/app_qt_tests
if [ "$#" -lt 3 ]; then
  echo "usage: $0 COUNT LOG_FOLDER PROGRAM [ARGUMENTS...]" >&2
  exit 2
fi
count=$1
logs=$2
shift 2
here=$(dirname "$0")
name=$(basename "$1")
mkdir -p "$logs" || exit 2
failed=0
i=1
while [ "$i" -le "$count" ]; do
  log="$logs/${name}_$i.log"
  sh "$here/run_under_x.sh" "$@" >"$log" 2>&1
  rc=$?
  if [ "$rc" -eq 77 ]; then
    cat "$log"
    exit 77
  fi
  tests=$(sed -n 's/^\[  FAILED  \] \([^ ]*\) (.*/\1/p' "$log" | tr '\n' ' ')
  echo "$name run $i: exit $rc, load $(cut -d' ' -f1-3 /proc/loadavg), $(date -u +%H:%M:%S)${tests:+, failed: $tests}"
  [ "$rc" -ne 0 ] && failed=$((failed + 1))
  i=$((i + 1))
done
echo "$name: $((count - failed)) of $count runs passed (logs in $logs)"
[ "$failed" -eq 0 ]
