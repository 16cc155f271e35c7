#!/usr/bin/python3
"""Writes src/generators/mrg32k3a_tables.h: the powers of the two mrg32k3a
step matrices that seeding, advance and the substream jumps multiply by.

  POW2_1[j] = A1^(2^j) mod m1 and POW2_2[j] = A2^(2^j) mod m2, j = 0 .. 190:
    j = 0 .. 64    advance by n steps (by 2n with two steps per deviate),
    j = 8          the 256 warm-up steps of seeding,
    j = 76 .. 139  substream jumps forward (2^76 steps per substream),
    j = 127 .. 190 stream starts (2^127 steps per stream).
  BACK_1[j] = A1^(-2^(76+j)) mod m1 and BACK_2[j] likewise, j = 0 .. 63:
    substream jumps backward.

Plain Python integers throughout: repeated squaring for the powers, and the
inverse of A^(2^76) by Gaussian elimination modulo the prime modulus.

Run from anywhere with Debian's interpreter:
    /usr/bin/python3 tools/mrg32k3a_tables.py [--check] [--output PATH]
(--check compares with the file in the tree instead of writing it).
"""
import generated_file

M1 = 4294967087  # 2^32 - 209, prime
M2 = 4294944443  # 2^32 - 22853, prime
A1 = [[0, 1, 0], [0, 0, 1], [M1 - 810728, 1403580, 0]]
A2 = [[0, 1, 0], [0, 0, 1], [M2 - 1370589, 0, 527612]]

POW2_COUNT = 191  # A^(2^190) is the start of the last stream's bit
BACK_COUNT = 64   # any 64-bit substream distance


def mul(a, b, m):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) % m for j in range(3)]
            for i in range(3)]


def inverse(a, m):
    # Gauss-Jordan elimination on [a | I] over the field of residues mod m.
    rows = [list(a[i]) + [1 if i == j else 0 for j in range(3)] for i in range(3)]
    for col in range(3):
        pivot = next(r for r in range(col, 3) if rows[r][col] % m)
        rows[col], rows[pivot] = rows[pivot], rows[col]
        inv = pow(rows[col][col], -1, m)
        rows[col] = [v * inv % m for v in rows[col]]
        for r in range(3):
            if r != col and rows[r][col]:
                f = rows[r][col]
                rows[r] = [(v - f * w) % m for v, w in zip(rows[r], rows[col])]
    return [row[3:] for row in rows]


def pow2_table(a, m):
    table = [a]
    while len(table) < POW2_COUNT:
        table.append(mul(table[-1], table[-1], m))
    return table


def back_table(forward76, m):
    table = [inverse(forward76, m)]
    ident = [[1 if i == j else 0 for j in range(3)] for i in range(3)]
    assert mul(forward76, table[0], m) == ident
    while len(table) < BACK_COUNT:
        table.append(mul(table[-1], table[-1], m))
    return table


def emit(name, table, comment):
    lines = ["// %s" % comment,
             "constexpr Mat3 %s[%d] = {" % (name, len(table))]
    for j, mat in enumerate(table):
        rows = ", ".join("{%d, %d, %d}" % tuple(r) for r in mat)
        lines.append("    {{%s}},  // %d" % (rows, j))
    lines.append("};")
    return "\n".join(lines)


def render():
    p1, p2 = pow2_table(A1, M1), pow2_table(A2, M2)
    b1, b2 = back_table(p1[76], M1), back_table(p2[76], M2)
    out = [
        "#ifndef TARN_RNG_MRG32K3A_TABLES_H",
        "#define TARN_RNG_MRG32K3A_TABLES_H",
        "",
        '#include "support/mod_matrix.h"',
        "",
        "namespace tarn_rng {",
        "namespace mrg32k3a_tables {",
        "",
        "using detail::Mat3;",
        "",
        emit("POW2_1", p1, "POW2_1[j] = A1^(2^j) mod m1"),
        "",
        emit("POW2_2", p2, "POW2_2[j] = A2^(2^j) mod m2"),
        "",
        emit("BACK_1", b1, "BACK_1[j] = A1^(-2^(76 + j)) mod m1"),
        "",
        emit("BACK_2", b2, "BACK_2[j] = A2^(-2^(76 + j)) mod m2"),
        "",
        "}  // namespace mrg32k3a_tables",
        "}  // namespace tarn_rng",
        "",
        "#endif  // TARN_RNG_MRG32K3A_TABLES_H",
        "",
    ]
    return generated_file.banner(__file__, [
        "Powers of the mrg32k3a step matrices A1 (mod 2^32 - 209) and",
        "A2 (mod 2^32 - 22853), each written row by row.",
    ]) + "\n".join(out)


if __name__ == "__main__":
    generated_file.main(__file__, "src/generators/mrg32k3a_tables.h", render)
