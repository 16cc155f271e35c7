// The count samplers: refusals draw nothing, a split request equals one call
// (on every generator for poisson and binomial), the edges of the domain are
// accepted and stay in the support and fast, the deviates per value stay
// within the bounds docs/distributions.md states, and small cases match
// their exact pmfs from binomial coefficients. Goodness of fit against
// scipy is cases_counts.py's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "counting.h"
#include "tarn_rng/distributions.h"
#include "tarn_rng/generators.h"

namespace {

using namespace tarn_rng;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
// As the largest count a sampler takes, it leaves no room for one more: TOP + 1 wraps to 0, which
// the overflow refusals below rely on.
constexpr uint64 TOP = std::numeric_limits<uint64>::max();

// A sampler call with its parameters bound, writing n values (or rows) as
// uint64 (doubles and bytes converted), k per value.
struct Call {
  std::string what;
  // The n given to fill counts values or rows, so a buffer must hold n * k elements and a piece
  // starting at row i is written at out + i * k.
  uint64 k;
  // Taking the generator by its base class lets one Call run on philox4x32, on Counting or on each
  // generator of the list, and the returned errorID lets refusals be tested the same way as
  // successes.
  std::function<errorID(CoreRNG&, uint64*, uint64)> fill;
};

// These samplers already write uint64, so fill is passed through as it is. For a multivariate
// sampler k must be the number of categories, since the tests size their buffers from it; with the
// default of 1 a row of three would run past the end.
Call counts(std::string what, std::function<errorID(CoreRNG&, uint64*, uint64)> fill,
            uint64 k = 1) {
  return {std::move(what), k, std::move(fill)};
}

// The sampler writes to a temporary of doubles, which is copied to out only on success, so a
// refusal leaves out as it was.
Call reals(std::string what, std::function<errorID(CoreRNG&, double*, uint64)> fill) {
  return {std::move(what), 1, [fill](CoreRNG& g, uint64* out, uint64 n) {
            std::vector<double> v(n);
            const errorID e = fill(g, v.data(), n);
            if (e != noError) return e;
            // Copying the bits rather than casting keeps the comparison exact: a cast would turn
            // both 2.3 and 2.7 into 2 and hide a difference between them.
            for (uint64 i = 0; i < n; ++i) std::memcpy(&out[i], &v[i], sizeof(double));
            return e;
          }};
}

// bernoulli writes one byte per value, so its output goes through a byte vector and is widened to
// uint64 to share the other samplers' comparisons.
Call bytes(double p) {
  return {"bernoulli(" + std::to_string(p) + ")", 1, [p](CoreRNG& g, uint64* out, uint64 n) {
            std::vector<std::uint8_t> v(n);
            const errorID e = bernoulli(g, p, v.data(), n);
            if (e != noError) return e;
            for (uint64 i = 0; i < n; ++i) out[i] = v[i];
            return e;
          }};
}

using test::Counting;

const double P3[] = {0.2, 0.5, 0.3};
// The first two entries already reach 1.1, so the sum is too large before the last category is
// looked at.
const double P_BAD_SUM[] = {0.6, 0.5, 0.0};
const double P_NAN[] = {0.5, 0.5, NaN};
// The entries sum to 1.0, so only the sign of the second one can be the reason for a refusal.
const double P_NEG[] = {0.5, -0.1, 0.6};
// Nine items in all, so a sample of 10 is one too many while the samples of 4 used elsewhere are
// accepted.
const uint64 COLORS[] = {3, 2, 4};
const uint64 COLORS_OVERFLOW[] = {TOP, 1};

TEST(Counts, RefusalsDrawNothingAndWriteNothing) {
  // Each entry is meant to have one reason to be refused. hypergeometric(3, 4, 8) asks for 8 of 7
  // items. negativeBinomial(1e-6, 1e-20) has a mean near 1e14, which is moderate, but its scale (1
  // - p) / p is near 1e20, and that is what is refused.
  const std::vector<Call> refused = {
      bytes(-0.1), bytes(1.5), bytes(NaN),
      counts("binomial p NaN", [](CoreRNG& g, uint64* o, uint64 n) { return binomial(g, 5, NaN, o, n); }),
      counts("binomial p > 1", [](CoreRNG& g, uint64* o, uint64 n) { return binomial(g, 5, 1.0000001, o, n); }),
      counts("binomial p < 0", [](CoreRNG& g, uint64* o, uint64 n) { return binomial(g, 5, -0.0001, o, n); }),
      counts("poisson -1", [](CoreRNG& g, uint64* o, uint64 n) { return poisson(g, -1.0, o, n); }),
      counts("poisson NaN", [](CoreRNG& g, uint64* o, uint64 n) { return poisson(g, NaN, o, n); }),
      counts("poisson inf", [](CoreRNG& g, uint64* o, uint64 n) { return poisson(g, INF, o, n); }),
      counts("poisson 1e20", [](CoreRNG& g, uint64* o, uint64 n) { return poisson(g, 1e20, o, n); }),
      counts("geometric 0", [](CoreRNG& g, uint64* o, uint64 n) { return geometric(g, 0.0, o, n); }),
      counts("geometric 1e-300", [](CoreRNG& g, uint64* o, uint64 n) { return geometric(g, 1e-300, o, n); }),
      counts("geometric 1.5", [](CoreRNG& g, uint64* o, uint64 n) { return geometric(g, 1.5, o, n); }),
      counts("geometric NaN", [](CoreRNG& g, uint64* o, uint64 n) { return geometric(g, NaN, o, n); }),
      counts("negativeBinomial r 0", [](CoreRNG& g, uint64* o, uint64 n) { return negativeBinomial(g, 0.0, 0.5, o, n); }),
      counts("negativeBinomial p 0", [](CoreRNG& g, uint64* o, uint64 n) { return negativeBinomial(g, 1.0, 0.0, o, n); }),
      counts("negativeBinomial 1e300", [](CoreRNG& g, uint64* o, uint64 n) { return negativeBinomial(g, 1e300, 0.5, o, n); }),
      counts("negativeBinomial r inf", [](CoreRNG& g, uint64* o, uint64 n) { return negativeBinomial(g, INF, 0.5, o, n); }),
      counts("negativeBinomial scale 1e20", [](CoreRNG& g, uint64* o, uint64 n) { return negativeBinomial(g, 1e-6, 1e-20, o, n); }),
      counts("negativeBinomial NaN", [](CoreRNG& g, uint64* o, uint64 n) { return negativeBinomial(g, 1.0, NaN, o, n); }),
      counts("hypergeometric sample > total", [](CoreRNG& g, uint64* o, uint64 n) { return hypergeometric(g, 3, 4, 8, o, n); }),
      counts("hypergeometric total overflows", [](CoreRNG& g, uint64* o, uint64 n) { return hypergeometric(g, TOP, 1, 1, o, n); }),
      counts("logSeries 1", [](CoreRNG& g, uint64* o, uint64 n) { return logSeries(g, 1.0, o, n); }),
      counts("logSeries -0.1", [](CoreRNG& g, uint64* o, uint64 n) { return logSeries(g, -0.1, o, n); }),
      counts("logSeries NaN", [](CoreRNG& g, uint64* o, uint64 n) { return logSeries(g, NaN, o, n); }),
      counts("zipf 1", [](CoreRNG& g, uint64* o, uint64 n) { return zipf(g, 1.0, o, n); }),
      counts("zipf inf", [](CoreRNG& g, uint64* o, uint64 n) { return zipf(g, INF, o, n); }),
      counts("zipf NaN", [](CoreRNG& g, uint64* o, uint64 n) { return zipf(g, NaN, o, n); }),
      reals("noncentralChiSquare df 0", [](CoreRNG& g, double* o, uint64 n) { return noncentralChiSquare(g, 0.0, 1.0, o, n); }),
      reals("noncentralChiSquare nonc -1", [](CoreRNG& g, double* o, uint64 n) { return noncentralChiSquare(g, 2.0, -1.0, o, n); }),
      reals("noncentralChiSquare nonc NaN", [](CoreRNG& g, double* o, uint64 n) { return noncentralChiSquare(g, 2.0, NaN, o, n); }),
      reals("noncentralChiSquare nonc 1e20", [](CoreRNG& g, double* o, uint64 n) { return noncentralChiSquare(g, 2.0, 1e20, o, n); }),
      reals("noncentralF dfden inf", [](CoreRNG& g, double* o, uint64 n) { return noncentralF(g, 2.0, INF, 1.0, o, n); }),
      reals("noncentralF dfnum NaN", [](CoreRNG& g, double* o, uint64 n) { return noncentralF(g, NaN, 2.0, 1.0, o, n); }),
      counts("multinomial k 0", [](CoreRNG& g, uint64* o, uint64 n) { return multinomial(g, 5, P3, 0, o, n); }),
      counts("multinomial null p", [](CoreRNG& g, uint64* o, uint64 n) { return multinomial(g, 5, nullptr, 3, o, n); }, 3),
      counts("multivariateHypergeometric null colors", [](CoreRNG& g, uint64* o, uint64 n) { return multivariateHypergeometric(g, nullptr, 3, 1, o, n); }, 3),
      counts("multinomial sum > 1", [](CoreRNG& g, uint64* o, uint64 n) { return multinomial(g, 5, P_BAD_SUM, 3, o, n); }, 3),
      counts("multinomial NaN last", [](CoreRNG& g, uint64* o, uint64 n) { return multinomial(g, 5, P_NAN, 3, o, n); }, 3),
      counts("multinomial negative", [](CoreRNG& g, uint64* o, uint64 n) { return multinomial(g, 5, P_NEG, 3, o, n); }, 3),
      counts("multivariateHypergeometric sample > total", [](CoreRNG& g, uint64* o, uint64 n) { return multivariateHypergeometric(g, COLORS, 3, 10, o, n); }, 3),
      counts("multivariateHypergeometric total overflows", [](CoreRNG& g, uint64* o, uint64 n) { return multivariateHypergeometric(g, COLORS_OVERFLOW, 2, 1, o, n); }, 2),
      counts("multivariateHypergeometric k 0", [](CoreRNG& g, uint64* o, uint64 n) { return multivariateHypergeometric(g, COLORS, 0, 0, o, n); }),
  };
  for (const Call& c : refused) {
    SCOPED_TRACE(c.what);
    // Both generators start from the same seed, but only g sees the refused calls, so fresh shows
    // where g ought to be afterwards.
    philox4x32 g(7), fresh(7);
    std::vector<uint64> out(4 * c.k, 0xAAAA);
    EXPECT_EQ(c.fill(g, out.data(), 4), invalidArgument);
    // The parameters are judged before the size: a bad set is refused even when nothing is asked
    // for, whereas a good set with the same null and 0 returns noError, as
    // EmptyRequestsTakeNullAndDrawNothing checks.
    EXPECT_EQ(c.fill(g, nullptr, 0), invalidArgument);
    for (uint64 v : out) EXPECT_EQ(v, 0xAAAAu);
    double a, b;
    g.randu(&a, 1);
    fresh.randu(&b, 1);
    EXPECT_EQ(a, b) << "the generator moved";
  }
}

// Every sampler at a parameter set of each of its methods.
std::vector<Call> methodTable() {
  // The split and empty-request tests both run over this list, so a sampler or method added here
  // gets both checks. Where a sampler changes method with its parameters there is one entry on
  // each side, such as poisson at 3 and at 50.
  return {
      bytes(0.3),
      counts("binomial(10, 0.3) table", [](CoreRNG& g, uint64* o, uint64 n) { return binomial(g, 10, 0.3, o, n); }),
      counts("binomial(1000, 0.7) BTRS", [](CoreRNG& g, uint64* o, uint64 n) { return binomial(g, 1000, 0.7, o, n); }),
      counts("poisson(3) table", [](CoreRNG& g, uint64* o, uint64 n) { return poisson(g, 3.0, o, n); }),
      counts("poisson(50) PTRS", [](CoreRNG& g, uint64* o, uint64 n) { return poisson(g, 50.0, o, n); }),
      counts("geometric(0.2)", [](CoreRNG& g, uint64* o, uint64 n) { return geometric(g, 0.2, o, n); }),
      counts("negativeBinomial(0.7, 0.1)", [](CoreRNG& g, uint64* o, uint64 n) { return negativeBinomial(g, 0.7, 0.1, o, n); }),
      counts("hypergeometric(10, 12, 7) table", [](CoreRNG& g, uint64* o, uint64 n) { return hypergeometric(g, 10, 12, 7, o, n); }),
      counts("hypergeometric(500, 300, 600) HRUA", [](CoreRNG& g, uint64* o, uint64 n) { return hypergeometric(g, 500, 300, 600, o, n); }),
      counts("logSeries(0.8)", [](CoreRNG& g, uint64* o, uint64 n) { return logSeries(g, 0.8, o, n); }),
      counts("zipf(1.3)", [](CoreRNG& g, uint64* o, uint64 n) { return zipf(g, 1.3, o, n); }),
      reals("noncentralChiSquare(2.5, 40)", [](CoreRNG& g, double* o, uint64 n) { return noncentralChiSquare(g, 2.5, 40.0, o, n); }),
      reals("noncentralF(3, 5, 1.5)", [](CoreRNG& g, double* o, uint64 n) { return noncentralF(g, 3.0, 5.0, 1.5, o, n); }),
      counts("multinomial(30, 0.2 0.5 0.3)", [](CoreRNG& g, uint64* o, uint64 n) { return multinomial(g, 30, P3, 3, o, n); }, 3),
      counts("multivariateHypergeometric(3 2 4, 4)", [](CoreRNG& g, uint64* o, uint64 n) { return multivariateHypergeometric(g, COLORS, 3, 4, o, n); }, 3),
  };
}

// One call of n against pieces of 1, n/3 and the rest: the same values and
// the generator left at the same place.
void expectSplitEqualsOne(CoreRNG& one, CoreRNG& split, const Call& c, uint64 n) {
  // Both generators must come in at the same state, and n must be at least 1, since n - first -
  // second would wrap for 0. A failed ASSERT leaves only this helper, so the caller's loop goes on
  // to its next case.
  std::vector<uint64> a(n * c.k), b(n * c.k);
  ASSERT_EQ(c.fill(one, a.data(), n), noError);
  // For n = 3000 the pieces are 1, 1000 and 1999. The single value and the uneven sizes put the
  // boundaries at places where a sampler that fetched deviates in blocks, or chose its method by
  // request size, would give itself away.
  const uint64 first = 1, second = n / 3;
  ASSERT_EQ(c.fill(split, b.data(), first), noError);
  ASSERT_EQ(c.fill(split, b.data() + first * c.k, second), noError);
  ASSERT_EQ(c.fill(split, b.data() + (first + second) * c.k, n - first - second), noError);
  EXPECT_EQ(a, b);
  double x, y;
  // Equal values alone would not show a call that drew deviates ahead and dropped the surplus at
  // its end; the next deviate of each generator does.
  one.randu(&x, 1);
  split.randu(&y, 1);
  EXPECT_EQ(x, y) << "the generators stopped at different places";
}

TEST(Counts, SplitRequestEqualsOneCall) {
  for (const Call& c : methodTable()) {
    SCOPED_TRACE(c.what);
    // A new pair for each case keeps the cases independent: one that stops early or draws too much
    // does not shift the values of those after it.
    philox4x32 one(11), split(11);
    expectSplitEqualsOne(one, split, c, 3000);
  }
}

TEST(Counts, PoissonAndBinomialSplitOnEveryGenerator) {
  // Each sampler appears once with a small mean, 0.5 and 3, and once with a large one, 1e4 and
  // 1e6, so that both ways of sampling meet each generator.
  const std::vector<Call> calls = {
      counts("poisson(0.5)", [](CoreRNG& g, uint64* o, uint64 n) { return poisson(g, 0.5, o, n); }),
      counts("poisson(1e4)", [](CoreRNG& g, uint64* o, uint64 n) { return poisson(g, 1e4, o, n); }),
      counts("binomial(10, 0.3)", [](CoreRNG& g, uint64* o, uint64 n) { return binomial(g, 10, 0.3, o, n); }),
      counts("binomial(1e9, 1e-3)", [](CoreRNG& g, uint64* o, uint64 n) { return binomial(g, 1000000000, 1e-3, o, n); }),
  };
  // The tag carries only a type, so the generic lambda is instantiated once per generator. Each G
  // has to be constructible from a seed, have a NAME that converts to a string, and derive from
  // CoreRNG to be passed on.
  forEachGenerator([&](auto tag) {
    using G = typename decltype(tag)::type;
    for (const Call& c : calls) {
      SCOPED_TRACE(std::string(G::NAME) + " " + c.what);
      G one(2026), split(2026);
      expectSplitEqualsOne(one, split, c, 2000);
    }
  });
}

// Short requests invert term by term, long ones on a table, with the same
// operations: value by value the two give the same bits (and rounding at
// the table's end takes the same redraws).
TEST(Counts, TableAndTermByTermInversionAgree) {
  // The means are kept small so that inversion is what runs. Even binomial(2^64 - 1, 2^-62), with
  // the largest count there is, has a mean of about 4; hypergeometric(30, 70, 60) has the largest
  // mean here, 30 * 60 / 100 = 18.
  const std::vector<Call> calls = {
      counts("poisson(3)", [](CoreRNG& g, uint64* o, uint64 n) { return poisson(g, 3.0, o, n); }),
      counts("poisson(9.99)", [](CoreRNG& g, uint64* o, uint64 n) { return poisson(g, 9.99, o, n); }),
      counts("binomial(10, 0.3)", [](CoreRNG& g, uint64* o, uint64 n) { return binomial(g, 10, 0.3, o, n); }),
      counts("binomial(2^64 - 1, 2^-62)", [](CoreRNG& g, uint64* o, uint64 n) { return binomial(g, TOP, 0x1p-62, o, n); }),
      counts("binomial(19, 0.52)", [](CoreRNG& g, uint64* o, uint64 n) { return binomial(g, 19, 0.52, o, n); }),
      counts("hypergeometric(10, 12, 7)", [](CoreRNG& g, uint64* o, uint64 n) { return hypergeometric(g, 10, 12, 7, o, n); }),
      counts("hypergeometric(30, 70, 60)", [](CoreRNG& g, uint64* o, uint64 n) { return hypergeometric(g, 30, 70, 60, o, n); }),
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.what);
    philox4x32 one(17), singles(17);
    const uint64 n = 5000;
    std::vector<uint64> a(n), b(n);
    ASSERT_EQ(c.fill(one, a.data(), n), noError);
    // Requests of one value are the shortest possible, and singles carries its state from one to
    // the next. The two ways must therefore also use the same number of deviates per value: one
    // extra redraw on either side would shift the values that follow.
    for (uint64 i = 0; i < n; ++i) ASSERT_EQ(c.fill(singles, &b[i], 1), noError);
    EXPECT_EQ(a, b);
  }
}

TEST(Counts, EmptyRequestsTakeNullAndDrawNothing) {
  for (const Call& c : methodTable()) {
    SCOPED_TRACE(c.what);
    // Counting adds up the n of each randu call, so a deviate drawn and thrown away would show
    // here although no value was written.
    Counting g(3);
    EXPECT_EQ(c.fill(g, nullptr, 0), noError);
    EXPECT_EQ(g.drawn(), 0u);
  }
}

struct Moments {
  double mean, var;
};

// Two passes, so that deviations are taken from the final mean, and a division by size - 1 for the
// unbiased variance. It needs at least two values; a single one would give 0 / 0. Values above
// 2^53 are rounded when converted, which is small beside the spread of the wide cases.
Moments momentsOf(const std::vector<uint64>& v) {
  double mean = 0.0;
  for (uint64 x : v) mean += static_cast<double>(x);
  mean /= static_cast<double>(v.size());
  double var = 0.0;
  for (uint64 x : v) var += (static_cast<double>(x) - mean) * (static_cast<double>(x) - mean);
  return {mean, var / static_cast<double>(v.size() - 1)};
}

// Counts far beyond 2^53, where a sampler on plain doubles would give a
// lattice of even values or lose its mean: mean and variance within five
// standard errors, values on both parities, all within the support.
TEST(Counts, HugeCountsKeepTheirMomentsAndEveryInteger) {
  struct Huge {
    std::string what;
    std::function<errorID(CoreRNG&, uint64*, uint64)> fill;
    double mean, var, low, high;
  };
  // 2^64 - 1 is not representable as a double, so this literal becomes 2^64. The difference of one
  // is far inside the tolerances used below.
  const double n64 = 18446744073709551615.0;
  // The hypergeometric moments are s g / N and s (g / N) (b / N) (N - s) / (N - 1). For (2^62,
  // 2^62, 2^61), N is 2^63, so the mean is 2^61 / 2 = 2^60 and the variance 2^61 * 0.25 * 0.75 * N
  // / (N - 1). In the last row the single other item is in the sample about half the time, so the
  // count is 2^62 or 2^62 - 1 with variance 0.25.
  const std::vector<Huge> table = {
      {"poisson(1e18)", [](CoreRNG& g, uint64* o, uint64 n) { return poisson(g, 1e18, o, n); },
       1e18, 1e18, 0, n64},
      {"binomial(2^64 - 1, 0.5)", [](CoreRNG& g, uint64* o, uint64 n) { return binomial(g, TOP, 0.5, o, n); },
       n64 * 0.5, n64 * 0.25, 0, n64},
      {"binomial(2^64 - 1, 0.999)", [](CoreRNG& g, uint64* o, uint64 n) { return binomial(g, TOP, 0.999, o, n); },
       n64 * 0.999, n64 * 0.999 * 0.001, 0, n64},
      {"hypergeometric(2^62, 2^62, 2^61)",
       [](CoreRNG& g, uint64* o, uint64 n) { return hypergeometric(g, 1ull << 62, 1ull << 62, 1ull << 61, o, n); },
       0x1p60, 0x1p61 * 0.25 * 0.75 * (0x1p63 / (0x1p63 - 1)), 0, 0x1p61},
      {"hypergeometric(2^63, 1, 2^62)",
       [](CoreRNG& g, uint64* o, uint64 n) { return hypergeometric(g, 1ull << 63, 1, 1ull << 62, o, n); },
       0x1p62 * (0x1p63 / (0x1p63 + 1)), 0.25, 0x1p62 - 1, 0x1p62},
  };
  for (const Huge& h : table) {
    SCOPED_TRACE(h.what);
    philox4x32 g(5);
    const uint64 n = 20000;
    std::vector<uint64> v(n);
    ASSERT_EQ(h.fill(g, v.data(), n), noError);
    const Moments m = momentsOf(v);
    // The variance of the sample variance of a near-normal count is 2 var^2 / n.
    EXPECT_NEAR(m.mean, h.mean, 5.0 * std::sqrt(h.var / n) + 1.0);
    // The added 0.5 is needed by the last row: 2^62 - 1 and 2^62 convert to the same double, so
    // the measured variance is 0 against an expected 0.25, while five standard errors would allow
    // only 0.0125.
    EXPECT_NEAR(m.var, h.var, 5.0 * h.var * std::sqrt(2.0 / n) + 0.5);
    // Parity is read from the integers themselves, before any conversion to double. In the last
    // row it is what tells the two values apart: 2^62 is even and 2^62 - 1 is odd, so both have to
    // turn up.
    bool odd = false, even = false;
    for (uint64 x : v) {
      (x & 1 ? odd : even) = true;
      EXPECT_GE(static_cast<double>(x), h.low);
      EXPECT_LE(static_cast<double>(x), h.high);
    }
    EXPECT_TRUE(odd && even);
  }
}

// The edges the domain accepts: each is fast (a few deviates per value at
// most), every value is in the support, and the degenerate ones draw
// nothing.
TEST(Counts, EdgesOfTheDomain) {
  struct Edge {
    std::string what;
    std::function<errorID(CoreRNG&, uint64*, uint64)> fill;
    // Both bounds are inclusive, so low == high demands one fixed value.
    uint64 low, high;
    // A limit of 0 demands that no deviate is drawn at all, which is how the degenerate cases are
    // held to their promise.
    double maxDeviates;  // per value, on average
  };
  const uint64 P62 = 1ull << 62;
  // Where the support is too wide to test anything, low and high are a window around the mean
  // instead. poisson(2^62) has a standard deviation of 2^31, so 2^40 on each side is 512 of them.
  // binomial(2^64 - 1, 1 - 2^-53) has about 2^64 * 2^-53 = 2048 failures per value, well within
  // the 20000 allowed below TOP.
  const std::vector<Edge> table = {
      {"poisson(0)", [](CoreRNG& g, uint64* o, uint64 n) { return poisson(g, 0.0, o, n); }, 0, 0, 0},
      {"poisson(1e-300)", [](CoreRNG& g, uint64* o, uint64 n) { return poisson(g, 1e-300, o, n); }, 0, 1, 1},
      {"poisson(2^62)", [](CoreRNG& g, uint64* o, uint64 n) { return poisson(g, 0x1p62, o, n); }, P62 - (1ull << 40), P62 + (1ull << 40), 3},
      {"binomial(5, 0)", [](CoreRNG& g, uint64* o, uint64 n) { return binomial(g, 5, 0.0, o, n); }, 0, 0, 0},
      {"binomial(5, 1)", [](CoreRNG& g, uint64* o, uint64 n) { return binomial(g, 5, 1.0, o, n); }, 5, 5, 0},
      {"binomial(0, 0.5)", [](CoreRNG& g, uint64* o, uint64 n) { return binomial(g, 0, 0.5, o, n); }, 0, 0, 0},
      {"binomial(2^64 - 1, 2^-70)", [](CoreRNG& g, uint64* o, uint64 n) { return binomial(g, TOP, 0x1p-70, o, n); }, 0, 1000, 1},
      {"binomial(2^64 - 1, 1 - 2^-53)", [](CoreRNG& g, uint64* o, uint64 n) { return binomial(g, TOP, 1.0 - 0x1p-53, o, n); }, TOP - 20000, TOP, 3},
      {"binomial(1000, 1e-300)", [](CoreRNG& g, uint64* o, uint64 n) { return binomial(g, 1000, 1e-300, o, n); }, 0, 1, 1},
      {"geometric(1)", [](CoreRNG& g, uint64* o, uint64 n) { return geometric(g, 1.0, o, n); }, 1, 1, 0},
      {"geometric(2^-56)", [](CoreRNG& g, uint64* o, uint64 n) { return geometric(g, 0x1p-56, o, n); }, 1, 1ull << 62, 1},
      {"geometric(1 - 2^-53)", [](CoreRNG& g, uint64* o, uint64 n) { return geometric(g, 1.0 - 0x1p-53, o, n); }, 1, 2, 1},
      {"negativeBinomial(1e-300, 0.5)", [](CoreRNG& g, uint64* o, uint64 n) { return negativeBinomial(g, 1e-300, 0.5, o, n); }, 0, 1000, 5},
      {"negativeBinomial(2^40, 2^-16)", [](CoreRNG& g, uint64* o, uint64 n) { return negativeBinomial(g, 0x1p40, 0x1p-16, o, n); }, 1ull << 55, 1ull << 57, 6},
      {"negativeBinomial(3, 1)", [](CoreRNG& g, uint64* o, uint64 n) { return negativeBinomial(g, 3.0, 1.0, o, n); }, 0, 0, 0},
      {"hypergeometric(5, 7, 12) whole population", [](CoreRNG& g, uint64* o, uint64 n) { return hypergeometric(g, 5, 7, 12, o, n); }, 5, 5, 0},
      {"hypergeometric(2^63, 1, 2^63 + 1) whole population", [](CoreRNG& g, uint64* o, uint64 n) { return hypergeometric(g, 1ull << 63, 1, (1ull << 63) + 1, o, n); }, 1ull << 63, 1ull << 63, 0},
      {"hypergeometric(0, 9, 4)", [](CoreRNG& g, uint64* o, uint64 n) { return hypergeometric(g, 0, 9, 4, o, n); }, 0, 0, 0},
      {"hypergeometric(2^62, 2^62, 2^62)", [](CoreRNG& g, uint64* o, uint64 n) { return hypergeometric(g, P62, P62, P62, o, n); }, P62 / 2 - (1ull << 40), P62 / 2 + (1ull << 40), 5},
      {"hypergeometric(40, 2^62, 2^61) small mean", [](CoreRNG& g, uint64* o, uint64 n) { return hypergeometric(g, 40, P62, 1ull << 61, o, n); }, 0, 40, 5},
      {"logSeries(0)", [](CoreRNG& g, uint64* o, uint64 n) { return logSeries(g, 0.0, o, n); }, 1, 1, 0},
      {"logSeries(1 - 2^-53)", [](CoreRNG& g, uint64* o, uint64 n) { return logSeries(g, 1.0 - 0x1p-53, o, n); }, 1, 1ull << 62, 2},
      {"logSeries(1e-300)", [](CoreRNG& g, uint64* o, uint64 n) { return logSeries(g, 1e-300, o, n); }, 1, 1, 1},
      {"zipf(1.001)", [](CoreRNG& g, uint64* o, uint64 n) { return zipf(g, 1.001, o, n); }, 1, TOP, 3},
      {"zipf(1 + 2^-52)", [](CoreRNG& g, uint64* o, uint64 n) { return zipf(g, 1.0 + 0x1p-52, o, n); }, 1, TOP, 3},
      {"zipf(1e300)", [](CoreRNG& g, uint64* o, uint64 n) { return zipf(g, 1e300, o, n); }, 1, 1, 2},
  };
  for (const Edge& e : table) {
    // The second run feeds 0.0 as every third deviate, where a logarithm or a division by the
    // deviate would become infinite. The values must still come out within the same bounds.
    for (bool zeros : {false, true}) {
      SCOPED_TRACE(e.what + (zeros ? " with deviates of 0.0" : ""));
      Counting g(9, zeros);
      const uint64 n = 5000;
      std::vector<uint64> v(n);
      ASSERT_EQ(e.fill(g, v.data(), n), noError);
      for (uint64 x : v) {
        ASSERT_GE(x, e.low);
        ASSERT_LE(x, e.high);
      }
      // The limits are averages over ordinary deviates. A stream with a third of its values forced
      // to 0.0 can be rejected more often, so it is held only to the support.
      if (!zeros) {
        EXPECT_LE(static_cast<double>(g.drawn()) / n, e.maxDeviates);
      }
    }
  }
}

// The multivariate samplers' rows: 0 trials give zeros, a row always sums
// to the trials or the sample, and the last category takes what is left.
TEST(Counts, MultivariateRows) {
  philox4x32 g(1);
  // Ten rows of three, prefilled with 7 so that the zeros checked below must have been written by
  // the sampler and are not left over from the vector.
  std::vector<uint64> out(30, 7);
  ASSERT_EQ(multinomial(g, 0, P3, 3, out.data(), 10), noError);
  for (uint64 x : out) EXPECT_EQ(x, 0u);
  // The empty category sits in the middle, at index 1, in both arrays: it must receive nothing,
  // and the ones after it must still get their share of what remains.
  const double p[] = {0.1, 0.0, 0.25, 0.05, 0.6};
  const uint64 colors[] = {1000000, 0, 3, 1ull << 40, 12};
  // The last value, 2^50, is chosen beyond what 32 bits hold, so a count narrowed on the way would
  // break the row sums.
  for (uint64 trials : {1ull, 17ull, 5000ull, 1ull << 50}) {
    std::vector<uint64> rows(5 * 200);
    ASSERT_EQ(multinomial(g, trials, p, 5, rows.data(), 200), noError);
    for (uint64 r = 0; r < 200; ++r) {
      uint64 sum = 0;
      for (uint64 i = 0; i < 5; ++i) sum += rows[r * 5 + i];
      EXPECT_EQ(sum, trials);
      EXPECT_EQ(rows[r * 5 + 1], 0u);
    }
    // Keeps the sample positive and far below the population of a little over 2^40. The four
    // trials give samples of 1, 29, 12 and 636, as 2^50 % 1000 is 624.
    const uint64 sample = trials < 12 ? trials : 12 + (trials % 1000);
    ASSERT_EQ(multivariateHypergeometric(g, colors, 5, sample, rows.data(), 200), noError);
    for (uint64 r = 0; r < 200; ++r) {
      uint64 sum = 0;
      for (uint64 i = 0; i < 5; ++i) {
        sum += rows[r * 5 + i];
        // With colors[1] at 0 this also demands that the empty colour is not drawn.
        EXPECT_LE(rows[r * 5 + i], colors[i]);
      }
      EXPECT_EQ(sum, sample);
    }
  }
}

// After step i, c equals C(n - k + i, i), a whole number, so each division comes out even and the
// small values used here are exact. choose(5, 2) goes 1, then 1 * 4 / 1 = 4, then 4 * 5 / 2 = 10.
// The test for k > n comes first because n - k would wrap; its 0 is also what removes impossible
// outcomes from the pmfs below.
double choose(uint64 n, uint64 k) {
  if (k > n) return 0.0;
  double c = 1.0;
  for (uint64 i = 1; i <= k; ++i) c = c * static_cast<double>(n - k + i) / static_cast<double>(i);
  return c;
}

// Pearson's statistic of observed counts against exact probabilities,
// and its degrees of freedom (categories of zero probability must be empty).
struct Pearson {
  double stat;
  int df;
  bool impossibleSeen;
};

// The pmf must hold only positive probabilities, since each expected count is a divisor. An
// outcome that is not in it cannot be given a term and is reported through impossibleSeen instead,
// so callers have to check that flag as well as stat.
Pearson pearson(const std::map<std::vector<uint64>, uint64>& seen,
                const std::map<std::vector<uint64>, double>& pmf, uint64 n) {
  // df starts at -1 because the counts must add up to n, which takes away one degree of freedom:
  // three categories end at 2, a single one at 0.
  Pearson r{0.0, -1, false};
  for (const auto& kv : seen) {
    if (pmf.find(kv.first) == pmf.end()) r.impossibleSeen = true;
  }
  // The walk is over the pmf and not over seen, so a category that did not turn up still counts:
  // with 8 expected and none observed it adds 64 / 8 = 8.
  for (const auto& kv : pmf) {
    const auto it = seen.find(kv.first);
    const double o = it == seen.end() ? 0.0 : static_cast<double>(it->second);
    const double e = kv.second * static_cast<double>(n);
    r.stat += (o - e) * (o - e) / e;
    ++r.df;
  }
  return r;
}

// The upper 1e-6 point of chi-square with df degrees of freedom bounded
// from above (Wilson-Hilferty at z = 4.9, plus a margin for small df).
double critical(int df) {
  // df must be positive: 0 would divide by zero and give a NaN, against which a comparison fails.
  // For df = 1, t is 1 - 0.222 + 2.310 = 3.088, its cube is about 29.4, and the result is about
  // 39.4.
  const double k = df;
  const double t = 1.0 - 2.0 / (9.0 * k) + 4.9 * std::sqrt(2.0 / (9.0 * k));
  return k * t * t * t + 10.0;
}

// Every tiny population of both colours up to 7 and every sample: the
// hypergeometric's values against C(g, x) C(b, s - x) / C(g + b, s).
TEST(Counts, HypergeometricTinyPopulationsMatchTheExactPmf) {
  // One generator runs through all 512 combinations, so a change to the loops or to n changes the
  // samples of the later ones. With that many comparisons a common 1 % level would fail by chance,
  // hence the 1e-6 point in critical.
  philox4x32 g(21);
  const uint64 n = 4000;
  std::vector<uint64> v(n);
  for (uint64 good = 0; good <= 7; ++good) {
    for (uint64 bad = 0; bad <= 7; ++bad) {
      for (uint64 s = 0; s <= good + bad; ++s) {
        SCOPED_TRACE(std::to_string(good) + " " + std::to_string(bad) + " " + std::to_string(s));
        ASSERT_EQ(hypergeometric(g, good, bad, s, v.data(), n), noError);
        std::map<std::vector<uint64>, uint64> seen;
        // The single count is wrapped in a one-element vector so that pearson can serve both these
        // values and the multivariate rows.
        for (uint64 x : v) ++seen[{x}];
        std::map<std::vector<uint64>, double> pmf;
        // x runs past what is possible on purpose, as choose gives 0 there. For good = 2, bad = 1
        // and s = 2, x = 0 drops out because C(1, 2) is 0, leaving 2/3 for x = 1 and 1/3 for x =
        // 2.
        for (uint64 x = 0; x <= s; ++x) {
          const double f = choose(good, x) * choose(bad, s - x) / choose(good + bad, s);
          if (f > 0.0) pmf[{x}] = f;
        }
        const Pearson p = pearson(seen, pmf, n);
        EXPECT_FALSE(p.impossibleSeen);
        // With a single possible outcome, as for s = 0 or good = 0, there is nothing to fit and
        // critical has no value; the check on impossibleSeen already covers it.
        if (p.df > 0) {
          EXPECT_LT(p.stat, critical(p.df));
        }
      }
    }
  }
}

// Rows of the multivariate samplers against their exact pmfs: the
// multinomial's trials! prod p_i^x_i / x_i! and the multivariate
// hypergeometric's prod C(c_i, x_i) / C(N, s), every row enumerated.
TEST(Counts, MultivariateRowsMatchTheExactPmf) {
  // Large enough that the rarest multinomial row, all six trials in the first category, is still
  // expected 60000 * 0.2^6 = 3.84 times; with far fewer rows its term would be too erratic for the
  // chi-square bound.
  const uint64 n = 60000;
  const uint64 trials = 6, sample = 5;
  const double p[] = {0.2, 0.0, 0.45, 0.35};
  const uint64 colors[] = {3, 0, 4, 2};
  std::map<std::vector<uint64>, double> multinomialPmf, hyperPmf;
  // Two loops are enough for four categories: the second is empty and d is whatever a and c leave.
  // Since only rows with 0 in second place enter the pmf, a draw from the empty category is
  // reported as impossible.
  for (uint64 a = 0; a <= trials; ++a) {
    for (uint64 c = 0; a + c <= trials; ++c) {
      const uint64 d = trials - a - c;
      // The product of the two binomial coefficients is the multinomial one: for a = 1, c = 2, d =
      // 3 it is 6 * 10 = 60, the same as 6! / (1! 2! 3!).
      const double f = choose(trials, a) * choose(trials - a, c) * std::pow(p[0], a) *
                       std::pow(p[2], c) * std::pow(p[3], d);
      if (f > 0.0) multinomialPmf[{a, 0, c, d}] = f;
    }
  }
  for (uint64 a = 0; a <= sample; ++a) {
    for (uint64 c = 0; a + c <= sample; ++c) {
      const uint64 d = sample - a - c;
      // The 9 is the sum of colors and has to change with it. For a = 1, c = 3, d = 1 this gives 3
      // * 4 * 2 / 126, about 0.19; rows that ask for more of a colour than there is come out as 0
      // and are left out.
      const double f = choose(colors[0], a) * choose(colors[2], c) * choose(colors[3], d) / choose(9, sample);
      if (f > 0.0) hyperPmf[{a, 0, c, d}] = f;
    }
  }
  philox4x32 g(33);
  std::vector<uint64> rows(4 * n);
  ASSERT_EQ(multinomial(g, trials, p, 4, rows.data(), n), noError);
  std::map<std::vector<uint64>, uint64> seen;
  // Each key is a copy of four consecutive elements, one row, in the same category order as the
  // keys of the pmf.
  for (uint64 r = 0; r < n; ++r) ++seen[{rows.begin() + 4 * r, rows.begin() + 4 * r + 4}];
  Pearson m = pearson(seen, multinomialPmf, n);
  EXPECT_FALSE(m.impossibleSeen);
  EXPECT_LT(m.stat, critical(m.df)) << "multinomial, df " << m.df;
  ASSERT_EQ(multivariateHypergeometric(g, colors, 4, sample, rows.data(), n), noError);
  // rows is overwritten by the second sampler, but seen would go on adding to the multinomial's
  // counts if it were not emptied.
  seen.clear();
  for (uint64 r = 0; r < n; ++r) ++seen[{rows.begin() + 4 * r, rows.begin() + 4 * r + 4}];
  m = pearson(seen, hyperPmf, n);
  EXPECT_FALSE(m.impossibleSeen);
  EXPECT_LT(m.stat, critical(m.df)) << "multivariateHypergeometric, df " << m.df;
}

}  // namespace
