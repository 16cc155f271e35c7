#!/usr/bin/python3
"""Checks the stored ziggurat rows against a rebuild of the construction
that shares no code with tools/ziggurat_tables.py: the tail area from the
Laplace continued fraction of the normal tail, the closing r by the secant
method, 60-digit decimal arithmetic throughout.

  ziggurat_rebuild.py path/to/ziggurat_tables.h

Checks: 257 rows per table, each a decimal of at most 15 significant digits;
every row within a few 1e-14 relative of the construction; and every row
that is neither a published row nor pinned by a published normal equal to
the construction rounded to 15 digits.
"""
import decimal
import re
import sys
from decimal import Decimal as D

decimal.getcontext().prec = 60

PUBLISHED = {0, 1, 2, 3, 128, 253, 254, 255, 256}
PINNED_X = {35}  # zigguratX[35], fixed by mt19937ar's first published normal
X_TOLERANCE = D("4e-14")  # the published X[1] is 3.3e-14 from the construction
F_TOLERANCE = D("1e-14")


def f(t):
    return (-(t * t) / 2).exp()


def tailArea(r):
    """Integral of f from r to infinity: f(r) / (r + 1/(r + 2/(r + 3/...)))."""
    t = r
    for k in range(1500, 0, -1):
        t = r + k / t
    return f(r) / t


def layers(r):
    v = r * f(r) + tailArea(r)
    x = [D(0)] * 257
    x[255] = r
    x[256] = v / f(r)
    for i in range(254, 0, -1):
        x[i] = (-2 * (v / x[i + 1] + f(x[i + 1])).ln()).sqrt()
    return x, v


def topGap(r):
    """Area of the top layer minus v: zero when the ziggurat closes."""
    x, v = layers(r)
    return x[1] * (1 - f(x[1])) - v


def closingR():
    r0, r1 = D("3.654152885"), D("3.654152886")
    g0, g1 = topGap(r0), topGap(r1)
    for _ in range(60):
        r0, r1 = r1, r1 - g1 * (r1 - r0) / (g1 - g0)
        g0, g1 = g1, topGap(r1)
        if abs(r1 - r0) < D("1e-50"):
            return r1
    sys.exit("the secant method did not settle")


def storedRows(path):
    text = open(path).read()
    tables = {}
    for name in ("zigguratX", "zigguratF"):
        body = re.search(name + r"\[257\] = \{(.*?)\};", text, re.S)
        if body is None:
            sys.exit("no table %s in %s" % (name, path))
        tables[name] = re.findall(r"^\s*([0-9.eE+-]+),", body.group(1), re.M)
    return tables


def significantDigits(s):
    digits = s.split("e")[0].replace(".", "").lstrip("0").rstrip("0")
    return len(digits)


def main():
    tables = storedRows(sys.argv[1])
    r = closingR()
    x, _ = layers(r)
    exact = {"zigguratX": x, "zigguratF": [f(t) for t in x]}
    failures = []
    for name, rows in tables.items():
        if len(rows) != 257:
            failures.append("%s has %d rows" % (name, len(rows)))
            continue
        tolerance = X_TOLERANCE if name == "zigguratX" else F_TOLERANCE
        for i, s in enumerate(rows):
            stored, want = D(s), exact[name][i]
            if significantDigits(s) > 15:
                failures.append("%s[%d] = %s has more than 15 digits" % (name, i, s))
            if want != 0 and abs(stored - want) / want > tolerance:
                failures.append("%s[%d] = %s is %.2e relative from %s" % (
                    name, i, s, abs(stored - want) / want, want))
            exempt = i in PUBLISHED or (name == "zigguratX" and i in PINNED_X)
            if not exempt and stored != D(format(want, ".14e")):
                failures.append("%s[%d] = %s is not the construction rounded: %s" % (
                    name, i, s, format(want, ".14e")))
    print("closing r = %s" % r)
    for line in failures:
        print("FAIL: " + line)
    if failures:
        sys.exit(1)
    print("ziggurat tables: 2 x 257 rows agree with the rebuilt construction")


if __name__ == "__main__":
    main()
