// The library's own elementary functions for the samplers: the same bits on
// every machine, from IEEE double +, -, *, /, sqrt and integer operations
// only (no FMA: products are split exactly instead), each rounded on its
// own in the order written.
//
// Most work in double-double: a value carried as hi + lo, built from the
// exact sum and product (twoSum, twoProduct) and the tables of the
// correctly rounded exp and log (support/portable_math_tables.h) and of
// tools/sampler_math_tables.py (support/sampler_math_tables.h).
//
// Accuracy, each bound checked against mpmath by tests/portable_math
// (check_accuracy.py; the largest error it sees in brackets):
//   log1p, expm1   double-double to about 2^-69 of the result (expm1 2^-64 on
//                  |x| in [2^-5, 1], where e^x - 1 cancels up to 5 bits),
//                  then one rounding: below 0.5 + 2^-12 ulp, so correctly
//                  rounded but where the result lies that close to a midpoint
//                  between two doubles [0.499997, 0.499992].
//   pow            e^ of y log x carried in double-double: below
//                  0.5 + 2^-7 ulp, faithful; results in the subnormals below
//                  1 ulp (two roundings) [0.49995, subnormal 0.73].
//   sin, cos, tan  argument reduced by pi/2 to double-double (Cody and Waite
//                  with a three-part pi/2 below 2^20 pi/2, Payne and Hanek
//                  with 1280 bits of 2/pi beyond, so exact for every finite
//                  x), Taylor kernels: below 0.8 ulp [0.72].
//   atan, atan2    a table of atan(i/16) and a Taylor kernel on the
//                  reduced argument, in double-double: below 0.5 + 2^-8 ulp
//                  [0.49992]; atan2 with a subnormal result below 1 ulp.
//   acos           pi/2 - asin x or 2 asin sqrt((1 - |x|)/2), asin z =
//                  z + z^3 P(z^2) with a fitted P in double, the rest in
//                  double-double: below 0.65 ulp [0.59].
//   sinPi, cosPi   x reduced modulo 1/2 exactly, then the sin and cos kernels
//                  at pi times the rest: below 0.8 ulp [0.68], exact zeros and
//                  ones at the multiples of 1/2; sinCosPi both, the same bits.
//   logGamma       series around 1 and 2, Stirling's series from 10 on, the
//                  recurrence between: below 1 ulp for x > 0 [0.67].
#include "support/sampler_math.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "support/double_bits.h"
#include "support/portable_math_tables.h"
#include "support/sampler_math_tables.h"

namespace tarn_rng {
namespace detail {
namespace {

using std::int64_t;
using std::uint32_t;
using std::uint64_t;

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NAN_ = std::numeric_limits<double>::quiet_NaN();

inline double pow2(int e) { return doubleOf(static_cast<uint64_t>(e + 1023) << 52); }
inline double absOf(double x) { return doubleOf(bitsOf(x) & 0x7FFFFFFFFFFFFFFFu); }
inline bool isNegative(double x) { return (bitsOf(x) >> 63) != 0; }
// v with its sign flipped where s is negative (no branch).
inline double flipSignBy(double v, double s) {
  return doubleOf(bitsOf(v) ^ (bitsOf(s) & 0x8000000000000000u));
}
inline double withSignOf(double magnitude, double sign) {
  return doubleOf((bitsOf(magnitude) & 0x7FFFFFFFFFFFFFFFu) | (bitsOf(sign) & 0x8000000000000000u));
}

// ------------------------------------------------------------ exact pieces

// s + e = a + b exactly, for |a| >= |b| or a = 0.
inline void fastTwoSum(double a, double b, double& s, double& e) {
  s = a + b;
  e = b - (s - a);
}

// s + e = a + b exactly, any order.
inline void twoSum(double a, double b, double& s, double& e) {
  s = a + b;
  const double bb = s - a;
  e = (a - (s - bb)) + (b - bb);
}

// a = h + l with h of 26 significant bits (Veltkamp), for |a| < 2^995.
inline void split(double a, double& h, double& l) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  h = c - (c - a);
  l = a - h;
}

// p + e = a b exactly (Dekker), unless a b is near overflow or underflow.
inline void twoProduct(double a, double b, double& p, double& e) {
  p = a * b;
  double ah;
  double al;
  double bh;
  double bl;
  split(a, ah, al);
  split(b, bh, bl);
  e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

struct DD {
  double hi;
  double lo;
};

inline DD ddNormal(double hi, double lo) {
  DD r;
  fastTwoSum(hi, lo, r.hi, r.lo);
  return r;
}

inline DD ddAdd(DD a, DD b) {
  double s;
  double e;
  twoSum(a.hi, b.hi, s, e);
  return ddNormal(s, e + (a.lo + b.lo));
}

inline DD ddAdd(DD a, double b) {
  double s;
  double e;
  twoSum(a.hi, b, s, e);
  return ddNormal(s, e + a.lo);
}

inline DD ddMul(DD a, DD b) {
  double p;
  double e;
  twoProduct(a.hi, b.hi, p, e);
  return ddNormal(p, e + (a.hi * b.lo + a.lo * b.hi));
}

// The remainder a - q b is divided by b through 1/b.hi, which the divider
// computes beside q: its error is far below the remainder's weight.
inline DD ddDiv(DD a, DD b) {
  const double q = a.hi / b.hi;
  const double inv = 1.0 / b.hi;
  double p;
  double e;
  twoProduct(q, b.hi, p, e);
  const double rem = (((a.hi - p) - e) + a.lo) - q * b.lo;
  return ddNormal(q, rem * inv);
}

// ------------------------------------------------------------- log and exp

// log x = hi + lo for positive normal x (x given by its bits u, the exponent
// less eShift), within about 2^-69 of the result (2^-84.6 absolute, the
// tails of the table and of ln2). The reduction of the correctly rounded
// log (portable_math.cpp): x = m 2^E, t = m C_j/1024 - 1 exact with
// |t| <= 2^-9, log x = E ln2 - log(C_j/1024) + log(1 + t); here the -t^2/2
// of log(1 + t) is exact too, and only t^3 P(t) is rounded.
inline DD logParts(uint64_t u, int eShift) {
  const int e = static_cast<int>(u >> 52) - 1023 + eShift;
  const unsigned j = static_cast<unsigned>(u >> 43) & 511u;
  const LogRow& row = logTable[j];
  const uint64_t a = (u & 0xFFFFFFFFFFFFFu) | (uint64_t{1} << 52);
  const int64_t diff = static_cast<int64_t>(a * row.c) - (int64_t{1} << 62);
  const double t = static_cast<double>(diff) * 0x1p-62;
  const double ed = static_cast<double>(e);
  const double s = ed * LOG_LN2_HI + row.head;  // exact
  double hi;
  double e1;
  fastTwoSum(s, t, hi, e1);
  // t^2 = t2 + t2e exactly, Dekker's product with the split of t taken
  // from the integer (|diff| <= 2^53): lo the low 27 bits centred on 0, hi
  // the rest, each of at most 26 significant bits, converted beside t.
  const int64_t lowBits = ((diff + (int64_t{1} << 26)) & ((int64_t{1} << 27) - 1)) - (int64_t{1} << 26);
  const double th = static_cast<double>(diff - lowBits) * 0x1p-62;
  const double tl = static_cast<double>(lowBits) * 0x1p-62;
  const double t2 = t * t;
  const double t2e = ((th * th - t2) + 2.0 * (th * tl)) + tl * tl;
  double hi2;
  double e2;
  fastTwoSum(hi, -0.5 * t2, hi2, e2);
  // t^3 P(t) by Estrin's scheme: shorter dependency chains than Horner's.
  const double p = (t2 * t) * ((LOG_P0 + t * LOG_P1) + t2 * ((LOG_P2 + t * LOG_P3) + t2 * LOG_P4));
  const double small = row.tail + ed * LOG_LN2_LO;
  // Left unnormalized (lo below 2^-19 of hi): every caller adds to it or
  // multiplies it first.
  return DD{hi2, ((e1 + e2) + (small - 0.5 * t2e)) + p};
}

// log x for positive finite x (subnormals scaled by 2^54 first).
inline DD logDD(double x) {
  const uint64_t u = bitsOf(x);
  if ((u >> 52) == 0) return logParts(bitsOf(x * 0x1p54), -54);
  return logParts(u, 0);
}

// e^(xh + xl) = 2^k (hi + lo), |xl| <= 2^-40, xh in [-745.2, 709.8], within
// about 2^-68.9 of hi (the error bound of the correctly rounded exp, whose
// reduction this is, plus the rounding that xl adds). With n the integer
// nearest to 256 xh / ln2 = 256 K + j, r = xh + xl - n ln2/256:
// e^x = 2^K 2^(j/256) e^r.
inline DD expParts(double xh, double xl, int& k) {
  constexpr double ROUND_SHIFT = 0x1.8p52;
  constexpr double SPLIT_21 = 0x1.8p31;
  const double kd = xh * EXP_INV_LN2_256 + ROUND_SHIFT;
  const double nd = kd - ROUND_SHIFT;
  const int64_t n = static_cast<int64_t>(bitsOf(kd) - bitsOf(ROUND_SHIFT));
  const unsigned j = static_cast<unsigned>(n) & 255u;
  k = static_cast<int>((n - static_cast<int64_t>(j)) / 256);
  const double r1 = xh - nd * EXP_LN2_256_HI;  // exact
  const double d = nd * EXP_LN2_256_LO - xl;
  const double rd = r1 - d;
  const double sh = rd + SPLIT_21;
  const double rh1 = sh - SPLIT_21;
  const double u = sh - (SPLIT_21 - 1.0);  // 1 + rh1, exactly
  const double plin = (r1 - rh1) - d;
  const double rd2 = rd * rd;
  const double q = rd2 * (EXP_C2 + EXP_C3 * rd) + (rd2 * rd2) * (EXP_C4 + EXP_C5 * rd);
  const double pl = plin + q;
  const double th = expTable[j][0];
  const double tl = expTable[j][1];
  DD r;
  r.hi = th * u;  // exact: 31 bits times 22
  r.lo = th * pl + tl * (u + pl);
  return r;
}

// ------------------------------------------------------------------ log1p

// log(1 + x) = x + x^2 (-1/2 + x P(x)) for |x| < 2^-9, -x^2/2 exact.
inline DD log1pSmall(double x) {
  double x2;
  double x2e;
  twoProduct(x, x, x2, x2e);
  double hi;
  double e;
  fastTwoSum(x, -0.5 * x2, hi, e);
  const double p = (x2 * x) * ((LOG_P0 + x * LOG_P1) + x2 * ((LOG_P2 + x * LOG_P3) + x2 * LOG_P4));
  return ddNormal(hi, (e - 0.5 * x2e) + p);
}

// ------------------------------------------------------------------ expm1

// e^x - 1 = x + x^2/2 + x^3 (1/6 + x/24 + ... + x^8/11!) for |x| < 2^-5:
// the cut is below 2^-75 of the result, x^2/2 is exact.
inline DD expm1Small(double x) {
  constexpr double C3 = 1.0 / 6.0;
  constexpr double C4 = 1.0 / 24.0;
  constexpr double C5 = 1.0 / 120.0;
  constexpr double C6 = 1.0 / 720.0;
  constexpr double C7 = 1.0 / 5040.0;
  constexpr double C8 = 1.0 / 40320.0;
  constexpr double C9 = 1.0 / 362880.0;
  constexpr double C10 = 1.0 / 3628800.0;
  constexpr double C11 = 1.0 / 39916800.0;
  double x2;
  double x2e;
  twoProduct(x, x, x2, x2e);
  double hi;
  double e;
  fastTwoSum(x, 0.5 * x2, hi, e);
  const double p =
      x2 * x *
      (C3 + x * (C4 + x * (C5 + x * (C6 + x * (C7 + x * (C8 + x * (C9 + x * (C10 + x * C11))))))));
  return ddNormal(hi, (e + 0.5 * x2e) + p);
}

// ------------------------------------------------------------------ trig

// sin and cos of r = rh + rl, |r| <= pi/4 + 2^-20, |rl| <= 2^-50 |rh|.
inline double sinKernel(double rh, double rl) {
  const double r2 = rh * rh;
  double s = sinC[SIN_TERMS - 1];
  for (int i = SIN_TERMS - 2; i >= 0; --i) s = sinC[i] + r2 * s;
  // sin(rh + rl) = sin rh + rl cos rh, cos rh ~ 1 - r2/2 is enough for rl.
  const double tail = rh * r2 * s + rl * (1.0 - 0.5 * r2);
  return rh + tail;
}

inline double cosKernel(double rh, double rl) {
  double r2;
  double r2e;
  twoProduct(rh, rh, r2, r2e);
  double c = cosC[COS_TERMS - 1];
  for (int i = COS_TERMS - 2; i >= 0; --i) c = cosC[i] + r2 * c;
  // 1 - r^2/2 with r^2/2 = (rh^2 + 2 rh rl)/2 to double-double.
  const double h = 0.5 * r2;
  const double w = 1.0 - h;  // exact for r2 <= 1 ... within one rounding
  const double we = ((1.0 - w) - h);
  const double tail = ((we - 0.5 * r2e) - rh * rl) + (r2 * r2) * c;
  return w + tail;
}

// Both kernels as double-double, for tan.
inline DD sinKernelDD(double rh, double rl) {
  const double r2 = rh * rh;
  double s = sinC[SIN_TERMS - 1];
  for (int i = SIN_TERMS - 2; i >= 0; --i) s = sinC[i] + r2 * s;
  return ddNormal(rh, rh * r2 * s + rl * (1.0 - 0.5 * r2));
}

inline DD cosKernelDD(double rh, double rl) {
  double r2;
  double r2e;
  twoProduct(rh, rh, r2, r2e);
  double c = cosC[COS_TERMS - 1];
  for (int i = COS_TERMS - 2; i >= 0; --i) c = cosC[i] + r2 * c;
  const double h = 0.5 * r2;
  const double w = 1.0 - h;
  const double we = ((1.0 - w) - h);
  return ddNormal(w, ((we - 0.5 * r2e) - rh * rl) + (r2 * r2) * c);
}

// x - n pi/2 = r.hi + r.lo with |r| <= pi/4 (+ a rounding), and n mod 4,
// for |x| < 2^20 pi/2: Cody and Waite's reduction with pi/2 in three parts,
// the first two of 33 bits so that n times each is exact.
inline unsigned reduceModerate(double x, DD& r) {
  constexpr double ROUND_SHIFT = 0x1.8p52;
  constexpr double INV_PIO2 = 0x1.45f306dc9c883p-1;  // 2/pi
  const double kd = x * INV_PIO2 + ROUND_SHIFT;
  const double nd = kd - ROUND_SHIFT;
  const unsigned n = static_cast<unsigned>(bitsOf(kd));
  const double r1 = x - nd * PIO2_1;  // exact: close to x, a multiple of its grid
  const double p2 = nd * PIO2_2;      // exact
  double s;
  double e;
  twoSum(r1, -p2, s, e);
  r = ddNormal(s, e - nd * PIO2_3);
  return n & 3u;
}

// The same for any finite x (Payne and Hanek): x = m 2^q with m an integer
// of 53 bits; the bits of 2/pi from weight 2^(1 - q) on (those above give
// multiples of 4) times m, the fraction to 160 bits.
unsigned reduceHuge(double x, DD& r) {
  const uint64_t u = bitsOf(x) & 0x7FFFFFFFFFFFFFFFu;
  const int q = static_cast<int>(u >> 52) - 1075;  // x = m 2^q, q >= -30 here
  const uint64_t m = (u & 0xFFFFFFFFFFFFFu) | (uint64_t{1} << 52);
  // x 2/pi = m 2^q sum w_i 2^(-32(i+1)); the word i holds weights
  // 2^(q - 32(i+1)) .. times m. Start at the word whose top bit weighs
  // (after times 2^q) at most 2^2, i.e. 32(i0+1) - 32 >= q - 2 ... keep a
  // word more above for the carry into the bits of n.
  const int first = q - 2 >= 0 ? (q - 2) / 32 : 0;
  // 7 words times m (two words) into words of weight 2^(q - 32(first + 1 + i)).
  constexpr int W = 7;
  uint32_t acc[W + 2] = {};
  const uint32_t m0 = static_cast<uint32_t>(m);
  const uint32_t m1 = static_cast<uint32_t>(m >> 32);
  // acc[0] the lowest word; word i of 2/pi (i = first .. first + W - 1)
  // lands at acc index W - 1 - (i - first), plus one for m1.
  for (int i = 0; i < W; ++i) {
    const int wi = first + i;
    const uint64_t word = wi < TWO_OVER_PI_WORDS ? twoOverPi[wi] : 0;
    const int at = W - 1 - i;
    uint64_t t = word * m0;
    int pos = at;
    uint64_t carry = 0;
    carry = uint64_t{acc[pos]} + (t & 0xFFFFFFFFu);
    acc[pos] = static_cast<uint32_t>(carry);
    carry = (carry >> 32) + (t >> 32);
    for (int k = pos + 1; k < W + 2 && carry != 0; ++k) {
      carry += acc[k];
      acc[k] = static_cast<uint32_t>(carry);
      carry >>= 32;
    }
    t = word * m1;
    pos = at + 1;
    carry = uint64_t{acc[pos]} + (t & 0xFFFFFFFFu);
    acc[pos] = static_cast<uint32_t>(carry);
    carry = (carry >> 32) + (t >> 32);
    for (int k = pos + 1; k < W + 2 && carry != 0; ++k) {
      carry += acc[k];
      acc[k] = static_cast<uint32_t>(carry);
      carry >>= 32;
    }
  }
  // acc[0] weighs 2^(q - 32(first + W)) per unit. The binary point lies at
  // bit b = 32(first + W) - q of acc.
  const int point = 32 * (first + W) - q;
  // Bits point+1, point (the two bits of n) and the 128 bits below.
  auto bitAt = [&](int b) -> uint64_t {
    if (b < 0 || b >= 32 * (W + 2)) return 0;
    return (acc[b / 32] >> (b % 32)) & 1u;
  };
  unsigned n = static_cast<unsigned>(bitAt(point) | (bitAt(point + 1) << 1));
  uint64_t f1 = 0;  // bits point-1 .. point-64
  uint64_t f2 = 0;  // bits point-65 .. point-128
  for (int i = 1; i <= 64; ++i) f1 = (f1 << 1) | bitAt(point - i);
  for (int i = 65; i <= 128; ++i) f2 = (f2 << 1) | bitAt(point - i);
  // Fraction f in [0, 1): above 1/2 take n + 1 and f - 1.
  bool negate = false;
  if ((f1 >> 63) != 0) {
    ++n;
    // 1 - f as 128 bits: the two's complement.
    f1 = ~f1;
    f2 = ~f2;
    if (++f2 == 0) ++f1;
    negate = true;
  }
  // f = (f1 2^-64 + f2 2^-128) 2^-lz after shifting out the leading zeros,
  // as double-double: the top 53 bits exact, the next 64 rounded once.
  int lz = 0;
  if (f1 == 0) {
    f1 = f2;
    f2 = 0;
    lz = 64;
  }
  while ((f1 >> 63) == 0 && lz < 127) {
    f1 = (f1 << 1) | (f2 >> 63);
    f2 <<= 1;
    ++lz;
  }
  const double fh = static_cast<double>(f1 >> 11) * 0x1p-53;
  const double fl = static_cast<double>(f1 & 0x7FF) * 0x1p-64 + static_cast<double>(f2 >> 11) * 0x1p-117;
  DD f = ddNormal(fh * pow2(-lz), fl * pow2(-lz));
  r = ddMul(f, DD{PIO2_HI, PIO2_LO});
  if (negate) {
    r.hi = -r.hi;
    r.lo = -r.lo;
  }
  return n & 3u;
}

inline unsigned reduce(double x, DD& r) {
  if (absOf(x) < 0x1.921fb54442d18p+20) return reduceModerate(x, r);
  if (x < 0) {
    const unsigned n = reduceHuge(-x, r);
    r.hi = -r.hi;
    r.lo = -r.lo;
    return (4u - n) & 3u;
  }
  return reduceHuge(x, r);
}

inline double sinOfReduced(unsigned n, const DD& r) {
  switch (n) {
    case 0: return sinKernel(r.hi, r.lo);
    case 1: return cosKernel(r.hi, r.lo);
    case 2: return -sinKernel(r.hi, r.lo);
    default: return -cosKernel(r.hi, r.lo);
  }
}

// ------------------------------------------------------------------ atan

// base_q + sign_q (atan(i/16) + atan t), rounded, for |t| <= 1/32 + 2^-40
// (atanTurns: the quadrants without branches on the data). atan t by Taylor
// to t^13 (the first term left out below 2^-74 of t) in Estrin's order, the
// low word of t through 1 - t^2.
inline double atanTurned(unsigned q, unsigned i, DD t) {
  const double t2 = t.hi * t.hi;
  const double t4 = t2 * t2;
  const double poly =
      t2 * (((-1.0 / 3 + t2 * (1.0 / 5)) + t4 * (-1.0 / 7 + t2 * (1.0 / 9))) +
            (t4 * t4) * (-1.0 / 11 + t2 * (1.0 / 13)));
  const double sign = ATAN_TURN_SIGN[q];
  const double* w = atanTurns[q][i];
  double s;
  double e;
  twoSum(w[0], sign * t.hi, s, e);
  return s + (e + (w[1] + sign * (t.lo * (1.0 - t2) + t.hi * poly)));
}

// atan(num/den) = atan c + atan t for 0 <= num <= den, den in
// [2^-900, 2^900], with c = i/16 the row nearest to the quotient (found from
// the quotient in plain double) and
//   t = (num - c den) / (den + c num)
// in double-double from the exact products (c has 5 bits; num - c den is
// exact by Sterbenz for i >= 1, and c = 0 leaves t = num/den): one
// double-double division. Returns i.
inline unsigned atanRatio(double num, double den, DD& t) {
  const auto i = static_cast<unsigned>((num / den) * 16.0 + 0.5);
  const double c = static_cast<double>(i) * 0.0625;
  double p;
  double pe;
  twoProduct(c, den, p, pe);
  double nh;
  double nl;
  twoSum(num - p, -pe, nh, nl);
  double q;
  double qe;
  twoProduct(c, num, q, qe);
  double dh;
  double dl;
  twoSum(den, q, dh, dl);
  t = ddDiv(DD{nh, nl}, DD{dh, dl + qe});
  return i;
}

// ------------------------------------------------------------------ logGamma

// log Gamma(1 + t) and log Gamma(2 + t) for |t| <= 1/8, as double-double:
// the linear term exact to double-double, the rest in double.
inline DD lgammaNear1(double t) {
  double s = near1[NEAR1_TERMS - 1];
  for (int i = NEAR1_TERMS - 2; i >= 0; --i) s = near1[i] + t * s;
  double p;
  double pe;
  twoProduct(NEAR1_C1_HI, t, p, pe);
  return ddNormal(p, (pe + NEAR1_C1_LO * t) + (t * t) * s);
}

inline DD lgammaNear2(double t) {
  double s = near2[NEAR2_TERMS - 1];
  for (int i = NEAR2_TERMS - 2; i >= 0; --i) s = near2[i] + t * s;
  double p;
  double pe;
  twoProduct(NEAR2_C1_HI, t, p, pe);
  return ddNormal(p, (pe + NEAR2_C1_LO * t) + (t * t) * s);
}

// Stirling's series for 10 <= x < 2^960, l = log x:
// (x - 1/2) log x - x + log(2 pi)/2 + sum B_2k / (2k (2k - 1) x^(2k-1)).
inline DD lgammaStirling(double x, const DD& l) {
  double a;
  double ae;
  twoSum(x, -0.5, a, ae);
  DD p = ddMul(l, DD{a, ae});
  p = ddAdd(p, -x);
  p = ddAdd(p, DD{HALF_LOG_2PI_HI, HALF_LOG_2PI_LO});
  // The series in w^2 = 1/x^2 by Estrin's scheme (nine terms).
  static_assert(STIRLING_TERMS == 9, "the scheme below has nine terms");
  const double w = 1.0 / x;
  const double w2 = w * w;
  const double w4 = w2 * w2;
  const double w8 = w4 * w4;
  const double* c = stirling;
  const double s = ((c[0] + w2 * c[1]) + w4 * (c[2] + w2 * c[3])) +
                   w8 * (((c[4] + w2 * c[5]) + w4 * (c[6] + w2 * c[7])) + w8 * c[8]);
  return ddAdd(p, w * s);
}

}  // namespace

// log1p: NaN for NaN and below -1, -inf at -1; x itself for |x| < 2^-53
// (x - x^2/2 rounds to x there, signed zeros kept).
double portableLog1p(double x) {
  const double ax = absOf(x);
  if (ax < 0x1p-9) {
    if (ax < 0x1p-53) return x;
    const DD r = log1pSmall(x);
    return r.hi + r.lo;
  }
  if (!(x > -1.0)) return x == -1.0 ? -INF : NAN_;  // NaN too
  if (x == INF) return x;
  // 1 + x = s + c exactly; log(s + c) = log s + c/s within 2^-106 of it.
  double s;
  double c;
  twoSum(1.0, x, s, c);
  const DD l = logParts(bitsOf(s), 0);
  return l.hi + (l.lo + c / s);
}

// expm1: NaN for NaN, +inf from 709.79 on, -1 below -38 (e^x < 2^-54),
// x itself for |x| < 2^-54.
double portableExpm1(double x) {
  const double ax = absOf(x);
  if (ax < 0x1p-5) {
    if (ax < 0x1p-54) return x;
    const DD r = expm1Small(x);
    return r.hi + r.lo;
  }
  if (x != x) return x + x;
  if (x < -38.0) return -1.0;
  if (x > 74.0) {
    // e^x > 2^106: the 1 lies below 2^-53 of an ulp.
    return exactExp(x);
  }
  int k;
  const DD e = expParts(x, 0.0, k);
  // e^x - 1 = 2^k (hi + lo) - 1; 2^k hi - 1 exactly by twoSum.
  const double scale = pow2(k);
  double s;
  double c;
  twoSum(e.hi * scale, -1.0, s, c);
  return s + (c + e.lo * scale);
}

// pow: the special cases of C's pow (IEC 60559 Annex F), then
// 2^k (hi + lo) = e^(y log x) with y log x in double-double.
double portablePow(double x, double y) {
  if (y == 0.0 || x == 1.0) return 1.0;
  if (x != x || y != y) return x + y;
  const double ay = absOf(y);
  const double ax = absOf(x);
  if (ay == INF) {
    if (ax == 1.0) return 1.0;
    return (ax < 1.0) == (y < 0) ? INF : 0.0;
  }
  bool negate = false;
  if (isNegative(x) || ax == INF) {
    // y an integer, and odd (every double from 2^53 on is even): the sign.
    const bool yInteger = std::floor(y) == y;
    const bool yOdd = yInteger && ay < 0x1p53 && std::floor(y * 0.5) != y * 0.5;
    if (ax == 0.0 || ax == INF) {
      // x^y is 0 or inf by the sign of y (and of x's zero or infinity),
      // with x's sign where y is an odd integer.
      const bool big = (ax == INF) == (y > 0);
      const double mag = big ? INF : 0.0;
      return yOdd ? withSignOf(mag, x) : mag;
    }
    if (!yInteger) return NAN_;
    negate = yOdd;
  } else if (ax == 0.0) {
    return y > 0 ? 0.0 : INF;
  }
  const DD l = logDD(ax);
  double zh;
  double ze;
  if (ay > 0x1p900 || absOf(l.hi) * ay > 0x1p20) {
    // |y log x| far beyond the range of e^: the sign alone decides.
    zh = (l.hi < 0) == (y < 0) ? 1e4 : -1e4;
    ze = 0.0;
  } else {
    twoProduct(y, l.hi, zh, ze);
    ze += y * l.lo;
  }
  const DD z = ddNormal(zh, ze);
  double v;
  if (z.hi >= 709.79) {
    v = z.hi > 709.8 ? INF : 0.0;
    if (v == 0.0) {
      int k;
      const DD e = expParts(z.hi, z.lo, k);
      v = ((e.hi + e.lo) * pow2(k - 1)) * 2.0;
    }
  } else if (z.hi < -745.2) {
    v = 0.0;
  } else {
    int k;
    const DD e = expParts(z.hi, z.lo, k);
    const double m = e.hi + e.lo;
    if (k >= -1021) {
      v = m * pow2(k);
    } else {
      // Subnormal: one rounding to the subnormal grid from hi + lo scaled
      // into the normal range first (2^-600 exact).
      v = (m * pow2(k + 600)) * 0x1p-600;
    }
  }
  return negate ? -v : v;
}

double portableSin(double x) {
  if (absOf(x) < 0x1p-26) return x;  // sin x = x - x^3/6 rounds to x
  if (absOf(x) == INF || x != x) return x - x;
  DD r;
  const unsigned n = reduce(x, r);
  return sinOfReduced(n, r);
}

double portableCos(double x) {
  if (absOf(x) < 0x1p-27) return 1.0;
  if (absOf(x) == INF || x != x) return x - x;
  DD r;
  const unsigned n = reduce(x, r);
  return sinOfReduced((n + 1) & 3u, r);
}

double portableTan(double x) {
  if (absOf(x) < 0x1p-27) return x;
  if (absOf(x) == INF || x != x) return x - x;
  DD r;
  const unsigned n = reduce(x, r);
  const DD s = sinKernelDD(r.hi, r.lo);
  const DD c = cosKernelDD(r.hi, r.lo);
  if ((n & 1u) == 0) {
    const DD q = ddDiv(s, c);
    return q.hi + q.lo;
  }
  const DD q = ddDiv(c, s);
  return -(q.hi + q.lo);
}

double portableAtan(double x) {
  if (x != x) return x + x;
  const double ax = absOf(x);
  if (ax < 0x1p-27) return x;  // atan x = x - x^3/3 rounds to x
  // Above 1, atan x = pi/2 - atan(1/x) (quadrant 1); from 2^900 on, 1/x is
  // the whole of atan(1/x), and +inf gives pi/2.
  if (ax > 0x1p900) return flipSignBy(atanTurned(1, 0, DD{1.0 / ax, 0.0}), x);
  const bool big = ax > 1.0;
  DD t;
  const unsigned i = atanRatio(big ? 1.0 : ax, big ? ax : 1.0, t);
  return flipSignBy(atanTurned(big ? 1u : 0u, i, t), x);
}

double portableAtan2(double y, double x) {
  if (x != x || y != y) return x + y;
  const double ax = absOf(x);
  const double ay = absOf(y);
  // The angle of (|x|, |y|) is atan(min/max), or pi/2 minus it above the
  // diagonal; x < 0 mirrors it to pi minus that (atanTurns).
  const unsigned quadrant = (ay > ax ? 1u : 0u) | (isNegative(x) ? 2u : 0u);
  unsigned i = 0;  // with t = 0: an angle of 0 before the turn
  DD t{0.0, 0.0};
  if (ay == 0.0 || ax == INF || ay == INF || ax == 0.0) {
    // Zeros and infinities: 0 (turned to pi/2 or pi where due), and pi/4
    // (row 16) where both are infinite.
    if (ax == INF && ay == INF) i = 16;
  } else {
    double num = ay > ax ? ax : ay;
    double den = ay > ax ? ay : ax;
    if (den > 0x1p900 || num < 0x1p-900) {
      // Both by one power of two, so that den lies in [1, 2) and the exact
      // products of atanRatio stay clear of the subnormals.
      int shift = static_cast<int>(bitsOf(den) >> 52) - 1023;
      if (shift == -1023) {  // subnormal den: normalize it first
        num *= 0x1p60;
        den *= 0x1p60;
        shift = static_cast<int>(bitsOf(den) >> 52) - 1023;
      }
      const int half = shift / 2;
      num = (num * pow2(-half)) * pow2(half - shift);
      den = (den * pow2(-half)) * pow2(half - shift);
    }
    // Below 2^-900 the quotient is its own atan, rounded once.
    if (num < 0x1p-900) {
      t = DD{num / den, 0.0};
    } else {
      i = atanRatio(num, den, t);
    }
  }
  return flipSignBy(atanTurned(quadrant, i, t), y);
}

// acos x from asin z = z + z^3 P(z^2), P the fit of sampler_math_tables.h,
// on |z| <= 1/2, with a = |x|:
//   a <= 1/2   acos a = pi/2 - asin a, pi/2 - a to double-double
//   a > 1/2    acos a = 2 asin z, z^2 = (1 - a)/2 exact, z = sqrt of it to
//              double-double (and z^2 itself in P)
//   x < 0      acos x = pi - acos a
// NaN outside [-1, 1].
double portableAcos(double x) {
  const double a = absOf(x);
  if (!(a <= 1.0)) return NAN_;
  DD r;
  if (a <= 0.5) {
    const double y = a * a;
    double p = asinP[ASIN_TERMS - 1];
    for (int i = ASIN_TERMS - 2; i >= 0; --i) p = asinP[i] + y * p;
    double s;
    double e;
    twoSum(PIO2_HI, -a, s, e);
    r = ddNormal(s, (e + PIO2_LO) - (a * y) * p);
  } else {
    const double w = (1.0 - a) * 0.5;  // exact: Sterbenz, then a power of 2
    if (w == 0.0) {
      r = DD{0.0, 0.0};
    } else {
      const double z = std::sqrt(w);
      double z2;
      double z2e;
      twoProduct(z, z, z2, z2e);
      const double zl = ((w - z2) - z2e) / (z + z);
      double p = asinP[ASIN_TERMS - 1];
      for (int i = ASIN_TERMS - 2; i >= 0; --i) p = asinP[i] + w * p;
      // z^3 P as (z + zl) w P: z alone would be 2^-53 off.
      r = ddNormal(z + z, 2.0 * (zl + ((z * w) * p + (zl * w) * p)));
    }
  }
  if (isNegative(x)) r = ddAdd(DD{PI_HI, PI_LO}, DD{-r.hi, -r.lo});
  return r.hi + r.lo;
}

namespace {

// ax = n/2 + f exactly with |f| <= 1/4, for 0 <= ax < 2^52; returns n mod 4.
// Below 2^50, n is 2 ax rounded by the shift (the sum lies below 2^53, where
// the grid is 1) and f = ax - n/2 is exact (Sterbenz, or n = 0); from 2^50
// on, 4 ax is a whole number and the split is integer arithmetic.
inline unsigned halves(double ax, double& f) {
  if (ax >= 0x1p50) {
    const auto k = static_cast<int64_t>(ax * 4.0);
    const int64_t n = (k + 1) >> 1;
    f = static_cast<double>(k - 2 * n) * 0.25;
    return static_cast<unsigned>(n) & 3u;
  }
  constexpr double ROUND_SHIFT = 0x1.8p52;
  const double kd = (ax + ax) + ROUND_SHIFT;
  const double nd = kd - ROUND_SHIFT;
  f = ax - nd * 0.5;
  return static_cast<unsigned>(bitsOf(kd)) & 3u;
}

}  // namespace

// sin(pi x): x = n/2 + f exactly with |f| <= 1/4, then the kernels at pi f.
double portableSinPi(double x) {
  if (x != x || absOf(x) == INF) return x - x;
  const double ax = absOf(x);
  if (ax >= 0x1p52) return withSignOf(0.0, x);  // an integer
  if (ax < 0x1p-1000) {
    if (x == 0.0) return x;
    // pi x in double-double, scaled out of the subnormals.
    const double xs = x * 0x1p100;
    double p;
    double pe;
    twoProduct(xs, PI_HI, p, pe);
    return (p + (pe + xs * PI_LO)) * 0x1p-100;
  }
  double f;
  const unsigned n = halves(ax, f);
  double v;
  if (f == 0.0) {
    // +0 at the even multiples of 1/2 (the sign comes from x alone).
    v = (n & 1u) == 0 ? 0.0 : (n & 2u) != 0 ? -1.0 : 1.0;
  } else {
    double p;
    double pe;
    twoProduct(f, PI_HI, p, pe);
    const DD r = ddNormal(p, pe + f * PI_LO);
    v = sinOfReduced(n, r);
  }
  return flipSignBy(v, x);
}

double portableCosPi(double x) {
  if (x != x || absOf(x) == INF) return x - x;
  const double ax = absOf(x);
  if (ax >= 0x1p53) return 1.0;  // an even integer
  if (ax >= 0x1p52) return (static_cast<uint64_t>(ax) & 1u) != 0 ? -1.0 : 1.0;
  double f;
  const unsigned n = halves(ax, f);
  if (f == 0.0) {
    switch (n) {
      case 0: return 1.0;
      case 2: return -1.0;
      default: return 0.0;  // +0 at the odd multiples of 1/2
    }
  }
  double p;
  double pe;
  twoProduct(f, PI_HI, p, pe);
  const DD r = ddNormal(p, pe + f * PI_LO);
  return sinOfReduced((n + 1) & 3u, r);
}

// Both at once, the same bits as portableSinPi and portableCosPi: one
// reduction, both kernels, the quadrant chosen without a branch on it.
void portableSinCosPi(double x, double& s, double& c) {
  const double ax = absOf(x);
  if (!(ax < 0x1p52) || ax < 0x1p-1000) {  // NaN, infinities, integers, tiny
    s = portableSinPi(x);
    c = portableCosPi(x);
    return;
  }
  double f;
  const unsigned n = halves(ax, f);
  double sv;
  double cv;
  if (f == 0.0) {
    sv = (n & 1u) == 0 ? 0.0 : (n & 2u) != 0 ? -1.0 : 1.0;
    cv = (n & 1u) != 0 ? 0.0 : (n & 2u) != 0 ? -1.0 : 1.0;
  } else {
    double p;
    double pe;
    twoProduct(f, PI_HI, p, pe);
    const DD r = ddNormal(p, pe + f * PI_LO);
    const double sk = sinKernel(r.hi, r.lo);
    const double ck = cosKernel(r.hi, r.lo);
    const bool odd = (n & 1u) != 0;
    const double a = odd ? ck : sk;
    const double b = odd ? sk : ck;
    sv = flipSignBy(a, (n & 2u) != 0 ? -1.0 : 1.0);
    cv = flipSignBy(b, ((n + 1) & 2u) != 0 ? -1.0 : 1.0);
  }
  s = flipSignBy(sv, x);
  c = cv;
}

// log Gamma(x) for x >= 0: +inf at 0 and +inf, NaN below 0 and for NaN.
//   x <= 1/8        -log x + log Gamma(1 + x), the series around 1
//   |x - 1| <= 1/8  the series around 1 (log Gamma vanishes at 1)
//   |x - 2| <= 1/8  the series around 2 (and at 2)
//   x < 10          log Gamma(x + n) - log(x (x + 1) ... (x + n - 1)), the
//                   first by Stirling at the double-double x + n
//   x < 2^960       Stirling's series in double-double
//   beyond          x (log x - 1), overflowing from 2.55e305 on
double logGamma(double x) {
  if (!(x >= 0.0)) return NAN_;
  if (x == 0.0 || x == INF) return INF;
  if (x <= 0.125) {
    DD r = lgammaNear1(x);
    const DD l = logDD(x);
    r = ddAdd(r, DD{-l.hi, -l.lo});
    return r.hi + r.lo;
  }
  if (x >= 0.875 && x <= 1.125) {
    const DD r = lgammaNear1(x - 1.0);
    return r.hi + r.lo;
  }
  if (x >= 1.875 && x <= 2.125) {
    const DD r = lgammaNear2(x - 2.0);
    return r.hi + r.lo;
  }
  if (x < 10.0) {
    // z = x + n >= 10 as double-double; the product of x + i, i < n.
    const int n = static_cast<int>(10.0 - x) + 1;
    // The factors x + i to double-double, multiplied as a tree (four levels
    // for the ten factors at most, not a chain of ten).
    DD factor[10];
    for (int i = 0; i < n; ++i) twoSum(x, static_cast<double>(i), factor[i].hi, factor[i].lo);
    for (int width = n; width > 1; width = (width + 1) / 2) {
      for (int i = 0; 2 * i < width; ++i) {
        factor[i] = 2 * i + 1 < width ? ddMul(factor[2 * i], factor[2 * i + 1]) : factor[2 * i];
      }
    }
    const DD prod = factor[0];
    double zh;
    double zl;
    twoSum(x, static_cast<double>(n), zh, zl);
    // log Gamma(zh + zl) = log Gamma(zh) + zl psi(zh), psi(z) ~ log z - 1/(2z).
    const DD lz = logDD(zh);
    DD g = lgammaStirling(zh, lz);
    const double w = 1.0 / zh;
    g = ddAdd(g, zl * (lz.hi - w * (0.5 + w * (1.0 / 12))));
    const DD lp = logDD(prod.hi);
    const DD logProd = ddAdd(lp, prod.lo / prod.hi);
    const DD r = ddAdd(g, DD{-logProd.hi, -logProd.lo});
    return r.hi + r.lo;
  }
  if (x < 0x1p960) {
    const DD r = lgammaStirling(x, logDD(x));
    return r.hi + r.lo;
  }
  // (log x - 1) to double-double, then times x (scaled by 2^-64 for the
  // exact product): -log(x)/2 + 0.92 lies far below an ulp; overflows to
  // +inf where the result does.
  const DD l = logDD(x);
  double d;
  double de;
  twoSum(l.hi, -1.0, d, de);
  const double xs = x * 0x1p-64;
  double p;
  double pe;
  twoProduct(xs, d, p, pe);
  return (p + (pe + xs * (de + l.lo))) * 0x1p64;
}

}  // namespace detail
}  // namespace tarn_rng
