#!/usr/bin/python3
"""Writes src/support/sampler_math_tables.h, the constants of the library's
own elementary functions for the samplers (src/support/sampler_math.cpp).

Run from anywhere with Debian's interpreter:
    /usr/bin/python3 tools/sampler_math_tables.py
(--check compares with the file in the tree instead of writing it).

Every value is computed with mpmath at 1600 bits and rounded once to nearest:
  log-gamma: the Taylor coefficients of log Gamma around 1 and 2
        ((-1)^k zeta(k)/k and (-1)^k (zeta(k) - 1)/k), the linear ones as a
        head and a tail; log(2 pi)/2 as a head and a tail; Stirling's
        B_2k / (2k (2k - 1)).
  trig: pi/2 as two 33-bit heads (n times either is exact for n < 2^20) and
        a double; pi/2 and pi as a head and a tail; 2/pi as 32-bit words
        after the binary point, for the reduction of huge arguments; the
        Taylor coefficients (-1)^k / (2k+1)! and (-1)^k / (2k)!.
  atan: atan(i/16), i = 0..16, plus 0, pi/2 or pi and signed for the
        quadrants of atan2, as a head and a tail.
  asin: a Chebyshev fit (mpmath's chebyfit, near minimax) of
        P(y) = (asin(sqrt y) - sqrt y) / y^(3/2) on [0, 1/4], so that
        asin z = z + z^3 P(z^2) for |z| <= 1/2; its error is written beside it.
The output is deterministic.
"""

import mpmath

import generated_file
from mpmath import mp, mpf

mp.prec = 1600  # 2/pi to 1280 bits

NEAR1_TERMS = 19  # |t| <= 1/8: the last term below 2^-60 of the result
NEAR2_TERMS = 16
STIRLING_TERMS = 9  # x >= 10: the first term left out below 2^-62 of the result
SIN_TERMS = 9  # r^3 .. r^19 over |r| <= pi/4 + 2^-30
COS_TERMS = 9  # r^4 .. r^20
TWO_OVER_PI_WORDS = 40  # exponents up to 1023, plus 200 bits below the point
ATAN_ROWS = 16
ASIN_TERMS = 14


def toDouble(v):
    return float(mpmath.mpf(v))  # mpf -> float rounds to nearest


def headTail(v):
    h = toDouble(v)
    return h, toDouble(v - mpf(h))


def roundBits(v, bits):
    """v rounded to `bits` significant bits, as a double (exact)."""
    m, e = mpmath.frexp(v)
    q = mpmath.nint(m * mpf(2) ** bits)
    r = mpmath.ldexp(q, e - bits)
    d = float(r)
    assert mpf(d) == r
    return d


def hx(d):
    return float.hex(d)


def render():
    out = []
    w = out.append
    w(generated_file.banner(__file__, ["The constants of the samplers' math, from mpmath at 1600 bits."]).rstrip("\n"))
    w("#ifndef TARN_RNG_SUPPORT_SAMPLER_MATH_TABLES_H")
    w("#define TARN_RNG_SUPPORT_SAMPLER_MATH_TABLES_H")
    w("")
    w("#include <cstdint>")
    w("")
    w("namespace tarn_rng {")
    w("namespace detail {")
    w("")

    euler = +mpmath.euler
    h, t = headTail(-euler)
    w("// log Gamma(1 + t) = t (NEAR1_C1_HI + NEAR1_C1_LO) + sum over k >= 2 of")
    w("// near1[k - 2] t^k, the coefficients (-1)^k zeta(k)/k (-euler's gamma first).")
    w("constexpr double NEAR1_C1_HI = %s;" % hx(h))
    w("constexpr double NEAR1_C1_LO = %s;" % hx(t))
    w("constexpr int NEAR1_TERMS = %d;" % NEAR1_TERMS)
    w("constexpr double near1[NEAR1_TERMS] = {")
    for k in range(2, NEAR1_TERMS + 2):
        w("    %s," % hx(toDouble((-1) ** k * mpmath.zeta(k) / k)))
    w("};")
    h, t = headTail(1 - euler)
    w("// log Gamma(2 + t), the same with (-1)^k (zeta(k) - 1)/k and 1 - gamma.")
    w("constexpr double NEAR2_C1_HI = %s;" % hx(h))
    w("constexpr double NEAR2_C1_LO = %s;" % hx(t))
    w("constexpr int NEAR2_TERMS = %d;" % NEAR2_TERMS)
    w("constexpr double near2[NEAR2_TERMS] = {")
    for k in range(2, NEAR2_TERMS + 2):
        w("    %s," % hx(toDouble((-1) ** k * (mpmath.zeta(k) - 1) / k)))
    w("};")
    h, t = headTail(mpmath.log(2 * mpmath.pi) / 2)
    w("// log(2 pi)/2.")
    w("constexpr double HALF_LOG_2PI_HI = %s;" % hx(h))
    w("constexpr double HALF_LOG_2PI_LO = %s;" % hx(t))
    w("// Stirling's series: B_2k / (2k (2k - 1)), k = 1, 2, ...")
    w("constexpr int STIRLING_TERMS = %d;" % STIRLING_TERMS)
    w("constexpr double stirling[STIRLING_TERMS] = {")
    for k in range(1, STIRLING_TERMS + 1):
        w("    %s," % hx(toDouble(mpmath.bernoulli(2 * k) / (2 * k * (2 * k - 1)))))
    w("};")
    w("")

    pio2 = mpmath.pi / 2
    p1 = roundBits(pio2, 33)
    p2 = roundBits(pio2 - mpf(p1), 33)
    p3 = toDouble(pio2 - mpf(p1) - mpf(p2))
    w("// pi/2 = PIO2_1 + PIO2_2 (33 bits each) + PIO2_3 within 2^%.1f." %
      float(mpmath.log(abs(pio2 - mpf(p1) - mpf(p2) - mpf(p3)), 2)))
    w("constexpr double PIO2_1 = %s;" % hx(p1))
    w("constexpr double PIO2_2 = %s;" % hx(p2))
    w("constexpr double PIO2_3 = %s;" % hx(p3))
    h, t = headTail(pio2)
    w("constexpr double PIO2_HI = %s;" % hx(h))
    w("constexpr double PIO2_LO = %s;" % hx(t))
    h, t = headTail(mpmath.pi)
    w("constexpr double PI_HI = %s;" % hx(h))
    w("constexpr double PI_LO = %s;" % hx(t))
    h, t = headTail(mpmath.pi / 4)
    w("constexpr double PIO4_HI = %s;" % hx(h))
    w("constexpr double PIO4_LO = %s;" % hx(t))
    h, t = headTail(3 * mpmath.pi / 4)
    w("constexpr double THREE_PIO4_HI = %s;" % hx(h))
    w("constexpr double THREE_PIO4_LO = %s;" % hx(t))
    w("// 2/pi = sum of twoOverPi[i] 2^(-32 (i + 1)).")
    frac = 2 / mpmath.pi
    words = []
    for _ in range(TWO_OVER_PI_WORDS):
        frac *= 2 ** 32
        word = int(mpmath.floor(frac))
        words.append(word)
        frac -= word
    w("constexpr int TWO_OVER_PI_WORDS = %d;" % TWO_OVER_PI_WORDS)
    w("constexpr std::uint32_t twoOverPi[TWO_OVER_PI_WORDS] = {")
    for i in range(0, TWO_OVER_PI_WORDS, 6):
        w("    " + " ".join("0x%08X," % v for v in words[i:i + 6]))
    w("};")
    w("// sin r = r + r^3 (sinC[0] + r^2 sinC[1] + ...), (-1)^k / (2k+1)!;")
    w("// cos r = 1 - r^2/2 + r^4 (cosC[0] + r^2 cosC[1] + ...), (-1)^k / (2k)!.")
    w("constexpr int SIN_TERMS = %d;" % SIN_TERMS)
    w("constexpr double sinC[SIN_TERMS] = {")
    for k in range(1, SIN_TERMS + 1):
        w("    %s," % hx(toDouble(mpf((-1) ** k) / mpmath.factorial(2 * k + 1))))
    w("};")
    w("constexpr int COS_TERMS = %d;" % COS_TERMS)
    w("constexpr double cosC[COS_TERMS] = {")
    for k in range(2, COS_TERMS + 2):
        w("    %s," % hx(toDouble(mpf((-1) ** k) / mpmath.factorial(2 * k))))
    w("};")
    w("")
    w("// atanTurns[q][i] = base_q + sign_q atan(i/16) as a head and a tail, for the")
    w("// quadrants q of atan2 (bit 0: above the diagonal, bit 1: x < 0): base and")
    w("// sign 0 and +1, pi/2 and -1, pi and -1, pi/2 and +1.")
    w("constexpr double ATAN_TURN_SIGN[4] = {1.0, -1.0, -1.0, 1.0};")
    w("constexpr double atanTurns[4][%d][2] = {" % (ATAN_ROWS + 1))
    for base, sign in ((0, 1), (mpmath.pi / 2, -1), (mpmath.pi, -1), (mpmath.pi / 2, 1)):
        w("    {")
        for i in range(ATAN_ROWS + 1):
            h, t = headTail(base + sign * mpmath.atan(mpf(i) / ATAN_ROWS))
            w("        {%s, %s}," % (hx(h), hx(t)))
        w("    },")
    w("};")
    w("")

    def asinP(y):
        if y < mpf(2) ** -60:
            return mpf(1) / 6 + 3 * y / 40
        r = mpmath.sqrt(y)
        return (mpmath.asin(r) - r) / (y * r)

    with mp.workprec(200):
        poly, err = mpmath.chebyfit(asinP, [0, mpf(1) / 4], ASIN_TERMS, error=True)
        coeffs = [toDouble(c) for c in reversed(poly)]
        # The error with the rounded coefficients, on a fine grid.
        worst = mpf(0)
        for k in range(2001):
            y = mpf(k) / 8000
            v = mpf(0)
            for c in reversed(coeffs):
                v = v * y + mpf(c)
            worst = max(worst, abs(v - asinP(y)))
    w("// (asin(sqrt y) - sqrt y) / y^(3/2) = asinP[0] + asinP[1] y + ... within")
    w("// 2^%.1f (fit) and 2^%.1f (rounded coefficients) for 0 <= y <= 1/4." %
      (float(mpmath.log(err, 2)), float(mpmath.log(worst, 2))))
    w("constexpr int ASIN_TERMS = %d;" % ASIN_TERMS)
    w("constexpr double asinP[ASIN_TERMS] = {")
    for c in coeffs:
        w("    %s," % hx(c))
    w("};")
    w("")
    w("}  // namespace detail")
    w("}  // namespace tarn_rng")
    w("")
    w("#endif  // TARN_RNG_SUPPORT_SAMPLER_MATH_TABLES_H")
    return "\n".join(out) + "\n"


def main():
    generated_file.main(__file__, "src/support/sampler_math_tables.h", render)


if __name__ == "__main__":
    main()
