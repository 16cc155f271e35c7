// The elementary functions the samplers call, in the build's math mode:
// TARN_RNG_MATH=portable (TARN_RNG_MATH_PORTABLE) routes every one to the
// library's own, written with IEEE basic operations only, so that samples
// are the same bits on every machine; platform mode takes libm's where it
// has one. logGamma is the library's own in both modes.
#ifndef TARN_RNG_SUPPORT_SAMPLER_MATH_H
#define TARN_RNG_SUPPORT_SAMPLER_MATH_H

#include <cmath>

#include "support/portable_math.h"

namespace tarn_rng {
namespace detail {

// The library's own functions (sampler_math.cpp). Each states its accuracy.
double portableLog1p(double x);
double portableExpm1(double x);
double portablePow(double x, double y);
double portableSin(double x);
double portableCos(double x);
double portableTan(double x);
double portableAtan(double x);
double portableAtan2(double y, double x);
double portableAcos(double x);
// sin(pi x) and cos(pi x), exact at the multiples of 1/2.
double portableSinPi(double x);
double portableCosPi(double x);
// Both, with one reduction: the same bits as the two calls.
void portableSinCosPi(double x, double& s, double& c);
// log |Gamma(x)| for x > 0 (+inf at 0); a fixed sequence of IEEE operations.
double logGamma(double x);

#if defined(TARN_RNG_MATH_PORTABLE)
inline double samplerLog1p(double x) { return portableLog1p(x); }
inline double samplerExpm1(double x) { return portableExpm1(x); }
inline double samplerPow(double x, double y) { return portablePow(x, y); }
inline double samplerSin(double x) { return portableSin(x); }
inline double samplerCos(double x) { return portableCos(x); }
inline double samplerTan(double x) { return portableTan(x); }
inline double samplerAtan(double x) { return portableAtan(x); }
inline double samplerAtan2(double y, double x) { return portableAtan2(y, x); }
inline double samplerAcos(double x) { return portableAcos(x); }
#else
inline double samplerLog1p(double x) { return std::log1p(x); }
inline double samplerExpm1(double x) { return std::expm1(x); }
inline double samplerPow(double x, double y) { return std::pow(x, y); }
inline double samplerSin(double x) { return std::sin(x); }
inline double samplerCos(double x) { return std::cos(x); }
inline double samplerTan(double x) { return std::tan(x); }
inline double samplerAtan(double x) { return std::atan(x); }
inline double samplerAtan2(double y, double x) { return std::atan2(y, x); }
inline double samplerAcos(double x) { return std::acos(x); }
#endif
// libm has no sinpi/cospi in C++17: both modes use the library's.
inline double samplerSinPi(double x) { return portableSinPi(x); }
inline double samplerCosPi(double x) { return portableCosPi(x); }
inline void samplerSinCosPi(double x, double& s, double& c) { portableSinCosPi(x, s, c); }

}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_SUPPORT_SAMPLER_MATH_H
