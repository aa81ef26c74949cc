#!/bin/sh
# Runs a test program on a virtual X server with a window manager, so that stacking and focus
# are those of a real desktop. Exits 77 (skipped) when either is not installed.
for tool in xvfb-run Xvfb openbox xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (scripts/setup installs xvfb, openbox and x11-utils)"
    exit 77
  fi
done
exec xvfb-run -a -s "-screen 0 1600x1000x24" sh -c '
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  # The window manager is up once it announces itself on the root window.
  i=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    i=$((i + 1))
    if [ "$i" -gt 100 ]; then echo "the window manager did not start"; kill "$wm"; exit 1; fi
    sleep 0.1
  done
  QT_QPA_PLATFORM=xcb "$@"
  rc=$?
  kill "$wm" 2>/dev/null
  exit "$rc"' sh "$@"
