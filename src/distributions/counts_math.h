// Log-factorial pieces of the count samplers' rejection tests, in a form
// that keeps its accuracy for counts far beyond 2^53: Stirling's series
// with its correction term and log-factorial ratios from exact offsets.
#ifndef TARN_RNG_DISTRIBUTIONS_COUNTS_MATH_H
#define TARN_RNG_DISTRIBUTIONS_COUNTS_MATH_H

#include <cassert>
#include <cmath>

#include "support/sampler_math.h"
#include "tarn_rng/core.h"

namespace tarn_rng {
namespace detail {

__extension__ typedef unsigned __int128 uint128;

constexpr double HALF_LOG_2PI = 0x1.d67f1c864beb5p-1;  // 0.91893853320467274178
constexpr double LN2 = 0x1.62e42fefa39efp-1;            // 0.69314718055994530942

// fc(k) = log k! - ((k + 1/2) log(k + 1) - (k + 1) + log(2 pi) / 2), the
// correction term of Stirling's series at z = k + 1 (Hoermann's form).
// Below 16 the nearest doubles of the exact values (mpmath, 200 bits);
// from 16 on the series to its z^-9 term, whose first omitted term is
// below 6e-17.
inline double stirlingCorrection(uint64 k) {
  static constexpr double TABLE[16] = {
      0x1.4c071bcda0a5bp-4,  // 0.081061466795327258
      0x1.52a9b923ea649p-5,  // 0.041340695955409294
      0x1.c579a268d80b3p-6,  // 0.027677925684998339
      0x1.54a2662fd78a9p-6,  // 0.020790672103765093
      0x1.10b4e513fcbedp-6,  // 0.016644691189821192
      0x1.c6b167bebdf36p-7,  // 0.013876128823070748
      0x1.85d4d612e4a86p-7,  // 0.011896709945891770
      0x1.552805e7b3076p-7,  // 0.010411265261972096
      0x1.2f4871b12ab64p-7,  // 0.009255462182712733
      0x1.10f9d4c0743a7p-7,  // 0.008330563433362871
      0x1.f0593088014f8p-8,  // 0.007573675487951841
      0x1.c7018733aa9c6p-8,  // 0.006942840107209530
      0x1.a40514700f36cp-8,  // 0.006408994188004207
      0x1.86076c002d4a7p-8,  // 0.005951370112758848
      0x1.6c08f6f194a10p-8,  // 0.005554733551962801
      0x1.5549f7dd113bcp-8,  // 0.005207655919609640
  };
  if (k < 16) return TABLE[k];
  const double iz = 1.0 / (static_cast<double>(k) + 1.0);
  const double iz2 = iz * iz;
  return iz * (1.0 / 12 - iz2 * (1.0 / 360 - iz2 * (1.0 / 1260 - iz2 * (1.0 / 1680 - iz2 / 1188))));
}

// log1p(z) where the rejection tests need it: for |z| <= 2^-8 (offsets
// from the mode small beside the counts, the common case at large counts)
// its series to z^7 in Horner form, whose first omitted term is below
// 2^-59 |z|; else the library's log1p.
inline double offsetLog1p(double z) {
  if (std::fabs(z) <= 0x1p-8) {
    return z * (1.0 - z * (1.0 / 2 - z * (1.0 / 3 - z * (1.0 / 4 - z * (1.0 / 5 - z * (1.0 / 6 - z / 7))))));
  }
  return samplerLog1p(z);
}

// log(x! / y!) - (x - y)(log(y + 1) - 1): what is left of the log-factorial
// ratio once its (x - y) log(y + 1) part is taken out, which the callers
// gather across several ratios into one log1p. From Stirling's series,
// (x + 1/2) log1p((x - y) / (y + 1)) + fc(x) - fc(y), with x - y exact
// (|x - y| <= 2^53).
inline double logFactorialCore(uint64 x, uint64 y) {
  const double d = x >= y ? static_cast<double>(x - y) : -static_cast<double>(y - x);
  const double yd = static_cast<double>(y);
  const double xd = static_cast<double>(x);
  return ((xd + 0.5) * offsetLog1p(d / (yd + 1.0)) + stirlingCorrection(x)) -
         stirlingCorrection(y);
}

// (n + 1) p = m + f exactly for 0 < p <= 1/2 with (n + 1) p >= 1: m an
// integer and f in [0, 1) (rounded to a double, at most 1 - 2^-53), from
// p's 53-bit significand in 128-bit arithmetic.
inline void splitProduct(uint64 n, double p, uint64& m, double& f) {
  int e = 0;
  const double significand = std::frexp(p, &e);
  const uint64 whole = static_cast<uint64>(std::ldexp(significand, 53));
  const int shift = 53 - e;
  assert(shift >= 53 && shift < 128);
  const uint128 product = (uint128{n} + 1) * whole;
  m = static_cast<uint64>(product >> shift);
  const uint128 rest = product & ((uint128{1} << shift) - 1);
  f = std::ldexp(static_cast<double>(rest), -shift);
  if (f >= 1.0) f = 0x1.fffffffffffffp-1;
}

}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_DISTRIBUTIONS_COUNTS_MATH_H
