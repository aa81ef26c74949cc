#!/usr/bin/python3
"""Times Calvian's ordinary kriging against gstat on the same data and prints the ratio.

Runs terrain_kriging_bench --export (2 000 seeded points onto a 250 x 250 grid, spherical
variogram, every point per estimate and the 16 nearest), then gstat_kriging.R on what it wrote,
and compares times, estimates and variances.

    /usr/bin/python3 bench/terrain/compare_gstat.py [--build build] [--nmax16-only]
                                                    [--keep FOLDER] [--gstat-from FOLDER]

gstat with every data point takes a few minutes; --nmax16-only skips that case, and
--gstat-from takes gstat's times and results from the folder an earlier run kept with --keep.
The ratio is gstat's time over ours: run under `taskset -c 0` for one core on both sides.
"""
import argparse
import csv
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def read_seconds(folder, name):
    with open(os.path.join(folder, name + "_seconds.txt")) as f:
        return float(f.read().split()[0])


def largest_differences(folder, case):
    with open(os.path.join(folder, "calvian_" + case + ".csv")) as a, \
            open(os.path.join(folder, "gstat_" + case + ".csv")) as b:
        ours, theirs = list(csv.DictReader(a)), list(csv.DictReader(b))
    if len(ours) != len(theirs):
        sys.exit("different numbers of grid nodes for " + case)
    dz = max(abs(float(p["pred"]) - float(q["pred"])) for p, q in zip(ours, theirs))
    dv = max(abs(float(p["var"]) - float(q["var"])) for p, q in zip(ours, theirs))
    return dz, dv


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="the build folder")
    parser.add_argument("--nmax16-only", action="store_true", help="skip gstat with all points")
    parser.add_argument("--keep", metavar="FOLDER", help="keep the data and results there")
    parser.add_argument("--gstat-from", metavar="FOLDER",
                        help="reuse gstat's results from a folder kept by an earlier run")
    args = parser.parse_args()

    bench = os.path.join(args.build, "bench", "terrain_kriging_bench")
    cases = ["nmax16"] if args.nmax16_only else ["all", "nmax16"]
    with tempfile.TemporaryDirectory(prefix="calvian-gstat-") as scratch:
        folder = args.keep or scratch
        os.makedirs(folder, exist_ok=True)
        subprocess.run([bench, "--export=" + folder], check=True)
        if args.gstat_from:
            for case in cases:
                for name in ("gstat_" + case + ".csv", "gstat_" + case + "_seconds.txt"):
                    shutil.copy(os.path.join(args.gstat_from, name), folder)
        else:
            subprocess.run(["Rscript", os.path.join(HERE, "gstat_kriging.R"), folder,
                            "nmax16" if args.nmax16_only else "both"], check=True)
        print()
        print("%-8s %12s %12s %8s %14s %14s" %
              ("case", "calvian s", "gstat s", "ratio", "max |dz|", "max |dvar|"))
        for case in cases:
            ours = read_seconds(folder, "calvian_" + case)
            theirs = read_seconds(folder, "gstat_" + case)
            dz, dv = largest_differences(folder, case)
            print("%-8s %12.3f %12.3f %7.1fx %14.3g %14.3g" %
                  (case, ours, theirs, theirs / ours, dz, dv))


if __name__ == "__main__":
    main()
