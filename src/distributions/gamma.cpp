// The exponential and gamma families over any generator: standardExponential
// and exponential (the ziggurat of f(t) = e^-t), standardGamma, gamma and
// chiSquare (Marsaglia-Tsang, shape < 1 boosted through shape + 1), beta
// (Johnk's method in logarithms for both shapes <= 1, else two gammas),
// studentT (a normal over a gamma), fisherF (two gammas) and dirichlet
// (gammas normalised, in logarithms where they underflow). gamma_sampler.h holds the
// two methods; docs/distributions.md states every operation, in order.
//
// Deviates: the exponential takes one per candidate and one per wedge test;
// a gamma one ziggurat normal and one deviate per attempt, and one more
// deviate for a boosted shape; the composites take their parts in the order
// of their formula. Every parameter is checked before anything is drawn.
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstdint>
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


constexpr double INF = HUGE_VAL;

// e1 - e2 for two exponents e = logU / shape. Where both are -inf (shapes
// below about 2e-307), the sign of the difference is that of logU1 / s1 -
// logU2 / s2 scaled by the smaller shape, and the difference is +-inf, or 0
// on a tie.
double exponentDifference(double e1, double logU1, double s1, double e2, double logU2, double s2) {
  if (e1 == -INF && e2 == -INF) {
    const double d = s1 >= s2 ? logU1 * (s2 / s1) - logU2 : logU1 - logU2 * (s1 / s2);
    return d > 0.0 ? INF : (d < 0.0 ? -INF : 0.0);
  }
  return e1 - e2;
}

// log(G1 / G2) of two draws: (log y1 - log y2) + (e1 - e2).
double logRatio(const GammaDraw& g1, double s1, const GammaDraw& g2, double s2) {
  return (detail::samplerLog(g1.y) - detail::samplerLog(g2.y)) +
         exponentDifference(g1.e, g1.logU, s1, g2.e, g2.logU, s2);
}

// X / (X + Y) from d = log(X / Y), in [0, 1] for every d (+-inf included):
// 1 / (1 + exp(-d)) for d >= 0, else t / (1 + t) with t = exp(d).
double shareOfLogRatio(double d) {
  if (d >= 0.0) return 1.0 / (1.0 + detail::samplerExp(-d));
  const double t = detail::samplerExp(d);
  return t / (1.0 + t);
}

// Johnk's beta for a, b <= 1: per attempt two deviates, U = 1 - u1 and
// V = 1 - u2; ex = log U / a, ey = log V / b, x = exp(ex), y = exp(ey),
// s = x + y; s > 1 takes a new attempt. x / s is returned when both x and
// y are at least 2^-1022, else shareOfLogRatio(ex - ey).
double johnkBeta(DeviateSource& source, double a, double b) {
  for (;;) {
    const double lu = detail::samplerLog(source.positive());
    const double lv = detail::samplerLog(source.positive());
    const double ex = lu / a;
    const double ey = lv / b;
    const double x = detail::samplerExp(ex);
    const double y = detail::samplerExp(ey);
    const double s = x + y;
    if (s > 1.0) continue;
    if (x >= DBL_MIN && y >= DBL_MIN) return x / s;
    return shareOfLogRatio(exponentDifference(ex, lu, a, ey, lv, b));
  }
}

// X / (X + Y) for X = G(a), Y = G(b) drawn in that order: with both values
// at least 2^-1022 and X + Y finite, X / (X + Y); where the sum overflows,
// the same of X / 2 and Y / 2; where either is below 2^-1022,
// shareOfLogRatio(log(X / Y)).
double gammaBeta(DeviateSource& source, const GammaSampler& ga, const GammaSampler& gb) {
  const GammaDraw dx = ga.draw(source);
  const GammaDraw dy = gb.draw(source);
  double x = GammaSampler::value(dx);
  double y = GammaSampler::value(dy);
  if (x < DBL_MIN || y < DBL_MIN) return shareOfLogRatio(logRatio(dx, ga.shape(), dy, gb.shape()));
  double s = x + y;
  if (s > DBL_MAX) {
    x *= 0.5;
    y *= 0.5;
    s = x + y;
  }
  return x / s;
}

// Saturating sum of the fewest deviates per value, for a DeviateSource.
uint64 addDeviates(uint64 total, uint64 more) {
  const uint64 cap = uint64{1} << 32;
  return total + more < cap ? total + more : cap;
}

}  // namespace

errorID standardExponential(CoreRNG& g, double* out, uint64 n) {
  DeviateSource source(g, n);
  detail::fillFromZiggurat<true>(source, out, n, [](double x) { return x; });
  assert(source.drained());
  return noError;
}

errorID exponential(CoreRNG& g, double scale, double* out, uint64 n) {
  if (!positiveFinite(scale)) return invalidArgument;
  DeviateSource source(g, n);
  detail::fillFromZiggurat<true>(source, out, n, [scale](double x) { return x * scale; });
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

errorID beta(CoreRNG& g, double a, double b, double* out, uint64 n) {
  if (!positiveFinite(a) || !positiveFinite(b)) return invalidArgument;
  if (a <= 1.0 && b <= 1.0) {
    DeviateSource source(g, n, 2);
    for (uint64 i = 0; i < n; ++i) {
      out[i] = johnkBeta(source, a, b);
      source.finishedOne();
    }
    assert(source.drained());
    return noError;
  }
  const GammaSampler ga(a), gb(b);
  DeviateSource source(g, n, ga.minDeviates() + gb.minDeviates());
  for (uint64 i = 0; i < n; ++i) {
    out[i] = gammaBeta(source, ga, gb);
    source.finishedOne();
  }
  assert(source.drained());
  return noError;
}

// z / sqrt(chi2 / df) = z / sqrt(G / shape), shape = df / 2: a ziggurat
// normal z, then the gamma draw. Where the boost's exponent is below -700
// (the gamma underflows), z exp(0.5 (log shape - log G)), and z itself
// when z is 0.
errorID studentT(CoreRNG& g, double df, double* out, uint64 n) {
  if (!positiveFinite(df)) return invalidArgument;
  const double shape = halfShape(df);
  const double logShape = detail::samplerLog(shape);
  const GammaSampler gs(shape);
  DeviateSource source(g, n, 1 + gs.minDeviates());
  for (uint64 i = 0; i < n; ++i) {
    const double z = detail::zigguratNormal(source);
    const GammaDraw d = gs.draw(source);
    if (d.e >= detail::GAMMA_DIRECT_MIN_EXPONENT) {
      out[i] = z / std::sqrt(GammaSampler::value(d) / shape);
    } else {
      out[i] = z == 0.0 ? z : z * detail::samplerExp(0.5 * (logShape - GammaSampler::logOf(d)));
    }
    source.finishedOne();
  }
  assert(source.drained());
  return noError;
}

// (chi2num / dfnum) / (chi2den / dfden) = (G1 / s1) / (G2 / s2), s the
// halved dfs, G1 drawn before G2. Where either boost's exponent is below
// -700 or either quotient overflows, exp(log(G1 / G2) + (log s2 - log s1)).
errorID fisherF(CoreRNG& g, double dfnum, double dfden, double* out, uint64 n) {
  if (!positiveFinite(dfnum) || !positiveFinite(dfden)) return invalidArgument;
  const double s1 = halfShape(dfnum);
  const double s2 = halfShape(dfden);
  const double logShapes = detail::samplerLog(s2) - detail::samplerLog(s1);
  const GammaSampler g1(s1), g2(s2);
  DeviateSource source(g, n, g1.minDeviates() + g2.minDeviates());
  for (uint64 i = 0; i < n; ++i) {
    const GammaDraw d1 = g1.draw(source);
    const GammaDraw d2 = g2.draw(source);
    double f = -1.0;
    if (d1.e >= detail::GAMMA_DIRECT_MIN_EXPONENT && d2.e >= detail::GAMMA_DIRECT_MIN_EXPONENT) {
      const double q1 = GammaSampler::value(d1) / s1;
      const double q2 = GammaSampler::value(d2) / s2;
      if (q1 <= DBL_MAX && q2 <= DBL_MAX) f = q1 / q2;
    }
    out[i] = f >= 0.0 ? f : detail::samplerExp(logRatio(d1, s1, d2, s2) + logShapes);
    source.finishedOne();
  }
  assert(source.drained());
  return noError;
}

// Each row: a gamma draw per component, in order. Where every boost's
// exponent is at least -700 and the sum S of the values is finite, the
// values divided by S; else in logarithms: L_i = log G_i, m = max L_i,
// w_i = exp(L_i - m), each divided by the sum of the w. Where every L_i is
// -inf (all alphas below about 2e-307) the row is 1 at the first component
// with the largest logU_i (alphaMax / alpha_i) and 0 elsewhere.
errorID dirichlet(CoreRNG& g, const double* alpha, uint64 k, double* out, uint64 n) {
  if (k == 0 || alpha == nullptr || n > UINT64_MAX / k) return invalidArgument;
  double alphaMax = 0.0;
  for (uint64 i = 0; i < k; ++i) {
    if (!positiveFinite(alpha[i])) return invalidArgument;
    alphaMax = alpha[i] > alphaMax ? alpha[i] : alphaMax;
  }
  if (n == 0) return noError;
  std::vector<GammaSampler> samplers;
  samplers.reserve(k);
  uint64 perRow = 0;
  for (uint64 i = 0; i < k; ++i) {
    samplers.emplace_back(alpha[i]);
    perRow = addDeviates(perRow, samplers.back().minDeviates());
  }
  std::vector<GammaDraw> draws(k);
  DeviateSource source(g, n, perRow);
  for (uint64 r = 0; r < n; ++r) {
    double* x = out + r * k;
    bool direct = true;
    for (uint64 i = 0; i < k; ++i) {
      draws[i] = samplers[i].draw(source);
      direct = direct && draws[i].e >= detail::GAMMA_DIRECT_MIN_EXPONENT;
    }
    source.finishedOne();
    double sum = 0.0;
    if (direct) {
      for (uint64 i = 0; i < k; ++i) {
        x[i] = GammaSampler::value(draws[i]);
        sum += x[i];
      }
    }
    if (!direct || sum > DBL_MAX) {
      double m = -INF;
      for (uint64 i = 0; i < k; ++i) {
        x[i] = GammaSampler::logOf(draws[i]);
        m = x[i] > m ? x[i] : m;
      }
      if (m == -INF) {
        uint64 best = 0;
        double bestKey = -INF;
        for (uint64 i = 0; i < k; ++i) {
          const double key = draws[i].logU * (alphaMax / alpha[i]);
          if (key > bestKey) {
            bestKey = key;
            best = i;
          }
          x[i] = 0.0;
        }
        x[best] = 1.0;
        continue;
      }
      sum = 0.0;
      for (uint64 i = 0; i < k; ++i) {
        x[i] = detail::samplerExp(x[i] - m);
        sum += x[i];
      }
    }
    for (uint64 i = 0; i < k; ++i) x[i] /= sum;
  }
  assert(source.drained());
  return noError;
}
}  // namespace tarn_rng
