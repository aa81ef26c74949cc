#!/usr/bin/python3
"""Checks the pictures of the 3-D view with outside tools.

Usage: check_exports.py FOLDER [WIDTH HEIGHT]

FOLDER holds the pictures calvian_viewer3d_documents_bench writes (view<n>.png, .jpg, .tif,
.bmp, .pdf, .svg; CALVIAN_EXPORT_DIR). The raster pictures must open in Pillow at the window's
size (1280 x 800 unless given), pdfinfo must read the PDF's page size, and rsvg-convert must
render the SVG at that size. Prints one line per file and exits 1 when any check fails.
"""
import pathlib
import re
import subprocess
import sys
import tempfile

from PIL import Image


def check_raster(path, size):
    with Image.open(path) as im:
        im.load()
        ok = im.size == size
        return ok, f"{im.format} {im.size[0]}x{im.size[1]} {im.mode}"


def check_pdf(path, size):
    out = subprocess.run(["pdfinfo", str(path)], capture_output=True, text=True, check=True).stdout
    m = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", out)
    if not m:
        return False, "pdfinfo gave no page size"
    w, h = float(m.group(1)), float(m.group(2))
    # A window pixel is 1/ScreenPixelsPerInch inch: the page keeps the window's proportions.
    ok = abs(w / h - size[0] / size[1]) < 0.01
    return ok, f"page {w:g} x {h:g} pt"


def check_svg(path, size):
    m = re.search(r'viewBox="0 0 ([\d.]+) ([\d.]+)"', path.read_text(errors="replace")[:2000])
    view_box = (float(m.group(1)), float(m.group(2))) if m else None
    with tempfile.TemporaryDirectory() as tmp:
        png = pathlib.Path(tmp) / "svg.png"
        subprocess.run(["rsvg-convert", "-o", str(png), str(path)], check=True)
        with Image.open(png) as im:
            # The size is given in millimetres, which the renderer rounds up to whole pixels.
            ok = view_box == size and all(abs(a - b) <= 1 for a, b in zip(im.size, size))
            return ok, f"viewBox {view_box}, rendered {im.size[0]}x{im.size[1]}"


def main():
    folder = pathlib.Path(sys.argv[1])
    size = (int(sys.argv[2]), int(sys.argv[3])) if len(sys.argv) > 3 else (1280, 800)
    checks = {".png": check_raster, ".jpg": check_raster, ".tif": check_raster,
              ".bmp": check_raster, ".pdf": check_pdf, ".svg": check_svg}
    failed = 0
    files = sorted(p for p in folder.iterdir() if p.suffix in checks)
    for path in files:
        try:
            ok, what = checks[path.suffix](path, size)
        except Exception as e:  # a file an outside tool cannot read is a failure
            ok, what = False, str(e)
        failed += not ok
        print(f"{'ok  ' if ok else 'FAIL'} {path.name}: {what}")
    print(f"{len(files) - failed} passed, {failed} failed")
    return 1 if failed or not files else 0


if __name__ == "__main__":
    sys.exit(main())
