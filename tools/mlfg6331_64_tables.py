#!/usr/bin/python3
"""Writes src/generators/mlfg6331_64_tables.inc: the coefficients, reduced
modulo 2^64, of the powers of z that mlfg6331_64's jumps multiply together,
one per nonzero hexadecimal digit of the jump's count. Row 15 i + d - 1 of a
table is z^(d * 16^i * unit) for the digit d = 1 .. 15 at position i:
  ADVANCE_DIGITS             unit 1, positions 0 .. 15 (any 64-bit count of
                             steps), modulo P(z) = z^63 - z^32 - 1;
  FORWARD_SUBSTREAM_DIGITS   unit 2^72 (a substream), positions 0 .. 12 (counts
                             below 2^51, so the top digit stays below 8),
                             modulo P;
  BACKWARD_SUBSTREAM_DIGITS  the same modulo Q(z) = z^63 + z^31 - 1.
P serves forward jumps on windows read oldest first, Q backward jumps on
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
SUBSTREAM_LOG2 = 72
SUBSTREAM_COUNT_BITS = 51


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


def digit_rows(log2_unit, count_bits, fold):
    """Rows z^(d * 16^i * 2^log2_unit) for the digits of counts below
    2^count_bits, position by position."""
    base = [0] * R
    base[1] = 1  # z
    for _ in range(log2_unit):
        base = multiply(base, base, fold)
    rows = []
    for i in range((count_bits + 3) // 4):
        digits = min(15, (1 << (count_bits - 4 * i)) - 1)
        power = base
        for d in range(1, digits + 1):
            rows.append((i, d, power))
            if d < digits:
                power = multiply(power, base, fold)
        for _ in range(4):
            base = multiply(base, base, fold)
    return rows


def emit(name, rows, what, unit, out):
    out.write("// %s\n" % what)
    out.write("constexpr uint64 %s[%d][%d] = {\n" % (name, len(rows), R))
    for i, d, row in rows:
        out.write("    {  // %d * 16^%d%s\n" % (d, i, unit))
        for k in range(0, R, 3):
            out.write("        " + " ".join("0x%016X," % v for v in row[k:k + 3]) + "\n")
        out.write("    },\n")
    out.write("};\n")


def render():
    out = io.StringIO()
    out.write(generated_file.banner(__file__, [
        "The mlfg6331_64 jumps: powers of z modulo z^63 - z^32 - 1 (forward)",
        "and z^63 + z^31 - 1 (backward), coefficients modulo 2^64; row",
        "15 i + d - 1 is the power for digit d of a count's hex digit i.",
    ]))
    emit("ADVANCE_DIGITS", digit_rows(0, 64, FOLD_P),
         "z^(d * 16^i) mod (z^63 - z^32 - 1), coefficient t of z^t.", "", out)
    for prefix, fold, modulus in (("FORWARD", FOLD_P, "z^63 - z^32 - 1"),
                                  ("BACKWARD", FOLD_Q, "z^63 + z^31 - 1")):
        emit(prefix + "_SUBSTREAM_DIGITS",
             digit_rows(SUBSTREAM_LOG2, SUBSTREAM_COUNT_BITS, fold),
             "z^(d * 16^i * 2^72) mod (%s), coefficient t of z^t." % modulus,
             " * 2^72", out)
    return out.getvalue()


if __name__ == "__main__":
    generated_file.main(__file__, "src/generators/mlfg6331_64_tables.inc", render)
