// discrete, multivariateNormal and the two samplings without replacement:
// frequencies against exact probabilities (chi-square, fixed seeds), exact
// mappings of chosen words, refusals that draw nothing, split requests,
// every generator of the list, and one table read by many threads.
#include <gtest/gtest.h>

#include <tarn_rng/tarn_rng.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>
#include <thread>
#include <type_traits>
#include <vector>

#include "distributions/categories_sampling.h"
#include "support.h"

namespace {

using namespace tarn_rng;
using tarn_rng_test::bitsOf;

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Pearson's statistic as a standard normal score by Wilson and Hilferty's
// cube root, over the cells with a positive expectation; every count in a
// cell expecting nothing must be zero. 5 is a one-sided p of 3e-7: a
// correct sampler passes at these fixed seeds, a wrong probability of a few
// percent in any cell of these sizes does not.
constexpr double Z_BOUND = 5.0;

double chiSquareScore(const std::vector<double>& observed, const std::vector<double>& expected) {
  double x = 0.0;
  double cells = 0.0;
  for (std::size_t i = 0; i < observed.size(); ++i) {
    if (expected[i] == 0.0) {
      EXPECT_EQ(observed[i], 0.0) << "cell " << i << " has probability 0";
      continue;
    }
    x += (observed[i] - expected[i]) * (observed[i] - expected[i]) / expected[i];
    cells += 1.0;
  }
  const double df = cells - 1.0;
  const double v = 2.0 / (9.0 * df);
  return (std::cbrt(x / df) - (1.0 - v)) / std::sqrt(v);
}

// A generator that hands out the given deviates and then 0.5 forever: a
// word w is the deviate (w + 0.5) 2^-32.
class Scripted : public CoreRNG {
 public:
  explicit Scripted(std::vector<uint32> words) {
    for (uint32 w : words) deviates_.push_back((w + 0.5) * 0x1p-32);
  }
  void reset(uint32) override { next_ = 0; }
  void randu(double* out, uint64 n) override {
    for (uint64 i = 0; i < n; ++i) out[i] = next_ < deviates_.size() ? deviates_[next_++] : 0.5;
  }
  std::size_t used() const { return next_; }

 private:
  std::vector<double> deviates_;
  std::size_t next_ = 0;
};

// The generator has not moved: its next deviates are a fresh one's.
template <class G>
void expectUnmoved(G& g, const G& fresh) {
  G copy = fresh;
  std::vector<double> a(4), b(4);
  g.randu(a.data(), a.size());
  copy.randu(b.data(), b.size());
  EXPECT_EQ(bitsOf(a), bitsOf(b)) << "the generator moved";
}

template <class G>
G make(uint32 seed) {
  if constexpr (isStreamGenerator<G>) {
    return G(seed, 3);
  } else {
    return G(seed);
  }
}

DiscreteTable tableOf(const std::vector<double>& weights) {
  DiscreteTable t;
  EXPECT_EQ(makeDiscreteTable(weights.data(), weights.size(), t), noError);
  return t;
}

std::vector<double> countsOf(const std::vector<uint64>& values, std::size_t cells) {
  std::vector<double> counts(cells, 0.0);
  for (uint64 v : values) {
    EXPECT_LT(v, cells);
    if (v < cells) counts[v] += 1.0;
  }
  return counts;
}

// ---------------------------------------------------------------------------
// discrete

static_assert(std::is_nothrow_default_constructible<DiscreteTable>::value &&
                  std::is_copy_constructible<DiscreteTable>::value &&
                  std::is_copy_assignable<DiscreteTable>::value,
              "a table is a value");

struct DiscreteCase {
  const char* name;
  std::vector<double> weights;
  uint64 draws;
};

std::vector<double> spreadWeights(std::size_t k) {
  std::vector<double> w(k);
  for (std::size_t i = 0; i < k; ++i) w[i] = i % 7 == 3 ? 0.0 : 1.0 + static_cast<double>(i % 5);
  return w;
}

TEST(Discrete, FrequenciesAreTheNormalisedWeights) {
  const DiscreteCase cases[] = {
      {"ten with zeros", {0.5, 0.0, 3.0, 1.0, 0.0, 2.25, 7.0, 0.125, 1.0, 0.0}, 400000},
      {"one category", {2.0}, 1000},
      {"one positive of three", {0.0, 5.0, 0.0}, 1000},
      {"sum beyond the largest double", {1e308, 1.7e308, 0.0, 1e308}, 300000},
      {"subnormal", {4.9e-324, 0.0, 1.5e-323}, 200000},
      {"ratios of 1e-3", {1.0, 1e3, 1e3, 1e3}, 1000000},
      {"70001 categories", spreadWeights(70001), 2000000},
  };
  for (const DiscreteCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DiscreteTable t = tableOf(c.weights);
    ASSERT_EQ(t.size(), c.weights.size());
    philox4x32 g(20260101, 5);
    std::vector<uint64> values(c.draws);
    ASSERT_EQ(discrete(g, t, values.data(), values.size()), noError);
    const std::vector<double> observed = countsOf(values, c.weights.size());
    // Expected counts from the weights over the largest, as their sum
    // itself could overflow.
    const double largest = *std::max_element(c.weights.begin(), c.weights.end());
    double total = 0.0;
    for (double w : c.weights) total += w / largest;
    std::vector<double> expected;
    for (double w : c.weights) {
      expected.push_back(static_cast<double>(c.draws) * (w / largest) / total);
    }
    if (std::count_if(c.weights.begin(), c.weights.end(), [](double w) { return w > 0; }) > 1) {
      EXPECT_LT(chiSquareScore(observed, expected), Z_BOUND);
    } else {
      for (std::size_t i = 0; i < observed.size(); ++i) EXPECT_EQ(observed[i], expected[i]);
    }
  }
}

// Weights whose masses are exact multiples of 2^-64 give a table whose
// every word is known: the word's top bits pick the column (two of them
// for {1, 3}, four for {1, 1, 2}), the rest are the coin.
TEST(Discrete, ChosenWordsMapAsTheAliasTableSays) {
  struct Case {
    std::vector<double> weights;
    std::vector<uint32> words;
    std::vector<uint64> values;
    std::size_t wordsUsed;
  };
  const Case cases[] = {
      // P(0) = 1/4 exactly: 0 for the words below 2^30; 2^30 ties column
      // 0's threshold and takes a second word against its low part, 0.
      {{1.0, 3.0}, {0, 0x3FFFFFFF, 0x40000001, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF},
       {0, 0, 1, 1, 1, 1}, 6},
      {{1.0, 3.0}, {0x40000000, 0, 0x3FFFFFFF}, {1, 0}, 3},
      // Four columns of 2^62: 0, 1 and 2 their own; the padding column 3
      // all alias to 2, its threshold 0 tying on a coin of 0.
      {{1.0, 1.0, 2.0}, {0x00000000, 0x7FFFFFFF, 0x80000000, 0xC0000001, 0xC0000000, 5},
       {0, 1, 2, 2, 2}, 6},
  };
  for (const Case& c : cases) {
    const DiscreteTable t = tableOf(c.weights);
    Scripted g(c.words);
    std::vector<uint64> values(c.values.size());
    ASSERT_EQ(discrete(g, t, values.data(), values.size()), noError);
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(g.used(), c.wordsUsed);
  }
}

TEST(Discrete, RefusalsLeaveTableAndGeneratorAsTheyWere) {
  const std::vector<double> good = {1.0, 2.0, 3.0};
  DiscreteTable t = tableOf(good);
  const mt19937ar fresh(9);
  std::vector<uint64> reference(200);
  {
    mt19937ar g = fresh;
    ASSERT_EQ(discrete(g, t, reference.data(), reference.size()), noError);
  }
  const double bad[][3] = {{1.0, NaN, 1.0}, {1.0, -1.0, 1.0}, {1.0, INF, 1.0},
                           {0.0, 0.0, 0.0}, {-0.0, 0.0, 0.0}, {-INF, 1.0, 1.0}};
  for (const auto& w : bad) EXPECT_EQ(makeDiscreteTable(w, 3, t), invalidArgument);
  EXPECT_EQ(makeDiscreteTable(good.data(), 0, t), invalidArgument);
  EXPECT_EQ(makeDiscreteTable(nullptr, 3, t), invalidArgument);
  // Refused on its count before any weight is read.
  EXPECT_EQ(makeDiscreteTable(good.data(), (uint64{1} << 32) + 1, t), invalidArgument);
  EXPECT_EQ(t.size(), 3u);
  mt19937ar g = fresh;
  std::vector<uint64> again(200);
  ASSERT_EQ(discrete(g, t, again.data(), again.size()), noError);
  EXPECT_EQ(again, reference);

  // A table that was never made, and a null out, draw nothing.
  mt19937ar h = fresh;
  uint64 one = 0;
  EXPECT_EQ(discrete(h, DiscreteTable(), &one, 1), invalidArgument);
  EXPECT_EQ(discrete(h, DiscreteTable(), nullptr, 0), invalidArgument);
  EXPECT_EQ(discrete(h, t, nullptr, 5), invalidArgument);
  EXPECT_EQ(discrete(h, t, nullptr, 0), noError);
  expectUnmoved(h, fresh);
}

// On every generator: a request split anywhere gives one call's values and
// position, every value is a category of positive weight, and the
// frequencies are the weights'. 2^20 + 1 categories leave 11 coin bits in
// the first word, so about one value in 2^11 takes a second word.
TEST(Discrete, EveryGeneratorSplitsAsOneCallAndFollowsTheWeights) {
  std::vector<double> wide = spreadWeights((std::size_t{1} << 20) + 1);
  const DiscreteTable wideTable = tableOf(wide);
  const std::vector<double> weights = {3.0, 0.0, 1.0, 2.0, 0.5, 4.0, 0.0, 1.5, 1.0, 2.0};
  const DiscreteTable small = tableOf(weights);
  const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
  forEachGenerator([&](auto tag) {
    using G = typename decltype(tag)::type;
    SCOPED_TRACE(G::NAME);
    const G fresh = make<G>(4242);
    constexpr uint64 N = 30000;
    G one = fresh;
    std::vector<uint64> whole(N);
    ASSERT_EQ(discrete(one, wideTable, whole.data(), N), noError);
    G split = fresh;
    std::vector<uint64> parts(N);
    uint64 done = 0;
    for (uint64 m = 1; done < N; m = m * 2 + 1) {
      const uint64 take = std::min(m, N - done);
      ASSERT_EQ(discrete(split, wideTable, parts.data() + done, take), noError);
      done += take;
    }
    EXPECT_EQ(parts, whole);
    expectUnmoved(split, one);
    for (uint64 v : whole) {
      ASSERT_LT(v, wide.size());
      ASSERT_GT(wide[v], 0.0) << v;
    }

    G h = fresh;
    std::vector<uint64> values(200000);
    ASSERT_EQ(discrete(h, small, values.data(), values.size()), noError);
    std::vector<double> expected;
    for (double w : weights) expected.push_back(static_cast<double>(values.size()) * w / total);
    EXPECT_LT(chiSquareScore(countsOf(values, weights.size()), expected), Z_BOUND);
  });
}

// One table read by many threads at once, each with its own generator,
// gives each what one thread drawing in turn gets; a copy draws as its
// original.
TEST(Discrete, ThreadsReadOneTableAtOnce) {
  const DiscreteTable t = tableOf(spreadWeights(1000));
  constexpr int THREADS = 8;
  constexpr std::size_t N = 20000;
  std::vector<std::vector<uint64>> alone(THREADS, std::vector<uint64>(N));
  const DiscreteTable copy = t;
  for (int i = 0; i < THREADS; ++i) {
    philox4x32 g(7, static_cast<uint64>(i));
    ASSERT_EQ(discrete(g, copy, alone[i].data(), N), noError);
  }
  std::vector<std::vector<uint64>> together(THREADS, std::vector<uint64>(N));
  std::vector<errorID> results(THREADS, invalidArgument);
  std::vector<std::thread> threads;
  for (int i = 0; i < THREADS; ++i) {
    threads.emplace_back([&, i] {
      philox4x32 g(7, static_cast<uint64>(i));
      results[i] = discrete(g, t, together[i].data(), N);
    });
  }
  for (std::thread& th : threads) th.join();
  for (int i = 0; i < THREADS; ++i) {
    EXPECT_EQ(results[i], noError);
    EXPECT_EQ(together[i], alone[i]) << "thread " << i;
  }
}

// ---------------------------------------------------------------------------
// multivariateNormal

TEST(MultivariateNormal, DiagonalIsMeanPlusRootVarianceTimesNormal) {
  const double mean[] = {1.0, -2.0, 0.0, 1e3, 0.5};
  const double var[] = {4.0, 0.25, 9.0, 2.0, 0.0};
  constexpr uint64 DIM = 5;
  constexpr uint64 ROWS = 1000;
  std::vector<double> cov(DIM * DIM, 0.0);
  for (uint64 i = 0; i < DIM; ++i) cov[i * DIM + i] = var[i];
  mt19937ar g(31), h(31);
  std::vector<double> x(DIM * ROWS);
  ASSERT_EQ(multivariateNormal(g, mean, cov.data(), DIM, x.data(), ROWS), noError);
  std::vector<double> z(DIM * ROWS), expected(DIM * ROWS);
  normal(h, z.data(), z.size());
  for (uint64 r = 0; r < ROWS; ++r) {
    for (uint64 i = 0; i < DIM; ++i) {
      expected[r * DIM + i] = mean[i] + std::sqrt(var[i]) * z[r * DIM + i];
    }
  }
  EXPECT_EQ(bitsOf(x), bitsOf(expected));
  expectUnmoved(g, h);
}

// Sample means and covariances of n rows against the given ones, within 5
// standard errors: var(x_i x_j) / n = (s_ii s_jj + s_ij^2) / n for normals.
void expectMoments(const std::vector<double>& x, const double* mean, const double* cov,
                   uint64 dim) {
  const uint64 n = x.size() / dim;
  const double rows = static_cast<double>(n);
  for (uint64 i = 0; i < dim; ++i) {
    double m = 0.0;
    for (uint64 r = 0; r < n; ++r) m += x[r * dim + i];
    EXPECT_NEAR(m / rows, mean[i], 5.0 * std::sqrt(cov[i * dim + i] / rows) + 1e-12) << i;
    for (uint64 j = 0; j <= i; ++j) {
      double s = 0.0;
      for (uint64 r = 0; r < n; ++r) s += (x[r * dim + i] - mean[i]) * (x[r * dim + j] - mean[j]);
      const double sij = cov[i * dim + j];
      const double se = std::sqrt((cov[i * dim + i] * cov[j * dim + j] + sij * sij) / rows);
      EXPECT_NEAR(s / rows, sij, 5.0 * se + 1e-12) << i << "," << j;
    }
  }
}

TEST(MultivariateNormal, SampleCovarianceIsTheGivenOneAndRowsSplitAsOneCall) {
  constexpr uint64 DIM = 4;
  const double mean[DIM] = {10.0, -1.0, 0.0, 3.0};
  const double cov[DIM * DIM] = {
      2.0,  0.6, -0.4, 0.1,  //
      0.6,  1.0, 0.3,  0.0,  //
      -0.4, 0.3, 0.5,  -0.2, //
      0.1,  0.0, -0.2, 0.8,
  };
  constexpr uint64 ROWS = 200000;
  threefry4x64 g(5, 1);
  const threefry4x64 fresh = g;
  std::vector<double> x(DIM * ROWS);
  ASSERT_EQ(multivariateNormal(g, mean, cov, DIM, x.data(), ROWS), noError);
  expectMoments(x, mean, cov, DIM);

  threefry4x64 h = fresh;
  std::vector<double> parts(DIM * ROWS);
  uint64 done = 0;
  for (uint64 m = 1; done < ROWS; m = m * 5 + 3) {
    const uint64 take = std::min(m, ROWS - done);
    ASSERT_EQ(multivariateNormal(h, mean, cov, DIM, parts.data() + done * DIM, take), noError);
    done += take;
  }
  EXPECT_EQ(bitsOf(parts), bitsOf(x));
  expectUnmoved(h, g);
}

// Singular covariances are accepted, their zero columns leaving each
// variable the combination of the others that the covariance implies.
TEST(MultivariateNormal, SingularCovariancesGiveTheirSubspace) {
  // x2 = x0 + x1: cov = B B^T for B = [[1, 0], [0.5, 1], [1.5, 1]].
  const double mean3[] = {1.0, 2.0, 3.0};
  const double rank2[] = {1.0, 0.5, 1.5, 0.5, 1.25, 1.75, 1.5, 1.75, 3.25};
  philox4x32 g(77);
  constexpr uint64 ROWS = 100000;
  std::vector<double> x(3 * ROWS);
  ASSERT_EQ(multivariateNormal(g, mean3, rank2, 3, x.data(), ROWS), noError);
  for (uint64 r = 0; r < ROWS; ++r) {
    const double* v = &x[3 * r];
    ASSERT_NEAR(v[2] - 3.0, (v[0] - 1.0) + (v[1] - 2.0), 1e-12 * (1.0 + std::fabs(v[2])));
  }
  expectMoments(x, mean3, rank2, 3);

  // A zero pivot before a positive one: x1 = x0 exactly, x2 on its own.
  const double mean2[] = {0.5, 0.5, -4.0};
  const double twin[] = {1.0, 1.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 2.0};
  std::vector<double> y(3 * 1000);
  ASSERT_EQ(multivariateNormal(g, mean2, twin, 3, y.data(), 1000), noError);
  for (uint64 r = 0; r < 1000; ++r) ASSERT_EQ(bitsOf(y[3 * r]), bitsOf(y[3 * r + 1]));

  // The zero matrix gives the mean, and still takes dim normals a row.
  const double zero[4] = {};
  const double mean0[] = {7.0, -7.0};
  philox4x32 h(78), k(78);
  std::vector<double> w(2 * 10);
  ASSERT_EQ(multivariateNormal(h, mean0, zero, 2, w.data(), 10), noError);
  for (uint64 r = 0; r < 10; ++r) {
    EXPECT_EQ(w[2 * r], 7.0);
    EXPECT_EQ(w[2 * r + 1], -7.0);
  }
  std::vector<double> skipped(20);
  normal(k, skipped.data(), skipped.size());
  expectUnmoved(h, k);
}

TEST(MultivariateNormal, RefusesWhatIsNotSymmetricPositiveSemiDefinite) {
  struct Case {
    const char* name;
    std::vector<double> mean;
    std::vector<double> cov;
    errorID expected;
  };
  const Case cases[] = {
      {"asymmetric", {0, 0}, {1.0, 0.5, 0.4, 1.0}, invalidArgument},
      {"asymmetric by 1e-8", {0, 0}, {1.0, 0.5, 0.5 + 1e-8, 1.0}, invalidArgument},
      {"symmetric within 1e-12", {0, 0}, {1.0, 0.5, 0.5 + 1e-12, 1.0}, noError},
      {"indefinite", {0, 0}, {1.0, 2.0, 2.0, 1.0}, invalidArgument},
      {"correlation 1 + 1e-6", {0, 0}, {1.0, 1.000001, 1.000001, 1.0}, invalidArgument},
      {"correlation 1 exactly", {0, 0}, {1.0, 1.0, 1.0, 1.0}, noError},
      {"negative variance", {0, 0}, {1.0, 0.0, 0.0, -1e-300}, invalidArgument},
      {"zero variance, nonzero covariance", {0, 0}, {0.0, 1e-3, 1e-3, 1.0}, invalidArgument},
      {"negative definite", {0}, {-1.0}, invalidArgument},
      {"a zero pivot that leaves a correlation", {0, 0, 0},
       {1.0, 1.0, 0.0, 1.0, 1.0, 0.5, 0.0, 0.5, 1.0}, invalidArgument},
      {"tiny and huge scales, positive definite", {0, 0},
       {1e-300, 0.5e-151, 0.5e-151, 1e-2}, noError},
      {"huge entries, positive definite", {0, 0}, {1.7e308, 1e308, 1e308, 1.7e308}, noError},
      {"NaN in the mean", {NaN, 0}, {1.0, 0.0, 0.0, 1.0}, invalidArgument},
      {"infinite mean", {0, -INF}, {1.0, 0.0, 0.0, 1.0}, invalidArgument},
      {"NaN in the covariance", {0, 0}, {1.0, NaN, NaN, 1.0}, invalidArgument},
      {"infinite variance", {0, 0}, {INF, 0.0, 0.0, 1.0}, invalidArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64 dim = c.mean.size();
    const shr3cong fresh(3);
    shr3cong g = fresh;
    std::vector<double> out(dim * 4, -1.0);
    EXPECT_EQ(multivariateNormal(g, c.mean.data(), c.cov.data(), dim, out.data(), 4), c.expected);
    if (c.expected != noError) {
      expectUnmoved(g, fresh);
      for (double v : out) EXPECT_EQ(v, -1.0);
    } else {
      for (double v : out) EXPECT_TRUE(std::isfinite(v)) << v;
    }
  }
  const double one = 1.0;
  shr3cong g(3);
  double out[1];
  EXPECT_EQ(multivariateNormal(g, &one, nullptr, 1, out, 1), invalidArgument);
  EXPECT_EQ(multivariateNormal(g, nullptr, &one, 1, out, 1), invalidArgument);
  EXPECT_EQ(multivariateNormal(g, &one, &one, 1, nullptr, 1), invalidArgument);
  EXPECT_EQ(multivariateNormal(g, &one, &one, 1, nullptr, 0), noError);
  EXPECT_EQ(multivariateNormal(g, nullptr, nullptr, 0, nullptr, 5), noError);
  expectUnmoved(g, shr3cong(3));
}

// ---------------------------------------------------------------------------
// sampleWithoutReplacement

using Shuffle = void (*)(CoreRNG&, uint64, uint64, uint64*);

// The index of an ordered k-subset of 0..4 in base 5.
uint64 cellOf(const uint64* v, uint64 k) {
  uint64 cell = 0;
  for (uint64 i = 0; i < k; ++i) cell = cell * 5 + v[i];
  return cell;
}

TEST(SampleWithoutReplacement, EveryOrderedSubsetOfFiveEquallyOftenByBothMethods) {
  const struct {
    const char* name;
    Shuffle shuffle;
  } methods[] = {{"dense", detail::partialShuffleDense},
                 {"sparse", detail::partialShuffleSparse}};
  for (const auto& method : methods) {
    for (uint64 k : {1, 2, 3, 5}) {
      SCOPED_TRACE(::testing::Message() << method.name << " k = " << k);
      uint64 cells = 1, subsets = 1;
      for (uint64 i = 0; i < k; ++i) {
        cells *= 5;
        subsets *= 5 - i;
      }
      const uint64 draws = 400 * subsets;
      mrg32k3a g(11, 2);
      std::vector<double> observed(cells, 0.0);
      uint64 v[5];
      for (uint64 d = 0; d < draws; ++d) {
        method.shuffle(g, 5, k, v);
        observed[cellOf(v, k)] += 1.0;
      }
      // Cells with a repeated value expect nothing.
      std::vector<double> expected(cells, 0.0);
      for (uint64 cell = 0; cell < cells; ++cell) {
        unsigned seen = 0, distinct = 0;
        for (uint64 i = 0, c = cell; i < k; ++i, c /= 5) {
          distinct += (seen >> (c % 5) & 1) == 0;
          seen |= 1u << (c % 5);
        }
        if (distinct == k) {
          expected[cell] = static_cast<double>(draws) / static_cast<double>(subsets);
        }
      }
      EXPECT_LT(chiSquareScore(observed, expected), Z_BOUND);
    }
  }
}

// The documented procedure as written: the first k places of a
// Fisher-Yates shuffle from the front, place i swapped with place
// i + uniformInt(g, population - i), the places kept in a map.
std::vector<uint64> shuffleModel(CoreRNG& g, uint64 population, uint64 k) {
  std::map<uint64, uint64> moved;
  const auto at = [&moved](uint64 p) {
    const auto it = moved.find(p);
    return it == moved.end() ? p : it->second;
  };
  std::vector<uint64> out(k);
  for (uint64 i = 0; i < k; ++i) {
    const uint64 j = i + uniformInt(g, population - i);
    out[i] = at(j);
    moved[j] = at(i);
  }
  return out;
}

// The two methods are one procedure: the same words give the same values,
// wherever the switch falls; the public function is that procedure.
TEST(SampleWithoutReplacement, DenseAndSparseGiveTheSameValues) {
  const struct {
    uint64 population, k;
  } cases[] = {{1, 1}, {5, 5}, {10, 1}, {1000, 999}, {1000, 3}, {1 << 20, 5000}, {70000, 70000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.k << " of " << c.population);
    const philox4x32 fresh(3, 9);
    philox4x32 a = fresh, b = fresh, p = fresh, m = fresh;
    std::vector<uint64> dense(c.k), sparse(c.k), pub(c.k);
    detail::partialShuffleDense(a, c.population, c.k, dense.data());
    detail::partialShuffleSparse(b, c.population, c.k, sparse.data());
    ASSERT_EQ(sampleWithoutReplacement(p, c.population, c.k, pub.data()), noError);
    EXPECT_EQ(dense, shuffleModel(m, c.population, c.k));
    EXPECT_EQ(sparse, dense);
    EXPECT_EQ(pub, dense);
    expectUnmoved(a, m);
    expectUnmoved(b, m);
    expectUnmoved(p, m);
    std::sort(pub.begin(), pub.end());
    EXPECT_EQ(std::adjacent_find(pub.begin(), pub.end()), pub.end());
    EXPECT_LT(pub.back(), c.population);
  }
}

TEST(SampleWithoutReplacement, LargePopulationsGiveDistinctValuesSpreadOverTheRange) {
  constexpr uint64 K = 20000;
  for (uint64 population : {uint64{1000000000}, uint64{1} << 63, ~uint64{0}}) {
    SCOPED_TRACE(population);
    mlfg6331_64 g(8, 1), m(8, 1);
    std::vector<uint64> v(K);
    ASSERT_EQ(sampleWithoutReplacement(g, population, K, v.data()), noError);
    EXPECT_EQ(v, shuffleModel(m, population, K));
    // Uniform over the range: the mean fraction within 5 standard errors.
    double mean = 0.0;
    for (uint64 x : v) mean += static_cast<double>(x) / static_cast<double>(population);
    EXPECT_NEAR(mean / K, 0.5, 5.0 * std::sqrt(1.0 / 12.0 / K));
    std::sort(v.begin(), v.end());
    EXPECT_EQ(std::adjacent_find(v.begin(), v.end()), v.end());
    EXPECT_LT(v.back(), population);
  }
}

TEST(SampleWithoutReplacement, EdgesAndRefusals) {
  const dsfmt19937 fresh(12);
  dsfmt19937 g = fresh;
  uint64 out[3] = {9, 9, 9};
  EXPECT_EQ(sampleWithoutReplacement(g, 5, 0, nullptr), noError);
  EXPECT_EQ(sampleWithoutReplacement(g, 0, 0, nullptr), noError);
  EXPECT_EQ(sampleWithoutReplacement(g, 2, 3, out), invalidArgument);
  EXPECT_EQ(sampleWithoutReplacement(g, 0, 1, out), invalidArgument);
  EXPECT_EQ(sampleWithoutReplacement(g, 5, 2, nullptr), invalidArgument);
  EXPECT_EQ(out[0], 9u);
  expectUnmoved(g, fresh);
  EXPECT_EQ(sampleWithoutReplacement(g, 1, 1, out), noError);
  EXPECT_EQ(out[0], 0u);
}

// ---------------------------------------------------------------------------
// sampleWeightedWithoutReplacement

// P(picks in this order) by successive sampling: each next pick in
// proportion to the weights not yet picked.
double successiveProbability(const std::vector<double>& w, const std::vector<uint64>& picks) {
  double left = std::accumulate(w.begin(), w.end(), 0.0);
  double p = 1.0;
  for (uint64 i : picks) {
    p *= w[i] / left;
    left -= w[i];
  }
  return p;
}

TEST(SampleWeighted, OrdersFollowSuccessiveSamplingExactly) {
  struct Case {
    std::vector<double> weights;
    uint64 k;
    uint64 draws;
  };
  const Case cases[] = {
      {{0.0, 1.0, 2.0, 3.0, 0.0, 4.0, 0.5}, 1, 100000},
      {{1.0, 2.0, 0.0, 3.0, 4.0}, 2, 100000},
      {{1.0, 2.0, 0.0, 3.0, 4.0}, 3, 100000},
      {{1.0, 2.0, 0.0, 3.0, 4.0}, 4, 100000},
      {{1e308, 1.7e308, 1e308}, 2, 100000},
      {{4.9e-324, 1e-323, 2e-323}, 2, 100000},
      {{1.0, 0.1, 10.0}, 3, 100000},
  };
  for (const Case& c : cases) {
    const uint64 n = c.weights.size();
    SCOPED_TRACE(::testing::Message() << "k = " << c.k << " of " << n << ", " << c.weights[0]);
    uint64 cells = 1;
    for (uint64 i = 0; i < c.k; ++i) cells *= n;
    std::vector<double> observed(cells, 0.0), expected(cells, 0.0);
    // Probabilities from weights scaled into a range whose sums are finite.
    double largest = *std::max_element(c.weights.begin(), c.weights.end());
    std::vector<double> scaled;
    for (double w : c.weights) scaled.push_back(w / largest);
    for (uint64 cell = 0; cell < cells; ++cell) {
      std::vector<uint64> picks(c.k);
      uint64 rest = cell;
      for (uint64 i = c.k; i-- > 0; rest /= n) picks[i] = rest % n;
      std::vector<uint64> sorted = picks;
      std::sort(sorted.begin(), sorted.end());
      if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) continue;
      expected[cell] = static_cast<double>(c.draws) * successiveProbability(scaled, picks);
    }
    mt19937ar g(606);
    std::vector<uint64> picks(c.k);
    for (uint64 d = 0; d < c.draws; ++d) {
      ASSERT_EQ(sampleWeightedWithoutReplacement(g, c.weights.data(), n, c.k, picks.data()),
                noError);
      uint64 cell = 0;
      for (uint64 v : picks) cell = cell * n + v;
      observed[cell] += 1.0;
    }
    EXPECT_LT(chiSquareScore(observed, expected), Z_BOUND);
  }
}

// One deviate per positive weight, whatever k; refusals draw nothing.
TEST(SampleWeighted, DrawsOneDeviatePerPositiveWeightAndRefusesBeforeDrawing) {
  const double w[] = {0.0, 2.0, 0.0, 1.0, 5.0, 0.0, 0.25};
  for (uint64 k : {1, 2, 4}) {
    const swb2712 fresh(21);
    swb2712 g = fresh, h = fresh;
    uint64 out[4];
    ASSERT_EQ(sampleWeightedWithoutReplacement(g, w, 7, k, out), noError);
    for (uint64 i = 0; i < k; ++i) EXPECT_GT(w[out[i]], 0.0);
    double skipped[4];
    h.randu(skipped, 4);
    expectUnmoved(g, h);
  }
  const double bad[][3] = {{1.0, NaN, 1.0}, {1.0, -1.0, 1.0}, {1.0, INF, 1.0}, {-0.5, 1, 1}};
  const swb2712 fresh(22);
  swb2712 g = fresh;
  uint64 out[5] = {};
  for (const auto& b : bad) EXPECT_EQ(sampleWeightedWithoutReplacement(g, b, 3, 1, out), invalidArgument);
  EXPECT_EQ(sampleWeightedWithoutReplacement(g, w, 7, 5, out), invalidArgument);
  EXPECT_EQ(sampleWeightedWithoutReplacement(g, w, 7, 2, nullptr), invalidArgument);
  EXPECT_EQ(sampleWeightedWithoutReplacement(g, nullptr, 3, 1, out), invalidArgument);
  EXPECT_EQ(sampleWeightedWithoutReplacement(g, w, 7, 0, nullptr), noError);
  EXPECT_EQ(sampleWeightedWithoutReplacement(g, nullptr, 0, 0, nullptr), noError);
  const double zeros[] = {0.0, 0.0};
  EXPECT_EQ(sampleWeightedWithoutReplacement(g, zeros, 2, 0, nullptr), noError);
  EXPECT_EQ(sampleWeightedWithoutReplacement(g, zeros, 2, 1, out), invalidArgument);
  expectUnmoved(g, fresh);
}

}  // namespace
