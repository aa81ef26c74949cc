"""The surveyor's route done with pandas and matplotlib on the same survey file, for comparison
with route_bench: read_csv and a first Agg frame of the points as markers (1920 x 1080), the
data chosen by the same four-corner polygon, tricontour at the same 50 levels, the frame showing
them, a redraw and a pan. Prints "route <stage> <seconds>" lines as route_bench does.

usage: /usr/bin/python3 peer_route.py FILE
"""
import math
import os
import resource
import sys
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import pandas as pd  # noqa: E402
from matplotlib.path import Path  # noqa: E402
from matplotlib.tri import Triangulation  # noqa: E402


def say(name, value, fmt="%9.3f"):
    print(("route %-22s " + fmt) % (name, value), flush=True)


def fifty_levels(z):
    # The same levels the program is given: steps of a hundredth inside the range of heights.
    lo, hi = float(z.min()), float(z.max())
    step = math.floor((hi - lo) / 51 * 100) / 100
    first = math.ceil((lo + step) * 100) / 100
    return np.round(first + step * np.arange(50), 2)


def main():
    path = sys.argv[1]
    stages = {}

    def timed(name, step):
        t0 = time.perf_counter()
        out = step()
        stages[name] = time.perf_counter() - t0
        say(name, stages[name])
        return out

    start = time.perf_counter()
    fig = plt.figure(figsize=(19.2, 10.8), dpi=100)
    ax = fig.add_axes([0, 0, 1, 1])

    def import_points():
        d = pd.read_csv(path, header=None, names=["id", "x", "y", "z"])
        ax.plot(d.x.values, d.y.values, linestyle="none", marker="+", markersize=3, color="k")
        fig.canvas.draw()
        return d

    d = timed("import+first_frame", import_points)
    xl, yl = ax.get_xlim(), ax.get_ylim()

    def at(fx, fy):
        return (xl[0] + fx * (xl[1] - xl[0]), yl[0] + fy * (yl[1] - yl[0]))

    corners = [at(0.013, 0.021), at(0.987, 0.008), at(0.991, 0.982), at(0.004, 0.993)]

    def choose():
        xy = np.column_stack([d.x.values, d.y.values])
        return d[Path(corners + [corners[0]]).contains_points(xy)]

    chosen = timed("data_polygon", choose)
    if os.environ.get("CALVIAN_ROUTE_UNTIL") == "data_polygon":  # the import and the choice alone
        say("peak_rss_mb", resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024, "%9.1f")
        return

    def contours():
        tri = Triangulation(chosen.x.values, chosen.y.values)
        return ax.tricontour(tri, chosen.z.values, levels=fifty_levels(chosen.z.values),
                             colors="b", linewidths=0.5)

    cs = timed("tin_contours", contours)
    timed("frame_with_contours", fig.canvas.draw)
    timed("redraw", fig.canvas.draw)

    def pan():
        dx, dy = 0.23 * (xl[1] - xl[0]), -0.11 * (yl[1] - yl[0])
        ax.set_xlim(xl[0] + dx, xl[1] + dx)
        ax.set_ylim(yl[0] + dy, yl[1] + dy)
        fig.canvas.draw()

    timed("pan", pan)
    say("whole_route", time.perf_counter() - start)
    say("peak_rss_mb", resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024, "%9.1f")
    say("chosen_points", len(chosen), "%9d")
    say("contour_lines", sum(len(s) for s in cs.allsegs), "%9d")


if __name__ == "__main__":
    main()
