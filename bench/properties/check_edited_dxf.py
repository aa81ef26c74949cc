#!/usr/bin/python3
"""Reads back a drawing edited through the property dialogs from its 2-D DXF export.

Usage: check_edited_dxf.py FOLDER
FOLDER holds edited_2d.dxf and edited.json, as edited_dxf_sample writes them (layer names are
compared in capitals, as release-14 files hold them). The file must pass
ezdxf's audit without errors, and hold the edited polyline, its new points, the edited point, the
rebuilt frame on its layer, the edited text (place, height, rotation) and the turned north arrow.
Prints one line per check and exits 1 when any fails.
"""
import json
import math
import pathlib
import sys

import ezdxf

TOL = 1e-6


def near(a, b, tol=TOL):
    return abs(a - b) <= tol * max(1.0, abs(a), abs(b))


def same_vertices(points, xs, ys):
    return len(points) == len(xs) and all(
        near(p[0], x) and near(p[1], y) for p, x, y in zip(points, xs, ys))


def main():
    folder = pathlib.Path(sys.argv[1])
    want = json.loads((folder / "edited.json").read_text())
    doc = ezdxf.readfile(folder / "edited_2d.dxf")
    auditor = doc.audit()
    msp = doc.modelspace()
    results = []

    def check(name, ok, detail=""):
        results.append(ok)
        print(f"{'ok  ' if ok else 'FAIL'} {name}{': ' + detail if detail else ''}")

    check("audit", not auditor.has_errors,
          f"{len(auditor.errors)} errors, {len(auditor.fixes)} fixes")

    polylines = [(e.dxf.layer.upper(), [tuple(p[:2]) for p in e.get_points("xy")])
                 for e in msp.query("LWPOLYLINE")]
    points = [(e.dxf.layer.upper(), tuple(e.dxf.location)[:2]) for e in msp.query("POINT")]

    w = want["polyline"]
    check("polyline vertices and layer",
          any(layer == w["layer"].upper() and same_vertices(p, w["x"], w["y"]) for layer, p in polylines),
          f"{len(w['x'])} vertices on {w['layer']}")
    w = want["points"]
    found = sum(any(layer == w["layer"].upper() and near(p[0], x) and near(p[1], y) for layer, p in points)
                for x, y in zip(w["x"], w["y"]))
    check("points made from the polyline", found == len(w["x"]) and found > 0,
          f"{found} of {len(w['x'])} on {w['layer']}")
    w = want["point"]
    check("edited point", any(layer == w["layer"].upper() and near(p[0], w["x"][0]) and near(p[1], w["y"][0])
                              for layer, p in points), f"({w['x'][0]}, {w['y'][0]})")
    w = want["frame"]
    check("rebuilt frame on its layer",
          any(layer == w["layer"].upper() and same_vertices(p, w["x"], w["y"]) for layer, p in polylines),
          f"{len(w['x'])} vertices on {w['layer']}")
    w = want["text"]
    texts = [e for e in msp.query("TEXT") if e.dxf.text == w["string"]]
    ok = len(texts) == 1
    if ok:
        t = texts[0]
        ins = t.dxf.insert
        ok = (near(ins[0], w["x"]) and near(ins[1], w["y"]) and near(t.dxf.rotation, w["rotation"])
              and near(t.dxf.height, w["height"][0]))
        detail = (f"at ({ins[0]:.3f}, {ins[1]:.3f}), height {t.dxf.height:.4f}, "
                  f"rotation {t.dxf.rotation:g}, size tag {w['tag']}")
    else:
        detail = f"{len(texts)} texts '{w['string']}'"
    check("edited text", ok, detail)
    w = want["north"]
    has_vertex = any(any(near(p[0], w["x"][0]) and near(p[1], w["y"][0]) for p in pts)
                     for _, pts in polylines)
    has_vertex = has_vertex or any(
        near(e.dxf.start[0], w["x"][0]) and near(e.dxf.start[1], w["y"][0])
        for e in msp.query("LINE"))
    check("turned north arrow", has_vertex, f"tag {w['tag']}")
    print(f"{sum(results)} passed, {len(results) - sum(results)} failed")
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
