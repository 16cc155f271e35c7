#!/usr/bin/python3
"""Checks that the library's exp and log round correctly, against mpmath.

    /usr/bin/python3 check_rounding.py DRIVER [--count N] [--jobs J] [--seed S]

DRIVER is the math_driver program. For each function, N arguments (default
200000) spread over what the samplers pass (exp of -x^2/2 for x up to 40,
log of (0, 1] uniforms of 32 and 53 bits and of 2^-64 multiples) and over
the whole domain, plus arguments whose results lie close to a midpoint
between two doubles, the special values and the thresholds. A fixed share of
the arguments also goes through the slow path alone. Every answer must be
the double nearest to mpmath's value, found at rising precision until the
interval around mpmath's value holds no midpoint. Deterministic for a seed.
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
TINY = 5e-324


def bitsOf(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def fromBits(u):
    return struct.unpack("<d", struct.pack("<Q", u))[0]


def roundToDouble(man, exp, prec):
    """The double nearest to every value within 2^-(prec-4) relative of
    man 2^exp (man > 0), or None if that interval holds a midpoint."""
    ev = man.bit_length() - 1 + exp  # man 2^exp in [2^ev, 2^(ev+1))
    q = max(ev - 52, -1074)  # exponent of the ulp
    slack = ev + 4 - prec  # the interval's half-width is below 2^slack
    base = min(exp, slack, q - 1)
    a = man << (exp - base)
    d = 1 << (slack - base)
    lo, hi = a - d, a + d
    if lo.bit_length() != hi.bit_length():
        return None  # straddles a power of two
    half = q - 1 - base
    mlo, mhi = lo >> half, hi >> half
    if mlo != mhi:
        return None
    ulps = (mlo + (mlo & 1)) >> 1
    # ulps 2^q as a double, exactly, or +inf past the largest.
    if q + ulps.bit_length() > 1024:
        return INF
    return math.ldexp(ulps, q)


def distanceToMidpoint(man, exp):
    """|value - nearest midpoint| in ulps of the result (a float, rough)."""
    ev = man.bit_length() - 1 + exp
    q = max(ev - 52, -1074)
    # value / ulp, as an exact fraction's fractional part
    shift = q - exp
    if shift <= 0:
        return 0.5
    frac = (man & ((1 << shift) - 1)) / float(1 << shift)
    return abs(frac - 0.5)


def reference(f, x):
    """The correctly rounded f(x) as a double, from mpmath."""
    if f == "e":
        if math.isnan(x):
            return x
        if x == INF:
            return INF
        if x == -INF:
            return 0.0
        if x == 0.0:
            return 1.0
    else:
        if math.isnan(x) or x < 0:
            return float("nan")
        if x == 0.0:
            return -INF
        if x == INF:
            return INF
        if x == 1.0:
            return 0.0
    negative = f == "l" and x < 1.0
    for prec in (128, 256, 512, 1024, 2048, 4096):
        with mp.workprec(prec):
            # abs() inside: outside, mpmath would round to 53 bits.
            v = abs(mp.exp(mpf(x)) if f == "e" else mp.log(mpf(x)))
            man, exp = int(v.man), int(v.exp)
        if man.bit_length() + exp < -1200:
            return 0.0
        if man.bit_length() + exp > 1100:
            return INF
        r = roundToDouble(man, exp, prec)
        if r is not None:
            return -r if negative else r
    raise RuntimeError("mpmath cannot round %s(%r)" % (f, x))


def closeness(f, x):
    """Distance of f(x) from the nearest midpoint, in ulps (0.5 = far)."""
    with mp.workprec(160):
        v = abs(mp.exp(mpf(x)) if f == "e" else mp.log(mpf(x)))
        if v == 0:
            return 0.5
        return distanceToMidpoint(int(v.man), int(v.exp))


# ---------------------------------------------------------------- arguments

def randomDouble(rng, lo_exp, hi_exp):
    """A double with a uniformly drawn binary exponent in [lo_exp, hi_exp]
    (subnormals below -1022) and random fraction bits."""
    e = rng.randint(lo_exp, hi_exp)
    m = rng.getrandbits(52)
    if e < -1022:
        return fromBits(m >> (-1022 - e)) if (m >> (-1022 - e)) else TINY
    return fromBits(((e + 1023) << 52) | m)


def expArguments(rng, count):
    args = []
    # The samplers' -x^2/2 (computed as they do: (x * -0.5) * x), x up to
    # 4 (the wedges) and up to 40.
    for _ in range(count * 3 // 10):
        x = rng.random() * 4.0
        args.append((x * -0.5) * x)
    for _ in range(count * 2 // 10):
        x = rng.random() * 40.0
        args.append((x * -0.5) * x)
    # The whole domain: uniform in [-746, 710] and by binary exponent.
    for _ in range(count * 2 // 10):
        args.append(rng.uniform(-746.0, 710.0))
    for _ in range(count * 3 // 10):
        x = randomDouble(rng, -1074, 9)
        x = -x if rng.getrandbits(1) else x
        if -746 < x < 710:
            args.append(x)
    return args


def expHardArguments(rng, count):
    """Arguments whose results lie within about 2^-20 ulp of a midpoint:
    x = the double nearest log(midpoint) for midpoints near 1, where x's own
    rounding moves e^x by far less than an ulp of the result."""
    args = []
    with mp.workprec(200):
        for _ in range(count):
            i = rng.randint(1, 1 << rng.randint(1, 34))
            if rng.getrandbits(1):
                mid = 1 + mpf(2 * i + 1) * mpf(2) ** -53
            else:
                mid = 1 - mpf(2 * i + 1) * mpf(2) ** -54
            args.append(float(mp.log(mid)))
    return args


def logArguments(rng, count):
    args = []
    # Uniforms of 32 and 53 bits and 2^-64 multiples in (0, 1].
    for _ in range(count * 2 // 10):
        args.append(rng.randint(1, 1 << 32) * 2.0 ** -32)
    for _ in range(count * 2 // 10):
        args.append(rng.randint(1, 1 << 53) * 2.0 ** -53)
    for _ in range(count * 2 // 10):
        args.append(float(rng.randint(1, 1 << 64)) * 2.0 ** -64)
    # Just around 1, where log x is about x - 1.
    for _ in range(count // 10):
        k = rng.randint(1, 1 << rng.randint(1, 40))
        args.append(1.0 + k * 2.0 ** -52 if rng.getrandbits(1) else 1.0 - k * 2.0 ** -53)
    # The whole domain by binary exponent, subnormals included.
    for _ in range(count * 3 // 10):
        args.append(randomDouble(rng, -1074, 1023))
    return args


def logHardArguments(rng, count):
    """Arguments near e^(midpoint) for large results, whose rounding moves
    log x by about 2^-10 ulp."""
    args = []
    with mp.workprec(200):
        for _ in range(count):
            y = fromBits(bitsOf(rng.uniform(64.0, 709.0)))
            mid = mpf(y) + mpf(2) ** (math.frexp(y)[1] - 54)
            if rng.getrandbits(1):
                mid = -mid
            args.append(float(mp.exp(mid)))
    return args


def specials():
    big = 1.7976931348623157e308
    e = [0.0, -0.0, TINY, -TINY, 2.2250738585072014e-308, -2.2250738585072014e-308,
         1.0, -1.0, INF, -INF, float("nan"), 2.0 ** -60, -(2.0 ** -60), 2.0 ** -54, -(2.0 ** -54),
         2.0 ** -53, -(2.0 ** -53), 709.782712893384, 709.7827128933841, 709.78, 709.79, -708.3964185322641,
         -708.39641853226408, -708.4, -744.4400719213812, -745.1332191019411, -745.1332191019412,
         -745.2, -746.0, big, -big]
    l = [0.0, -0.0, TINY, 2 * TINY, 2.2250738585072009e-308, 2.2250738585072014e-308, 0.5, 1.0,
         fromBits(bitsOf(1.0) - 1), fromBits(bitsOf(1.0) + 1), 2.0, 2.0 ** -1074, big, INF, -INF,
         -1.0, float("nan"), 0.7071067811865476, 1.4142135623730951, 2.0 ** -32, 2.0 ** -53,
         2.0 ** -64, 1.0 - 2.0 ** -32]
    return e, l


# ----------------------------------------------------------------- checking

def referenceBatch(job):
    f, xs = job
    return [reference(f, x) for x in xs]


def runDriver(driver, pairs):
    text = "".join("%s %016x\n" % (f, bitsOf(x)) for f, x in pairs)
    out = subprocess.run([driver], input=text, capture_output=True, text=True, check=True)
    return [fromBits(int(s, 16)) for s in out.stdout.split()]


def same(a, b):
    if math.isnan(a) or math.isnan(b):
        return math.isnan(a) and math.isnan(b)
    return bitsOf(a) == bitsOf(b)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("driver")
    ap.add_argument("--count", type=int, default=200000)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--seed", type=int, default=2026)
    opts = ap.parse_args()
    rng = random.Random(opts.seed)

    es, ls = specials()
    hard = max(opts.count // 100, 200)
    exps = es + expHardArguments(rng, hard) + expArguments(rng, opts.count)
    logs = ls + logHardArguments(rng, hard) + logArguments(rng, opts.count)
    # The slow paths alone on the specials, the hard cases and a sample.
    slowE = exps[: len(es) + hard] + exps[len(es) + hard:: 50]
    slowL = logs[: len(ls) + hard] + logs[len(ls) + hard:: 50]
    pairs = ([("e", x) for x in exps] + [("l", x) for x in logs] +
             [("E", x) for x in slowE] + [("L", x) for x in slowL])

    got = runDriver(opts.driver, pairs)
    if len(got) != len(pairs):
        sys.exit("the driver answered %d of %d arguments" % (len(got), len(pairs)))

    # Runs of one function, at most 2000 arguments each, for the pool.
    tasks = []
    for f, x in pairs:
        if tasks and tasks[-1][0] == f.lower() and len(tasks[-1][1]) < 2000:
            tasks[-1][1].append(x)
        else:
            tasks.append((f.lower(), [x]))
    with multiprocessing.Pool(opts.jobs) as pool:
        results = pool.map(referenceBatch, tasks, chunksize=1)
    want = [y for r in results for y in r]

    bad = [(f, x, g, w) for (f, x), g, w in zip(pairs, got, want) if not same(g, w)]
    counts = {}
    for f, _ in pairs:
        counts[f] = counts.get(f, 0) + 1
    near = sum(1 for x in exps[len(es):len(es) + hard] if closeness("e", x) < 2.0 ** -15)
    print("arguments: exp %d, log %d, slow exp %d, slow log %d" %
          (counts.get("e", 0), counts.get("l", 0), counts.get("E", 0), counts.get("L", 0)))
    print("hard exp arguments within 2^-15 ulp of a midpoint: %d of %d" % (near, hard))
    for f, x, g, w in bad[:20]:
        print("MISMATCH %s(%r = %016x): got %r (%016x), want %r (%016x)" %
              (f, x, bitsOf(x), g, bitsOf(g), w, bitsOf(w)))
    if bad:
        print("%d mismatches" % len(bad))
        sys.exit(1)
    print("all %d results correctly rounded" % len(pairs))


if __name__ == "__main__":
    main()
