#!/usr/bin/python3
"""Intersection and union of the two wavy rings of 10 000 vertices each: ours (polygon_bench),
Clipper in C++ (polygon_bench), GEOS through shapely and Clipper through pyclipper, side by side.

The rings are those of bench/polygon/polybool_bench.cpp (wavyRing), rebuilt here bit for bit:
the same 64-bit Mersenne Twister and the same reading of its numbers as the C++ standard library
of the build (libstdc++). The areas in the table show that every library met the same rings.

    /usr/bin/python3 bench/polygon/compare_rings.py [--bench build/bench/polygon_bench]
        [--pin] [--core N]

--pin runs every process on the cores given by --core (taskset -c; default 0).
"""
import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare_union import best_time, timed  # noqa: E402

MASK = (1 << 64) - 1


class MersenneTwister64:
    """std::mt19937_64."""

    def __init__(self, seed):
        self.mt = [seed & MASK]
        for i in range(1, 312):
            prev = self.mt[-1]
            self.mt.append((6364136223846793005 * (prev ^ (prev >> 62)) + i) & MASK)
        self.index = 312

    def __call__(self):
        if self.index >= 312:
            mt = self.mt
            for i in range(312):
                x = (mt[i] & 0xFFFFFFFF80000000) | (mt[(i + 1) % 312] & 0x7FFFFFFF)
                mt[i] = mt[(i + 156) % 312] ^ (x >> 1) ^ (0xB5026F5AA96619E9 if x & 1 else 0)
            self.index = 0
        y = self.mt[self.index]
        self.index += 1
        y ^= (y >> 29) & 0x5555555555555555
        y ^= (y << 17) & 0x71D67FFFEDA60000
        y ^= (y << 37) & 0xFFF7EEE000000000
        y ^= y >> 43
        return y & MASK


def uniform(rng, lo, hi):
    """std::uniform_real_distribution<double>(lo, hi) as libstdc++ draws it: one 64-bit number."""
    u = float(rng()) / 2.0 ** 64
    if u >= 1.0:
        u = math.nextafter(1.0, 0.0)
    return u * (hi - lo) + lo


def wavy_ring(seed, cx, cy, n, waves, phase):
    rng = MersenneTwister64(seed)
    ring = []
    for k in range(n):
        t = 2 * math.pi * float(k) / float(n)
        noise = uniform(rng, -1.0, 1.0)
        r = 100.0 * (1 + 0.15 * math.sin(waves * t + phase) + 0.003 * noise)
        ring.append((cx + r * math.cos(t), cy + r * math.sin(t)))
    ring.append(ring[0])
    return ring


def rings():
    return (wavy_ring(1, 500000, 4600000, 10000, 9, 0.0),
            wavy_ring(2, 500030, 4600020, 10000, 7, 1.0))


def one(kind, op):
    """Runs one library on one operation in this process; prints seconds and area as JSON."""
    a, b = rings()
    if kind == "shapely":
        from shapely.geometry import Polygon
        pa, pb = Polygon(a), Polygon(b)
        run = (lambda: pa.intersection(pb)) if op == "intersection" else (lambda: pa.union(pb))
        seconds, r = best_time(run)
        area = r.area
    elif kind == "pyclipper":
        import pyclipper

        def path(ring):
            return [(round((x - 500000) * 1000), round((y - 4600000) * 1000)) for x, y in ring[:-1]]

        pa, pb = path(a), path(b)
        clip = pyclipper.CT_INTERSECTION if op == "intersection" else pyclipper.CT_UNION

        def run():
            pc = pyclipper.Pyclipper()
            pc.AddPath(pa, pyclipper.PT_SUBJECT, True)
            pc.AddPath(pb, pyclipper.PT_CLIP, True)
            return pc.Execute(clip, pyclipper.PFT_EVENODD, pyclipper.PFT_EVENODD)

        seconds, r = best_time(run)
        area = sum(pyclipper.Area(p) for p in r) / 1e6
    else:
        raise SystemExit("unknown kind " + kind)
    print(json.dumps({"seconds": seconds, "area": area}))


def bench_figure(bench, name, pin):
    out, mib = timed([bench, "--benchmark_filter=^%s$" % name, "--benchmark_format=json",
                      "--benchmark_min_time=1"], pin)
    b = json.loads(out)["benchmarks"][0]
    scale = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[b["time_unit"]]
    return b["real_time"] * scale, b.get("area_m2", float("nan")), mib


def python_figure(kind, op, pin):
    out, mib = timed([sys.executable, os.path.abspath(__file__), "--one", kind, op], pin)
    r = json.loads(out)
    return r["seconds"], r["area"], mib


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--bench", default=os.path.join(here, "..", "..", "build", "bench",
                                                    "polygon_bench"))
    ap.add_argument("--pin", action="store_true")
    ap.add_argument("--core", default="0")
    ap.add_argument("--one", nargs=2, metavar=("KIND", "OP"), help=argparse.SUPPRESS)
    args = ap.parse_args()
    if args.one:
        one(*args.one)
        return
    pin = args.core if args.pin else None
    ops = ["intersection", "union"]
    print("two rings of 10 000 vertices; time of one operation (best of several runs), area in "
          "m2, peak memory of the process in MiB;", "core %s" % pin if pin else "all cores")
    rows = [("ours", lambda op: bench_figure(args.bench, "BM_Ours_LargeRings_" + op.title(), pin)),
            ("Clipper (C++)",
             lambda op: bench_figure(args.bench, "BM_Clipper_LargeRings_" + op.title(), pin)),
            ("GEOS", lambda op: python_figure("shapely", op, pin)),
            ("pyclipper", lambda op: python_figure("pyclipper", op, pin))]
    print("%-20s" % "" + "".join("%36s" % op for op in ops))
    for name, figure in rows:
        cells = []
        for op in ops:
            try:
                seconds, area, mib = figure(op)
                cells.append("%10.1f ms %12.1f m2 %6.0f MiB" % (seconds * 1e3, area, mib))
            except (Exception,) as e:  # a library missing or failing leaves its cell
                cells.append("%36s" % ("failed: " + type(e).__name__))
        print("%-20s" % name + "".join("%36s" % c for c in cells))


if __name__ == "__main__":
    main()
