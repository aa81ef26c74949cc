#!/usr/bin/python3
"""Union of two sets of holed squares: ours (polygon_bench), Clipper in C++ (polygon_bench),
GEOS through shapely and Clipper through pyclipper, side by side.

The sets are those of bench/polygon/polybool_bench.cpp (holedGrid): nx x ny cells of 10 m near
(500 000, 4 600 000), each with a square of 8 m holding a square hole of 4 m; the second set is
shifted by (4.5, 3) and every square turned by 0.17 rad. "N squares" means N in each set.

Every figure comes from a process of its own, run under /usr/bin/time -v for its peak memory
(the Python ones include the interpreter and the library: see the "python baseline" line).

    /usr/bin/python3 bench/polygon/compare_union.py [--bench build/bench/polygon_bench]
        [--sizes 100,1000,10000] [--pin] [--core N] [--stars [--rounds N] [--other BENCH]]

--pin runs every process on one core (taskset -c 0, or the core given by --core).

--stars times instead the four operations on the two star-shaped rings of 10 000 vertices
(polygon_bench's LargeRings), ours and Clipper (C++) in turns, each round one process per
library and operation, and prints the median and the best CPU time of the rounds. --other names
a second polygon_bench (an older build, say), run in the same turns on the same core.
"""
import argparse
import json
import math
import os
import re
import subprocess
import sys
import time

GRIDS = {100: (10, 10), 1000: (40, 25), 10000: (100, 100)}


def holed_square(cx, cy, size, angle):
    ca, sa = math.cos(angle), math.sin(angle)
    h, q = size / 2, size / 4

    def ring(uv):
        return [(cx + u * ca - v * sa, cy + u * sa + v * ca) for u, v in uv]

    outer = ring([(-h, -h), (h, -h), (h, h), (-h, h), (-h, -h)])
    hole = ring([(-q, -q), (-q, q), (q, q), (q, -q), (-q, -q)])
    return outer, hole


def holed_grid(dx, dy, angle, nx, ny):
    return [holed_square(500000 + 10.0 * i + dx, 4600000 + 10.0 * j + dy, 8.0, angle)
            for i in range(nx) for j in range(ny)]


def sets(n):
    nx, ny = GRIDS[n]
    return holed_grid(0, 0, 0.0, nx, ny), holed_grid(4.5, 3.0, 0.17, nx, ny)


def best_time(run, budget=2.0, most=7):
    times, result = [], None
    start = time.perf_counter()
    while len(times) < most and (not times or time.perf_counter() - start < budget):
        t0 = time.perf_counter()
        result = run()
        times.append(time.perf_counter() - t0)
    return min(times), result


def one(kind, n):
    """Runs one library on one size in this process; prints seconds and area as JSON."""
    if kind == "baseline":
        import shapely.ops  # noqa: F401
        import pyclipper  # noqa: F401
        print(json.dumps({"seconds": 0.0, "area": 0.0}))
        return
    a, b = sets(n)
    if kind in ("shapely-unary", "shapely-union"):
        from shapely.geometry import MultiPolygon, Polygon
        from shapely.ops import unary_union
        pa = [Polygon(o, [h]) for o, h in a]
        pb = [Polygon(o, [h]) for o, h in b]
        if kind == "shapely-unary":
            seconds, r = best_time(lambda: unary_union(pa + pb))
        else:
            # The polygons of one set do not overlap: each set is a valid multipolygon.
            ma, mb = MultiPolygon(pa), MultiPolygon(pb)
            seconds, r = best_time(lambda: ma.union(mb))
        area = r.area
    elif kind == "pyclipper":
        import pyclipper

        def paths(s):
            out = []
            for o, h in s:
                for ring in (o, h):
                    out.append([(round((x - 500000) * 1000), round((y - 4600000) * 1000))
                                for x, y in ring[:-1]])
            return out

        pa, pb = paths(a), paths(b)

        def run():
            pc = pyclipper.Pyclipper()
            pc.AddPaths(pa, pyclipper.PT_SUBJECT, True)
            pc.AddPaths(pb, pyclipper.PT_CLIP, True)
            return pc.Execute(pyclipper.CT_UNION, pyclipper.PFT_EVENODD, pyclipper.PFT_EVENODD)

        seconds, r = best_time(run)
        area = sum(pyclipper.Area(p) for p in r) / 1e6
    else:
        raise SystemExit("unknown kind " + kind)
    print(json.dumps({"seconds": seconds, "area": area}))


def timed(cmd, pin):
    """Runs cmd under /usr/bin/time -v (on one core when pin names it); returns its stdout and
    peak memory in MiB."""
    full = (["taskset", "-c", pin] if pin else []) + ["/usr/bin/time", "-v"] + cmd
    p = subprocess.run(full, capture_output=True, text=True, check=True)
    m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", p.stderr)
    return p.stdout, int(m.group(1)) / 1024 if m else float("nan")


def bench_figure(bench, name, n, pin):
    nx, ny = GRIDS[n]
    out, mib = timed([bench, "--benchmark_filter=^%s/%d/%d$" % (name, nx, ny),
                      "--benchmark_format=json", "--benchmark_min_time=1"], pin)
    b = json.loads(out)["benchmarks"][0]
    scale = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[b["time_unit"]]
    return b["real_time"] * scale, b.get("area_m2", float("nan")), mib


def python_figure(kind, n, pin):
    out, mib = timed([sys.executable, os.path.abspath(__file__), "--one", kind, str(n)], pin)
    r = json.loads(out)
    return r["seconds"], r["area"], mib


STAR_OPERATIONS = ("Intersection", "Union", "Difference", "ExclusiveOr")


def star_times(benches, pin, rounds):
    """The four operations on the two star-shaped rings by every bench given (name -> program),
    ours and Clipper, interleaved round by round; prints a table of CPU times in ms."""
    times = {}
    for _ in range(rounds):
        for op in STAR_OPERATIONS:
            for label, bench in benches.items():
                for lib in ("Ours", "Clipper"):
                    name = "BM_%s_LargeRings_%s" % (lib, op)
                    cmd = ([bench, "--benchmark_filter=^%s$" % name, "--benchmark_format=json",
                            "--benchmark_min_time=0.3"])
                    if pin:
                        cmd = ["taskset", "-c", pin] + cmd
                    out = subprocess.run(cmd, capture_output=True, text=True, check=True).stdout
                    b = json.loads(out)["benchmarks"][0]
                    scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[b["time_unit"]]
                    times.setdefault((label, lib, op), []).append(
                        (b["cpu_time"] * scale, b.get("area_m2", float("nan"))))
    print("star-shaped rings of 10 000 vertices; CPU time of one operation in ms, median (best) "
          "of %d rounds;" % rounds, "core %s" % pin if pin else "all cores")
    print("%-24s" % "" + "".join("%22s" % op for op in STAR_OPERATIONS))
    for label in benches:
        for lib in ("Ours", "Clipper"):
            cells = []
            for op in STAR_OPERATIONS:
                t = sorted(x[0] for x in times[(label, lib, op)])
                cells.append("%10.1f (%6.1f)" % (t[len(t) // 2], t[0]))
            print("%-24s" % ("%s, %s" % (lib, label)) + "".join("%22s" % c for c in cells))
    for label in benches:
        ratios = []
        for op in STAR_OPERATIONS:
            ours = sorted(x[0] for x in times[(label, "Ours", op)])
            clip = sorted(x[0] for x in times[(label, "Clipper", op)])
            ratios.append("%22s" % ("%.2fx" % (clip[len(clip) // 2] / ours[len(ours) // 2])))
        print("%-24s" % ("Clipper / ours, %s" % label) + "".join(ratios))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--bench", default=os.path.join(here, "..", "..", "build", "bench",
                                                    "polygon_bench"))
    ap.add_argument("--sizes", default="100,1000,10000")
    ap.add_argument("--pin", action="store_true")
    ap.add_argument("--core", default="0")
    ap.add_argument("--stars", action="store_true")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--other", help="a second polygon_bench, timed in the same turns")
    ap.add_argument("--one", nargs=2, metavar=("KIND", "N"), help=argparse.SUPPRESS)
    args = ap.parse_args()
    if args.one:
        one(args.one[0], int(args.one[1]))
        return
    if args.stars:
        benches = {"this build": args.bench}
        if args.other:
            benches["other build"] = args.other
        star_times(benches, args.core if args.pin else None, args.rounds)
        return
    sizes = [int(s) for s in args.sizes.split(",")]
    pin = args.core if args.pin else None
    print("holed squares per set; time of one union (best of several runs), area in m2, "
          "peak memory of the process in MiB;", "core %s" % pin if pin else "all cores")
    rows = [("ours", lambda n: bench_figure(args.bench, "BM_Ours_HoledGrid_UnionGrowth", n,
                                            pin)),
            ("Clipper (C++)", lambda n: bench_figure(args.bench,
                                                     "BM_Clipper_HoledGrid_UnionGrowth", n,
                                                     pin)),
            ("GEOS unary_union", lambda n: python_figure("shapely-unary", n, pin)),
            ("GEOS union of sets", lambda n: python_figure("shapely-union", n, pin)),
            ("pyclipper", lambda n: python_figure("pyclipper", n, pin))]
    print("%-20s" % "" + "".join("%36s" % ("N = %d" % n) for n in sizes))
    for name, figure in rows:
        cells = []
        for n in sizes:
            try:
                seconds, area, mib = figure(n)
                cells.append("%10.1f ms %12.1f m2 %6.0f MiB" % (seconds * 1e3, area, mib))
            except (subprocess.CalledProcessError, IndexError, KeyError) as e:
                cells.append("%36s" % ("failed: " + type(e).__name__))
        print("%-20s" % name + "".join("%36s" % c for c in cells))
    _, _, base = python_figure("baseline", sizes[0], pin)
    print("%-20s%10.0f MiB (interpreter with shapely and pyclipper loaded)" %
          ("python baseline", base))


if __name__ == "__main__":
    main()
