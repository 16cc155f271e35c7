#!/usr/bin/python3
"""Writes src/generators/mlfg6331_64_tables.inc: the coefficients, reduced
modulo 2^64, of z^(2^(72+j)) for j = 0 .. 50 and of z^(3 * 2^(72+2i)) for
i = 0 .. 24, modulo P(z) = z^63 - z^32 - 1 and modulo Q(z) = z^63 + z^31 - 1.

A substream is 2^72 steps, so a jump by d substreams (d < 2^51) is the
product of one entry per nonzero two-bit digit of d: digit i with value 1 or
2 is row 2i or 2i + 1 of the first table, value 3 row i of the second. P
serves forward jumps on windows read oldest first, Q backward jumps on
windows read newest first.
Python's integers are exact, so each coefficient is computed without
overflow and reduced only when printed.

Run from anywhere with Debian's interpreter:
    /usr/bin/python3 tools/mlfg6331_64_tables.py [--check] [--output PATH]
(--check compares with the file in the tree instead of writing it).
"""

import io

import generated_file

R = 63
MASK = (1 << 64) - 1
FIRST_LOG2 = 72
COUNT = 51


def reduce(c, fold):
    """c has 2R - 1 coefficients; returns c modulo the trinomial."""
    c = list(c)
    for m in range(len(c) - 1, R - 1, -1):
        v = c[m]
        if v:
            c[m] = 0
            for offset, sign in fold:
                c[m - offset] += sign * v
    return [x & MASK for x in c[:R]]


def square(g, fold):
    c = [0] * (2 * R - 1)
    for i, a in enumerate(g):
        if a:
            for j, b in enumerate(g):
                c[i + j] += a * b
    return reduce(c, fold)


# z^63 = z^32 + 1 (mod P): z^m folds onto z^(m-31) and z^(m-63).
FOLD_P = ((31, 1), (63, 1))
# z^63 = 1 - z^31 (mod Q): z^m folds onto z^(m-63) and, negated, z^(m-32).
FOLD_Q = ((63, 1), (32, -1))


def multiply(g, h, fold):
    c = [0] * (2 * R - 1)
    for i, a in enumerate(g):
        if a:
            for j, b in enumerate(h):
                c[i + j] += a * b
    return reduce(c, fold)


def table(fold):
    g = [0] * R
    g[1] = 1  # z
    for _ in range(FIRST_LOG2):
        g = square(g, fold)
    rows = []
    for _ in range(COUNT):
        rows.append(g)
        g = square(g, fold)
    return rows


def threes(rows, fold):
    return [multiply(rows[2 * i], rows[2 * i + 1], fold) for i in range(COUNT // 2 + 1)
            if 2 * i + 1 < COUNT]


def emit(name, rows, what, label, out):
    out.write("// %s\n" % what)
    out.write("constexpr uint64 %s[%d][%d] = {\n" % (name, len(rows), R))
    for j, row in enumerate(rows):
        out.write("    {  // %s\n" % label(j))
        for k in range(0, R, 3):
            out.write("        " + " ".join("0x%016X," % v for v in row[k:k + 3]) + "\n")
        out.write("    },\n")
    out.write("};\n")


def render():
    out = io.StringIO()
    out.write(generated_file.banner(__file__, [
        "The mlfg6331_64 substream jumps: powers of z modulo z^63 - z^32 - 1",
        "(forward) and z^63 + z^31 - 1 (backward), coefficients modulo 2^64.",
    ]))
    for prefix, fold, modulus in (("FORWARD", FOLD_P, "z^63 - z^32 - 1"),
                                  ("BACKWARD", FOLD_Q, "z^63 + z^31 - 1")):
        rows = table(fold)
        emit(prefix + "_SUBSTREAM_POWERS", rows,
             "Row j: z^(2^(72+j)) mod (%s), coefficient t of z^t." % modulus,
             lambda j: "2^%d" % (FIRST_LOG2 + j), out)
        emit(prefix + "_SUBSTREAM_THREES", threes(rows, fold),
             "Row i: z^(3 * 2^(72+2i)) mod (%s), coefficient t of z^t." % modulus,
             lambda i: "3 * 2^%d" % (FIRST_LOG2 + 2 * i), out)
    return out.getvalue()


if __name__ == "__main__":
    generated_file.main(__file__, "src/generators/mlfg6331_64_tables.inc", render)
