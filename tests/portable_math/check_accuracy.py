#!/usr/bin/python3
"""Measures the error of the samplers' elementary functions against mpmath.

    /usr/bin/python3 check_accuracy.py DRIVER [--count N] [--jobs J] [--seed S]

DRIVER is the math_driver program. For each function, N arguments (default
4000 per set) over the ranges the samplers pass and over the whole domain,
plus the region boundaries of each method; the error of each answer in ulps
of the true value (the spacing of doubles there, subnormal spacing below
2^-1022) must stay within the function's stated bound. Exact results
(zeros, ones) must come out exact. Prints, per function, the largest error
seen and the share of results correctly rounded. Deterministic for a seed.
"""
import argparse
import math
import multiprocessing
import random
import struct
import subprocess
import sys

import mpmath
from mpmath import mp, mpf

INF = float("inf")
TWO_PI = 2 * math.pi

# The bound in ulps each function's source states.
BOUNDS = {
    "log1p": 0.5 + 2.0 ** -12,
    "expm1": 0.5 + 2.0 ** -12,
    "pow": 0.5 + 2.0 ** -7,
    "sin": 0.8,
    "cos": 0.8,
    "tan": 0.8,
    "atan": 0.5 + 2.0 ** -8,
    "atan2": 0.5 + 2.0 ** -8,
    "acos": 0.65,
    "sinpi": 0.8,
    "cospi": 0.8,
    "lgamma": 1.0,
}


def bitsOf(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def fromBits(u):
    return struct.unpack("<d", struct.pack("<Q", u))[0]


def byExponent(rng, lo, hi, signed=True):
    """A double with a uniform binary exponent in [lo, hi] and random bits."""
    e = min(rng.randint(lo, hi), 1023)
    m = rng.getrandbits(52)
    if e < -1022:
        v = fromBits(max(m >> (-1022 - e), 1))
    else:
        v = fromBits(((e + 1023) << 52) | m)
    return -v if signed and rng.getrandbits(1) else v


def reference(f, args):
    """f(args) to about 120 correct bits, as an mpf (or None for NaN)."""
    with mp.workprec(200):
        a = [mpf(v) for v in args]
        if f == "log1p":
            return mp.log1p(a[0])
        if f == "expm1":
            return mp.expm1(a[0])
        if f == "pow":
            return mp.power(a[0], a[1]) if a[0] > 0 else mp.power(-a[0], a[1]) * (-1 if int(a[1]) % 2 else 1)
        if f == "atan":
            return mp.atan(a[0])
        if f == "atan2":
            return mp.atan2(a[0], a[1])
        if f == "acos":
            return mp.acos(a[0])
        if f == "sinpi":
            return mp.sinpi(a[0])
        if f == "cospi":
            return mp.cospi(a[0])
        if f == "lgamma":
            return mp.loggamma(a[0])
    # sin, cos, tan: mpmath reduces huge arguments at the working precision,
    # so give it the argument's exponent in extra bits.
    e = max(0, math.frexp(args[0])[1])
    with mp.workprec(200 + e):
        x = mpf(args[0])
        v = {"sin": mp.sin, "cos": mp.cos, "tan": mp.tan}[f](x)
    with mp.workprec(200):
        return +v


def ulpsOff(got, want):
    """|got - want| in ulps of want (subnormal spacing below 2^-1022)."""
    if want == 0:
        return 0.0 if got == 0 else INF
    if math.isinf(got) and got == nearest(want):
        return 0.0
    if math.isinf(got) or math.isnan(got):
        return INF
    with mp.workprec(200):
        e = int(mp.floor(mp.log(abs(want), 2)))
        ulp = mpf(2) ** max(e - 52, -1074)
        return float(abs(mpf(got) - want) / ulp)


def nearest(want):
    """The double nearest to want, rounding the subnormals too."""
    if want == 0:
        return 0.0
    with mp.workprec(200):
        e = int(mp.floor(mp.log(abs(want), 2)))
        q = max(e - 52, -1074)
        return float(mp.nint(want / mpf(2) ** q) * mpf(2) ** q) if e < 1024 else math.copysign(INF, want)


def evaluate(job):
    f, argsList = job
    out = []
    for args in argsList:
        w = reference(f, args)
        out.append((w, nearest(w)))
    return out


# ---------------------------------------------------------------- arguments

def arguments(rng, count):
    u53 = lambda: rng.randint(1, 1 << 53) * 2.0 ** -53
    sets = {}
    sets["log1p"] = ([(-u53(),) for _ in range(count)] +
                     [(rng.uniform(-1.0, 1.0),) for _ in range(count)] +
                     [(byExponent(rng, -60, -1),) for _ in range(count)] +
                     [(byExponent(rng, 0, 12, False),) for _ in range(count // 2)] +
                     [(byExponent(rng, 12, 1023, False),) for _ in range(count // 4)] +
                     [(-1.0 + rng.randint(1, 1 << 40) * 2.0 ** -53,) for _ in range(count // 4)] +
                     [(s * 2.0 ** -9 * (1 + d * 2.0 ** -52),) for s in (1, -1) for d in range(-8, 9)])
    sets["expm1"] = ([(rng.uniform(-40.0, 75.0),) for _ in range(count)] +
                     [(byExponent(rng, -60, 6),) for _ in range(count * 2)] +
                     [(rng.uniform(-1.0, 1.0),) for _ in range(count)] +
                     [(s * 2.0 ** -5 * (1 + d * 2.0 ** -52),) for s in (1, -1) for d in range(-8, 9)] +
                     [(74.0 + d / 8.0,) for d in range(-8, 9)] + [(-38.0 + d / 8.0,) for d in range(-8, 9)])
    pw = []
    for _ in range(count):
        pw.append((rng.uniform(0.0, 10.0), rng.uniform(-20.0, 20.0)))
        pw.append((u53(), 1.0 / rng.uniform(0.01, 100.0)))
        x = 1.0 + rng.randint(-(1 << 30), 1 << 30) * 2.0 ** -52
        if x != 1.0:
            lim = 700.0 / abs(math.log(x))
            pw.append((x, rng.uniform(-lim, lim)))
        pw.append((byExponent(rng, -1022, 1023, False), rng.uniform(-1.0, 1.0)))
        pw.append((-rng.uniform(0.0, 4.0), float(rng.randint(-60, 60))))
    for _ in range(count // 4):
        # Results near overflow and in the subnormals.
        x = rng.uniform(1.5, 3.0)
        pw.append((x, rng.uniform(700.0, 709.7) / math.log(x)))
        pw.append((x, rng.uniform(-745.0, -708.0) / math.log(x)))
    sets["pow"] = pw
    trig = ([(rng.uniform(-TWO_PI, TWO_PI),) for _ in range(count)] +
            [(rng.uniform(-100.0, 100.0),) for _ in range(count)] +
            [(byExponent(rng, -30, 21),) for _ in range(count)] +
            [(byExponent(rng, 21, 1023),) for _ in range(count // 8)] +
            [(float(mpmath.mpf(rng.randint(1, 1 << 20)) * mpmath.pi / 2),) for _ in range(count // 4)])
    for f in ("sin", "cos", "tan"):
        sets[f] = trig
    sets["atan"] = ([(byExponent(rng, -30, 60),) for _ in range(count * 2)] +
                    [(rng.uniform(-2.0, 2.0),) for _ in range(count)] +
                    [(i / 16.0 + d * 2.0 ** -56,) for i in range(17) for d in (-3, 0, 3)])
    at2 = []
    for _ in range(count):
        e = rng.randint(-1000, 1000)
        at2.append((byExponent(rng, e - 40, e + 40), byExponent(rng, e - 40, e + 40)))
        at2.append((byExponent(rng, -1074, 1023), byExponent(rng, -1074, 1023)))
        a = rng.uniform(-math.pi, math.pi)
        at2.append((math.sin(a), math.cos(a)))
    sets["atan2"] = at2
    sets["acos"] = ([(rng.uniform(-1.0, 1.0),) for _ in range(count * 2)] +
                    [(s * (1.0 - rng.randint(1, 1 << 40) * 2.0 ** -53),) for s in (1, -1)
                     for _ in range(count // 2)] +
                    [(byExponent(rng, -60, -1),) for _ in range(count // 2)])
    pi = ([(rng.uniform(-4.0, 4.0),) for _ in range(count)] +
          [(byExponent(rng, -1074, 53),) for _ in range(count)] +
          [(rng.randint(-100, 100) / 2.0 + rng.uniform(-1e-6, 1e-6),) for _ in range(count // 2)] +
          [(rng.randint(-100, 100) / 4.0,) for _ in range(200)])
    sets["sinpi"] = pi
    sets["cospi"] = pi
    lg = ([(rng.uniform(0.0, 12.0),) for _ in range(count)] +
          [(byExponent(rng, -1074, 10, False),) for _ in range(count)] +
          [(byExponent(rng, 10, 1023, False),) for _ in range(count // 2)] +
          [(1.0 + rng.randint(-(1 << 44), 1 << 44) * 2.0 ** -52,) for _ in range(count // 2)] +
          [(2.0 + rng.randint(-(1 << 44), 1 << 44) * 2.0 ** -51,) for _ in range(count // 2)] +
          [(b * (1 + d * 2.0 ** -52),) for b in (0.125, 0.875, 1.125, 1.875, 2.125, 10.0, 2.0 ** 960)
           for d in range(-4, 5)] + [(float(k),) for k in range(1, 40)] +
          [(k + 0.5,) for k in range(0, 40)])
    sets["lgamma"] = lg
    return sets


def runDriver(driver, pairs):
    lines = []
    for f, args in pairs:
        lines.append(f + "".join(" %016x" % bitsOf(a) for a in args) + "\n")
    out = subprocess.run([driver], input="".join(lines), capture_output=True, text=True, check=True)
    return [fromBits(int(s, 16)) for s in out.stdout.split()]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("driver")
    ap.add_argument("--count", type=int, default=4000)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--seed", type=int, default=2026)
    ap.add_argument("--only", default="")
    opts = ap.parse_args()
    rng = random.Random(opts.seed)
    sets = arguments(rng, opts.count)
    if opts.only:
        sets = {f: sets[f] for f in opts.only.split(",")}
    pairs = [(f, args) for f in sets for args in sets[f]]
    got = runDriver(opts.driver, pairs)
    if len(got) != len(pairs):
        sys.exit("the driver answered %d of %d arguments" % (len(got), len(pairs)))

    tasks = []
    for f, args in pairs:
        if tasks and tasks[-1][0] == f and len(tasks[-1][1]) < 1000:
            tasks[-1][1].append(args)
        else:
            tasks.append((f, [args]))
    with multiprocessing.Pool(opts.jobs) as pool:
        results = pool.map(evaluate, tasks, chunksize=1)
    want = [r for batch in results for r in batch]

    failed = False
    stats = {}
    for (f, args), g, (w, n) in zip(pairs, got, want):
        err = ulpsOff(g, w)
        s = stats.setdefault(f, [0, 0, 0.0, None])
        s[0] += 1
        s[1] += g == n
        if err > s[2]:
            s[2] = err
            s[3] = args
        # One rounding to the subnormal grid after one to 53 bits.
        bound = max(BOUNDS[f], 1.0) if abs(n) < 2.0 ** -1022 else BOUNDS[f]
        if err > bound:
            if not failed or stats[f][0] < 5:
                print("OVER BOUND %s%r = %r, want %s (%.3f ulp)" %
                      (f, tuple(args), g, mpmath.nstr(w, 20), err))
            failed = True
    print("%-7s %8s %11s %9s %s" % ("", "count", "max ulp", "correct", "bound"))
    for f, (count, correct, worst, at) in stats.items():
        print("%-7s %8d %11.6f %8.4f%% %.6f at %r" %
              (f, count, worst, 100.0 * correct / count, BOUNDS[f], at))
    if failed:
        sys.exit(1)
    print("every result within its bound")


if __name__ == "__main__":
    main()
