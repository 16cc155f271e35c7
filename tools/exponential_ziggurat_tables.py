#!/usr/bin/python3
"""Writes src/distributions/exponential_ziggurat_tables.h, the rows of the
exponential ziggurat sampler's tables exponentialX and exponentialF.

Run from anywhere with Debian's interpreter:
  /usr/bin/python3 tools/exponential_ziggurat_tables.py
(--check compares with the file in the tree instead of writing it).

How the rows are made: the ziggurat construction for f(t) = exp(-t) with 256
layers (Marsaglia and Tsang, "The ziggurat method for generating random
variables", 2000), in 70-digit decimal arithmetic. Every layer has the area
v = r f(r) + e^-r = (r + 1) e^-r; X[255] = r, X[256] = v / f(r) (the width
of the base layer, whose part beyond r stands for the tail),
X[i] = -ln(v / X[i+1] + f(X[i+1])) for i = 254 .. 1, X[0] = 0; r is the root
that closes the ziggurat at the top (v / X[1] + f(X[1]) = 1), found by
bisection and the secant method. Every row is the double nearest to X[i]
and to f(X[i]) of the unrounded X[i], written as a hex float with its
shortest round-trip decimal beside it.
The output is deterministic: running the script again writes the same file.
"""
import decimal
import sys
from decimal import Decimal as D

import generated_file

decimal.getcontext().prec = 70

LAYERS = 256


def f(t):
    return (-t).exp()


def construct(r):
    """(X, v, closing) for a trial r; closing > 0 when the layers close before
    reaching the top (r too small), X is None when they close before layer 1."""
    v = (r + 1) * f(r)
    x = [None] * (LAYERS + 1)
    x[LAYERS - 1] = r
    x[LAYERS] = v / f(r)
    for i in range(LAYERS - 2, 0, -1):
        y = v / x[i + 1] + f(x[i + 1])
        if y >= 1:
            return None, v, D(1)
        x[i] = -y.ln()
    x[0] = D(0)
    return x, v, v / x[1] + f(x[1]) - 1


def exactConstruction():
    """The closing r: bisection to 1e-9, then the secant method to 1e-60."""
    lo, hi = D("7.5"), D("7.9")
    for _ in range(30):
        mid = (lo + hi) / 2
        x, _, closing = construct(mid)
        if x is None or closing > 0:
            lo = mid
        else:
            hi = mid
    r0, r1 = lo, hi
    c0, c1 = construct(r0)[2], construct(r1)[2]
    for _ in range(50):
        if abs(r1 - r0) < D("1e-60") or c1 == c0:
            break
        r0, r1 = r1, r1 - c1 * (r1 - r0) / (c1 - c0)
        c0, c1 = c1, construct(r1)[2]
    return construct(r1)[:2]


def row(d):
    """A double as a hex-float literal and its shortest round-trip decimal."""
    value = float(d)  # correctly rounded from the decimal
    return value.hex(), repr(value)


def render(xs, fs, v):
    lines = [
        generated_file.banner(__file__, [
            "Rows of the exponential ziggurat sampler (256 layers, f(t) = exp(-t)).",
            "Each row is the double nearest to the exact construction (layer area",
            "v = %s)." % format(+v, ".20e"),
        ]).rstrip("\n"),
        "#ifndef TARN_RNG_DISTRIBUTIONS_EXPONENTIAL_ZIGGURAT_TABLES_H",
        "#define TARN_RNG_DISTRIBUTIONS_EXPONENTIAL_ZIGGURAT_TABLES_H",
        "",
        "namespace tarn_rng {",
        "namespace detail {",
        "",
        "// r, where the tail begins: exponentialX[255].",
        "inline constexpr double EXPONENTIAL_R = %s;  // %s" % row(xs[LAYERS - 1]),
        "",
    ]
    for name, rows, what in (
        ("exponentialX", xs, "Layer abscissae: 0, then strictly increasing to r (row 255); row 256\n"
                             "// is the width of the base layer."),
        ("exponentialF", fs, "f of the layer abscissae: 1, then strictly decreasing."),
    ):
        lines.append("// " + what)
        lines.append("inline constexpr double %s[%d] = {" % (name, LAYERS + 1))
        for i, d in enumerate(rows):
            h, dec = row(d)
            lines.append("    %s,  // %d: %s" % (h, i, dec))
        lines.append("};")
        lines.append("")
    lines += ["}  // namespace detail", "}  // namespace tarn_rng", "",
              "#endif  // TARN_RNG_DISTRIBUTIONS_EXPONENTIAL_ZIGGURAT_TABLES_H", ""]
    return "\n".join(lines)


def renderTables():
    xs, v = exactConstruction()
    fs = [f(d) for d in xs]
    fs[0] = D(1)
    for i in range(LAYERS):
        if not float(xs[i]) < float(xs[i + 1]) or not float(fs[i]) > float(fs[i + 1]):
            sys.exit("rows %d and %d are not strictly ordered as doubles" % (i, i + 1))
    return render(xs, fs, v)


def main():
    generated_file.main(__file__, "src/distributions/exponential_ziggurat_tables.h", renderTables)


if __name__ == "__main__":
    main()
