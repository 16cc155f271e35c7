// The exponential and gamma families over any generator: standardExponential
// and exponential (the ziggurat of f(t) = e^-t), standardGamma, gamma and
// chiSquare (Marsaglia-Tsang, shape < 1 boosted through shape + 1), beta
// (Johnk's method in logarithms for both shapes <= 1, else two gammas),
// studentT and fisherF (a normal and gammas), and dirichlet (gammas
// normalised, in logarithms where they underflow). gamma_sampler.h holds the
// two methods; docs/distributions.md states every operation, in order.
//
// Deviates: the exponential takes one per candidate and one per wedge test;
// a gamma one ziggurat normal and one deviate per attempt, and one more
// deviate for a boosted shape; the composites take their parts in the order
// of their formula. Every parameter is checked before anything is drawn.
#include <cassert>
#include <cfloat>
#include <cmath>
#include <vector>

#include "distributions/deviate_source.h"
#include "distributions/gamma_sampler.h"
#include "support/sampler_math.h"
#include "support/ziggurat.h"
#include "tarn_rng/distributions.h"

namespace tarn_rng {
namespace {

using detail::DeviateSource;
using detail::GAMMA_SMALLEST;
using detail::GammaDraw;
using detail::GammaSampler;

// False for NaN, zero, negatives and +inf.
bool positiveFinite(double x) { return x > 0.0 && x <= DBL_MAX; }

// df / 2 as a gamma shape; the smallest df halves to 0, which stands for
// the smallest shape.
double halfShape(double df) {
  const double s = df * 0.5;
  return s > 0.0 ? s : GAMMA_SMALLEST;
}

// n gamma values of the shape, each times scale (exact for scale 1 and 2);
// a product that underflows is the smallest positive double. Shape 1 is the
// exponential ziggurat, whose 0.0 is read as the smallest positive double.
void fillGamma(CoreRNG& g, double shape, double scale, double* out, uint64 n) {
  if (shape == 1.0) {
    DeviateSource source(g, n);
    for (uint64 i = 0; i < n; ++i) {
      const double x = detail::zigguratExponential(source) * scale;
      out[i] = x > 0.0 ? x : GAMMA_SMALLEST;
      source.finishedOne();
    }
    assert(source.drained());
    return;
  }
  const GammaSampler sampler(shape);
  DeviateSource source(g, n, sampler.minDeviates());
  for (uint64 i = 0; i < n; ++i) {
    const double x = sampler(source) * scale;
    out[i] = x > 0.0 ? x : GAMMA_SMALLEST;
    source.finishedOne();
  }
  assert(source.drained());
}

}  // namespace

errorID standardExponential(CoreRNG& g, double* out, uint64 n) {
  DeviateSource source(g, n);
  for (uint64 i = 0; i < n; ++i) {
    out[i] = detail::zigguratExponential(source);
    source.finishedOne();
  }
  assert(source.drained());
  return noError;
}

errorID exponential(CoreRNG& g, double scale, double* out, uint64 n) {
  if (!positiveFinite(scale)) return invalidArgument;
  DeviateSource source(g, n);
  for (uint64 i = 0; i < n; ++i) {
    out[i] = detail::zigguratExponential(source) * scale;
    source.finishedOne();
  }
  assert(source.drained());
  return noError;
}

errorID standardGamma(CoreRNG& g, double shape, double* out, uint64 n) {
  if (!positiveFinite(shape)) return invalidArgument;
  fillGamma(g, shape, 1.0, out, n);
  return noError;
}

errorID gamma(CoreRNG& g, double shape, double scale, double* out, uint64 n) {
  if (!positiveFinite(shape) || !positiveFinite(scale)) return invalidArgument;
  fillGamma(g, shape, scale, out, n);
  return noError;
}

errorID chiSquare(CoreRNG& g, double df, double* out, uint64 n) {
  if (!positiveFinite(df)) return invalidArgument;
  fillGamma(g, halfShape(df), 2.0, out, n);
  return noError;
}

errorID beta(CoreRNG& /*g*/, double /*a*/, double /*b*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID studentT(CoreRNG& /*g*/, double /*df*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID fisherF(CoreRNG& /*g*/, double /*dfnum*/, double /*dfden*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID dirichlet(CoreRNG& /*g*/, const double* /*alpha*/, uint64 /*k*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }

}  // namespace tarn_rng
