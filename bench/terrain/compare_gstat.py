#!/usr/bin/python3
"""Times Calvian's ordinary kriging against gstat on the same data and prints the ratio.

Runs terrain_kriging_bench --export (2 000 seeded points onto a 250 x 250 grid, spherical
variogram, every point per estimate and the 16 nearest), then gstat_kriging.R on what it wrote,
one process per case and side, and compares times, peak memory (MiB), estimates and variances.

    /usr/bin/python3 bench/terrain/compare_gstat.py [--build build] [--nmax16-only]
                                                    [--keep FOLDER] [--gstat-all-from FOLDER]

gstat with every data point takes a few minutes; --nmax16-only skips that case, and
--gstat-all-from takes gstat's time and results for it from the folder an earlier run kept with
--keep (the data are the same every time: they come from a fixed seed).
The ratio is gstat's time over ours: run under `taskset -c <cpu>` (an idle one: the thread pools
size themselves from the affinity mask) for one core on both sides.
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


def peak(folder, name, command):
    """Runs command, keeping its peak resident memory in <name>_peak_kb.txt."""
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o",
                    os.path.join(folder, name + "_peak_kb.txt")] + command, check=True)


def read_megabytes(folder, name):
    try:
        with open(os.path.join(folder, name + "_peak_kb.txt")) as f:
            return "%.1f" % (int(f.read().split()[-1]) / 1024)
    except (OSError, ValueError, IndexError):
        return "?"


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
    parser.add_argument("--gstat-all-from", metavar="FOLDER",
                        help="reuse gstat's all-points results from a folder kept earlier")
    args = parser.parse_args()

    bench = os.path.join(args.build, "bench", "terrain_kriging_bench")
    cases = ["nmax16"] if args.nmax16_only else ["nmax16", "all"]
    with tempfile.TemporaryDirectory(prefix="calvian-gstat-") as scratch:
        folder = args.keep or scratch
        os.makedirs(folder, exist_ok=True)
        # One process per case and side, each under /usr/bin/time for its peak memory.
        for case in cases:
            peak(folder, "calvian_" + case,
                 [bench, "--export=" + folder, "--case=" + case])
            if case == "all" and args.gstat_all_from:
                for name in ("gstat_all.csv", "gstat_all_seconds.txt", "gstat_all_peak_kb.txt"):
                    source = os.path.join(args.gstat_all_from, name)
                    if os.path.exists(source):
                        shutil.copy(source, folder)
            else:
                peak(folder, "gstat_" + case,
                     ["Rscript", os.path.join(HERE, "gstat_kriging.R"), folder, case])
        print()
        print("%-8s %10s %10s %7s %12s %12s %12s %12s" %
              ("case", "calvian s", "gstat s", "ratio", "calvian MiB", "gstat MiB", "max |dz|",
               "max |dvar|"))
        for case in cases:
            ours = read_seconds(folder, "calvian_" + case)
            theirs = read_seconds(folder, "gstat_" + case)
            dz, dv = largest_differences(folder, case)
            print("%-8s %10.3f %10.3f %6.1fx %12s %12s %12.3g %12.3g" %
                  (case, ours, theirs, theirs / ours, read_megabytes(folder, "calvian_" + case),
                   read_megabytes(folder, "gstat_" + case), dz, dv))

if __name__ == "__main__":
    main()
