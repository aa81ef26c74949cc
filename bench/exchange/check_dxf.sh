#!/bin/sh
# Checks the program's DXF export with two independent DXF readers: ezdxf's audit must report no
# errors, and GDAL's ogrinfo must list the layers and features of each file.
#   bench/exchange/check_dxf.sh [build folder]      (default: build)
# Needs the Debian packages python3-ezdxf and gdal-bin; builds the target dxf_sample first.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
cmake --build "$build" --target dxf_sample dxf_presses >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$build/bench/dxf_sample" "$out" >/dev/null
"$build/bench/dxf_presses" "$out" >/dev/null

status=0
echo "== ezdxf audit"
/usr/bin/python3 "$here/audit_dxf.py" "$out"/*.dxf || status=1
for f in "$out"/*.dxf; do
  echo "== ogrinfo $(basename "$f")"
  if ! ogrinfo -ro -al -so "$f" 2>&1 | grep -E "Layer name|Feature Count|Geometry|ERROR|Warning"; then
    status=1
  fi
  ogrinfo -ro "$f" -dialect SQLite \
    -sql "SELECT Layer, GROUP_CONCAT(DISTINCT SubClasses) AS kinds, COUNT(*) AS features FROM entities GROUP BY Layer" 2>&1 |
    grep -E "ERROR|Layer \(String\)|kinds \(String\)|features \(Integer\)" | paste - - - || status=1
done
exit $status
