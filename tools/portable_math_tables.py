#!/usr/bin/python3
"""Writes src/support/portable_math_tables.h, the constants of the
library's correctly rounded exp and log (src/support/portable_math.cpp).

Run from anywhere with Debian's interpreter:
    /usr/bin/python3 tools/portable_math_tables.py [--check] [--output PATH]
(--check compares with the file in the tree instead of writing it).

Every value is computed here with mpmath at 600 bits and rounded once:
  exp:  2^(j/256), j = 0..255, as a 31-bit head (so that the head times
        1 + r1, r1 a multiple of 2^-21 below 2^-9.4, is exact) and the double
        nearest to the rest; ln2/256 as a 34-bit head (times any index below
        2^19 exact) and the double nearest to the rest; 256/ln2 as a double;
        the minimax polynomial c2 r^2 + ... + c5 r^5 for e^r - 1 - r on the
        reduced range.
  log:  for the top 9 fraction bits j of the mantissa m in [1, 2), a 10-bit
        integer C_j with C_j / 1024 close to 1/m (exactly 1 for j = 0 and 1/2
        for j = 511, so that arguments next to 1 keep their relative accuracy
        with no table term at all), so that t = m C_j / 1024 - 1 is exact as
        a double; -log(C_j / 1024) as a head on the grid of 2^-42 and a
        tail; ln2 as a 42-bit head (times any exponent below 2^11 exact, on
        the same grid) and a tail; the minimax polynomial P of degree 4 with
        log(1 + t) - t + t^2/2 close to t^3 P(t).
  slow paths: where log's reduction reads m as m/2 (from the top 8
        fraction bits 106 on); ln2 truncated to 68 words of 32 bits after the binary point.
The script checks what the fast paths rely on (the exactness conditions,
the reduced ranges) and derives their error bounds from the rounding error
of each operation, as written in portable_math.cpp: the bounds written to
the header are the ones the fast paths' rounding tests use.
The output is deterministic.
"""

import mpmath
from mpmath import mp, mpf

import generated_file

mp.prec = 600

EXP_BITS = 8
EXP_HEAD_BITS = 31  # 31 + 22 bits of 1 + r1: the head times it is exact
LOG_BITS = 9
LOG_INV_BITS = 10  # C_j / 1024: m C_j < 2^63 and |t| <= 2^-9 keep t exact
LOG_GRID = -42  # heads of log(1/c) and E ln2 on this grid: their sums exact
LOG_POLY_DEGREE = 4
LOG_HALF_FROM = 106  # slow path: first j with 1 + j/256 above sqrt(2) - 2^-8
LN2_WORDS = 68

U = mpf(2) ** -53  # unit roundoff of a double


def gamma(n):
    """Bound on the relative error of n successive roundings."""
    return n * U / (1 - n * U)


def roundBits(v, bits):
    """v rounded to nearest (ties to even) at `bits` significant bits, exact."""
    if v == 0:
        return mpf(0)
    e = int(mpmath.floor(mpmath.log(abs(v), 2)))
    # Guard against floor(log2) being off by one at a power of two.
    while abs(v) >= mpf(2) ** (e + 1):
        e += 1
    while abs(v) < mpf(2) ** e:
        e -= 1
    return roundGrid(v, e - bits + 1)


def roundGrid(v, q):
    """v rounded to nearest (ties to even) multiple of 2^q, exact."""
    m = v * mpf(2) ** -q
    n = int(mpmath.floor(m))
    frac = m - n
    if frac > 0.5 or (frac == 0.5 and n % 2 == 1):
        n += 1
    return mpf(n) * mpf(2) ** q


def toDouble(v):
    d = float(roundBits(v, 53))
    assert mpf(d) == roundBits(v, 53)
    return d


def hexDouble(d):
    return float.hex(d)


def ulpHalf(v):
    """Half an ulp of a double of magnitude at most v (normal range)."""
    return mpf(2) ** (int(mpmath.floor(mpmath.log(abs(v), 2))) - 53)


def remez(f, powers, lo, hi, iters=12, grid=2000):
    """Coefficients of sum c_k x^powers[k] closest to f on [lo, hi] in the
    maximum norm (Remez exchange on a grid, in the variable scaled to
    [-1, 1]). The error of the rounded coefficients is bounded separately."""
    sc = max(abs(lo), abs(hi))
    a, b = lo / sc, hi / sc
    n = len(powers)
    ref = [(a + b) / 2 - (b - a) / 2 * mpmath.cos(mpmath.pi * k / n) for k in range(n + 1)]
    xs = [a + (b - a) * mpf(i) / grid for i in range(grid + 1)]
    fs = [f(x * sc) for x in xs]
    best = None
    for _ in range(iters):
        A = mpmath.matrix(n + 1, n + 1)
        rhs = mpmath.matrix(n + 1, 1)
        for i, x in enumerate(ref):
            for k, q in enumerate(powers):
                A[i, k] = x ** q
            A[i, n] = (-1) ** i
            rhs[i] = f(x * sc)
        sol = mpmath.lu_solve(A, rhs)
        c = [sol[k] for k in range(n)]
        es = [fx - sum(ck * x ** q for ck, q in zip(c, powers)) for x, fx in zip(xs, fs)]
        m = max(abs(e) for e in es)
        if best is None or m < best[1]:
            best = (c, m)
        # The largest error of each run of one sign: the new reference.
        runs = []
        for i, e in enumerate(es):
            if runs and (e >= 0) == (es[runs[-1]] >= 0):
                if abs(e) > abs(es[runs[-1]]):
                    runs[-1] = i
            else:
                runs.append(i)
        while len(runs) > n + 1:
            runs.pop(0 if abs(es[runs[0]]) < abs(es[runs[-1]]) else -1)
        if len(runs) < n + 1:
            break
        ref = [xs[i] for i in runs]
    return [ck / sc ** q for ck, q in zip(best[0], powers)]


def polyMaxAbs(coeffs, lo, hi, points=20000):
    """max |sum coeffs[k] x^k| over [lo, hi] for a polynomial of degree d:
    the maximum on a grid of spacing h, raised by Markov's inequality
    (|p'| <= d^2 / ((hi - lo) / 2) max|p|), so it is a bound."""
    d = len(coeffs) - 1
    h = (hi - lo) / points
    grid = max(abs(mpmath.polyval(coeffs[::-1], lo + h * i)) for i in range(points + 1))
    k = h / 2 * d * d / ((hi - lo) / 2)
    assert k < 0.5
    return grid / (1 - k)


def taylorExpm1r(n):
    """Coefficients of e^r - 1 - r to degree n."""
    return [mpf(0), mpf(0)] + [1 / mpmath.factorial(k) for k in range(2, n + 1)]


def taylorLog1pt(n):
    """Coefficients of log(1 + t) - t + t^2/2 to degree n."""
    return [mpf(0)] * 3 + [mpf((-1) ** (k + 1)) / k for k in range(3, n + 1)]


# ------------------------------------------------------------------- exp

def expReduction():
    """ln2/256 = c1 + c2 (c1 of 34 bits) and 256/ln2 as doubles, and the
    bound R on |r| for |x| < 746, with the rounding of x 256/ln2 included."""
    c = mp.log(2) / (1 << EXP_BITS)
    c1 = roundBits(c, 34)
    c2 = toDouble(c - c1)
    inv = toDouble((1 << EXP_BITS) / mp.log(2))
    nMax = int(mpmath.ceil(746 * (1 << EXP_BITS) / mp.log(2))) + 1
    assert nMax < 2 ** 19  # nd c1 exact: 19 + 34 bits
    # x inv rounded once, then to an integer: within 1/2 + slop of x 256/ln2.
    slop = 746 * abs(mpf(inv) - (1 << EXP_BITS) / mp.log(2)) + ulpHalf(nMax)
    R = (mpf(0.5) + slop) * c
    # d = nd c2 rounded, within E_d of nd (ln2/256 - c1).
    Ed = nMax * abs(mpf(c2) - (c - c1)) + ulpHalf(nMax * abs(c2))
    return float(c1), c2, inv, R, Ed, nMax


def expRows():
    rows = []
    for j in range(1 << EXP_BITS):
        t = mpf(2) ** (mpf(j) / (1 << EXP_BITS))
        hi = roundBits(t, EXP_HEAD_BITS)
        lo = toDouble(t - hi)
        rows.append((float(hi), lo))
    return rows


def expPolynomial(R):
    c = remez(lambda r: mp.exp(r) - 1 - r, [2, 3, 4, 5], -R, R)
    return [toDouble(x) for x in c]


def expErrorBound(R, Ed, poly, rows):
    """Bound on |hi + lo - 2^(j/256) e^r| relative to hi, for the fast path
    of exactExp as written (see the comments there), and the rounding test's
    own roundings."""
    c2, c3, c4, c5 = [mpf(x) for x in poly]
    # Approximation: the polynomial with these double coefficients against
    # e^r - 1 - r (Taylor to degree 16, whose remainder is far below).
    diff = [a - b for a, b in zip(taylorExpm1r(16), [0, 0, c2, c3, c4, c5] + [0] * 11)]
    app = polyMaxAbs(diff, -R, R) + R ** 17 / mpmath.factorial(17) * 2
    rd = R + Ed + ulpHalf(R)  # |rd|
    dr = ulpHalf(R) + Ed  # |rd - r|
    # q = rd2 (c2 + c3 rd) + rd2^2 (c4 + c5 rd), rd2 = rd rd: how many
    # roundings each term passes through.
    qEval = (gamma(4) * rd ** 2 * abs(c2) + gamma(5) * rd ** 3 * abs(c3) +
             gamma(6) * rd ** 4 * abs(c4) + gamma(7) * rd ** 5 * abs(c5))
    qMax = rd ** 2 * abs(c2) + rd ** 3 * abs(c3) + rd ** 4 * abs(c4) + rd ** 5 * abs(c5) + qEval
    qArg = dr * (2 * rd * abs(c2) + 3 * rd ** 2 * abs(c3) + 4 * rd ** 3 * abs(c4) + 5 * rd ** 4 * abs(c5))
    plinMax = mpf(2) ** -22 + dr + Ed
    pl = plinMax + qMax
    tlRel = max(abs(mpf(tl)) / mpf(th) for th, tl in rows)
    # Relative to th (th >= 1), with lo = th pl + tl (u + pl): u + pl against
    # e^r (the polynomial, its argument, E_d, plin's and pl's roundings)
    # times th + tl; th pl's rounding; u + pl's and tl (u + pl)'s; lo's
    # sum; the table's tail.
    one = 1 + R + pl
    err = ((1 + tlRel) * (app + qArg + qEval + Ed + U * plinMax + U * pl) + U * pl +
           2 * U * tlRel * one + U * (pl + tlRel * one) + U * tlRel * one)
    loMax = pl + tlRel * one
    # hi = th u >= th (1 - R - E_d - 2^-22); the test's lo +- err rounds.
    uMin = 1 - R - Ed - mpf(2) ** -22 - U
    return (err + U * (loMax + err)) / uMin, app


# ------------------------------------------------------------------- log

def logRows():
    """Rows (C_j, head, tail) and the largest |t| over all mantissas."""
    rows = []
    tMax = mpf(0)
    n = 1 << LOG_BITS
    scale = 1 << LOG_INV_BITS
    for j in range(n):
        lo_m = 1 + mpf(j) / n
        hi_m = 1 + mpf(j + 1) / n
        if j == 0:
            c = scale
        elif j == n - 1:
            c = scale // 2
        else:
            # The integer with the smallest reach of |m C / 1024 - 1|.
            mid = scale * 2 / (lo_m + hi_m)
            cands = [int(mpmath.floor(mid)), int(mpmath.ceil(mid))]
            c = min(cands, key=lambda k: max(abs(lo_m * k / scale - 1), abs(hi_m * k / scale - 1)))
        reach = max(abs(lo_m * c / scale - 1), abs(hi_m * c / scale - 1))
        assert reach <= mpf(2) ** -9, (j, c, reach)  # |diff| <= 2^53: exact
        assert (1 << 53) * c <= 1 << 63  # a C below 2^63
        tMax = max(tMax, reach)
        h = -mp.log(mpf(c) / scale)
        hh = roundGrid(h, LOG_GRID)
        hl = toDouble(h - hh)
        rows.append((c, float(hh), hl))
    return rows, tMax


def logPolynomial(tMax):
    def h(t):
        return mpf(1) / 3 if t == 0 else (mp.log1p(t) - t + t * t / 2) / t ** 3
    c = remez(h, list(range(LOG_POLY_DEGREE + 1)), -tMax, tMax)
    return [toDouble(x) for x in c]


def logVMin(rows):
    """The smallest |log x| outside the two rows next to 1, over the
    exponents where E ln2 and -log(C_j/1024) can cancel (E = 0, -1)."""
    n = 1 << LOG_BITS
    v = mpf(1)
    for j in range(n):
        for e in (0, -1):
            if (j == 0 and e == 0) or (j == n - 1 and e == -1):
                continue
            for m in (1 + mpf(j) / n, 1 + mpf(j + 1) / n):
                v = min(v, abs(e * mp.log(2) + mp.log(m)))
    return v


def logErrorBound(tMax, poly, rows, ln2hi, ln2lo):
    """Bounds K and A with |hi + lo - log x| <= t^2 K + A, for the fast path
    of exactLog as written, the rounding test's own roundings included."""
    p = [mpf(x) for x in poly]
    T = tMax
    # h(t) = (log(1 + t) - t + t^2/2) / t^3 against P: |h - P| <= Eh, so the
    # polynomial's own error is below |t|^3 Eh <= t^2 T Eh.
    diff = [a - b for a, b in zip(taylorLog1pt(40), [0, 0, 0] + p + [0] * 40)]
    Eh = polyMaxAbs(diff[3:], -T, T) + T ** 38 / (1 - T)
    app = T ** 3 * Eh
    # q = t^2 Q(t), Q(t) = -1/2 + t P(t), as t2 ((-1/2 + P0 t) + t2 ((P1 +
    # P2 t) + t2 (P3 + P4 t))), t2 = t t rounded (t itself and the
    # coefficients scaled by 2^-62 exact): the roundings on each term's way,
    # so that |q - t^2 Q(t)| <= t^2 Kq and |q| <= t^2 qBig.
    q = [mpf(-0.5)] + p
    hops = [4, 5, 7, 8, 9, 10]
    Kq = sum(gamma(n) * abs(c) * T ** k for k, (c, n) in enumerate(zip(q, hops)))
    qBig = sum(abs(c) * T ** k for k, c in enumerate(q)) + Kq
    # small = tail + E LOG_LN2_LO: the table's tail, ln2's own truncation,
    # the product's and the sum's roundings (|E| <= 1074).
    eMax = 1074 * abs(mpf(ln2lo))
    tailMax = max(abs(r[2]) for r in rows)
    smallMax = eMax + tailMax
    smallErr = (U * eMax + U * smallMax + 1074 * abs(mp.log(2) - mpf(ln2hi) - mpf(ln2lo)) +
                tailMax * U)
    # hi + e1 = s + t exactly, |e1| <= U |hi| <= U 2^10. lo = (e1 + small) +
    # q: two roundings, each within U of its sum; the test rounds lo + err
    # and lo - err, each within U (|lo| + err).
    e1Max = U * 2 ** 10
    xMax = (e1Max + smallMax) * (1 + U)
    K = Kq + T * Eh + U * qBig + U * qBig * (1 + U)
    A = smallErr + U * (e1Max + smallMax) + U * xMax + U * xMax * (1 + U)
    # ... and U err itself; err is computed as (t2 K) + A, three roundings
    # below the exact t^2 K + A at most: the constants carry 1 + 8U.
    return K * (1 + 8 * U), A * (1 + 8 * U), app, logVMin(rows)


def boundConstant(b):
    """A double at least b, with 6 significant bits."""
    e = int(mpmath.floor(mpmath.log(b, 2)))
    q = mpf(2) ** (e - 5)
    v = mpmath.ceil(b / q) * q
    assert v >= b
    return float(v)


def ln2Words():
    v = mp.log(2)
    words = []
    for _ in range(LN2_WORDS):
        v *= 1 << 32
        w = int(mpmath.floor(v))
        words.append(w)
        v -= w
    return words


def log2Text(v):
    return "2^%.2f" % float(mpmath.log(v, 2))


def render():
    c1, c2, inv, R, Ed, nMax = expReduction()
    eRows = expRows()
    ePoly = expPolynomial(R)
    eBound, eApp = expErrorBound(R, Ed, ePoly, eRows)
    lRows, tMax = logRows()
    lPoly = logPolynomial(tMax)
    ln2 = mp.log(2)
    ln2hi = roundBits(ln2, 42)
    assert ln2hi == roundGrid(ln2, LOG_GRID)
    ln2lo = toDouble(ln2 - ln2hi)
    lK, lA, lApp, vMin = logErrorBound(tMax, lPoly, lRows, ln2hi, ln2lo)
    expError = boundConstant(eBound)
    logErrorT2 = boundConstant(lK)
    logErrorAbs = boundConstant(lA)

    out = []
    w = out.append
    w(generated_file.banner(__file__, [
        "The constants of the correctly rounded exp and log (portable_math.cpp),",
        "computed with mpmath at 600 bits.",
    ]).rstrip("\n"))
    w("#ifndef TARN_RNG_SUPPORT_PORTABLE_MATH_TABLES_H")
    w("#define TARN_RNG_SUPPORT_PORTABLE_MATH_TABLES_H")
    w("")
    w("#include <cstdint>")
    w("")
    w("namespace tarn_rng {")
    w("namespace detail {")
    w("")
    w("// 256/ln2, and ln2/256 = EXP_LN2_256_HI (34 bits) + EXP_LN2_256_LO.")
    w("constexpr double EXP_INV_LN2_256 = %s;" % hexDouble(inv))
    w("constexpr double EXP_LN2_256_HI = %s;" % hexDouble(c1))
    w("constexpr double EXP_LN2_256_LO = %s;" % hexDouble(c2))
    w("")
    w("// e^r - 1 - r = EXP_C2 r^2 + ... + EXP_C5 r^5 within %s for |r| <= %s" %
      (log2Text(eApp), log2Text(R)))
    w("// (minimax; the bound with these rounded coefficients).")
    for k, c in zip(range(2, 6), ePoly):
        w("constexpr double EXP_C%d = %s;" % (k, hexDouble(c)))
    w("// The fast path's error bound relative to its result (derived from %s)." % log2Text(eBound))
    w("constexpr double EXP_ERROR = %s;" % hexDouble(expError))
    w("")
    w("// 2^(j/256) = expTable[j][0] (%d bits) + expTable[j][1]." % EXP_HEAD_BITS)
    w("constexpr double expTable[256][2] = {")
    for hi, lo in eRows:
        w("    {%s, %s}," % (hexDouble(hi), hexDouble(lo)))
    w("};")
    w("")
    w("// ln2 = LOG_LN2_HI (42 bits, a multiple of 2^-42) + LOG_LN2_LO.")
    w("constexpr double LOG_LN2_HI = %s;" % hexDouble(float(ln2hi)))
    w("constexpr double LOG_LN2_LO = %s;" % hexDouble(ln2lo))
    w("")
    w("// The slow path reads the mantissa m as m/2, the exponent one higher,")
    w("// from this value of its top 8 fraction bits on.")
    w("constexpr unsigned LOG_HALF_FROM = %d;" % LOG_HALF_FROM)
    w("")
    w("// log(1 + t) - t + t^2/2 = t^3 (LOG_P0 + ... + LOG_P4 t^4) within %s for" % log2Text(lApp))
    w("// |t| <= %s (minimax; the bound with these rounded coefficients)." % log2Text(tMax))
    for k, c in enumerate(lPoly):
        w("constexpr double LOG_P%d = %s;" % (k, hexDouble(c)))
    w("// The fast path's error bound, t^2 LOG_ERROR_T2 + LOG_ERROR_ABS (derived")
    w("// from %s and %s). The absolute part, the table's and ln2's tails," % (log2Text(lK), log2Text(lA)))
    w("// sends results within about %s of 0 to the slow path; every other" % log2Text(lA * 2 ** 53))
    w("// result outside the rows next to 1 is at least %s." % log2Text(vMin))
    w("constexpr double LOG_ERROR_T2 = %s;" % hexDouble(logErrorT2))
    w("constexpr double LOG_ERROR_ABS = %s;" % hexDouble(logErrorAbs))
    w("")
    w("// Row j, for the top 9 fraction bits j of the mantissa m in [1, 2): C_j")
    w("// with C_j / 1024 close to 1/m (|m C_j / 1024 - 1| <= %s), and" % log2Text(tMax))
    w("// -log(C_j / 1024) as a head on the grid of 2^-42 and a tail.")
    w("struct LogRow {")
    w("  std::uint64_t c;")
    w("  double head;")
    w("  double tail;")
    w("};")
    w("constexpr LogRow logTable[%d] = {" % (1 << LOG_BITS))
    for c, hh, hl in lRows:
        w("    {%d, %s, %s}," % (c, hexDouble(hh), hexDouble(hl)))
    w("};")
    w("")
    w("// ln2 truncated to %d words of 32 bits after the binary point, most" % LN2_WORDS)
    w("// significant first: the slow paths' reduction at any precision they use.")
    w("constexpr std::uint32_t ln2Words[%d] = {" % LN2_WORDS)
    words = ["0x%08X" % x for x in ln2Words()]
    for i in range(0, len(words), 6):
        w("    " + ", ".join(words[i:i + 6]) + ",")
    w("};")
    w("")
    w("}  // namespace detail")
    w("}  // namespace tarn_rng")
    w("")
    w("#endif  // TARN_RNG_SUPPORT_PORTABLE_MATH_TABLES_H")
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    generated_file.main(__file__, "src/support/portable_math_tables.h", render)
