#!/usr/bin/python3
"""The four operations on the pairs of sets of many polygons (tests/polygon/parcel_sets.h): ours
in one pass, ours pair by pair, Clipper in C++ (all three from polygon_bench) and GEOS through
shapely, side by side in one run, every process on the same core when --pin is given.

    /usr/bin/python3 bench/polygon/compare_sets.py [--bench build/bench/polygon_bench]
        [--pin] [--core N] [--families GridParcels,HoledGrid,Corridors] [--before BENCH]
        [--no-pairs] [--min-time SECONDS] [--cold [--runs N]]

Families beside the default three: GridParcels12, Corridors20, HoledGrid10, HoledGrid100,
HoledGrid10000 (polygon_bench's list).

GEOS takes valid geometries only: polygons of one set that touch along an edge make an invalid
multipolygon, so each set is united first (unary_union) and the operation is then run on the two
united sets; its figure is the sum of the three, and the operation alone is shown beside it. The
figures are the best CPU times of a few runs (Google Benchmark's mean for polygon_bench).

--before names a second polygon_bench (an older build, say): its one pass is run in the same turn
on the same core, and shown in a column of its own with its area (with --cold, on a line of its
own above each row).

--cold times the first call of a fresh process instead, on fresh memory (polygon_bench --cold for
ours and Clipper, a fresh Python for GEOS), --runs times each, taking turns; the figures are the
least and the median thread CPU times (GEOS: process CPU time), and the pages first touched by
the call (code and heap) for ours and Clipper: on a virtual machine each costs tens of
microseconds, more than a whole operation on a few dozen polygons.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

OPS = ["Intersection", "Union", "Difference", "ExclusiveOr"]


def read_sets(path):
    from shapely.geometry import Polygon
    polygons = []
    with open(path) as f:
        for line in f:
            rings = []
            for part in line.split("|"):
                v = [float(t) for t in part.split()]
                rings.append(list(zip(v[0::2], v[1::2])))
            polygons.append(Polygon(rings[0], rings[1:]))
    return polygons


def geos(dump, family, op, cold=False):
    """Runs in a process of its own: prints the seconds of GEOS and the area as JSON."""
    from shapely.ops import unary_union
    pa = read_sets(os.path.join(dump, family + "_a.txt"))
    pb = read_sets(os.path.join(dump, family + "_b.txt"))

    def run():
        t0 = time.process_time()
        ua, ub = unary_union(pa), unary_union(pb)
        t1 = time.process_time()
        r = {"Intersection": ua.intersection, "Union": ua.union, "Difference": ua.difference,
             "ExclusiveOr": ua.symmetric_difference}[op](ub)
        t2 = time.process_time()
        return t2 - t0, t2 - t1, r.area

    if cold:
        total, alone, area = run()
        print(json.dumps({"seconds": total, "op_seconds": alone, "area": area}))
        return
    best = None
    start = time.perf_counter()
    while best is None or (time.perf_counter() - start < 2.0 and runs < 7):
        total, alone, area = run()
        runs = 1 if best is None else runs + 1
        if best is None or total < best[0]:
            best = (total, alone, area)
    print(json.dumps({"seconds": best[0], "op_seconds": best[1], "area": best[2]}))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--bench", default="build/bench/polygon_bench")
    p.add_argument("--pin", action="store_true")
    p.add_argument("--core", type=int, default=0)
    p.add_argument("--families", default="GridParcels,HoledGrid,Corridors")
    p.add_argument("--before", help="an older polygon_bench, run in the same turns")
    p.add_argument("--cold", action="store_true")
    p.add_argument("--no-pairs", action="store_true", help="leave out ours pair by pair")
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--min-time", default="0.3",
                   help="polygon_bench's --benchmark_min_time: longer for the sets of 10 000, whose "
                        "first call alone may pass 0.3 s on fresh memory and be the only one timed")
    p.add_argument("--geos", nargs=3, help=argparse.SUPPRESS)
    p.add_argument("--geos-cold", nargs=3, help=argparse.SUPPRESS)
    args = p.parse_args()
    if args.geos:
        geos(*args.geos)
        return
    if args.geos_cold:
        geos(*args.geos_cold, cold=True)
        return
    pin = ["taskset", "-c", str(args.core)] if args.pin else []
    dump = tempfile.mkdtemp(prefix="polygon_sets_")
    subprocess.run([args.bench, "--dump-sets=" + dump], check=True)
    print("load average at start: %.1f %.1f %.1f" % os.getloadavg())
    if args.cold:
        cold(args, pin, dump)
        return
    print("%-15s %-13s %10s %10s %10s %10s %10s %10s %8s %8s  %s" %
          ("family", "operation", "before ms", "ours ms", "pairs ms", "Clipper", "GEOS", "GEOS op",
           "xClip", "xGEOS", "areas: before / ours / Clipper / GEOS"))
    for family in args.families.split(","):
        for op in OPS:
            libs = ("Ours", "Clipper") if args.no_pairs else ("Ours", "Pairwise", "Clipper")
            names = ["BM_%s_%s_%s" % (lib, family, op) for lib in libs]
            out = subprocess.run(pin + [args.bench, "--benchmark_filter=^(%s)$" % "|".join(names),
                                        "--benchmark_format=json",
                                        "--benchmark_min_time=" + args.min_time],
                                 check=True, capture_output=True, text=True).stdout
            figures = {}
            for b in json.loads(out)["benchmarks"]:
                lib = b["name"].split("_")[1]
                figures[lib] = (b["cpu_time"], b.get("area_m2", float("nan")))
            if args.before:
                out = subprocess.run(pin + [args.before, "--benchmark_filter=^%s$" % names[0],
                                            "--benchmark_format=json",
                                            "--benchmark_min_time=" + args.min_time],
                                     check=True, capture_output=True, text=True).stdout
                for b in json.loads(out)["benchmarks"]:
                    figures["Before"] = (b["cpu_time"], b.get("area_m2", float("nan")))
            g = json.loads(subprocess.run(pin + [sys.executable, __file__, "--geos", dump, family,
                                                 op], check=True, capture_output=True,
                                          text=True).stdout)
            before, ours, pairs, clip = (figures.get(k, (float("nan"), float("nan")))
                                         for k in ("Before", "Ours", "Pairwise", "Clipper"))
            gms, gop = g["seconds"] * 1000, g["op_seconds"] * 1000
            print("%-15s %-13s %10.4g %10.4g %10.4g %10.4g %10.4g %10.4g %8.2f %8.2f  "
                  "%.4f / %.4f / %.4f / %.4f" %
                  (family, op, before[0], ours[0], pairs[0], clip[0], gms, gop, clip[0] / ours[0],
                   gms / ours[0], before[1], ours[1], clip[1], g["area"]))
    print("load average at end: %.1f %.1f %.1f" % os.getloadavg())
    print("xClip, xGEOS: their time over ours (above 1: ours is faster)")


def cold(args, pin, dump):
    print("%-15s %-13s %17s %17s %17s %8s %8s %13s  %s" %
          ("family", "operation", "ours ms min/med", "Clipper min/med", "GEOS min/med", "xClip",
           "xGEOS", "faults ours/C", "areas: ours / Clipper / GEOS"))
    for family in args.families.split(","):
        for op in OPS:
            times = {"Ours": [], "Clipper": [], "GEOS": [], "Before": []}
            areas = {}
            faults = {}
            runs = [("Ours", args.bench, "Ours"), ("Clipper", args.bench, "Clipper")]
            if args.before:
                runs.append(("Before", args.before, "Ours"))
            for _ in range(args.runs):
                for key, bench, lib in runs:
                    out = subprocess.run(pin + [bench, "--cold=%s:%s:%s" % (family, op, lib)],
                                         check=True, capture_output=True, text=True).stdout
                    r = json.loads(out)
                    times[key].append(r["ms"])
                    areas[key] = r["area"]
                    faults[key] = r["faults"]
                g = json.loads(subprocess.run(pin + [sys.executable, __file__, "--geos-cold", dump,
                                                     family, op], check=True, capture_output=True,
                                              text=True).stdout)
                times["GEOS"].append(g["seconds"] * 1000)
                areas["GEOS"] = g["area"]
            least = {k: min(v) for k, v in times.items() if v}
            median = {k: sorted(v)[len(v) // 2] for k, v in times.items() if v}
            if args.before:
                print("%-15s %-13s %8.4g/%8.4g before, %d faults, area %.4f" %
                      (family, op, least["Before"], median["Before"], faults["Before"],
                       areas["Before"]))
            print("%-15s %-13s %8.4g/%8.4g %8.4g/%8.4g %8.4g/%8.4g %8.2f %8.2f %6d/%-6d  "
                  "%.4f / %.4f / %.4f" %
                  (family, op, least["Ours"], median["Ours"], least["Clipper"], median["Clipper"],
                   least["GEOS"], median["GEOS"], median["Clipper"] / median["Ours"],
                   median["GEOS"] / median["Ours"], faults["Ours"], faults["Clipper"],
                   areas["Ours"], areas["Clipper"], areas["GEOS"]))
    print("load average at end: %.1f %.1f %.1f" % os.getloadavg())
    print("xClip, xGEOS: their median over ours (above 1: ours is faster)")


if __name__ == "__main__":
    main()
