#!/usr/bin/env bash
# The profile's files checked by outside programs: the worksheet read by gnumeric's ssconvert
# against the export matrix, the 2-D DXF of the drawing after Cerrar audited by ezdxf, and the
# clipboard copy listed by xclip under Xvfb and its SVG rendered by rsvg-convert.
# Needs: gnumeric (ssconvert), python3-ezdxf, xclip, xvfb (xvfb-run), librsvg2-bin.
# Usage: bench/profiles/outside_tools.sh [build folder]   (default: build)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

py=${PYTHON:-/usr/bin/python3}
for tool in ssconvert xclip xvfb-run rsvg-convert "$py"; do
  command -v "$tool" >/dev/null || { echo "missing: $tool"; exit 2; }
done

echo "== the started program writes the profile's table and drawing"
CALVIAN_OUTSIDE_DIR="$out" QT_QPA_PLATFORM=offscreen \
  "$build/tests/profiles_tests" --gtest_filter='OutsideFiles.*' >"$out/test.log" 2>&1 ||
  { tail -20 "$out/test.log"; exit 1; }

echo "== worksheet (ssconvert) against the export matrix"
ssconvert "$out/profile.wk1" "$out/sheet.csv" >/dev/null 2>&1
"$py" - "$out/matrix.csv" "$out/sheet.csv" <<'PY'
import csv, sys
a = [[float(v) for v in r] for r in csv.reader(open(sys.argv[1]))]
b = [[float(v) for v in r] for r in csv.reader(open(sys.argv[2]))]
assert len(a) == len(b) and all(len(x) == len(y) for x, y in zip(a, b)), "shapes differ"
worst = max(abs(x - y) for ra, rb in zip(a, b) for x, y in zip(ra, rb))
missing = sum(v == 99999 for r in a for v in r)
print(f"rows {len(a)}, columns {len(a[0])}, cells with 99999: {missing}, largest difference {worst}")
assert worst == 0, "the sheet differs from the matrix"
PY

echo "== DXF after Cerrar (ezdxf audit)"
"$py" - "$out/drawing.dxf" "$(cat "$out/layer.txt")" <<'PY'
import sys, collections, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print(f"audit: {len(auditor.errors)} errors, {len(auditor.fixes)} fixes")
layer = sys.argv[2].upper().replace(" ", "_")
kinds = collections.Counter(e.dxftype() for e in doc.modelspace() if e.dxf.layer == layer)
print(f"entities on the profile layer '{layer}': {dict(kinds)}")
assert not auditor.errors, "the DXF has errors"
assert kinds.get("TEXT", 0) + kinds.get("MTEXT", 0) >= 6, "no tick labels or letters"
assert sum(v for k, v in kinds.items() if k in ("LINE", "LWPOLYLINE", "POLYLINE")) >= 10
PY

echo "== clipboard under Xvfb (xclip, rsvg-convert)"
xvfb-run -a bash -c '
  set -euo pipefail
  "$0/bench/profile_clipboard_probe" "$1/ready" > "$1/size.txt" &
  for i in $(seq 50); do [ -f "$1/ready" ] && break; sleep 0.2; done
  xclip -selection clipboard -t TARGETS -o > "$1/targets.txt"
  xclip -selection clipboard -t image/svg+xml -o > "$1/copy.svg"
  wait
' "$build" "$out"
echo "targets: $(grep -E 'image/(svg\+xml|png)' "$out/targets.txt" | tr '\n' ' ')"
grep -q 'image/svg+xml' "$out/targets.txt" && grep -q 'image/png' "$out/targets.txt"
rsvg-convert "$out/copy.svg" -o "$out/copy.png"
"$py" - "$out/size.txt" "$out/copy.png" <<'PY'
import struct, sys
w, h, plot = map(float, open(sys.argv[1]).read().split())
png = open(sys.argv[2], "rb").read(24)
pw, ph = struct.unpack(">II", png[16:24])
print(f"window {w:g} x {h:g}, rendered SVG {pw} x {ph}; width/height {pw/ph:.4f}, "
      f"plot box width/height / 1.1 = {plot/1.1:.4f}")
assert abs(pw / ph - plot / 1.1) < 0.01, "the picture lost the plot box's proportions"
PY
echo "all outside checks passed"
