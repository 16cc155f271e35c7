// The count samplers of tarn_rng/distributions.h, defined to the bit in
// docs/distributions.md ("Counts"). Every value reads its deviates through
// a DeviateSource, so a request split in two draws what one call draws.
//
// Methods, by where they switch:
//   poisson       mean < 10: inversion on a table of the cumulative pmf;
//                 mean >= 10: PTRS, Hoermann's transformed rejection with
//                 squeeze (Insurance: Math. Econ. 12, 1993), two deviates a
//                 candidate.
//   binomial      p' = min(p, 1 - p), the count mirrored when p > 1/2;
//                 trials p' < 10: inversion on a table; else BTRS
//                 (Hoermann, J. Statist. Comput. Simul. 46, 1993).
//   hypergeometric  reduced to the smaller colour and the smaller of sample
//                 and its complement; a support of at most 31 values by
//                 inversion on a table, else Stadlober's ratio of uniforms
//                 (HRUA, J. Comput. Appl. Math. 31, 1990), two deviates a
//                 candidate.
//   geometric     inversion, one deviate; logSeries Kemp's LK (1981), one or
//                 two; zipf Devroye's rejection (Non-Uniform Random Variate
//                 Generation, X.6), two a candidate.
//   negativeBinomial  Poisson(Gamma(r, (1 - p) / p)); the noncentral chi-
//                 square chi2(df + 2 Poisson(nonc / 2)), the noncentral F a
//                 ratio of it and a chi-square; multinomial and the
//                 multivariate hypergeometric by conditional draws per
//                 category in order.
// The rejection methods' final tests take the pmf ratio to the mode from
// exact integer offsets, so that they keep their accuracy for counts far
// beyond 2^53, where a difference of log-factorials cancels to nothing; a
// long request remembers the ratios per offset.
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "distributions/counts_math.h"
#include "distributions/deviate_source.h"
#include "distributions/gamma_sampler.h"
#include "support/sampler_math.h"
#include "tarn_rng/distributions.h"

namespace tarn_rng {
namespace {

using detail::DeviateSource;
using detail::logFactorialCore;
using detail::samplerExp;
using detail::samplerExpm1;
using detail::samplerLog;
using detail::samplerLog1p;
using detail::stirlingCorrection;
using detail::uint128;

constexpr uint64 UINT64_TOP = std::numeric_limits<uint64>::max();

// The largest Poisson mean accepted: its counts stay below 2^62 + 2^36.
constexpr double POISSON_MAX_MEAN = 0x1p62;
// A mean below this is sampled by inversion; PTRS and BTRS hold from 10.
constexpr double INVERSION_MEAN = 10.0;
// Inversion stops at the first pmf term below 2^-64 (past the mode, since
// the first term is above e^-20 wherever inversion is used), or at the
// table's last entry.
constexpr double TERM_FLOOR = 0x1p-64;
constexpr unsigned TABLE_SIZE = 128;
constexpr unsigned GUIDE_SIZE = 32;
// Fewer values than this are inverted term by term (the same bits as the
// table): building a table would cost more than it saves.
constexpr uint64 TABLE_MIN_VALUES = 16;
// Offsets from the mode beyond 2^53 (so beyond 2^21 standard deviations)
// are rejected: every offset kept is an exact double.
constexpr double OFFSET_LIMIT = 0x1p53;
// geometric's counts stay below 1 + 36.8 * 2^56 < 2^62.
constexpr double GEOMETRIC_MIN_P = 0x1p-56;
// multinomial refuses first k - 1 probabilities summing above 1 + this.
constexpr double MULTINOMIAL_TOLERANCE = 1e-12;
// negativeBinomial refuses a gamma scale (1 - p) / p or a mean r times it
// above 2^56, so that the Poisson means stay below 2^62 but with
// probability below e^-58.
constexpr double NEGATIVE_BINOMIAL_MAX = 0x1p56;

// m + j for an integer-valued j with |j| <= 2^53 and m + j >= 0, in
// wrapping unsigned arithmetic (no branch on j's sign, which is a coin flip).
uint64 addOffset(uint64 m, double j) {
  return m + static_cast<uint64>(static_cast<std::int64_t>(j));
}

// The rejection tests' pmf ratios are functions of the offset j from
// the mode alone, and a long request meets the same offsets again and
// again: a call that makes enough values remembers them for the offsets
// within 8 standard deviations. A remembered value is the value computed,
// so remembering changes no bit; only the time.
class OffsetMemo {
 public:
  void reserve(double sd, uint64 values) {
    const double half = std::ceil(8.0 * sd) + 16.0;
    if (!(half <= MAX_HALF) || static_cast<double>(values) < 4.0 * half) return;
    lo_ = -half;
    hi_ = half;
    memo_.assign(static_cast<std::size_t>(2.0 * half), std::numeric_limits<double>::quiet_NaN());
  }
  template <class Compute>
  double get(double j, Compute compute) {
    if (j >= lo_ && j < hi_) {
      double& slot = memo_[static_cast<std::size_t>(j - lo_)];
      if (slot != slot) slot = compute();
      return slot;
    }
    return compute();
  }

 private:
  static constexpr double MAX_HALF = 32768.0;
  std::vector<double> memo_;
  double lo_ = 0.0, hi_ = 0.0;
};

// ---------------------------------------------------------------------------
// Inversion of a small-mean pmf given by its first term and the ratio of
// successive terms: x is the smallest with u < C_x = r_0 + ... + r_x, over
// x = 0..K where K is the first x that Terms::last accepts; u >= C_K (only
// through rounding, or a tail below 2^-64) takes a new deviate. The table
// form and the term-by-term form perform the same operations in the same
// order, so they give the same bits.
template <class Terms>
uint64 invertTermByTerm(DeviateSource& source, const Terms& terms) {
  for (;;) {
    const double u = source.uniform();
    double r = terms.first;
    double c = r;
    uint64 x = 0;
    for (;;) {
      if (u < c) return x;
      if (terms.last(x, r)) break;
      ++x;
      r = terms.next(r, x);
      c += r;
    }
  }
}

class InversionTable {
 public:
  InversionTable() = default;
  template <class Terms>
  explicit InversionTable(const Terms& terms) {
    double r = terms.first;
    double c = r;
    unsigned x = 0;
    cumulative_[0] = c;
    while (!terms.last(x, r)) {
      ++x;
      r = terms.next(r, x);
      c += r;
      cumulative_[x] = c;
    }
    last_ = x;
    // guide_[j]: the smallest x with C_x > j / GUIDE_SIZE, where every
    // search from u in [j / GUIDE_SIZE, ...) may start.
    unsigned g = 0;
    for (unsigned j = 0; j < GUIDE_SIZE; ++j) {
      const double bound = static_cast<double>(j) / GUIDE_SIZE;
      while (g < last_ && !(cumulative_[g] > bound)) ++g;
      guide_[j] = static_cast<std::uint8_t>(g);
    }
  }

  uint64 operator()(DeviateSource& source) const {
    for (;;) {
      const double u = source.uniform();
      unsigned x = guide_[static_cast<unsigned>(u * GUIDE_SIZE)];
      while (!(u < cumulative_[x])) {
        if (x == last_) break;
        ++x;
      }
      if (u < cumulative_[x]) return x;
    }
  }

 private:
  double cumulative_[TABLE_SIZE] = {};
  std::uint8_t guide_[GUIDE_SIZE] = {};
  unsigned last_ = 0;
};

// ---------------------------------------------------------------------------
// Poisson.
struct PoissonTerms {
  double mean;
  double first;
  explicit PoissonTerms(double mu) : mean(mu), first(samplerExp(-mu)) {}
  double next(double r, uint64 x) const { return r * mean / static_cast<double>(x); }
  bool last(uint64 x, double r) const { return r < TERM_FLOOR || x == TABLE_SIZE - 1; }
};

// PTRS for mean >= 10. With m = floor(mu) and f = mu - m (both exact), a
// candidate is m + floor((2a/us + b) U + f + 0.43): the offset from m keeps
// the candidates integers where mu is beyond 2^53.
class PoissonPtrs {
 public:
  PoissonPtrs() = default;
  explicit PoissonPtrs(double mu) {
    const double smu = std::sqrt(mu);
    b_ = 0.931 + 2.53 * smu;
    a_ = -0.059 + 0.02483 * b_;
    invAlpha_ = 1.1239 + 1.1328 / (b_ - 3.4);
    vr_ = 0.9277 - 3.6224 / (b_ - 2.0);
    const double md = std::floor(mu);
    m_ = static_cast<uint64>(md);
    md_ = md;
    frac_ = mu - md;
    // log mu - log(m + 1) + 1, and log pmf(m) from the same pieces.
    const double lratio = samplerLog1p((frac_ - 1.0) / (md + 1.0));
    lq_ = lratio + 1.0;
    fcm_ = stirlingCorrection(m_);
    lpm_ = ((1.0 - frac_) + md * lratio) - 0.5 * samplerLog(md + 1.0) - detail::HALF_LOG_2PI - fcm_;
  }

  uint64 operator()(DeviateSource& source) const {
    for (;;) {
      const double u = source.uniform() - 0.5;
      const double v = source.open();
      const double us = 0.5 - std::fabs(u);
      const double j = std::floor((2.0 * a_ / us + b_) * u + frac_ + 0.43);
      if (!(j >= -md_ && j <= OFFSET_LIMIT)) continue;
      if (us >= 0.07 && v <= vr_) return addOffset(m_, j);
      if (us < 0.013 && v > us) continue;
      const uint64 k = addOffset(m_, j);
      const double pmf = memo_.get(j, [&] { return samplerExp(logPmf(k, j)); });
      // V invAlpha / (a / us^2 + b) <= P, multiplied through by us^2 > 0.
      const double us2 = us * us;
      if ((v * invAlpha_) * us2 <= pmf * (a_ + b_ * us2)) return k;
    }
  }

  void remember(uint64 values) { memo_.reserve(std::sqrt(md_), values); }

 private:
  // log pmf(k), from the exact offset j = k - m: log pmf(m) + j (log mu -
  // log(m + 1) + 1) - logFactorialCore(k, m).
  double logPmf(uint64 k, double j) const {
    const double kd = static_cast<double>(k);
    return lpm_ + j * lq_ - (kd + 0.5) * detail::offsetLog1p(j / (md_ + 1.0)) -
           stirlingCorrection(k) + fcm_;
  }

  uint64 m_ = 0;
  double md_ = 0, frac_ = 0, b_ = 0, a_ = 0, invAlpha_ = 0, vr_ = 0, lq_ = 0, lpm_ = 0, fcm_ = 0;
  mutable OffsetMemo memo_;
};

// Poisson values of one mean: the table below 10, PTRS from 10, nothing
// drawn at 0.
class PoissonFixed {
 public:
  PoissonFixed(double mu, uint64 values) : mu_(mu) {
    if (mu == 0.0) return;
    if (mu < INVERSION_MEAN) {
      if (values >= TABLE_MIN_VALUES) {
        table_.emplace(PoissonTerms(mu));
      } else {
        terms_.emplace(mu);
      }
    } else {
      ptrs_ = PoissonPtrs(mu);
    }
  }
  // The fewest deviates a value takes.
  uint64 minDeviates() const { return mu_ == 0.0 ? 0 : mu_ < INVERSION_MEAN ? 1 : 2; }
  void remember(uint64 values) {
    if (mu_ >= INVERSION_MEAN) ptrs_.remember(values);
  }
  uint64 operator()(DeviateSource& source) const {
    if (mu_ == 0.0) return 0;
    if (mu_ >= INVERSION_MEAN) return ptrs_(source);
    return table_ ? (*table_)(source) : invertTermByTerm(source, *terms_);
  }

 private:
  double mu_;
  std::optional<InversionTable> table_;
  std::optional<PoissonTerms> terms_;
  PoissonPtrs ptrs_;
};

// One Poisson value whose mean changes from value to value (the mixtures):
// the term-by-term inversion or PTRS, with their set-up per value.
uint64 poissonOne(DeviateSource& source, double mu) {
  if (mu == 0.0) return 0;
  if (mu < INVERSION_MEAN) return invertTermByTerm(source, PoissonTerms(mu));
  return PoissonPtrs(mu)(source);
}

// ---------------------------------------------------------------------------
// Binomial, on p' = min(p, 1 - p) <= 1/2 and q = 1 - p'.
struct BinomialTerms {
  uint64 trials;
  double s, a, first;
  BinomialTerms(uint64 n, double p, double q) : BinomialTerms(Kept{p / q, samplerLog1p(-p)}, n) {}
  // From s = p / q and logq = log1p(-p), for callers that keep them.
  struct Kept {
    double ratio, logq;
  };
  BinomialTerms(Kept kept, uint64 n) : trials(n), s(kept.ratio) {
    const double logq = kept.logq;
    const double nd = static_cast<double>(n);
    a = (nd + 1.0) * s;
    first = samplerExp(nd * logq);
  }
  double next(double r, uint64 x) const { return r * (a / static_cast<double>(x) - s); }
  bool last(uint64 x, double r) const {
    return x == trials || r < TERM_FLOOR || x == TABLE_SIZE - 1;
  }
};

// BTRS for trials p' >= 10. (n + 1) p' = m + f is split exactly (m an
// integer, 0 <= f < 1) from p''s significand, and candidates are offsets
// from m, so that they stay integers for any trials.
class BinomialBtrs {
 public:
  BinomialBtrs(uint64 n, double p, double q) : n_(n), p_(p), q_(q) {
    const double nd = static_cast<double>(n);
    const double spq = std::sqrt(nd * p * q);
    npq_ = nd * p * q;
    b_ = 1.15 + 2.53 * spq;
    a_ = -0.0873 + 0.0248 * b_ + 0.01 * p;
    alpha_ = (2.83 + 5.1 / b_) * spq;
    vr_ = 0.92 - 4.2 / b_;
    urvr_ = 0.86 * vr_;
    r_ = p / q;
    nr_ = (nd + 1.0) * r_;
    detail::splitProduct(n, p, m_, frac_);
    md_ = static_cast<double>(m_);
    // c - m with c = n p + 1/2 = m + f - p + 1/2.
    cOffset_ = (frac_ - p) + 0.5;
    upper_ = static_cast<double>(n - m_);
  }

  uint64 operator()(DeviateSource& source) const {
    for (;;) {
      double v = source.uniform();
      double u;
      if (v <= urvr_) {
        u = v / vr_ - 0.43;
        const double j = std::floor((2.0 * a_ / (0.5 - std::fabs(u)) + b_) * u + cOffset_);
        if (!(j >= -md_ && j <= upper_ && std::fabs(j) <= OFFSET_LIMIT)) continue;
        return addOffset(m_, j);
      }
      if (v >= vr_) {
        u = source.uniform() - 0.5;
      } else {
        u = v / vr_ - 0.93;
        u = (u < 0.0 ? -0.5 : 0.5) - u;
        v = source.open() * vr_;
      }
      const double us = 0.5 - std::fabs(u);
      const double j = std::floor((2.0 * a_ / us + b_) * u + cOffset_);
      if (!(j >= -md_ && j <= upper_ && std::fabs(j) <= OFFSET_LIMIT)) continue;
      const uint64 k = addOffset(m_, j);
      // v alpha / (a / us^2 + b) <= R(k), multiplied through by us^2 > 0.
      const double us2 = us * us;
      if ((v * alpha_) * us2 <= memo_.get(j, [&] { return ratio(k, j); }) * (a_ + b_ * us2)) return k;
    }
  }

  void remember(uint64 values) { memo_.reserve(std::sqrt(npq_), values); }

 private:
  // f(k) / f(m): within 15 of the mode by its recurrence, the product of
  // (nr / i - r) over i = m+1..k (or one over that product over i = k+1..m);
  // beyond, exp of its logarithm.
  double ratio(uint64 k, double j) const {
    if (std::fabs(j) > 15.0) return samplerExp(logRatio(k, j));
    double f = 1.0;
    if (j > 0.0) {
      for (uint64 i = m_ + 1; i <= k; ++i) f *= nr_ / static_cast<double>(i) - r_;
      return f;
    }
    for (uint64 i = k + 1; i <= m_; ++i) f *= nr_ / static_cast<double>(i) - r_;
    return 1.0 / f;
  }

  // log f(k) / f(m): log(m!/k!) + log((n-m)!/(n-k)!) + (k - m) log(p/q),
  // with the (k - m) log terms gathered into one log1p whose argument
  // ((n + 2) p - (k + 1)) / ((k + 1) q) = (f + p - 1 - d) / ((k + 1) q) is
  // formed from the exact offset d = k - m.
  double logRatio(uint64 k, double d) const {
    const double kd = static_cast<double>(k);
    const double core = logFactorialCore(m_, k) + logFactorialCore(n_ - m_, n_ - k);
    return core + d * detail::offsetLog1p((((frac_ + p_) - 1.0) - d) / ((kd + 1.0) * q_));
  }

  uint64 n_, m_;
  double p_, q_, npq_, b_, a_, alpha_, vr_, urvr_, r_, nr_, md_, frac_, cOffset_, upper_;
  mutable OffsetMemo memo_;
};

// ---------------------------------------------------------------------------
// Hypergeometric, reduced: m1 <= m2 items of the two colours, a sample of
// s <= (m1 + m2) / 2; the count of the first colour in it.
struct HyperReduced {
  uint64 m1, m2, s, total;
  uint64 top() const { return m1 < s ? m1 : s; }
};

// A support of at most 31 values: inversion from x = 0, whose term is a
// product of top() ratios (at least 4^-30, so it never underflows).
constexpr uint64 HYPER_TABLE_TOP = 30;

struct HyperTerms {
  double m1, s, base, first;
  uint64 top;
  explicit HyperTerms(const HyperReduced& h) : top(h.top()) {
    m1 = static_cast<double>(h.m1);
    s = static_cast<double>(h.s);
    base = static_cast<double>(h.m2 - h.s);
    // f(0) = C(N - s, m1) / C(N, m1) = C(m2, s) / C(N, s), over the shorter.
    double f = 1.0;
    if (h.m1 <= h.s) {
      for (uint64 i = 0; i < h.m1; ++i)
        f *= static_cast<double>(h.total - h.s - i) / static_cast<double>(h.total - i);
    } else {
      for (uint64 i = 0; i < h.s; ++i)
        f *= static_cast<double>(h.m2 - i) / static_cast<double>(h.total - i);
    }
    first = f;
  }
  double next(double r, uint64 x) const {
    const double xd = static_cast<double>(x);
    return r * (((m1 - xd + 1.0) * (s - xd + 1.0)) / (xd * (base + xd)));
  }
  bool last(uint64 x, double) const { return x == top; }
};

// HRUA: candidates X = a + h (V - 1/2) / U around a = mu + 1/2, as offsets
// from the mode m, accepted when U^2 <= f(K) / f(m) = exp(T); T depends on
// K alone and is remembered, which makes Stadlober's squeezes on T moot.
class HyperHrua {
 public:
  explicit HyperHrua(const HyperReduced& h) : h_(h) {
    const double n = static_cast<double>(h.total);
    const double m1 = static_cast<double>(h.m1);
    const double m2 = static_cast<double>(h.m2);
    const double s = static_cast<double>(h.s);
    const double var = ((s * (m1 / n)) * (m2 / n)) * ((n - s) / (n - 1.0));
    const double c = std::sqrt(var + 0.5);
    scale_ = D1 * c + D2;
    // The mode floor((s + 1)(m1 + 1) / (N + 2)) and the mean s m1 / N as
    // m + its offset, in exact 128-bit arithmetic.
    const uint128 total = h.total;
    m_ = static_cast<uint64>((uint128{h.s} + 1) * (uint128{h.m1} + 1) / (total + 2));
    const uint128 sm = uint128{h.s} * h.m1;
    const uint64 whole = static_cast<uint64>(sm / total);
    const double part = static_cast<double>(static_cast<uint64>(sm % total)) / n;
    const double meanOffset =
        (whole >= m_ ? static_cast<double>(whole - m_) : -static_cast<double>(m_ - whole)) + part;
    aOffset_ = meanOffset + 0.5;
    md_ = static_cast<double>(m_);
    // Candidates stop below top + 1 and 16 c beyond a.
    const double reach = std::floor(aOffset_ + 16.0 * c);
    const double end = static_cast<double>(h.top() - m_) + 1.0;
    bOffset_ = reach < end ? reach : end;
    sd_ = std::sqrt(var);
  }

  void remember(uint64 values) { memo_.reserve(sd_, values); }

  uint64 operator()(DeviateSource& source) const {
    for (;;) {
      const double u = source.open();
      const double v = source.uniform();
      const double x = aOffset_ + scale_ * (v - 0.5) / u;
      if (!(x >= -md_ && x < bOffset_)) continue;
      const double j = std::floor(x);
      const uint64 k = addOffset(m_, j);
      if (u * u <= memo_.get(j, [&] { return samplerExp(logRatio(k, j)); })) return k;
    }
  }

 private:
  // 2 sqrt(2/e) and 3 - 2 sqrt(3/e): Stadlober's hat constants.
  static constexpr double D1 = 1.7155277699214135;
  static constexpr double D2 = 0.8989161620588988;

  // log f(k) / f(m) as four log-factorial ratios; their (k - m) log terms
  // are one log1p of (A - B) / B with A = (m1 - k + 1)(s - k + 1) and
  // B = (k + 1)(m2 - s + k + 1), both exact in 128 bits.
  double logRatio(uint64 k, double d) const {
    const uint64 m1 = h_.m1, s = h_.s, rest = h_.m2 - h_.s;
    const double core = logFactorialCore(m_, k) + logFactorialCore(m1 - m_, m1 - k) +
                        logFactorialCore(s - m_, s - k) + logFactorialCore(rest + m_, rest + k);
    const uint128 a = (uint128{m1 - k} + 1) * (uint128{s - k} + 1);
    const uint128 b = (uint128{k} + 1) * (uint128{rest + k} + 1);
    const double diff = a >= b ? static_cast<double>(a - b) : -static_cast<double>(b - a);
    return core + d * detail::offsetLog1p(diff / static_cast<double>(b));
  }

  HyperReduced h_;
  uint64 m_;
  double md_, scale_, aOffset_, bOffset_, sd_;
  mutable OffsetMemo memo_;
};

// The count of good items from the reduced problem's count x.
struct HyperProblem {
  HyperReduced reduced;
  bool swapped;      // the first colour is the bad one
  bool complement;   // the reduced sample is the items left out
  uint64 good;

  HyperProblem(uint64 good_, uint64 bad, uint64 sample) : good(good_) {
    const uint64 total = good_ + bad;
    swapped = good_ > bad;
    complement = sample > total / 2;
    reduced.m1 = swapped ? bad : good_;
    reduced.m2 = swapped ? good_ : bad;
    reduced.s = complement ? total - sample : sample;
    reduced.total = total;
  }
  bool fixed() const { return reduced.top() == 0; }
  bool small() const { return reduced.top() <= HYPER_TABLE_TOP; }
  uint64 result(uint64 x) const {
    const uint64 goodInReduced = swapped ? reduced.s - x : x;
    return complement ? good - goodInReduced : goodInReduced;
  }
};

uint64 hypergeometricOne(DeviateSource& source, const HyperProblem& problem) {
  if (problem.fixed()) return problem.result(0);
  if (problem.small()) return problem.result(invertTermByTerm(source, HyperTerms(problem.reduced)));
  return problem.result(HyperHrua(problem.reduced)(source));
}

// ---------------------------------------------------------------------------
// Binomial by its two methods; trials and p already valid.
struct BinomialProblem {
  uint64 trials;
  double p, q;
  bool mirror;
  BinomialProblem(uint64 n, double prob) : trials(n) {
    mirror = prob > 0.5;
    p = mirror ? 1.0 - prob : prob;
    q = 1.0 - p;
  }
  bool fixed() const { return trials == 0 || p == 0.0; }
  bool small() const { return static_cast<double>(trials) * p < INVERSION_MEAN; }
  uint64 result(uint64 x) const { return mirror ? trials - x : x; }
};

// A multinomial category's conditional probability, the same in every row,
// with what its binomial's inversion takes from it alone.
struct BinomialShare {
  BinomialProblem problem;  // trials set per row
  double ratio, logq;
  explicit BinomialShare(double share)
      : problem(0, share), ratio(problem.p / problem.q), logq(samplerLog1p(-problem.p)) {}
  uint64 operator()(DeviateSource& source, uint64 trials) {
    problem.trials = trials;
    if (problem.fixed()) return problem.result(0);
    if (problem.small()) {
      return problem.result(invertTermByTerm(source, BinomialTerms(BinomialTerms::Kept{ratio, logq}, trials)));
    }
    return problem.result(BinomialBtrs(trials, problem.p, problem.q)(source));
  }
};

// Binomial values of one (trials, p): the table or BTRS set up once.
class BinomialFixed {
 public:
  BinomialFixed(uint64 trials, double p, uint64 values) : problem_(trials, p) {
    if (problem_.fixed()) return;
    if (problem_.small()) {
      if (values >= TABLE_MIN_VALUES) {
        table_.emplace(BinomialTerms(problem_.trials, problem_.p, problem_.q));
      } else {
        terms_.emplace(problem_.trials, problem_.p, problem_.q);
      }
    } else {
      btrs_.emplace(problem_.trials, problem_.p, problem_.q);
    }
  }
  void remember(uint64 values) {
    if (btrs_) btrs_->remember(values);
  }
  uint64 operator()(DeviateSource& source) const {
    if (table_) return problem_.result((*table_)(source));
    if (terms_) return problem_.result(invertTermByTerm(source, *terms_));
    if (btrs_) return problem_.result((*btrs_)(source));
    return problem_.result(0);
  }

 private:
  BinomialProblem problem_;
  std::optional<InversionTable> table_;
  std::optional<BinomialTerms> terms_;
  std::optional<BinomialBtrs> btrs_;
};

bool validProbability(double p) { return p >= 0.0 && p <= 1.0; }

}  // namespace

// ---------------------------------------------------------------------------
errorID bernoulli(CoreRNG& g, double p, std::uint8_t* out, uint64 n) {
  if (!validProbability(p)) return invalidArgument;
  if (p == 0.0 || p == 1.0) {
    for (uint64 i = 0; i < n; ++i) out[i] = p == 1.0;
    return noError;
  }
  DeviateSource source(g, n);
  for (uint64 i = 0; i < n; ++i) {
    out[i] = source.uniform() < p;
    source.finishedOne();
  }
  assert(source.drained());
  return noError;
}

errorID binomial(CoreRNG& g, uint64 trials, double p, uint64* out, uint64 n) {
  if (!validProbability(p)) return invalidArgument;
  const BinomialProblem problem(trials, p);
  if (problem.fixed()) {
    for (uint64 i = 0; i < n; ++i) out[i] = problem.result(0);
    return noError;
  }
  if (n == 0) return noError;
  BinomialFixed sampler(trials, p, n);
  sampler.remember(n);
  DeviateSource source(g, n);
  for (uint64 i = 0; i < n; ++i) {
    out[i] = sampler(source);
    source.finishedOne();
  }
  assert(source.drained());
  return noError;
}

errorID poisson(CoreRNG& g, double mean, uint64* out, uint64 n) {
  if (!(mean >= 0.0 && mean <= POISSON_MAX_MEAN)) return invalidArgument;
  if (mean == 0.0) {
    for (uint64 i = 0; i < n; ++i) out[i] = 0;
    return noError;
  }
  if (n == 0) return noError;
  PoissonFixed sampler(mean, n);
  sampler.remember(n);
  DeviateSource source(g, n, sampler.minDeviates());
  for (uint64 i = 0; i < n; ++i) {
    out[i] = sampler(source);
    source.finishedOne();
  }
  assert(source.drained());
  return noError;
}

// 1 + floor(log(1 - u) / log1p(-p)): 1 - u is in [2^-53, 1], so the count
// is at most 1 + 36.8 / p, below 2^62 for every p accepted.
errorID geometric(CoreRNG& g, double p, uint64* out, uint64 n) {
  if (!(p >= GEOMETRIC_MIN_P && p <= 1.0)) return invalidArgument;
  if (p == 1.0) {
    for (uint64 i = 0; i < n; ++i) out[i] = 1;
    return noError;
  }
  const double scale = 1.0 / samplerLog1p(-p);
  DeviateSource source(g, n);
  for (uint64 i = 0; i < n; ++i) {
    out[i] = 1 + static_cast<uint64>(std::floor(samplerLog(source.positive()) * scale));
    source.finishedOne();
  }
  assert(source.drained());
  return noError;
}

errorID hypergeometric(CoreRNG& g, uint64 good, uint64 bad, uint64 sample, uint64* out, uint64 n) {
  if (good > UINT64_TOP - bad || sample > good + bad) return invalidArgument;
  const HyperProblem problem(good, bad, sample);
  if (problem.fixed()) {
    for (uint64 i = 0; i < n; ++i) out[i] = problem.result(0);
    return noError;
  }
  if (n == 0) return noError;
  if (problem.small()) {
    DeviateSource source(g, n);
    const HyperTerms terms(problem.reduced);
    if (n < TABLE_MIN_VALUES) {
      for (uint64 i = 0; i < n; ++i) {
        out[i] = problem.result(invertTermByTerm(source, terms));
        source.finishedOne();
      }
    } else {
      const InversionTable table(terms);
      for (uint64 i = 0; i < n; ++i) {
        out[i] = problem.result(table(source));
        source.finishedOne();
      }
    }
    assert(source.drained());
    return noError;
  }
  DeviateSource source(g, n, 2);
  HyperHrua hrua(problem.reduced);
  hrua.remember(n);
  for (uint64 i = 0; i < n; ++i) {
    out[i] = problem.result(hrua(source));
    source.finishedOne();
  }
  assert(source.drained());
  return noError;
}

// Kemp's LK: V = 1 - u; V >= p gives 1; else U = u, q = -expm1(U log1p(-p)),
// and V <= q^2 gives floor(1 + log V / log q), otherwise 1 + (V <= q).
errorID logSeries(CoreRNG& g, double p, uint64* out, uint64 n) {
  if (!(p >= 0.0 && p < 1.0)) return invalidArgument;
  if (p == 0.0) {
    for (uint64 i = 0; i < n; ++i) out[i] = 1;
    return noError;
  }
  const double r = samplerLog1p(-p);
  DeviateSource source(g, n);
  for (uint64 i = 0; i < n; ++i) {
    const double v = source.positive();
    uint64 x = 1;
    if (v < p) {
      const double q = -samplerExpm1(r * source.uniform());
      if (v <= q * q) {
        x = static_cast<uint64>(std::floor(1.0 + samplerLog(v) / samplerLog(q)));
      } else {
        x = v <= q ? 2 : 1;
      }
    }
    out[i] = x;
    source.finishedOne();
  }
  assert(source.drained());
  return noError;
}

// Devroye's rejection with am1 = a - 1: U = 1 - u, X = floor(exp(-log U /
// am1)), and X is accepted when V X (1 - (1 + 1/X)^-am1) <= 1 - 2^-am1,
// both sides by expm1 (the test X (T - 1) / (b - 1) <= T / b of the book
// divided through by T (b - 1) / b, which never overflows). A candidate
// of 2^64 or more is tested as 2^64 and, accepted, gives 2^64 - 1: that
// value stands for "2^64 - 1 or more".
errorID zipf(CoreRNG& g, double a, uint64* out, uint64 n) {
  if (!(a > 1.0 && a <= std::numeric_limits<double>::max())) return invalidArgument;
  const double am1 = a - 1.0;
  const double bound = -samplerExpm1(-am1 * detail::LN2);
  DeviateSource source(g, n, 2);
  for (uint64 i = 0; i < n; ++i) {
    for (;;) {
      const double u = source.positive();
      const double v = source.open();
      double x = std::floor(samplerExp(-samplerLog(u) / am1));
      if (!(x < 0x1p64)) x = 0x1p64;
      const double lhs = v * x * -samplerExpm1(-am1 * samplerLog1p(1.0 / x));
      if (lhs <= bound) {
        out[i] = x < 0x1p64 ? static_cast<uint64>(x) : UINT64_TOP;
        break;
      }
    }
    source.finishedOne();
  }
  assert(source.drained());
  return noError;
}

errorID multinomial(CoreRNG& g, uint64 trials, const double* p, uint64 k, uint64* out, uint64 n) {
  if (k == 0 || p == nullptr || (n > 0 && k > UINT64_TOP / n)) return invalidArgument;
  double sum = 0.0;
  for (uint64 i = 0; i < k; ++i) {
    if (!validProbability(p[i])) return invalidArgument;
    if (i + 1 < k) sum += p[i];
  }
  if (sum > 1.0 + MULTINOMIAL_TOLERANCE) return invalidArgument;
  if (n == 0) return noError;
  // The first category's binomial is the same in every row: set up once.
  // The later categories' shares of the probability not yet given out are
  // the same in every row too (once rounding leaves no more mass than a
  // category's own, it takes every trial).
  BinomialFixed first(trials, k > 1 ? p[0] : 1.0, n);
  first.remember(n);
  std::vector<BinomialShare> shares;
  shares.reserve(k > 2 ? k - 2 : 0);
  double mass = 1.0 - p[0];
  for (uint64 i = 1; i + 1 < k; ++i) {
    shares.emplace_back(p[i] < mass ? p[i] / mass : 1.0);
    mass -= p[i];
  }
  DeviateSource source(g, n);
  for (uint64 row = 0; row < n; ++row) {
    uint64* x = out + row * k;
    uint64 left = trials;
    uint64 i = 0;
    for (; i + 1 < k && left > 0; ++i) {
      x[i] = i == 0 ? first(source) : shares[i - 1](source, left);
      left -= x[i];
    }
    for (; i + 1 < k; ++i) x[i] = 0;
    x[k - 1] = left;
    source.finishedOne();
  }
  assert(source.drained());
  return noError;
}

errorID multivariateHypergeometric(CoreRNG& g, const uint64* colors, uint64 k, uint64 sample,
                                   uint64* out, uint64 n) {
  if (k == 0 || colors == nullptr || (n > 0 && k > UINT64_TOP / n)) return invalidArgument;
  uint64 total = 0;
  for (uint64 i = 0; i < k; ++i) {
    if (colors[i] > UINT64_TOP - total) return invalidArgument;
    total += colors[i];
  }
  if (sample > total) return invalidArgument;
  DeviateSource source(g, n);
  for (uint64 row = 0; row < n; ++row) {
    uint64* x = out + row * k;
    uint64 left = sample;
    uint64 rest = total;
    uint64 i = 0;
    for (; i + 1 < k && left > 0; ++i) {
      rest -= colors[i];
      x[i] = hypergeometricOne(source, HyperProblem(colors[i], rest, left));
      left -= x[i];
    }
    for (; i + 1 < k; ++i) x[i] = 0;
    x[k - 1] = left;
    source.finishedOne();
  }
  assert(source.drained());
  return noError;
}

// Poisson(scale G), G a standard gamma of shape r and scale = (1 - p) / p:
// the gamma's deviates, then the Poisson's by the term-by-term inversion
// below mean 10 and PTRS from 10, each set up for its mean. A mean above
// 2^62 (probability below e^-58 for the parameters accepted) is taken as
// 2^62.
errorID negativeBinomial(CoreRNG& g, double r, double p, uint64* out, uint64 n) {
  if (!(r > 0.0 && r <= std::numeric_limits<double>::max() && p > 0.0 && p <= 1.0)) {
    return invalidArgument;
  }
  const double scale = (1.0 - p) / p;
  if (!(scale <= NEGATIVE_BINOMIAL_MAX && r * scale <= NEGATIVE_BINOMIAL_MAX)) {
    return invalidArgument;
  }
  if (scale == 0.0) {
    for (uint64 i = 0; i < n; ++i) out[i] = 0;
    return noError;
  }
  const detail::GammaSampler gamma(r);
  DeviateSource source(g, n, gamma.minDeviates());
  for (uint64 i = 0; i < n; ++i) {
    const double mean = gamma(source) * scale;
    out[i] = poissonOne(source, mean < POISSON_MAX_MEAN ? mean : POISSON_MAX_MEAN);
    source.finishedOne();
  }
  assert(source.drained());
  return noError;
}

namespace {

// chi2(df + 2K) = 2 Gamma(df / 2 + K), K Poisson(nonc / 2): the Poisson's
// deviates, then the gamma's at shape (df + 2K) * 0.5 (a shape that
// underflows to 0 is the smallest double, as chiSquare's).
class NoncentralChiSquare {
 public:
  NoncentralChiSquare(double df, double nonc, uint64 values)
      : df_(df), poisson_(nonc * 0.5, values) {
    poisson_.remember(values);
  }
  uint64 minDeviates() const { return poisson_.minDeviates() + 2; }
  double operator()(DeviateSource& source) const {
    const double k = static_cast<double>(poisson_(source));
    const double shape = (df_ + 2.0 * k) * 0.5;
    const detail::GammaSampler gamma(shape > 0.0 ? shape : detail::GAMMA_SMALLEST);
    return 2.0 * gamma(source);
  }

 private:
  double df_;
  PoissonFixed poisson_;
};

bool positiveFinite(double x) { return x > 0.0 && x <= std::numeric_limits<double>::max(); }
bool validNoncentrality(double nonc) { return nonc >= 0.0 && nonc * 0.5 <= POISSON_MAX_MEAN; }

}  // namespace

errorID noncentralChiSquare(CoreRNG& g, double df, double nonc, double* out, uint64 n) {
  if (!positiveFinite(df) || !validNoncentrality(nonc)) return invalidArgument;
  if (n == 0) return noError;
  const NoncentralChiSquare sampler(df, nonc, n);
  DeviateSource source(g, n, sampler.minDeviates());
  for (uint64 i = 0; i < n; ++i) {
    out[i] = sampler(source);
    source.finishedOne();
  }
  assert(source.drained());
  return noError;
}

// (X / dfnum) / (Y / dfden): X noncentral chi-square as above, then Y
// = 2 Gamma(dfden / 2).
errorID noncentralF(CoreRNG& g, double dfnum, double dfden, double nonc, double* out, uint64 n) {
  if (!positiveFinite(dfnum) || !positiveFinite(dfden) || !validNoncentrality(nonc)) {
    return invalidArgument;
  }
  if (n == 0) return noError;
  const NoncentralChiSquare numerator(dfnum, nonc, n);
  const double half = dfden * 0.5;
  const detail::GammaSampler denominator(half > 0.0 ? half : detail::GAMMA_SMALLEST);
  DeviateSource source(g, n, numerator.minDeviates() + denominator.minDeviates());
  for (uint64 i = 0; i < n; ++i) {
    const double x = numerator(source);
    const double y = 2.0 * denominator(source);
    out[i] = (x / dfnum) / (y / dfden);
    source.finishedOne();
  }
  assert(source.drained());
  return noError;
}

}  // namespace tarn_rng
