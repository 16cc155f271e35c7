// The exponential ziggurat and the Marsaglia-Tsang gamma over one
// DeviateSource, for every sampler that mixes them with other deviates of
// the same value (beta, Student's t, F, Dirichlet, and the gamma mixtures of
// the counts). docs/distributions.md ("Exponential and gamma families")
// states every operation; the order written here is that order.
//
//   exponential  Marsaglia and Tsang's ziggurat, "The ziggurat method for
//                generating random variables" (2000), 256 layers of
//                f(t) = e^-t: one deviate per candidate, one more in a
//                wedge; the tail beyond r by the memoryless property (r
//                added, a new candidate drawn).
//   gamma        Marsaglia and Tsang, "A simple method for generating gamma
//                variables" (2000): per attempt one ziggurat normal, then
//                one deviate; shape < 1 through shape + 1 times U^(1/shape),
//                kept as a logarithm where the power underflows.
#ifndef TARN_RNG_DISTRIBUTIONS_GAMMA_SAMPLER_H
#define TARN_RNG_DISTRIBUTIONS_GAMMA_SAMPLER_H

#include <cassert>
#include <cmath>

#include "distributions/deviate_source.h"
#include "distributions/exponential_ziggurat_tables.h"
#include "support/sampler_math.h"
#include "support/ziggurat.h"

namespace tarn_rng {
namespace detail {

static_assert(EXPONENTIAL_R == exponentialX[255], "the tail starts at the last layer's edge");

// The smallest positive double, 2^-1074: what a gamma variate that
// underflows becomes, as its support is strictly positive.
constexpr double GAMMA_SMALLEST = 0x1p-1074;
// Below this exponent the boost U^(1/shape) = e^e is no longer a normal
// double times a few units (e^-700 = 9.9e-305): the value is then made from
// logarithms, exp(log y + e).
constexpr double GAMMA_DIRECT_MIN_EXPONENT = -700.0;

// One standard exponential deviate, in [0, +inf). A candidate is one
// deviate u: s = 256 u, layer = floor(s), x = (s - layer) * X[layer + 1]
// (256 u and s - layer are exact). x <= X[layer] is returned; on layer 255
// (x beyond r) r is added to the offset and a new candidate drawn; otherwise
// one more deviate u2 gives y = (F[layer] - F[layer + 1]) * u2 + F[layer + 1],
// and x is returned when exp(-x) > y, else a new candidate. The value is
// offset + x (offset 0 unless the tail was reached, where x itself is
// returned).
inline void exponentialCandidateOf(double u, unsigned& layer, double& x) {
  const double s = u * 256.0;
  layer = static_cast<unsigned>(s);
  assert(layer < 256);
  x = (s - static_cast<double>(layer)) * exponentialX[layer + 1];
}
inline void exponentialCandidate(DeviateSource& source, unsigned& layer, double& x) {
  exponentialCandidateOf(source.uniform(), layer, x);
}

// The wedges and the tail, for a first candidate the fast test refused:
// out of line, so that the offset is no cost on the fast path.
[[gnu::noinline]] inline double exponentialBeyondFastTest(DeviateSource& source, unsigned layer,
                                                          double x) {
  double offset = 0.0;
  for (;;) {
    if (layer == 255) {
      offset += EXPONENTIAL_R;
    } else {
      const double u = source.uniform();
      const double y =
          (exponentialF[layer] - exponentialF[layer + 1]) * u + exponentialF[layer + 1];
      if (samplerExp(-x) > y) return offset + x;
    }
    exponentialCandidate(source, layer, x);
    if (exponentialX[layer] >= x) return offset + x;
  }
}

inline double zigguratExponential(DeviateSource& source) {
  unsigned layer;
  double x;
  exponentialCandidate(source, layer, x);
  if (exponentialX[layer] >= x) return x;
  return exponentialBeyondFastTest(source, layer, x);
}

// out[i] = map(z) for n values z of a ziggurat, the very deviates of n
// calls of zigguratExponential (exponential) or zigguratNormal (normal)
// with a finishedOne after each. The fast test runs on the source's window
// with the cursor in registers; a refused candidate goes back to the
// source, which finishes the value, at the deviate it stopped at.
template <bool exponential, class T, class Map>
void fillFromZiggurat(DeviateSource& source, T* out, uint64 n, Map map) {
  uint64 i = 0;
  while (i < n) {
    uint64 count;
    const double* d = source.window(count);
    const uint64 limit = count < n - i ? count : n - i;
    uint64 k = 0;
    unsigned layer = 0;
    double x = 0.0;
    bool refused = false;
    for (; k < limit; ++k) {
      if (exponential) {
        exponentialCandidateOf(d[k], layer, x);
        refused = !(exponentialX[layer] >= x);
      } else {
        double v;
        DeviateSource::candidateOf(d[k], layer, v);
        refused = !zigguratFastDeviate(layer, v, x);
      }
      if (refused) break;
      out[i + k] = map(x);
    }
    i += k;
    if (!refused) {
      source.advance(k, k);
      continue;
    }
    source.advance(k + 1, k);  // the refused candidate's deviate is used
    out[i++] = map(exponential ? exponentialBeyondFastTest(source, layer, x)
                               : zigguratBeyondFastTest(source, layer, x));
    source.finishedOne();
  }
}

// A gamma variate as it is drawn: G = y * e^e, y from Marsaglia-Tsang and
// e = log(U) / shape for a boosted shape (< 1), else e = 0. logU is kept
// for the comparisons that need it where e overflows to -inf.
struct GammaDraw {
  double y;
  double logU;
  double e;
};

// Marsaglia-Tsang for one shape, its constants computed once.
class GammaSampler {
 public:
  // shape > 0 and finite (the callers check). Shapes below 1 draw at
  // shape + 1 and are boosted.
  explicit GammaSampler(double shape)
      : shape_(shape), boosted_(shape < 1.0),
        d_((boosted_ ? shape + 1.0 : shape) - ONE_THIRD),
        c_(1.0 / (3.0 * std::sqrt(d_))) {}

  bool boosted() const { return boosted_; }
  double shape() const { return shape_; }
  // The fewest deviates a value takes: a normal and a deviate, and the
  // boost's deviate.
  uint64 minDeviates() const { return boosted_ ? 3 : 2; }

  // Marsaglia-Tsang at d = a - 1/3, c = 1 / (3 sqrt d), a the shape (or
  // shape + 1): per attempt a ziggurat normal x; t = c x; t <= -1 drops x
  // (no deviate drawn) and takes a new normal; else s = 1 + t,
  // v = (s s) s, one deviate u, x2 = x x; d v is returned when
  // u < 1 - 0.0331 (x2 x2), or when log u < 0.5 x2 + d ((1 - v) + log v).
  // Near v = 1 (huge shapes) 1 - v is exact and log v as accurate as v, so
  // the test holds for the v returned. u = 0.0 passes (log 0 = -inf).
  double marsagliaTsang(DeviateSource& source) const {
    for (;;) {
      const double x = zigguratNormal(source);
      const double t = c_ * x;
      if (!(t > -1.0)) continue;
      const double s = 1.0 + t;
      const double v = (s * s) * s;
      const double u = source.uniform();
      const double x2 = x * x;
      if (u < 1.0 - SQUEEZE * (x2 * x2)) return d_ * v;
      if (samplerLog(u) < 0.5 * x2 + d_ * ((1.0 - v) + samplerLog(v))) {
        return d_ * v;
      }
    }
  }

  // y, then for a boosted shape one deviate U = 1 - u in (0, 1]:
  // logU = log U, e = logU / shape (-inf where that overflows).
  GammaDraw draw(DeviateSource& source) const {
    GammaDraw g{marsagliaTsang(source), 0.0, 0.0};
    if (boosted_) {
      g.logU = samplerLog(source.positive());
      g.e = g.logU / shape_;
    }
    return g;
  }

  // The value of a draw: y unboosted; y * exp(e) for e >= -700; else
  // exp(log y + e); a value that underflows to 0 is the smallest positive
  // double.
  static double value(const GammaDraw& g) {
    if (g.e == 0.0) return g.y;
    const double x = g.e >= GAMMA_DIRECT_MIN_EXPONENT ? g.y * samplerExp(g.e)
                                                      : samplerExp(samplerLog(g.y) + g.e);
    return x > 0.0 ? x : GAMMA_SMALLEST;
  }
  // log G = log y + e (e = 0 unboosted); -inf where e is.
  static double logOf(const GammaDraw& g) { return samplerLog(g.y) + g.e; }

  // One standard gamma value, > 0.
  double operator()(DeviateSource& source) const { return value(draw(source)); }

 private:
  // Bits 0x3FD5555555555555: the double nearest to 1/3.
  static constexpr double ONE_THIRD = 0x1.5555555555555p-2;
  // The double nearest to 0.0331, the paper's squeeze constant.
  static constexpr double SQUEEZE = 0.0331;

  double shape_;
  bool boosted_;
  double d_;
  double c_;
};

}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_DISTRIBUTIONS_GAMMA_SAMPLER_H
