// exp and log correctly rounded to nearest over the whole double domain,
// written with +, -, *, / and integer operations only, so that the normal
// samplers give the same bits whatever the platform's libm rounds. The
// samplers call samplerExp and samplerLog; TARN_RNG_MATH=portable (the
// compile definition TARN_RNG_MATH_PORTABLE) routes them here, the default
// keeps the platform's functions and every deviate as before.
#ifndef TARN_RNG_SUPPORT_PORTABLE_MATH_H
#define TARN_RNG_SUPPORT_PORTABLE_MATH_H

#include <cmath>

namespace tarn_rng {
namespace detail {

// e^x rounded to nearest, ties to even (no finite x but 0 gives a tie):
// +inf from the overflow threshold on, +0 below the underflow one, NaN for
// NaN.
double exactExp(double x);
// log x rounded to nearest: -inf for +-0, NaN below zero and for NaN, +inf
// for +inf.
double exactLog(double x);

// The multi-word slow paths alone, which the fast paths fall back on when
// their rounding test cannot decide; the same results, for tests.
double exactExpSlow(double x);
double exactLogSlow(double x);

#if defined(TARN_RNG_MATH_PORTABLE)
inline double samplerExp(double x) { return exactExp(x); }
inline double samplerLog(double x) { return exactLog(x); }
#else
inline double samplerExp(double x) { return std::exp(x); }
inline double samplerLog(double x) { return std::log(x); }
#endif

}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_SUPPORT_PORTABLE_MATH_H
