#!/usr/bin/python3
"""Times Calvian's numeric routines against SciPy and contourpy on the same inputs and compares
the results.

Run with the system Python (it needs python3-scipy and python3-contourpy):

    /usr/bin/python3 bench/compare.py --probe build/bench/numeric_probe [--seed 1] [--repeat 3]

The inputs are generated here from the seed (points uniform in the unit square with a smooth
height field, a 2000 x 2000 grid of the same field) and handed to both sides. Our side runs
numeric_probe, which prints the best time of the computation alone; the other side is timed
in-process the same way. Printed per case: both times, their ratio (theirs / ours, above 1 means
we are faster) and the largest difference between the two results.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

import numpy as np
import contourpy
from scipy.interpolate import griddata
from scipy.spatial import Delaunay, cKDTree


def terrain(x, y):
    return (np.sin(6 * x) * np.cos(5 * y) + 0.5 * np.sin(17 * x + 3 * y)
            + 2 * np.exp(-((x - 0.3) ** 2 + (y - 0.6) ** 2) * 8))


def write_points(path, x, y, z):
    np.savetxt(path, np.column_stack([x, y, z]), fmt="%.17g", delimiter=",")


def best_time(repeat, f):
    best, result = float("inf"), None
    for _ in range(repeat):
        t0 = time.perf_counter()
        result = f()
        best = min(best, time.perf_counter() - t0)
    return best, result


def run_probe(probe, args):
    out = subprocess.run([probe] + [str(a) for a in args], check=True, capture_output=True,
                         text=True).stdout
    info = {}
    for line in out.splitlines():
        key, _, value = line.partition(" ")
        info[key] = float(value)
    return info


def report(name, ours, theirs, other, difference):
    ratio = theirs / ours if ours > 0 else float("inf")
    print(f"{name:<34} ours {ours:9.4f} s   {other:<18} {theirs:9.4f} s   ratio {ratio:6.2f}   "
          f"{difference}")
    sys.stdout.flush()


def grid_axes(x, y, nx, ny):
    return np.linspace(x.min(), x.max(), nx), np.linspace(y.min(), y.max(), ny)


def compare_grids(ours, theirs, truth=None):
    both = np.isfinite(ours) & np.isfinite(theirs)
    mismatch = int(np.count_nonzero(np.isfinite(ours) != np.isfinite(theirs)))
    worst = float(np.max(np.abs(ours[both] - theirs[both]))) if both.any() else float("nan")
    text = f"max |diff| inside hull {worst:.3g}, NaN mismatches {mismatch}"
    if truth is not None:
        mine = float(np.max(np.abs(ours[both] - truth[both])))
        other = float(np.max(np.abs(theirs[both] - truth[both])))
        text += f"; max error vs true surface: ours {mine:.3g}, theirs {other:.3g}"
    return text


def v4_reference(x, y, z, xs, ys):
    """The biharmonic spline as the runtime defines it: G w = z, then sum of g(d) w."""
    def green(d2):
        with np.errstate(divide="ignore", invalid="ignore"):
            g = d2 * (0.5 * np.log(d2) - 1.0)
        g[d2 == 0] = 0.0
        return g
    d2 = (x[:, None] - x[None, :]) ** 2 + (y[:, None] - y[None, :]) ** 2
    w = np.linalg.solve(green(d2), z)
    gx, gy = np.meshgrid(xs, ys)
    qx, qy = gx.ravel(), gy.ravel()
    out = np.empty(qx.size)
    for s in range(0, qx.size, 4096):
        e = min(qx.size, s + 4096)
        q2 = (qx[s:e, None] - x[None, :]) ** 2 + (qy[s:e, None] - y[None, :]) ** 2
        out[s:e] = green(q2) @ w
    return out.reshape(gx.shape)


def contour_points_by_level(cm_first, cm_second):
    levels = {}
    col = 0
    while col < cm_first.size:
        level, n = cm_first[col], int(cm_second[col])
        pts = np.column_stack([cm_first[col + 1:col + 1 + n], cm_second[col + 1:col + 1 + n]])
        levels.setdefault(level, []).append(pts)
        col += n + 1
    return {k: np.vstack(v) for k, v in levels.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--probe", default="build/bench/numeric_probe")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--delaunay-points", type=int, default=1_000_000)
    args = parser.parse_args()
    probe, repeat = os.path.abspath(args.probe), args.repeat
    rng = np.random.default_rng(args.seed)

    with tempfile.TemporaryDirectory() as tmp:
        def path(name):
            return os.path.join(tmp, name)

        # Delaunay of many points.
        n = args.delaunay_points
        x, y = rng.random(n), rng.random(n)
        write_points(path("big.csv"), x, y, terrain(x, y))
        info = run_probe(probe, ["delaunay", "--in", path("big.csv"), "--repeat", repeat])
        pts = np.column_stack([x, y])
        t, tri = best_time(repeat, lambda: Delaunay(pts))
        report(f"Delaunay {n} points", info["seconds"], t, "scipy Delaunay",
               f"triangles {int(info['triangles'])} vs {len(tri.simplices)}")
        cgal = run_probe(probe, ["cgal-delaunay", "--in", path("big.csv"), "--repeat", repeat])
        report(f"Delaunay {n} points", info["seconds"], cgal["seconds"], "CGAL insertion alone",
               f"triangles {int(info['triangles'])} vs {int(cgal['triangles'])}")

        # Gridding 100 000 points onto 1000 x 1000.
        x, y = rng.random(100_000), rng.random(100_000)
        z = terrain(x, y)
        write_points(path("grid.csv"), x, y, z)
        xs, ys = grid_axes(x, y, 1000, 1000)
        gx, gy = np.meshgrid(xs, ys)
        for method in ("linear", "cubic"):
            info = run_probe(probe, ["grid", "--method", method, "--in", path("grid.csv"),
                                     "--nx", 1000, "--ny", 1000, "--out", path("z.bin"),
                                     "--repeat", repeat])
            ours = np.fromfile(path("z.bin")).reshape(1000, 1000)
            t, theirs = best_time(repeat, lambda: griddata((x, y), z, (gx, gy), method=method))
            report(f"griddata {method} 100k -> 1000x1000", info["seconds"], t, "scipy griddata",
                   compare_grids(ours, theirs, terrain(gx, gy)))

        # Nearest and v4 on 2000 points.
        x, y = rng.random(2000), rng.random(2000)
        z = terrain(x, y)
        write_points(path("small.csv"), x, y, z)
        xs, ys = grid_axes(x, y, 1000, 1000)
        gx, gy = np.meshgrid(xs, ys)
        info = run_probe(probe, ["grid", "--method", "nearest", "--in", path("small.csv"),
                                 "--nx", 1000, "--ny", 1000, "--out", path("z.bin"),
                                 "--repeat", repeat])
        ours = np.fromfile(path("z.bin")).reshape(1000, 1000)
        t, theirs = best_time(repeat, lambda: griddata((x, y), z, (gx, gy), method="nearest"))
        report("griddata nearest 2k -> 1000x1000", info["seconds"], t, "scipy griddata",
               compare_grids(ours, theirs))
        xs, ys = grid_axes(x, y, 200, 200)
        info = run_probe(probe, ["grid", "--method", "v4", "--in", path("small.csv"),
                                 "--nx", 200, "--ny", 200, "--out", path("z.bin"),
                                 "--repeat", repeat])
        ours = np.fromfile(path("z.bin")).reshape(200, 200)
        t, theirs = best_time(repeat, lambda: v4_reference(x, y, z, xs, ys))
        report("v4 2k -> 200x200", info["seconds"], t, "numpy solve",
               compare_grids(ours, theirs))

        # Contours of a 2000 x 2000 grid at 50 levels.
        xs = np.linspace(0, 1, 2000)
        ys = np.linspace(0, 1, 2000)
        zz = terrain(*np.meshgrid(xs, ys))
        levels = np.linspace(zz.min(), zz.max(), 52)[1:-1]
        zz.tofile(path("cgrid.bin"))
        levels.tofile(path("levels.bin"))
        info = run_probe(probe, ["contour", "--in", path("cgrid.bin"), "--nx", 2000, "--ny", 2000,
                                 "--x0", 0, "--x1", 1, "--y0", 0, "--y1", 1,
                                 "--levels", path("levels.bin"), "--out", path("cm.bin"),
                                 "--repeat", repeat])
        flat = np.fromfile(path("cm.bin"))
        ours = contour_points_by_level(flat[:flat.size // 2], flat[flat.size // 2:])

        def contour_all(name):
            gen = contourpy.contour_generator(xs, ys, zz, name=name, line_type="Separate")
            return [gen.lines(level) for level in levels]

        t, theirs = best_time(repeat, lambda: contour_all("serial"))
        worst, missing = 0.0, 0
        for level, lines in zip(levels, theirs):
            ref = np.vstack(lines) if lines else np.empty((0, 2))
            mine = ours.get(level, np.empty((0, 2)))
            if len(ref) == 0 or len(mine) == 0:
                missing += int(len(ref) != len(mine))
                continue
            d_mine, _ = cKDTree(ref).query(mine)
            d_ref, _ = cKDTree(mine).query(ref)
            worst = max(worst, float(d_mine.max()), float(d_ref.max()))
        headers_exact = all(level in ours for level in levels if
                            any(len(l) for l in theirs[list(levels).index(level)]))
        report("contourc 2000x2000, 50 levels", info["seconds"], t, "contourpy serial",
               f"max point distance {worst:.3g}, levels missing {missing}, "
               f"headers bit-identical {headers_exact}")

        # Filled bands, NaN-aware: a terrain grid of the detail-80 size (161 x 81) and a
        # 1000 x 1000 one, each blank outside a tilted ellipse, at 20 levels.
        for nx, ny in ((161, 81), (1000, 1000)):
            xs = np.linspace(0, 2, nx)
            ys = np.linspace(0, 1, ny)
            gx, gy = np.meshgrid(xs, ys)
            zz = terrain(gx / 2, gy)
            outside = ((gx - 1) * 0.9 + (gy - 0.5) * 0.4) ** 2 / 0.8 + (gy - 0.5) ** 2 / 0.26 > 1
            zz[outside] = np.nan
            levels = np.linspace(np.nanmin(zz), np.nanmax(zz), 22)[1:-1]
            zz.tofile(path("bgrid.bin"))
            levels.tofile(path("blevels.bin"))
            info = run_probe(probe, ["bands", "--in", path("bgrid.bin"), "--nx", nx, "--ny", ny,
                                     "--x0", 0, "--x1", 2, "--y0", 0, "--y1", 1,
                                     "--levels", path("blevels.bin"), "--out", path("areas.bin"),
                                     "--repeat", repeat])
            ours_areas = np.fromfile(path("areas.bin"))
            masked = np.ma.masked_invalid(zz)

            def filled_all():
                gen = contourpy.contour_generator(xs, ys, masked, name="serial",
                                                  corner_mask=False, fill_type="OuterOffset")
                return [gen.filled(lo, hi) for lo, hi in zip(levels[:-1], levels[1:])]

            t, theirs = best_time(repeat, filled_all)
            their_areas = []
            for points, offsets in theirs:
                total = 0.0
                for pts, offs in zip(points, offsets):
                    for a, b in zip(offs[:-1], offs[1:]):
                        ring = pts[a:b]
                        x, y = ring[:, 0], ring[:, 1]
                        total += 0.5 * float(np.dot(x, np.roll(y, -1)) - np.dot(y, np.roll(x, -1)))
                their_areas.append(total)
            their_areas = np.array(their_areas)
            worst = float(np.max(np.abs(ours_areas - their_areas)))
            print(f"  band areas: total ours {ours_areas.sum():.9f} theirs {their_areas.sum():.9f}"
                  f", largest band difference {worst:.3g} of {their_areas.max():.3g}")
            report(f"bands {nx}x{ny}, 20 levels", info["seconds"], t, "contourpy filled",
                   f"largest area difference {worst:.3g}")


if __name__ == "__main__":
    main()
