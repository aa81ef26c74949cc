#!/bin/sh
# Edits a drawing through the five property dialogs, exports it as 2-D DXF and reads it back
# with ezdxf (Debian package python3-ezdxf).
#   bench/properties/check_edited_dxf.sh [build folder]      (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
cmake --build "$build" --target edited_dxf_sample calvian_data >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$build/bench/edited_dxf_sample" "$out" >/dev/null
/usr/bin/python3 "$here/check_edited_dxf.py" "$out"
