#!/usr/bin/python3
"""Writes src/support/ziggurat_tables.h, the stored rows of the ziggurat
normal sampler's tables zigguratX and zigguratF.

Run from anywhere with Debian's interpreter:
    /usr/bin/python3 tools/ziggurat_tables.py [--check] [--output PATH]
(--check compares with the file in the tree instead of writing it).

How the rows are made:
  1. The ziggurat construction for f(t) = exp(-t^2/2) with 256 layers, done in
     70-digit decimal arithmetic: r is the root that closes the ziggurat
     (v / X[1] + f(X[1]) = 1), found by bisection;
     v = r f(r) + sqrt(pi/2) erfc(r / sqrt 2); X[255] = r, X[256] = v / f(r),
     X[i] = sqrt(-2 ln(v / X[i+1] + f(X[i+1]))) for i = 254 .. 1, X[0] = 0.
  2. Every row is that X[i], and f(X[i]) of the unrounded X[i], rounded to 15
     significant digits.
  3. The published rows (0 to 3, 128 and 253 to 256 of both tables) replace
     the constructed ones verbatim; they differ from the construction in the
     last digit in several places.
  4. The published mt19937ar normals from seed 0 are each decided by the fast
     test of one layer i, so each one pins zigguratX[i+1]: the row must be the
     15-digit decimal whose double d gives v * d equal to the published value.
     The script rebuilds each candidate (i, v) from the twister's words, keeps
     the constructed row where it already reproduces the value and otherwise
     takes the nearest 15-digit decimal that does (row 35: 0.854189171008163,
     where the construction gives ...164).
The output is deterministic: running the script again writes the same file.
"""
import decimal
import sys
from decimal import Decimal as D

import generated_file

decimal.getcontext().prec = 70

LAYERS = 256

# Rows fixed by publication, as printed.
PUBLISHED_X = {
    0: "0.0", 1: "0.215241895984875", 2: "0.286174591792068", 3: "0.335737519214422",
    128: "1.53534257144151", 253: "3.32024473383983", 254: "3.44927829856143",
    255: "3.65415288536101", 256: "3.91075795952492",
}
PUBLISHED_F = {
    0: "1.0", 1: "0.977101701267673", 2: "0.959879091800108", 3: "0.9451989534423",
    128: "0.307697412504292", 253: "0.00403797259336304", 254: "0.00260907274610216",
    255: "0.0012602859304986", 256: "0.000477467764609386",
}
# The first three mt19937ar normals from seed 0, by fullPrecision.
PUBLISHED_NORMALS = {
    True: [0.5376671395461, 1.8338850145950865, -2.258846861003648],
    False: [0.537667139165479, 1.8338850150185104, -2.2588468549989598],
}


def pi():
    """pi to the context precision (the series of the decimal module's docs)."""
    ctx = decimal.getcontext()
    ctx.prec += 2
    three = D(3)
    lasts, t, s, n, na, d, da = 0, three, 3, 1, 0, 0, 24
    while s != lasts:
        lasts = s
        n, na = n + na, na + 8
        d, da = d + da, da + 32
        t = (t * n) / d
        s += t
    ctx.prec -= 2
    return +s


PI = pi()


def f(t):
    return (-(t * t) / 2).exp()


def erfc(x):
    """1 - erf(x), erf from the all-positive series
    erf(x) = 2/sqrt(pi) exp(-x^2) sum_n (2x^2)^n x / (1 3 5 ... (2n+1));
    the digits lost to the subtraction are far beyond the precision kept."""
    term = s = x
    x2 = 2 * x * x
    n = 0
    while True:
        n += 1
        term = term * x2 / (2 * n + 1)
        if s + term == s:
            break
        s += term
    return 1 - 2 / PI.sqrt() * (-(x * x)).exp() * s


def construct(r):
    """(X, v, closing) for a trial r; closing > 0 when the layers close
    before reaching the top (r too small), X is None when they close
    before layer 1."""
    v = r * f(r) + (PI / 2).sqrt() * erfc(r / D(2).sqrt())
    x = [None] * (LAYERS + 1)
    x[LAYERS - 1] = r
    x[LAYERS] = v / f(r)
    for i in range(LAYERS - 2, 0, -1):
        y = v / x[i + 1] + f(x[i + 1])
        if y >= 1:
            return None, v, D(1)
        x[i] = (-2 * y.ln()).sqrt()
    x[0] = D(0)
    return x, v, v / x[1] + f(x[1]) - 1


def exactConstruction():
    lo, hi = D("3.6"), D("3.7")
    for _ in range(240):
        mid = (lo + hi) / 2
        x, _, closing = construct(mid)
        if x is None or closing > 0:
            lo = mid
        else:
            hi = mid
    x, v, _ = construct((lo + hi) / 2)
    return x, v


def round15(d):
    """d rounded to 15 significant digits (half-even on the exact value)."""
    if d == 0:
        return D(0)
    return D(format(d, ".14e"))


def literal(d):
    """The shortest plain decimal of a 15-digit row, e.g. 0.9451989534423."""
    d = D(d)
    if d == 0:
        return "0.0"
    s = format(d.normalize(), "f")
    return s if "." in s else s + ".0"


class Twister:
    """MT19937 words from init_genrand(seed), seed 0 meaning 5489."""

    def __init__(self, seed):
        self.mt = [seed or 5489]
        for j in range(1, 624):
            p = self.mt[-1]
            self.mt.append((1812433253 * (p ^ (p >> 30)) + j) & 0xFFFFFFFF)
        self.i = 624

    def word(self):
        if self.i == 624:
            mt = self.mt
            for k in range(624):
                y = (mt[k] & 0x80000000) | (mt[(k + 1) % 624] & 0x7FFFFFFF)
                mt[k] = mt[(k + 397) % 624] ^ (y >> 1) ^ (0x9908B0DF if y & 1 else 0)
            self.i = 0
        y = self.mt[self.i]
        self.i += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        y ^= y >> 18
        return y


def candidates(fullPrecision, count):
    """(layer, v) of the first candidates of mt19937ar's normals from seed 0."""
    tw = Twister(0)
    out = []
    for _ in range(count):
        w1, w2 = tw.word(), tw.word()
        if fullPrecision:
            u = (float(w1 >> 3) * 16777216.0 + float(w2 & 0xFFFFFF)) * 2.0 ** -52
        else:
            u = (float(w1) + 0.5) * 2.0 ** -31
        out.append((w2 >> 24, u - 1.0))
    return out


def buildRows():
    exact, _ = exactConstruction()
    xs = [round15(d) for d in exact]
    fs = [round15(f(d)) for d in exact]
    for i, s in PUBLISHED_X.items():
        xs[i] = D(s)
    for i, s in PUBLISHED_F.items():
        fs[i] = D(s)

    pinned = {}
    for fullPrecision, values in PUBLISHED_NORMALS.items():
        for (layer, v), z in zip(candidates(fullPrecision, len(values)), values):
            row = layer + 1
            ulp = D(1).scaleb(xs[row].adjusted() - 14)
            # Nearest first: the constructed row, then one and more units
            # below and above it.
            trials = [xs[row] + k * ulp for k in (0, -1, 1, -2, 2, -3, 3)]
            match = next((d for d in trials if v * float(d) == z), None)
            if match is None:
                sys.exit("no 15-digit row %d reproduces %r" % (row, z))
            if row in pinned and pinned[row] != match:
                sys.exit("row %d is pinned to two values" % row)
            if abs(v * float(match)) > float(xs[layer]):
                sys.exit("the normal %r would not pass the fast test" % z)
            pinned[row] = match
            xs[row] = match
    return exact, xs, fs, pinned


def render(xs, fs, pinned):
    lines = [
        generated_file.banner(__file__, [
            "Stored rows of the ziggurat normal sampler (256 layers, f(t) = exp(-t^2/2)).",
            "Each row is a 15-significant-digit decimal and the double nearest to it;",
            "the rows follow the ziggurat construction rounded to 15 digits, except the",
            "published rows (0-3, 128, 253-256) and the rows the published normals pin",
            "(%s)." % ", ".join(str(r) for r in sorted(pinned)),
        ]).rstrip("\n"),
        "#ifndef TARN_RNG_SUPPORT_ZIGGURAT_TABLES_H",
        "#define TARN_RNG_SUPPORT_ZIGGURAT_TABLES_H",
        "",
        "namespace tarn_rng {",
        "namespace detail {",
        "",
    ]
    for name, rows, what in (
        ("zigguratX", xs, "Layer abscissae: 0, then strictly increasing to r (row 255); row 256\n"
                          "// is the width of the base layer."),
        ("zigguratF", fs, "f of the layer abscissae: 1, then strictly decreasing."),
    ):
        lines.append("// " + what)
        lines.append("inline constexpr double %s[%d] = {" % (name, LAYERS + 1))
        for i, d in enumerate(rows):
            lines.append("    %s,  // %d" % (literal(d), i))
        lines.append("};")
        lines.append("")
    lines += ["}  // namespace detail", "}  // namespace tarn_rng", "",
              "#endif  // TARN_RNG_SUPPORT_ZIGGURAT_TABLES_H", ""]
    return "\n".join(lines)


def renderTables():
    _, xs, fs, pinned = buildRows()
    return render(xs, fs, pinned)


if __name__ == "__main__":
    generated_file.main(__file__, "src/support/ziggurat_tables.h", renderTables)
