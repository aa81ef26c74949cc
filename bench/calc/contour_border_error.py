#!/usr/bin/env python3
# How far contour vertices lie from their level on an exact plane, for data hulls that follow no
# grid, at survey coordinates: max |z(vertex) - level| per hull shape and method, and the number
# of pieces. Usage: contour_border_error.py path/to/tavrop
import math, os, random, subprocess, sys, tempfile

X0, Y0 = 431250.37, 4581730.81
A, B, C = 0.0123, -0.0071, 812.4          # z = A*(x-X0) + B*(y-Y0) + C

def plane(x, y):
    return A * (x - X0) + B * (y - Y0) + C

def disk(n, rnd):
    pts = []
    while len(pts) < n:
        u, v = rnd.uniform(-1, 1), rnd.uniform(-1, 1)
        if u * u + v * v <= 1: pts.append((X0 + 300 * u, Y0 + 300 * v))
    return pts

def ell(n, rnd):
    pts = []
    while len(pts) < n:
        u, v = rnd.uniform(0, 1), rnd.uniform(0, 1)
        if u < 0.4 or v < 0.4: pts.append((X0 + 500 * u, Y0 + 400 * v))
    return pts

def square(n, rnd):
    return [(X0 + 1000 * rnd.random(), Y0 + 1000 * rnd.random()) for _ in range(n)]

def rotated(n, rnd):
    c, s = math.cos(0.37), math.sin(0.37)
    out = []
    for _ in range(n):
        u, v = rnd.uniform(0, 600), rnd.uniform(0, 250)
        out.append((X0 + c * u - s * v, Y0 + s * u + c * v))
    return out

def request(method, pts, levels, detail):
    lines = ["user", "key", method]
    for vec in ([p[0] for p in pts], [p[1] for p in pts], [plane(*p) for p in pts], [0] + levels):
        lines.append(str(len(vec)))
        lines += [repr(float(v)) for v in vec]
    lines.append(repr(float(detail)))
    lines += ["1", "123456", "1", "0", "1", "123456", "1", "0"]
    return "\r".join(lines) + "\r"

def run(binary, text):
    with tempfile.TemporaryDirectory() as d:
        open(os.path.join(d, "TEMPORAL"), "w").write(text)
        subprocess.run([binary], cwd=d, check=False)
        out = open(os.path.join(d, "TEMPORAL")).read().split("\n")
    assert out[0] == "OK", out[0]
    vals = [float(v) for v in out[1:] if v]
    m, n = int(vals[0]), int(vals[1])
    cs = vals[2:2 + m * n]
    first, second = cs[:n], cs[n:]
    worst, pieces, c = 0.0, 0, 0
    while c < n:
        level, k = first[c], int(second[c])
        for j in range(c + 1, c + 1 + k):
            worst = max(worst, abs(plane(first[j], second[j]) - level))
        pieces += 1
        c += k + 1
    return worst, pieces

binary = sys.argv[1]
rnd = random.Random(11)
cases = [("disk 2000", disk(2000, rnd), 80), ("L 2000", ell(2000, rnd), 80),
         ("rotated rectangle 2000", rotated(2000, rnd), 80), ("square 20000", square(20000, rnd), 80)]
for name, pts, detail in cases:
    zs = [plane(*p) for p in pts]
    lo, hi = min(zs), max(zs)
    levels = [round(lo + (hi - lo) * k / 12, 3) for k in range(1, 12)]
    for method in ("TIN", "CUBICO"):
        worst, pieces = run(binary, request(method, pts, levels, detail))
        print(f"{name:24s} {method:7s} max |z - level| = {worst:.3g} m  ({pieces} pieces for {len(levels)} levels, range {hi-lo:.1f} m)")
