// Correctly rounded exp and log.
//
// Fast path (double, no FMA): reduce the argument exactly with a table of
// 256 rows (exp) or 512 rows (log), so that the leading terms of the result
// are sums and products that no rounding touches; evaluate the rest, a
// minimax polynomial whose terms are far below the result, in plain double;
// carry the result as hi + lo with a bound err on its distance from the true
// value, and accept it when hi + (lo - err) and hi + (lo + err) round to the
// same double. Rounding to nearest is monotonic, so the true value rounds
// there too. tools/portable_math_tables.py derives err from the rounding
// error of each operation as written below (EXP_ERROR: below 2^-69 of the
// result; for log t^2 LOG_ERROR_T2 + LOG_ERROR_ABS, |t| <= 2^-9 the reduced
// argument); about one argument in 2^14 fails the test (log: one in 2^16 of
// uniforms in (0, 1)).
//
// Slow path (fixed point in 32-bit words, integer arithmetic only): the same
// function to 160 bits, then 288, 544, ... with a proven error bound in units
// of the last word, until the interval around the result holds no midpoint
// between two doubles. e^x and log x are transcendental at every double but
// x = 0 and x = 1, which are answered first, so no result is a midpoint and
// the loop ends; arguments known to be hardest need fewer than 160 bits.
//
// Every floating-point operation is an IEEE double operation rounded to
// nearest on its own; the only conversions are of integers below 2^63.
#include "support/portable_math.h"

#include <cstdint>
#include <limits>

#include "support/double_bits.h"
#include "support/portable_math_tables.h"
#include "tarn_rng/core.h"

namespace tarn_rng {

const char* mathMode() {
#if defined(TARN_RNG_MATH_PORTABLE)
  return "portable";
#else
  return "platform";
#endif
}

namespace detail {
namespace {

using std::int64_t;
using std::uint32_t;
using std::uint64_t;

// 2^e for -1022 <= e <= 1023.
inline double pow2(int e) { return doubleOf(static_cast<uint64_t>(e + 1023) << 52); }

constexpr double INF = std::numeric_limits<double>::infinity();

// s + e = a + b exactly, for |a| >= |b| or a = 0 (and where logReduced says).
inline void fastTwoSum(double a, double b, double& s, double& e) {
  s = a + b;
  e = b - (s - a);
}

// hi + lo known to within |err| of the true value, err included the
// roundings of lo + err and lo - err: its rounding, if the whole interval
// rounds alike. lo need not be below an ulp of hi, and err may have either
// sign.
inline bool roundsAlike(double hi, double lo, double err, double& out) {
  const double up = hi + (lo + err);
  const double down = hi + (lo - err);
  out = up;
  return up == down;
}

// ---------------------------------------------------------------------------
// Fixed point for the slow paths: little-endian 32-bit words, the top word
// the integer part, the n - 1 words below it the fraction.

constexpr int MAX_WORDS = 66;
constexpr int START_WORDS = 6;

struct Fixed {
  uint32_t w[MAX_WORDS + 1];
};

void setZero(Fixed& a, int n) {
  for (int i = 0; i < n; ++i) a.w[i] = 0;
}

bool isZero(const Fixed& a, int n) {
  for (int i = 0; i < n; ++i) {
    if (a.w[i] != 0) return false;
  }
  return true;
}

// -1, 0, 1 as a <, =, > b.
int compare(const Fixed& a, const Fixed& b, int n) {
  for (int i = n - 1; i >= 0; --i) {
    if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
  }
  return 0;
}

void add(Fixed& a, const Fixed& b, int n) {
  uint64_t carry = 0;
  for (int i = 0; i < n; ++i) {
    const uint64_t t = uint64_t{a.w[i]} + b.w[i] + carry;
    a.w[i] = static_cast<uint32_t>(t);
    carry = t >> 32;
  }
}

// a -= b, for a >= b.
void sub(Fixed& a, const Fixed& b, int n) {
  uint64_t borrow = 0;
  for (int i = 0; i < n; ++i) {
    const uint64_t t = uint64_t{a.w[i]} - b.w[i] - borrow;
    a.w[i] = static_cast<uint32_t>(t);
    borrow = (t >> 32) & 1;
  }
}

// a += k units of the last place (k >= 0) or -= (-k), for a >= -k.
void addUnits(Fixed& a, int64_t k, int n) {
  if (k >= 0) {
    uint64_t carry = static_cast<uint64_t>(k);
    for (int i = 0; i < n && carry != 0; ++i) {
      const uint64_t t = uint64_t{a.w[i]} + (carry & 0xFFFFFFFFu);
      a.w[i] = static_cast<uint32_t>(t);
      carry = (carry >> 32) + (t >> 32);
    }
  } else {
    uint64_t borrow = static_cast<uint64_t>(-k);
    for (int i = 0; i < n && borrow != 0; ++i) {
      const uint64_t t = uint64_t{a.w[i]} - (borrow & 0xFFFFFFFFu);
      a.w[i] = static_cast<uint32_t>(t);
      borrow = (borrow >> 32) + ((t >> 32) & 1);
    }
  }
}

// r = a * b truncated to n words: error below one unit of the last place.
// The integer parts are small, so the product's integer part fits a word.
void mul(Fixed& r, const Fixed& a, const Fixed& b, int n) {
  uint32_t p[2 * MAX_WORDS];
  for (int i = 0; i < 2 * n; ++i) p[i] = 0;
  for (int i = 0; i < n; ++i) {
    if (a.w[i] == 0) continue;
    uint64_t carry = 0;
    for (int j = 0; j < n; ++j) {
      const uint64_t t = p[i + j] + uint64_t{a.w[i]} * b.w[j] + carry;
      p[i + j] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    p[i + n] = static_cast<uint32_t>(carry);
  }
  for (int i = 0; i < n; ++i) r.w[i] = p[i + n - 1];
}

// a /= d, truncated: error below one unit of the last place.
void divSmall(Fixed& a, uint32_t d, int n) {
  uint64_t rem = 0;
  for (int i = n - 1; i >= 0; --i) {
    const uint64_t cur = (rem << 32) | a.w[i];
    a.w[i] = static_cast<uint32_t>(cur / d);
    rem = cur % d;
  }
}

// p / q truncated, for p < q < 2^54: eight quotient bits per step keep the
// remainder times 2^8 below 2^62.
void quotient(Fixed& r, uint64_t p, uint64_t q, int n) {
  r.w[n - 1] = 0;
  uint64_t rem = p;
  for (int i = n - 2; i >= 0; --i) {
    uint32_t word = 0;
    for (int b = 0; b < 4; ++b) {
      rem <<= 8;
      word = (word << 8) | static_cast<uint32_t>(rem / q);
      rem %= q;
    }
    r.w[i] = word;
  }
}

// k ln2 for k < 2^21, from one more word of ln2 than the fraction holds:
// error below two units of the last place.
void ln2Times(Fixed& r, uint32_t k, int n) {
  uint64_t carry = 0;
  for (int i = 0; i < n; ++i) {
    // Word i of the extended fraction is ln2Words[n - 1 - i].
    const uint64_t t = uint64_t{ln2Words[n - 1 - i]} * k + carry;
    if (i > 0) r.w[i - 1] = static_cast<uint32_t>(t);
    carry = t >> 32;
  }
  r.w[n - 1] = static_cast<uint32_t>(carry);
}

// |x| exactly, when its last bit is at or above 2^-32(n-1) and |x| < 2^32.
void fromDouble(Fixed& r, double x, int n) {
  setZero(r, n);
  const uint64_t u = bitsOf(x) & 0x7FFFFFFFFFFFFFFFu;
  const int be = static_cast<int>(u >> 52);
  uint64_t m = u & 0xFFFFFFFFFFFFFu;
  if (be != 0) m |= uint64_t{1} << 52;
  // |x| = m 2^(e); the bit of weight 2^e sits at position pos of r.
  const int e = (be != 0 ? be : 1) - 1075;
  const int pos = e + 32 * (n - 1);
  for (int b = 0; b < 53; ++b) {
    if (((m >> b) & 1) == 0) continue;
    const int at = pos + b;
    r.w[at / 32] |= uint32_t{1} << (at % 32);
  }
}

int topBit(const Fixed& a, int n) {
  for (int i = n - 1; i >= 0; --i) {
    if (a.w[i] != 0) {
      int b = 31;
      while (((a.w[i] >> b) & 1) == 0) --b;
      return 32 * i + b;
    }
  }
  return -1;
}

// 64 bits of a from bit `from` on (bits past the top read as zero).
uint64_t bitsFrom(const Fixed& a, int from, int n) {
  uint64_t v = 0;
  for (int b = 63; b >= 0; --b) {
    const int at = from + b;
    v <<= 1;
    if (at < 32 * n) v |= (a.w[at / 32] >> (at % 32)) & 1;
  }
  return v;
}

// m 2^q, exact, for m <= 2^53 and q >= -1074 (+inf past the largest double).
double scaled(uint64_t m, int q) {
  double v = static_cast<double>(m);
  if (q < -1022) {
    v *= pow2(-600);
    q += 600;
  }
  if (q > 1023) {
    v *= pow2(1023);
    q -= 1023;
  }
  return v * pow2(q);
}

// The true value lies strictly within eps units of y 2^(k - fraction bits).
// If no midpoint between two doubles (with subnormal spacing below 2^-1022)
// lies in that interval, sets out to its rounding and returns true.
bool fixedRound(const Fixed& y, int64_t eps, int k, bool negative, int n, double& out) {
  Fixed lo = y;
  Fixed hi = y;
  Fixed epsFixed;
  setZero(epsFixed, n);
  addUnits(epsFixed, eps, n);
  if (compare(y, epsFixed, n) <= 0) return false;
  addUnits(lo, -eps, n);
  addUnits(hi, eps, n);
  if (hi.w[n - 1] < y.w[n - 1]) return false;  // carried out of the top word
  const int top = topBit(lo, n);
  if (top != topBit(hi, n)) return false;
  const int shift = k - 32 * (n - 1);  // value = integer 2^shift
  const int ev = top + shift;
  if (ev > 1023) {
    out = negative ? -INF : INF;
    return true;
  }
  const int q = ev - 52 > -1074 ? ev - 52 : -1074;
  const int half = q - 1 - shift;  // bit of half an ulp
  if (half < 0) return false;
  const uint64_t mlo = bitsFrom(lo, half, n);
  if (mlo != bitsFrom(hi, half, n)) return false;
  // (mlo h, (mlo + 1) h) holds no multiple of h = ulp/2: the nearest double
  // is the even multiple among its ends.
  const uint64_t ulps = (mlo + (mlo & 1)) >> 1;
  const double v = scaled(ulps, q);
  out = negative ? -v : v;
  return true;
}

// e^x for 2^-60 <= |x|, -746 < x < 709.79. Out of line, so that the fast
// path does not carry the words of this one in its frame.
[[gnu::noinline]] double expFixed(double x) {
  const bool negative = x < 0;
  // k = floor(x / ln2), corrected below so that r = x - k ln2 >= 0.
  const double kd = x * (EXP_INV_LN2_256 * 0x1p-8);
  int64_t k = static_cast<int64_t>(kd);
  if (static_cast<double>(k) > kd) --k;
  double last = 0.0;
  for (int n = START_WORDS; n <= MAX_WORDS; n = 2 * n - 2) {
    Fixed ax;
    fromDouble(ax, x, n);
    Fixed r;
    for (;;) {
      Fixed kl;
      ln2Times(kl, static_cast<uint32_t>(k >= 0 ? k : -k), n);
      if (!negative) {
        if (compare(ax, kl, n) < 0) {
          --k;
          continue;
        }
        r = ax;
        sub(r, kl, n);
      } else {
        if (compare(kl, ax, n) < 0) {
          --k;
          continue;
        }
        r = kl;
        sub(r, ax, n);
      }
      break;
    }
    // r in [0, ln2 + 2^-60) within 2 units; e^r = sum of r^i / i!.
    Fixed sum;
    setZero(sum, n);
    sum.w[n - 1] = 1;
    Fixed term = sum;
    int terms = 0;
    for (uint32_t i = 1;; ++i) {
      mul(term, term, r, n);
      divSmall(term, i, n);
      if (isZero(term, n)) break;
      add(sum, term, n);
      ++terms;
    }
    // Each term is within 3 units (its predecessor's error shrinks by r/i <
    // 1, each step adds 2), the cut tail within 6, and r's own 2 units move
    // e^r by at most 4.2.
    const int64_t eps = 4 * int64_t{terms} + 16;
    double out;
    if (fixedRound(sum, eps, static_cast<int>(k), false, n, out)) return out;
    fixedRound(sum, 0, static_cast<int>(k), false, n, last);
  }
  return last;  // not reached: every result is decided well before
}

// log x for finite x > 0, x != 1. Out of line, as expFixed.
[[gnu::noinline]] double logFixed(double x) {
  uint64_t u = bitsOf(x);
  int e = static_cast<int>(u >> 52) - 1023;
  uint64_t a = u & 0xFFFFFFFFFFFFFu;
  if (e == -1023) {  // subnormal: normalize the mantissa
    e = -1022;
    while ((a >> 52) == 0) {
      a <<= 1;
      --e;
    }
  } else {
    a |= uint64_t{1} << 52;
  }
  // x = m 2^e with m = a / 2^s in [0.707, 1.415): z = (m - 1) / (m + 1).
  int s = 52;
  if (((a >> 44) & 255) >= LOG_HALF_FROM) {
    s = 53;
    ++e;
  }
  const uint64_t one = uint64_t{1} << s;
  const bool zNegative = a < one;
  const uint64_t p = zNegative ? one - a : a - one;
  const uint64_t q = a + one;
  double last = 0.0;
  for (int n = START_WORDS; n <= MAX_WORDS; n = 2 * n - 2) {
    // log m = 2 atanh z = 2 sum z^(2i+1) / (2i+1), |z| < 0.172.
    Fixed z;
    quotient(z, p, q, n);
    Fixed z2;
    mul(z2, z, z, n);
    Fixed sum = z;
    Fixed w = z;
    int terms = 0;
    for (uint32_t i = 1;; ++i) {
      mul(w, w, z2, n);
      if (isZero(w, n)) break;
      Fixed t = w;
      divSmall(t, 2 * i + 1, n);
      add(sum, t, n);
      ++terms;
    }
    add(sum, sum, n);
    Fixed v;
    bool negative;
    if (e == 0) {
      v = sum;
      negative = zNegative;
    } else {
      ln2Times(v, static_cast<uint32_t>(e > 0 ? e : -e), n);
      negative = e < 0;
      if (zNegative == negative) {
        add(v, sum, n);
      } else {
        sub(v, sum, n);  // |e| ln2 >= 0.69 > |log m|
      }
    }
    // z^(2i+1) stays within 2 units (z^2 is within 1.35, and the error
    // shrinks by z^2 each step), each term within 2, the cut tail within 2;
    // doubled, plus 2 for |e| ln2.
    const int64_t eps = 8 * int64_t{terms} + 16;
    double out;
    if (fixedRound(v, eps, 0, negative, n, out)) return out;
    fixedRound(v, 0, 0, negative, n, last);
  }
  return last;  // not reached: every result is decided well before
}

// ---------------------------------------------------------------------------

// Past these, e^x rounds to +inf or to +0 (e^-746 < 2^-1075).
constexpr double EXP_OVERFLOW = 709.79;
constexpr double EXP_UNDERFLOW = -746.0;

// Rounds a double in [-2^51, 2^51] to an integer, in double.
constexpr double ROUND_SHIFT = 0x1.8p52;
// Rounds a double of magnitude below 2^30 to a multiple of 2^-21.
constexpr double SPLIT_21 = 0x1.8p31;

// Arguments answered before either path: NaN, the thresholds, and |x| below
// 2^-60, where e^x lies within 2^-59 of 1 and so rounds to 1.
inline bool expSpecial(double x, double& out) {
  if (x != x) {
    out = x + x;
    return true;
  }
  if (x >= EXP_OVERFLOW) {
    out = INF;
    return true;
  }
  if (x <= EXP_UNDERFLOW) {
    out = 0.0;
    return true;
  }
  if (x < 0x1p-60 && x > -0x1p-60) {
    out = 1.0;
    return true;
  }
  return false;
}

// NaN, zeros, negatives, +inf and 1.
inline bool logSpecial(double x, double& out) {
  if (x != x) {
    out = x + x;
    return true;
  }
  if (x == 0.0) {
    out = -INF;
    return true;
  }
  if (x < 0.0) {
    out = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (x == INF) {
    out = x;
    return true;
  }
  if (x == 1.0) {
    out = 0.0;
    return true;
  }
  return false;
}

// e^x = 2^K 2^(j/256) e^r, with n = 256 K + j the integer nearest to
// 256 x / ln2 and r = x - n ln2/256, |r| <= 2^-9.53. With the 31-bit head th
// of 2^(j/256) and r1 = r rounded to a multiple of 2^-21:
//   2^(j/256) e^r = th (1 + r1) + th p + tl (1 + r1 + p),
//   p = (r - r1) + q(r),   q(r) ~ e^r - 1 - r = EXP_C2 r^2 + ... + EXP_C5 r^5,
// where th (1 + r1) is exact (31 + 22 bits) and th p, below 2^-19 of it,
// needs only double precision. Sets y to the rounding of the part without
// 2^K, and k to K, or returns false when the rounding test cannot decide.
inline bool expReduced(double x, double& y, int& k) {
  const double kd = x * EXP_INV_LN2_256 + ROUND_SHIFT;
  const double nd = kd - ROUND_SHIFT;
  // kd lies in [2^52, 2^53), where its low mantissa bits are n + 2^51.
  const int64_t n = static_cast<int64_t>(bitsOf(kd) - bitsOf(ROUND_SHIFT));
  const unsigned j = static_cast<unsigned>(n) & 255u;
  k = static_cast<int>((n - static_cast<int64_t>(j)) / 256);

  // nd EXP_LN2_256_HI is exact (|n| < 2^19, 34 bits), and so is x minus it:
  // both are multiples of 2^-62 (or n = 0) and the difference is below
  // 2^-9. d is n (ln2/256 - EXP_LN2_256_HI) within 2^-77.
  const double r1 = x - nd * EXP_LN2_256_HI;
  const double d = nd * EXP_LN2_256_LO;
  const double rd = r1 - d;  // r within 2^-63 + 2^-77
  const double sh = rd + SPLIT_21;
  const double rh1 = sh - SPLIT_21;
  const double u = sh - (SPLIT_21 - 1.0);  // 1 + rh1, exactly (Sterbenz)
  // r1 - rh1 is exact: r1 with its bits from 2^-21 up cleared.
  const double plin = (r1 - rh1) - d;
  const double rd2 = rd * rd;
  const double q = rd2 * (EXP_C2 + EXP_C3 * rd) + (rd2 * rd2) * (EXP_C4 + EXP_C5 * rd);
  const double pl = plin + q;

  const double th = expTable[j][0];
  const double tl = expTable[j][1];
  const double hi = th * u;
  const double lo = th * pl + tl * (u + pl);
  return roundsAlike(hi, lo, hi * EXP_ERROR, y);
}

// |x| of 512 and above, below 2^-60, infinite or NaN: the thresholds, and
// results that need 2^K in two factors or the subnormal spacing (K below
// -1021, left to the slow path).
[[gnu::noinline]] double expWide(double x) {
  double out;
  if (expSpecial(x, out)) return out;
  double y;
  int k;
  if (!expReduced(x, y, k) || k < -1021) return expFixed(x);
  if (k > 1023) return (y * pow2(1023)) * pow2(k - 1023);
  return y * pow2(k);
}

// x = m 2^E, m in [1, 2), j its top 9 fraction bits, c = logTable[j].c:
//   log x = E ln2 - log(c/1024) + log(1 + t),   t = m c/1024 - 1,
// t exact from the integer product (|t| <= 2^-9: at most 53 bits on the
// grid of 2^-62), and
//   log(1 + t) = t + t^2 Q(t),   Q(t) = -1/2 + t P(t).
// s = E LN2_HI + head is exact (both on the grid of 2^-42, |s| < 2^9.6), and
// hi + e1 = s + t exactly (Fast2Sum: s is a multiple of ulp(hi) whenever
// hi >= 2^-9, and below that the sum is exact on the grid of 2^-62); the
// rest is far below the result. Every rounding error left is below t^2 times
// a constant, but for the table's and ln2's tails, which are absolute
// (LOG_ERROR_ABS: results within about 2^-31.6 of 0 fail the test for them
// and go to the slow path) and vanish in the rows next to 1 (j = 0 with
// E = 0, j = 511 with E = -1), where the table and ln2 terms cancel exactly.
inline bool logReduced(uint64_t u, int eShift, double& y) {
  const int e = static_cast<int>(u >> 52) - 1023 + eShift;
  const unsigned j = static_cast<unsigned>(u >> 43) & 511u;
  const LogRow& row = logTable[j];
  const uint64_t a = (u & 0xFFFFFFFFFFFFFu) | (uint64_t{1} << 52);
  const int64_t diff = static_cast<int64_t>(a * row.c) - (int64_t{1} << 62);
  // d = t 2^62: the polynomial's first products take d with coefficients
  // scaled by 2^-62 (exact), so that they need not wait for t.
  const double d = static_cast<double>(diff);
  const double t = d * 0x1p-62;

  const double ed = static_cast<double>(e);
  const double s = ed * LOG_LN2_HI + row.head;
  double hi;
  double e1;
  fastTwoSum(s, t, hi, e1);
  const double t2 = t * t;
  const double qa = -0.5 + (LOG_P0 * 0x1p-62) * d;
  const double qb = LOG_P1 + (LOG_P2 * 0x1p-62) * d;
  const double qc = LOG_P3 + (LOG_P4 * 0x1p-62) * d;
  const double q = t2 * (qa + t2 * (qb + t2 * qc));  // t^2 Q(t)
  const double small = row.tail + ed * LOG_LN2_LO;
  const double lo = (e1 + small) + q;
  return roundsAlike(hi, lo, t2 * LOG_ERROR_T2 + LOG_ERROR_ABS, y);
}

// Not a positive normal: the special values, and subnormals scaled by 2^54.
[[gnu::noinline]] double logWide(double x) {
  double out;
  if (logSpecial(x, out)) return out;
  double y;
  if (logReduced(bitsOf(x * 0x1p54), -54, y)) return y;
  return logFixed(x);
}

// The fast path's undecided arguments. Its test fails at x = 1 too, where
// the bound's absolute part exceeds the exact 0.
[[gnu::noinline]] double logUndecided(double x) {
  if (x == 1.0) return 0.0;
  return logFixed(x);
}

}  // namespace

double exactExpSlow(double x) {
  double out;
  if (expSpecial(x, out)) return out;
  return expFixed(x);
}

double exactLogSlow(double x) {
  double out;
  if (logSpecial(x, out)) return out;
  return logFixed(x);
}

double exactExp(double x) {
  // 2^-60 <= |x| < 512: the result is normal and 2^K one factor.
  const uint64_t ax = bitsOf(x) & 0x7FFFFFFFFFFFFFFFu;
  if (ax - 0x3C30000000000000u >= 0x4080000000000000u - 0x3C30000000000000u) return expWide(x);
  double y;
  int k;
  if (!expReduced(x, y, k)) return expFixed(x);
  return y * pow2(k);
}

double exactLog(double x) {
  // Positive normal x; everything else is answered out of line.
  const uint64_t u = bitsOf(x);
  if (u - 0x0010000000000000u >= 0x7FF0000000000000u - 0x0010000000000000u) return logWide(x);
  double y;
  if (!logReduced(u, 0, y)) return logUndecided(x);
  return y;
}

}  // namespace detail
}  // namespace tarn_rng
