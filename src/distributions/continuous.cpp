// The location-scale and inversion samplers: uniform, normal, lognormal,
// standardCauchy, laplace, logistic, gumbel, weibull, rayleigh, pareto
// (Lomax), power, triangular, wald, vonMises, uniformFloat and normalFloat.
//
// Most are one deviate per value through the inverse of the distribution
// function. Normals are the library's ziggurat (support/ziggurat.h) on the
// same deviates as normal(g, out, n); standardCauchy is a ratio of two of
// them; wald is Michael, Schucany and Haas (1976): a normal, then one
// deviate; vonMises is Best and Fisher (1979)'s wrapped-Cauchy rejection,
// its angle from the tangent of the half angle (no trigonometry but one
// atan2 per value) so that it stays exact for every kappa. power is
// u^(1/a) as exp(log(u) / a), cheaper than a pow; weibull (E^(1/a) as
// exp(log(E) / a)), rayleigh and pareto are functions of a standard
// exponential E of the library's exponential ziggurat
// (distributions/gamma_sampler.h), which costs no logarithm on its fast
// path. docs/distributions.md states each one to the bit.
//
// Where a logarithm or a division meets a deviate, positive() (1 - u, in
// (0, 1]) or open() (u with 0.0 read as 2^-54) keeps it finite on the
// generators whose deviates can be 0.0.
#include <cassert>
#include <cfloat>
#include <cmath>

#include "distributions/deviate_source.h"
#include "distributions/gamma_sampler.h"
#include "support/sampler_math.h"
#include "support/ziggurat.h"
#include "tarn_rng/bits.h"
#include "tarn_rng/distributions.h"

namespace tarn_rng {
namespace {

using detail::DeviateSource;

// DeviateSource's open() on a deviate already drawn.
double openOf(double u) { return u > 0.0 ? u : 0x1p-54; }

// 0x400921FB54442D18, the double nearest pi, and twice it (exact).
constexpr double PI = 0x1.921fb54442d18p+1;
constexpr double TWO_PI = 0x1.921fb54442d18p+2;

bool finite(double x) { return std::isfinite(x); }
// A scale: finite and not negative (NaN fails both).
bool scaleOk(double s) { return finite(s) && s >= 0.0; }
bool positiveOk(double s) { return finite(s) && s > 0.0; }

// n values, each one call of draw on the call's deviates.
template <class T, class Draw>
void fill(CoreRNG& g, T* out, uint64 n, uint64 perOutput, Draw draw) {
  DeviateSource source(g, n, perOutput);
  for (uint64 i = 0; i < n; ++i) {
    out[i] = draw(source);
    source.finishedOne();
  }
  assert(source.drained());
}

// Inversion: exactly one deviate per value, so the deviates go straight into
// out and are turned into values in place (through a block for floats).
template <class Map>
void fillByInversion(CoreRNG& g, double* out, uint64 n, Map map) {
  if (n == 0) return;
  g.randu(out, n);
  for (uint64 i = 0; i < n; ++i) out[i] = map(out[i]);
}

// ---- von Mises ------------------------------------------------------------
// Best and Fisher's envelope is the wrapped Cauchy with their rho; its angle
// theta comes from a uniform phi in [-pi, pi) by tan(theta / 2) = eps
// tan(phi / 2), eps = (1 - rho) / (1 + rho), and a candidate is accepted
// with probability c e^(1 - c), c = kappa (r - cos theta), r = (1 + rho^2) /
// (2 rho). Written as c = a + 2 kappa sin^2(theta / 2) with a = kappa (r - 1),
// neither the angle nor c loses precision as rho nears 1 (large kappa),
// where Best and Fisher's cos/acos form collapses to theta = 0 and never
// accepts. Any rho gives the exact distribution; theirs maximises the
// acceptance, which never falls below 0.657.
//
// phi / 2 is the direction of a point uniform in the half disk x >= 0
// (rejection from the square, pi/4 of the pairs kept): only the ratio of its
// coordinates enters, so there is no sine or cosine to compute.
struct VonMisesEnvelope {
  double eps;         // (1 - rho) / (1 + rho), in (0, 1]
  double eps2;        // eps^2
  double twoKappaE2;  // 2 kappa eps^2
  double a;           // kappa (r - 1) = 2 kappa eps^2 / (1 - eps^2), in [1/2, 1]
};

VonMisesEnvelope vonMisesEnvelope(double kappa) {
  if (kappa >= 0x1p60) {
    // eps = 1 / (2 sqrt(kappa)) + O(1 / kappa), a = 1/2 + O(1 / kappa): the
    // terms left out are below half an ulp.
    return {0.5 / std::sqrt(kappa), 0.25 / kappa, 0.5, 0.5};
  }
  const double s = std::sqrt(1.0 + (4.0 * kappa) * kappa);  // sqrt(1 + 4 kappa^2)
  const double tau = 1.0 + s;
  const double q = std::sqrt(tau + tau);
  if (kappa <= 1.0) {
    // rho = (tau - q) / (2 kappa) = kappa m without the cancellation of
    // tau - q near kappa = 0; m is in [0.34, 0.5].
    const double m = (tau + tau) / ((s + 1.0) * (tau + q));
    const double rho = kappa * m;
    const double oneMinus = 1.0 - rho;
    const double eps = oneMinus / (1.0 + rho);
    const double eps2 = eps * eps;
    return {eps, eps2, (kappa + kappa) * eps2, (oneMinus * oneMinus) / (m + m)};
  }
  // 1 - rho and 1 + rho times 2 kappa, without the cancellation of 1 - rho
  // near rho = 1: 2 kappa - tau = -1 - 1 / (s + 2 kappa).
  const double numerator = (q - 1.0) - 1.0 / (s + (kappa + kappa));
  const double denominator = (((kappa + kappa) + 1.0) + s) - q;
  const double eps = numerator / denominator;
  const double eps2 = eps * eps;
  const double twoKappaE2 = (kappa + kappa) * eps2;
  return {eps, eps2, twoKappaE2, twoKappaE2 / ((1.0 - eps) * (1.0 + eps))};
}

// One angle of von Mises (0, kappa).
double vonMisesAngle(DeviateSource& source, const VonMisesEnvelope& e) {
  for (;;) {
    double x, y, xx, yy;
    do {
      x = source.uniform();
      const double t = source.uniform();
      y = (t + t) - 1.0;
      xx = x * x;
      yy = y * y;
    } while (!(xx + yy <= 1.0 && xx + yy > 0.0));
    // 2 kappa sin^2(theta / 2) = 2 kappa eps^2 y^2 / (x^2 + eps^2 y^2), with
    // kappa eps^2 (about 1/4 for large kappa) taken whole so that nothing
    // underflows; x = 0 with eps^2 y^2 underflowed gives +inf, rejected.
    const double c = e.a + e.twoKappaE2 * (yy / (xx + e.eps2 * yy));
    const double u = source.open();
    // The squeeze c (2 - c) <= c e^(1 - c), then the test itself. From c =
    // 2^20 on, log(c / u) + 1 - c < 0 for every u >= 2^-64: rejected without
    // the logarithm (and without inf - inf once c overflows).
    if (c * (2.0 - c) > u ||
        (c < 0x1p20 && (detail::samplerLog(c / u) + 1.0) - c >= 0.0)) {
      return 2.0 * detail::samplerAtan2(e.eps * y, x);  // in [-pi, pi]
    }
  }
}

// x in [-2 pi, 2 pi] (doubles) into [-pi, pi]; exact (Sterbenz).
double wrapAngle(double x) {
  if (x > PI) return x - TWO_PI;
  if (x < -PI) return x + TWO_PI;
  return x;
}

// ---- Wald -------------------------------------------------------------------
// Michael, Schucany and Haas: with y = z^2 (chi-square, one degree), the
// smaller root of the quadratic is x = mean / (1 + h + sqrt(h (h + 2))),
// h = mean y / (2 scale), written without the cancellation of the usual
// mean + mean^2 y / (2 scale) - ... form; x is kept with probability
// mean / (mean + x), otherwise mean^2 / x is the value.
double waldValue(DeviateSource& source, double mean, double ratio, double scale) {
  const double z = detail::zigguratNormal(source);
  const double y = z * z;
  double x;  // the smaller root
  double t;  // x / mean, in [0, 1]
  if (y == 0.0) {
    x = mean;  // the limit; ratio * y would be inf * 0 for a huge ratio
    t = 1.0;
  } else {
    double h = (ratio * y) * 0.5;  // ratio = mean / scale
    if (h > DBL_MAX) h = ((mean * 0.5) * y) / scale;  // ratio alone overflowed
    if (h <= 1.0) {
      t = 1.0 / ((1.0 + h) + std::sqrt(h * (h + 2.0)));
      x = mean * t;
    } else {
      // Divided through by h: t = g / (g + 1 + sqrt(1 + 2 g)), g = 1 / h, and
      // x = (2 scale / y) / (g + 1 + sqrt(1 + 2 g)) without the product
      // mean g, which underflows first; scale / y < mean / 2.
      const double g = 1.0 / h;
      const double d = (g + 1.0) + std::sqrt(1.0 + (g + g));
      t = g / d;
      x = ((scale / y) * 2.0) / d;
    }
  }
  const double u = source.uniform();
  if (u * (1.0 + t) <= 1.0) return x > 0.0 ? x : DBL_TRUE_MIN;  // u <= mean / (mean + x)
  return mean / t;  // mean^2 / x; +inf where t underflowed
}

}  // namespace

errorID uniform(CoreRNG& g, double low, double high, double* out, uint64 n) {
  if (!finite(low) || !finite(high) || !(high >= low)) return invalidArgument;
  const double width = high - low;
  if (!finite(width)) return invalidArgument;
  fillByInversion(g, out, n, [&](double u) {
    const double x = low + width * u;
    return x > high ? high : x;  // a guard: width and the sum are both rounded
  });
  return noError;
}

errorID normal(CoreRNG& g, double mean, double stddev, double* out, uint64 n) {
  if (!finite(mean) || !scaleOk(stddev)) return invalidArgument;
  DeviateSource source(g, n);
  detail::fillFromZiggurat<false>(source, out, n,
                                  [mean, stddev](double z) { return mean + stddev * z; });
  assert(source.drained());
  return noError;
}

errorID lognormal(CoreRNG& g, double mean, double sigma, double* out, uint64 n) {
  if (!finite(mean) || !scaleOk(sigma)) return invalidArgument;
  DeviateSource source(g, n);
  detail::fillFromZiggurat<false>(source, out, n, [mean, sigma](double z) {
    return detail::samplerExp(mean + sigma * z);
  });
  assert(source.drained());
  return noError;
}

errorID standardCauchy(CoreRNG& g, double* out, uint64 n) {
  fill(g, out, n, 2, [&](DeviateSource& s) {
    for (;;) {
      const double numerator = detail::zigguratNormal(s);
      const double denominator = detail::zigguratNormal(s);
      // A zero denominator (a candidate of v = 0) redraws the pair.
      if (denominator != 0.0) return numerator / denominator;
    }
  });
  return noError;
}

errorID laplace(CoreRNG& g, double loc, double scale, double* out, uint64 n) {
  if (!finite(loc) || !scaleOk(scale)) return invalidArgument;
  fillByInversion(g, out, n, [&](double deviate) {
    const double u = openOf(deviate);
    // w = min(u, 1 - u) and the sign of 1/2 - u, without a branch on what
    // is a coin flip; 1 - u is exact wherever it is the smaller.
    const double t = 1.0 - u;
    const double w = std::fmin(u, t);  // neither is NaN
    return loc + std::copysign(scale, 0.5 - u) * detail::samplerLog(w + w);
  });
  return noError;
}

errorID logistic(CoreRNG& g, double loc, double scale, double* out, uint64 n) {
  if (!finite(loc) || !scaleOk(scale)) return invalidArgument;
  fillByInversion(g, out, n, [&](double deviate) {
    const double u = openOf(deviate);
    return loc + scale * detail::samplerLog(u / (1.0 - u));
  });
  return noError;
}

errorID gumbel(CoreRNG& g, double loc, double scale, double* out, uint64 n) {
  if (!finite(loc) || !scaleOk(scale)) return invalidArgument;
  fillByInversion(g, out, n, [&](double u) {
    const double e = 0.0 - detail::samplerLog(openOf(u));  // > 0: u < 1
    return loc - scale * detail::samplerLog(e);
  });
  return noError;
}

errorID weibull(CoreRNG& g, double a, double* out, uint64 n) {
  if (!scaleOk(a)) return invalidArgument;
  if (a == 0.0) {  // the point mass at 0, as numpy's; nothing is drawn
    for (uint64 i = 0; i < n; ++i) out[i] = 0.0;
    return noError;
  }
  // E^(1/a) as exp(log(E) / a): E = 0 gives 0, and no NaN is possible.
  DeviateSource source(g, n);
  detail::fillFromZiggurat<true>(source, out, n, [a](double e) {
    return detail::samplerExp(detail::samplerLog(e) / a);
  });
  assert(source.drained());
  return noError;
}

errorID rayleigh(CoreRNG& g, double scale, double* out, uint64 n) {
  if (!scaleOk(scale)) return invalidArgument;
  DeviateSource source(g, n);
  detail::fillFromZiggurat<true>(source, out, n,
                                 [scale](double e) { return scale * std::sqrt(e + e); });
  assert(source.drained());
  return noError;
}

errorID pareto(CoreRNG& g, double a, double* out, uint64 n) {
  if (!positiveOk(a)) return invalidArgument;
  DeviateSource source(g, n);
  detail::fillFromZiggurat<true>(source, out, n,
                                 [a](double e) { return detail::samplerExpm1(e / a); });
  assert(source.drained());
  return noError;
}

errorID power(CoreRNG& g, double a, double* out, uint64 n) {
  if (!positiveOk(a)) return invalidArgument;
  // u^(1/a) as exp(log(u) / a): a logarithm and an exponential cost less
  // than a power. u = 0 gives 0; the value never passes 1.
  fillByInversion(g, out, n, [a](double u) {
    return detail::samplerExp(detail::samplerLog(u) / a);
  });
  return noError;
}

errorID triangular(CoreRNG& g, double left, double mode, double right, double* out, uint64 n) {
  if (!finite(left) || !finite(mode) || !finite(right)) return invalidArgument;
  if (!(left <= mode && mode <= right && left < right)) return invalidArgument;
  const double base = right - left;
  if (!finite(base)) return invalidArgument;
  // Fractions of the base, so that no product of two widths can overflow.
  const double leftFraction = (mode - left) / base;
  const double rightFraction = (right - mode) / base;
  fillByInversion(g, out, n, [&](double u) {
    double x;
    if (u <= leftFraction) {
      x = left + base * std::sqrt(u * leftFraction);
    } else {
      x = right - base * std::sqrt((1.0 - u) * rightFraction);
    }
    // Rounding can carry either branch a few ulps past an end.
    if (x > right) x = right;
    if (x < left) x = left;
    return x;
  });
  return noError;
}

errorID wald(CoreRNG& g, double mean, double scale, double* out, uint64 n) {
  if (!positiveOk(mean) || !positiveOk(scale)) return invalidArgument;
  const double ratio = mean / scale;
  fill(g, out, n, 2, [&](DeviateSource& s) { return waldValue(s, mean, ratio, scale); });
  return noError;
}

errorID vonMises(CoreRNG& g, double mu, double kappa, double* out, uint64 n) {
  if (!finite(mu) || !scaleOk(kappa)) return invalidArgument;
  const double center = wrapAngle(std::fmod(mu, TWO_PI));  // fmod is exact
  const VonMisesEnvelope envelope = vonMisesEnvelope(kappa);
  fill(g, out, n, 3, [&](DeviateSource& s) {
    return wrapAngle(center + vonMisesAngle(s, envelope));
  });
  return noError;
}

errorID uniformFloat(CoreRNG& g, float* out, uint64 n) {
  double block[256];
  for (uint64 done = 0; done < n;) {
    const uint64 m = n - done < 256 ? n - done : 256;
    g.randu(block, m);
    // The word's leading 24 bits: exact as a float, and so is the product.
    for (uint64 i = 0; i < m; ++i) out[done + i] = static_cast<float>(wordOf(block[i]) >> 8) * 0x1p-24f;
    done += m;
  }
  return noError;
}

errorID normalFloat(CoreRNG& g, float* out, uint64 n) {
  DeviateSource source(g, n);
  detail::fillFromZiggurat<false>(source, out, n, [](double z) { return static_cast<float>(z); });
  assert(source.drained());
  return noError;
}

}  // namespace tarn_rng
