// Placeholders until the library's own functions land: libm's, so that the
// samplers can be written against the interface. Not yet the same on every
// machine.
#include "support/sampler_math.h"

#include <math.h>

namespace tarn_rng {
namespace detail {

double portableLog1p(double x) { return std::log1p(x); }
double portableExpm1(double x) { return std::expm1(x); }
double portablePow(double x, double y) { return std::pow(x, y); }
double portableSin(double x) { return std::sin(x); }
double portableCos(double x) { return std::cos(x); }
double portableTan(double x) { return std::tan(x); }
double portableAtan(double x) { return std::atan(x); }
double portableAtan2(double y, double x) { return std::atan2(y, x); }
double portableAcos(double x) { return std::acos(x); }
double portableSinPi(double x) { return std::sin(3.141592653589793 * x); }
double portableCosPi(double x) { return std::cos(3.141592653589793 * x); }
double logGamma(double x) {
  int sign;
  return ::lgamma_r(x, &sign);
}

}  // namespace detail
}  // namespace tarn_rng
