#!/usr/bin/env python3
"""Reads the volume tables back with gnumeric's ssconvert and compares every value with what the
program wrote.

Usage: ssconvert_check.py <build folder>. Runs <build>/bench/volume_tables_sample into a scratch
folder, converts each WK1 and CSV file to CSV with ssconvert, and prints one line per file with
the largest difference found ("same" when every value is equal).
"""
import subprocess
import sys
import tempfile
from pathlib import Path


def values_of(csv_text):
    out = []
    for line in csv_text.splitlines():
        out.extend(float(v) for v in line.split(",") if v.strip())
    return out


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build")
    with tempfile.TemporaryDirectory() as tmp:
        written = subprocess.run([str(build / "bench" / "volume_tables_sample"), tmp],
                                 check=True, capture_output=True, text=True).stdout
        expected = {}
        for line in written.splitlines():
            name, *numbers = line.split()
            expected[name] = [float(n) for n in numbers]
        failed = False
        for name, numbers in expected.items():
            for ext in ("wk1", "csv"):
                source = Path(tmp) / f"{name}.{ext}"
                if not source.exists():
                    continue
                target = Path(tmp) / f"{name}.{ext}.read.csv"
                subprocess.run(["ssconvert", "-T", "Gnumeric_stf:stf_csv", str(source),
                                str(target)], check=True, capture_output=True)
                read = values_of(target.read_text())
                if len(read) != len(numbers):
                    print(f"{source.name}: {len(read)} values read, {len(numbers)} written")
                    failed = True
                    continue
                worst = max((abs(a - b) for a, b in zip(read, numbers)), default=0.0)
                print(f"{source.name}: {len(read)} values, "
                      + ("same" if worst == 0 else f"largest difference {worst:g}"))
                failed |= worst != 0
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
