// Distributions defined to the bit over any generator, the same on every
// machine and standard library (those of <random> are implementation-
// defined). All of them draw through randu and the library's word mapping
// wordOf (tarn_rng/bits.h), one deviate per word.
#ifndef TARN_RNG_DISTRIBUTIONS_H
#define TARN_RNG_DISTRIBUTIONS_H

#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "tarn_rng/core.h"

namespace tarn_rng {

// Uniform on [0, n). For n <= 2^32, Lemire's multiply-and-reject on 32-bit
// words w: x = w * n in 64 bits; if low32(x) < n, t = (2^32 - n) mod n and
// w is redrawn while low32(x) < t; the result is x >> 32. For larger n the
// same on 64-bit words made of two words (the first in the high half), with
// 128-bit products. n = 0 stands for 2^64: one 64-bit word, as it is.
TARN_RNG_EXPORT uint64 uniformInt(CoreRNG& g, uint64 n);
// count values of uniformInt(g, n), the same values and deviates as count
// calls, drawn in blocks.
TARN_RNG_EXPORT void uniformInts(CoreRNG& g, uint64 n, uint64* out, uint64 count);

// Fisher-Yates from the back: for i = size - 1 down to 1, element i is
// swapped with element uniformInt(g, i + 1).
template <class RandomIt>
void shuffle(CoreRNG& g, RandomIt first, RandomIt last) {
  using std::swap;
  using Difference = typename std::iterator_traits<RandomIt>::difference_type;
  for (Difference i = (last - first) - 1; i > 0; --i) {
    const uint64 j = uniformInt(g, static_cast<uint64>(i) + 1);
    swap(first[i], first[static_cast<Difference>(j)]);
  }
}

// n standard normal deviates by the library's ziggurat sampler (256 layers)
// on g's uniform deviates, taken one after another as the sampler asks:
//   a candidate takes one deviate u: s = 256 u, layer = floor(s),
//     f = s - layer, v = (f + f) - 1 and x = v * X[layer + 1] (so v carries
//     the deviate's random bits but the leading 8: 45 of a 53-bit deviate);
//   x is returned when X[layer] >= |x|; on layer 255 the tail beyond r takes
//     pairs of deviates (u1, u2): a = log(u1) / r (the stored 1/r),
//     b = -2 log(u2), repeated while a * a >= b, giving +-(r - a) with the
//     sign of x;
//   otherwise one more deviate u gives y = (F[layer] - F[layer + 1]) u +
//     F[layer + 1], and x is returned when exp(-x x / 2) > y; else a new
//     candidate.
// Exactly the deviates used are drawn, so a request split in two gives the
// same values and leaves g where one call would. The values depend on the
// platform's exp and log on the wedge and tail paths, and on g's
// fullPrecision where g reads it.
TARN_RNG_EXPORT void normal(CoreRNG& g, double* out, uint64 n);

// ---------------------------------------------------------------------------
// Samplers. Each fills out[0..n-1] with n values of its distribution,
// parameterised as numpy's Generator method of the same name. Every sampler
// checks its parameters first: a parameter outside the domain, a NaN, or an
// infinity where the distribution has none is invalidArgument, with nothing
// drawn and out not written. n = 0 draws nothing (out may then be null).
// Exactly the deviates used are drawn, so a request split in two gives the
// same values and leaves g where one call would. docs/distributions.md
// states every method to the bit: the deviates taken, in order, and every
// floating-point operation.

// --- Continuous: location-scale and inversion families --------------------
// Refused besides the domains below: NaN anywhere, an infinite location,
// scale or shape. Normals are the ziggurat's values of normal(g, out, n);
// inversions take one deviate per value, reading a deviate 0.0 so that no
// logarithm or division meets it (docs/distributions.md says how).
// [low, high]; high >= low and high - low finite.
TARN_RNG_EXPORT errorID uniform(CoreRNG& g, double low, double high, double* out, uint64 n);
// mean + stddev z, z exactly the values normal(g, out, n) gives; stddev >= 0.
TARN_RNG_EXPORT errorID normal(CoreRNG& g, double mean, double stddev, double* out, uint64 n);
// exp(mean + sigma z); sigma >= 0.
TARN_RNG_EXPORT errorID lognormal(CoreRNG& g, double mean, double sigma, double* out, uint64 n);
// The ratio of two normals (a zero denominator redraws the pair).
TARN_RNG_EXPORT errorID standardCauchy(CoreRNG& g, double* out, uint64 n);
// laplace, logistic, gumbel: inversion; scale >= 0.
TARN_RNG_EXPORT errorID laplace(CoreRNG& g, double loc, double scale, double* out, uint64 n);
TARN_RNG_EXPORT errorID logistic(CoreRNG& g, double loc, double scale, double* out, uint64 n);
TARN_RNG_EXPORT errorID gumbel(CoreRNG& g, double loc, double scale, double* out, uint64 n);
// Inversion; a >= 0, a = 0 the point mass at 0 (nothing drawn).
TARN_RNG_EXPORT errorID weibull(CoreRNG& g, double a, double* out, uint64 n);
TARN_RNG_EXPORT errorID rayleigh(CoreRNG& g, double scale, double* out, uint64 n);
// Lomax (Pareto II), as numpy's; a > 0.
TARN_RNG_EXPORT errorID pareto(CoreRNG& g, double a, double* out, uint64 n);
// [0, 1], both ends closed; a > 0.
TARN_RNG_EXPORT errorID power(CoreRNG& g, double a, double* out, uint64 n);
// [left, right], both ends closed; left <= mode <= right, left < right,
// right - left finite.
TARN_RNG_EXPORT errorID triangular(CoreRNG& g, double left, double mode, double right, double* out,
                                   uint64 n);
// Michael, Schucany and Haas; (0, +inf], an underflow gives 2^-1074.
TARN_RNG_EXPORT errorID wald(CoreRNG& g, double mean, double scale, double* out, uint64 n);
// Best and Fisher's rejection, exact for every kappa >= 0 (0: uniform);
// [-pi, pi] with pi the double nearest it; at most 5.39 deviates per value
// on average.
TARN_RNG_EXPORT errorID vonMises(CoreRNG& g, double mu, double kappa, double* out, uint64 n);
// [0, 1) in multiples of 2^-24: the leading 24 bits of each deviate's word
// (wordOf(u) >> 8).
TARN_RNG_EXPORT errorID uniformFloat(CoreRNG& g, float* out, uint64 n);
// The nearest float to each of normal(g, out, n)'s values.
TARN_RNG_EXPORT errorID normalFloat(CoreRNG& g, float* out, uint64 n);

// --- Continuous: exponential and gamma families ---------------------------
// Every shape, scale and df is refused at 0 and below, NaN and +inf, and
// accepted from the smallest positive double to DBL_MAX. The gammas are
// strictly positive: a value that underflows is the smallest positive
// double.
// [0, +inf): a 256-layer ziggurat of e^-t, its tail by restarting beyond r.
TARN_RNG_EXPORT errorID standardExponential(CoreRNG& g, double* out, uint64 n);
TARN_RNG_EXPORT errorID exponential(CoreRNG& g, double scale, double* out, uint64 n);
// Marsaglia-Tsang; shape < 1 through shape + 1, shape 1 the exponential.
TARN_RNG_EXPORT errorID standardGamma(CoreRNG& g, double shape, double* out, uint64 n);
TARN_RNG_EXPORT errorID gamma(CoreRNG& g, double shape, double scale, double* out, uint64 n);
// [0, 1]: Johnk's method where a, b <= 1, else two gammas.
TARN_RNG_EXPORT errorID beta(CoreRNG& g, double a, double b, double* out, uint64 n);
// 2 standardGamma(df / 2).
TARN_RNG_EXPORT errorID chiSquare(CoreRNG& g, double df, double* out, uint64 n);
// A normal over sqrt(chi2 / df); +-inf possible at tiny df.
TARN_RNG_EXPORT errorID studentT(CoreRNG& g, double df, double* out, uint64 n);
TARN_RNG_EXPORT errorID fisherF(CoreRNG& g, double dfnum, double dfden, double* out, uint64 n);
// n rows of k, each on the simplex, accurate for tiny alphas (logarithms of
// the gammas where they underflow). k = 0, a null alpha and n k beyond
// 2^64 - 1 are refused.
TARN_RNG_EXPORT errorID dirichlet(CoreRNG& g, const double* alpha, uint64 k, double* out, uint64 n);

// --- Counts ----------------------------------------------------------------
// Inversion on a table where the mean is small, transformed rejection (PTRS,
// BTRS) or ratio of uniforms (HRUA) where it is large; the switch points,
// the deviates and every operation are in docs/distributions.md ("Counts").
// A parameter set whose counts could pass a uint64 with margin is refused,
// as below; a set whose values are fixed (p = 0 or 1, mean 0, the whole
// population) draws nothing.
// 0 or 1 (1 when u < p): binomial with one trial.
TARN_RNG_EXPORT errorID bernoulli(CoreRNG& g, double p, std::uint8_t* out, uint64 n);
// Any trials up to 2^64 - 1; 0 <= p <= 1.
TARN_RNG_EXPORT errorID binomial(CoreRNG& g, uint64 trials, double p, uint64* out, uint64 n);
// 0 <= mean <= 2^62.
TARN_RNG_EXPORT errorID poisson(CoreRNG& g, double mean, uint64* out, uint64 n);
// 1, 2, ... as numpy's; 2^-56 <= p <= 1.
TARN_RNG_EXPORT errorID geometric(CoreRNG& g, double p, uint64* out, uint64 n);
// Poisson(Gamma(r, (1 - p) / p)); r > 0, 0 < p <= 1, with (1 - p) / p and
// r (1 - p) / p at most 2^56.
TARN_RNG_EXPORT errorID negativeBinomial(CoreRNG& g, double r, double p, uint64* out, uint64 n);
// good + bad up to 2^64 - 1, sample <= good + bad.
TARN_RNG_EXPORT errorID hypergeometric(CoreRNG& g, uint64 good, uint64 bad, uint64 sample,
                                       uint64* out, uint64 n);
// 0 <= p < 1 (p = 0 gives 1).
TARN_RNG_EXPORT errorID logSeries(CoreRNG& g, double p, uint64* out, uint64 n);
// a > 1 finite; 2^64 - 1 stands for every value from 2^64 - 1 up.
TARN_RNG_EXPORT errorID zipf(CoreRNG& g, double a, uint64* out, uint64 n);
// Poisson mixtures of the chi-square: chi2(df + 2 Poisson(nonc / 2)), and
// its ratio to a chi-square; 0 <= nonc <= 2^63.
TARN_RNG_EXPORT errorID noncentralChiSquare(CoreRNG& g, double df, double nonc, double* out,
                                            uint64 n);
TARN_RNG_EXPORT errorID noncentralF(CoreRNG& g, double dfnum, double dfden, double nonc,
                                    double* out, uint64 n);
// n rows of k, by conditional draws over the categories in order, stopping
// once the trials (the sample) are used: the deviates a row takes depend
// on the values drawn, the same on every machine. multinomial refuses
// p_0 + ... + p_{k-2} above 1 + 1e-12; k = 0 is refused.
TARN_RNG_EXPORT errorID multinomial(CoreRNG& g, uint64 trials, const double* p, uint64 k,
                                    uint64* out, uint64 n);
TARN_RNG_EXPORT errorID multivariateHypergeometric(CoreRNG& g, const uint64* colors, uint64 k,
                                                   uint64 sample, uint64* out, uint64 n);

// --- Categories, sampling, multivariate normal -----------------------------
// Categories 0..k-1 with the given non-negative weights (not necessarily
// normalised), O(1) per draw after an O(k) set-up: Walker's alias method on
// integer masses that sum to 2^64, in a power-of-two number of columns, so
// that one 32-bit word picks column and coin exactly (a second word only
// when the coin ties the threshold's leading bits). A value type: build it
// once and read it from several threads at once.
class TARN_RNG_EXPORT DiscreteTable {
 public:
  DiscreteTable() = default;
  // The number of categories; 0 for a default-constructed table.
  uint64 size() const { return size_; }

 private:
  friend TARN_RNG_EXPORT errorID makeDiscreteTable(const double* weights, uint64 k,
                                                   DiscreteTable& out);
  friend TARN_RNG_EXPORT errorID discrete(CoreRNG& g, const DiscreteTable& t, uint64* out,
                                          uint64 n);
  // A column's threshold is high * 2^32 + low[column] of its capacity
  // 2^(64 - columnBits_): below it the column's own category, else alias.
  struct Column {
    uint32 high;
    uint32 alias;
  };
  std::vector<Column> columns_;
  std::vector<uint32> low_;
  uint64 size_ = 0;
  unsigned columnBits_ = 0;
};
// k in 1..2^32 weights, finite and non-negative, not all zero; otherwise
// invalidArgument and out is left as it was.
TARN_RNG_EXPORT errorID makeDiscreteTable(const double* weights, uint64 k, DiscreteTable& out);
// A category per value, never one of weight zero; invalidArgument for a
// default-constructed table.
TARN_RNG_EXPORT errorID discrete(CoreRNG& g, const DiscreteTable& t, uint64* out, uint64 n);
// n rows of dim: mean + L z, L the lower Cholesky factor of the row-major
// cov (zero columns where cov is singular), z the next dim values of
// normal(g, ...) for each row. A cov not symmetric or not positive
// semi-definite within the documented tolerance is invalidArgument.
TARN_RNG_EXPORT errorID multivariateNormal(CoreRNG& g, const double* mean, const double* cov,
                                           uint64 dim, double* out, uint64 n);
// k distinct values of 0..population-1, in draw order: the first k places of
// a Fisher-Yates shuffle from the front, place i swapped with place
// i + uniformInt(g, population - i). k > population is invalidArgument.
TARN_RNG_EXPORT errorID sampleWithoutReplacement(CoreRNG& g, uint64 population, uint64 k,
                                                 uint64* out);
// k distinct values of 0..population-1, weighted, the first pick first, in
// the order of successive sampling (each next pick in proportion to the
// weights not yet picked), by exponential keys. k larger than the number of
// positive weights is invalidArgument.
TARN_RNG_EXPORT errorID sampleWeightedWithoutReplacement(CoreRNG& g, const double* weights,
                                                         uint64 population, uint64 k,
                                                         uint64* out);

}  // namespace tarn_rng

#endif  // TARN_RNG_DISTRIBUTIONS_H
