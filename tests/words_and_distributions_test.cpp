// The list of generators and creation by name; bits<G> against the standard
// library's engines; uniformInt, shuffle and normal against plain models
// written here from their definitions, drawing one deviate at a time, and
// against their distributions.
#include <gtest/gtest.h>

#include <tarn_rng/tarn_rng.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "support/ziggurat_tables.h"
#include "support.h"

namespace {

using namespace tarn_rng;
using tarn_rng_test::bitsOf;
// __extension__ keeps GCC and Clang from warning about the non-standard 128-bit type in pedantic
// builds.
__extension__ typedef unsigned __int128 uint128;

// Works for each generator class through its own State type. Tests compare these bytes to show
// that two generators consumed the same number of deviates, not just that their outputs agreed.
template <class G>
std::vector<unsigned char> stateBytes(const G& g) {
  typename G::State s;
  g.getState(s);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(&s);
  return std::vector<unsigned char>(p, p + sizeof s);
}

TEST(GeneratorList, CreatesEveryClassByNameWithItsArguments) {
  std::set<std::string> seen;
  // The generic lambda is instantiated once per class; the tag's nested type names the class, so G
  // is known at compile time.
  forEachGenerator([&](auto tag) {
    using G = typename decltype(tag)::type;
    SCOPED_TRACE(G::NAME);
    EXPECT_TRUE(seen.insert(G::NAME).second) << "listed twice";
    const std::unique_ptr<CoreRNG> made = create(G::NAME, 77, 5, false);
    ASSERT_TRUE(made);
    // typeid applied to a reference to a polymorphic object gives the class of the object itself,
    // not CoreRNG.
    const CoreRNG& madeRef = *made;
    ASSERT_EQ(typeid(madeRef), typeid(G));
    EXPECT_EQ(nameOf(*made), G::NAME);
    EXPECT_FALSE(made->getFullPrecision());
    // if constexpr inside a lambda called on the spot picks the constructor, so a class without a
    // stream parameter is not asked for one. create() was given stream 5 for those classes too,
    // and their output must match a generator built without it.
    G direct = [] {
      if constexpr (isStreamGenerator<G>) {
        return G(77, 5, false);
      } else {
        return G(77, false);
      }
    }();
    std::vector<double> a(50), b(50);
    made->randu(a.data(), a.size());
    direct.randu(b.data(), b.size());
    EXPECT_EQ(bitsOf(a), bitsOf(b));
  });
  const std::vector<std::string_view> names = generatorNames();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), seen);
  // The set comparison finds missing or extra names but folds repeated ones together; the count
  // catches those.
  EXPECT_EQ(names.size(), Generators::size);
  using namespace std::string_view_literals;
  // A name must match whole: other case, a shortened name and a trailing space are refused. The sv
  // suffix keeps the embedded NUL, so the last name is 11 characters long.
  for (std::string_view unknown : {""sv, "MT19937AR"sv, "mt19937"sv, "mt19937ar "sv, "philox4x32\0"sv}) {
    EXPECT_FALSE(create(unknown)) << unknown;
  }
}

// A deviate of 32 random bits maps back to its word: mt19937ar's coarse
// deviates are (w + 0.5) 2^-32, so bits<mt19937ar> is MT19937 itself.
TEST(Bits, CoarseMt19937arWordsAreTheStandardEngines) {
  for (uint32 seed : {0u, 1u, 4357u}) {
    mt19937ar g(seed, false);
    bits<mt19937ar> words(g);
    // Seed 0 stands for 5489, the standard engine's own default seed.
    std::mt19937 reference(seed == 0 ? 5489 : seed);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(words(), reference()) << "word " << i;
  }
}

// mcg16807's deviate x (2^-31 + 2^-62) gives the word 2x + (x >> 30): its
// lowest bit follows its highest.
TEST(Bits, Mcg16807WordsFollowMinstdRand0) {
  mcg16807 g(2026);
  // The first deviate is read from a copy so that g stays at its start and words() begins with
  // that same deviate.
  mcg16807 copy(g);
  double first;
  copy.randu(&first, 1);
  // The position that yields `first`, recovered exactly from the deviate.
  const std::uint64_t x0 = static_cast<std::uint64_t>(std::llround(first * 2147483647.0));
  std::minstd_rand0 reference(static_cast<std::uint32_t>(x0));
  bits<CoreRNG> words(g);
  // An engine seeded with x0 returns the successor of x0 first, so the word for x0 itself is
  // checked before the loop.
  EXPECT_EQ(words(), 2 * x0 + (x0 >> 30));
  for (int i = 0; i < 2000; ++i) {
    const std::uint64_t x = reference();
    ASSERT_EQ(words(), 2 * x + (x >> 30)) << "word " << i;
  }
}

TEST(Bits, OneDeviatePerWordAndTheWordMappingAtItsEnds) {
  philox4x32 g(3, 4), twin(3, 4);
  bits<philox4x32> words(g);
  std::vector<double> u(37);
  twin.randu(u.data(), u.size());
  for (double d : u) EXPECT_EQ(words(), static_cast<uint32>(std::floor(d * 4294967296.0)));
  // Equal states after 37 words mean that bits took 37 deviates and read none ahead.
  EXPECT_EQ(stateBytes(g), stateBytes(twin));

  EXPECT_EQ(wordOf(0.0), 0u);
  EXPECT_EQ(wordOf(0x1p-32), 1u);
  EXPECT_EQ(wordOf(0x1.fffffffffffffp-1), 0xFFFFFFFFu);  // 1 - 2^-53
  // The largest double below 0.5. Times 2^32 it is just under 2^31, so rounding instead of
  // truncating would give 0x80000000.
  EXPECT_EQ(wordOf(0.5 - 0x1p-54), 0x7FFFFFFFu);
  EXPECT_EQ(bits<philox4x32>::min(), 0u);
  EXPECT_EQ(bits<philox4x32>::max(), 0xFFFFFFFFu);
}

TEST(Bits, DrivesStandardDistributionsAndShuffle) {
  mrg32k3a g(9);
  bits<mrg32k3a> words(g);
  std::uniform_int_distribution<int> die(1, 6);
  std::map<int, int> counts;
  for (int i = 0; i < 6000; ++i) ++counts[die(words)];
  // Checks that all six faces turn up and, since there are no other keys, that nothing outside 1
  // to 6 does.
  EXPECT_EQ(counts.size(), 6u);
  std::vector<int> v = {1, 2, 3, 4, 5, 6, 7, 8};
  std::shuffle(v.begin(), v.end(), words);
  EXPECT_TRUE(std::is_permutation(v.begin(), v.end(), std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}.begin()));
}

// The definition of uniformInt, written again with 128-bit integers and
// one deviate per word.
struct WordModel {
  // Held by reference: each word drawn moves the caller's generator, whose state the tests then
  // compare.
  CoreRNG& g;
  std::uint64_t word() {
    double u;
    g.randu(&u, 1);
    return static_cast<std::uint64_t>(std::floor(u * 4294967296.0));
  }
  // Multiplies a random word w by n and returns the part of the product above the word size. n = 0
  // stands for the full range of 2^64 values.
  std::uint64_t uniformInt(std::uint64_t n) {
    if (n == 0) return (word() << 32) | word();
    // n = 2^32 still takes one word: the product is w 2^32, its low part is 0, nothing is rejected
    // and the result is w.
    const bool wide = n > (std::uint64_t{1} << 32);
    const int shift = wide ? 64 : 32;
    const uint128 range = uint128{1} << shift;
    for (;;) {
      const uint128 w = wide ? uint128((word() << 32) | word()) : uint128(word());
      const uint128 x = w * n;
      const uint128 low = x & (range - 1);
      // (range - n) % n equals range mod n; products whose low part is below it are redrawn,
      // leaving each result equally many words. As that remainder is less than n, low >= n settles
      // most cases without the division. For n = 3 2^30 it is 2^30, so each w divisible by 4 (low
      // part 0) is redrawn.
      if (low >= n || low >= (range - n) % n) return static_cast<std::uint64_t>(x >> shift);
    }
  }
};

TEST(UniformInt, EqualsItsDefinitionForSmallWideAndEdgeRanges) {
  // Values on both sides of the change from one word to two at 2^32. 3 2^30 and 3 2^62 reject a
  // quarter of the draws, so the redraw path runs often.
  const std::uint64_t ranges[] = {1,
                                  2,
                                  3,
                                  6,
                                  1000,
                                  3u << 30,
                                  0xFFFFFFFF,
                                  std::uint64_t{1} << 32,
                                  (std::uint64_t{1} << 32) + 1,
                                  std::uint64_t{3} << 62,
                                  std::uint64_t{1} << 63,
                                  ~std::uint64_t{0},
                                  0};
  for (std::uint64_t n : ranges) {
    SCOPED_TRACE(testing::Message() << "n = " << n);
    threefry4x64 g(5, 1), twin(5, 1);
    WordModel model{twin};
    for (int i = 0; i < 500; ++i) {
      const std::uint64_t v = uniformInt(g, n);
      ASSERT_EQ(v, model.uniformInt(n));
      if (n != 0) {
        ASSERT_LT(v, n);
      }
    }
    // Besides equal values, each redraw must have taken the same number of deviates.
    EXPECT_EQ(stateBytes(g), stateBytes(twin));

    // The block fill: the same values, split anywhere, and the same position
    // (its read-ahead never takes a deviate the values do not use).
    mrg32k3a f(5, 1), fTwin(5, 1);
    WordModel fModel{fTwin};
    std::vector<std::uint64_t> out(777);
    uniformInts(f, n, out.data(), 300);
    uniformInts(f, n, out.data() + 300, 1);
    uniformInts(f, n, out.data() + 301, 476);
    for (std::uint64_t v : out) ASSERT_EQ(v, fModel.uniformInt(n));
    EXPECT_EQ(stateBytes(f), stateBytes(fTwin));
  }
}

// Pearson's statistic of counts against equal expectation.
double chiSquare(const std::vector<double>& counts) {
  double total = 0;
  for (double c : counts) total += c;
  const double expected = total / static_cast<double>(counts.size());
  double x2 = 0;
  for (double c : counts) x2 += (c - expected) * (c - expected) / expected;
  return x2;
}

TEST(UniformInt, ChiSquareIsThatOfAUniformDistribution) {
  // n = 3 2^30: floor(u n) on 32-bit words would give residues mod 3 in the
  // proportions 1/2, 1/4, 1/4; the rejection makes them equal. Bounds are the
  // chi-square quantiles at 1 - 10^-6 (2, 9 and 15 degrees of freedom).
  struct Case {
    std::uint64_t n, buckets;
    double bound;
  };
  const Case cases[] = {
      {3u << 30, 3, 27.6},
      {10, 10, 41.0},
      {(std::uint64_t{1} << 40) * 3 + 1, 16, 53.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n = " << c.n);
    mt19937ar g(11);
    std::vector<double> counts(c.buckets);
    for (int i = 0; i < 60000; ++i) {
      const std::uint64_t v = uniformInt(g, c.n);
      // For 3 2^30 the bias would show in the residues mod 3. The other ranges are cut into equal
      // slices; v < n keeps the index below buckets, and with n = 10 it is v itself.
      ++counts[c.buckets == 3 ? v % 3 : static_cast<std::size_t>(uint128(v) * c.buckets / c.n)];
    }
    EXPECT_LT(chiSquare(counts), c.bound);
  }
}

TEST(Shuffle, IsFisherYatesFromTheBackAndEveryOrderIsEquallyLikely) {
  swb2712 g(4), twin(4);
  WordModel model{twin};
  std::vector<int> v(20), expected(20);
  for (int i = 0; i < 20; ++i) v[i] = expected[i] = i;
  shuffle(g, v.begin(), v.end());
  // Position i swaps with one of 0 to i, starting at the last element. i = 0 is left out because
  // it has no choice to make, and drawing for it would move the generator.
  for (std::size_t i = expected.size() - 1; i > 0; --i) {
    std::swap(expected[i], expected[model.uniformInt(i + 1)]);
  }
  EXPECT_EQ(v, expected);

  std::vector<int> none;
  shuffle(g, none.begin(), none.end());
  std::vector<int> one = {7};
  shuffle(g, one.begin(), one.end());
  EXPECT_EQ(one, std::vector<int>{7});
  EXPECT_EQ(stateBytes(g), stateBytes(twin));  // neither drew anything

  // The 24 orders of four elements; bound: 23 degrees of freedom, 1 - 10^-6.
  std::map<std::vector<int>, double> seen;
  for (int i = 0; i < 24000; ++i) {
    // Starts from the same order each time, so the 24 results are counted from independent
    // shuffles of one arrangement.
    std::vector<int> w = {0, 1, 2, 3};
    shuffle(g, w.begin(), w.end());
    seen[w] += 1;
  }
  // An order that did not occur would have no entry, and chiSquare would then average over too few
  // buckets.
  ASSERT_EQ(seen.size(), 24u);
  std::vector<double> counts;
  for (const auto& kv : seen) counts.push_back(kv.second);
  EXPECT_LT(chiSquare(counts), 66.0);
}

// The ziggurat as normal() defines it, one deviate at a time.
double modelNormal(CoreRNG& g) {
  using tarn_rng::detail::zigguratF;
  using tarn_rng::detail::zigguratX;
  const auto next = [&g] {
    double u;
    g.randu(&u, 1);
    return u;
  };
  const double r = zigguratX[255];
  const double inverseR = 0x1.183aa6c20e8bcp-2;
  for (;;) {
    // One deviate serves twice: the whole part of s picks a layer from 0 to 255, the fraction the
    // place across it. u = 0.5 gives layer 128, f = 0 and x = -zigguratX[129].
    const double s = next() * 256.0;
    const unsigned layer = static_cast<unsigned>(std::floor(s));
    const double f = s - std::floor(s);
    const double x = ((f + f) - 1.0) * zigguratX[layer + 1];
    // A point within the narrower width of its layer is accepted with no further deviate.
    if (zigguratX[layer] >= std::fabs(x)) return x;
    if (layer == 255) {
      for (;;) {
        // The tail beyond r: a is negative, b positive, and a pair is kept when a * a < b. The
        // result lies beyond r on the side x was on, so the sign costs no extra deviate.
        const double a = std::log(next()) * inverseR;
        const double b = std::log(next()) * -2.0;
        if (a * a < b) return x < 0.0 ? a - r : r - a;
      }
    }
    // y is a height between the layer's two table values. x is kept if the density exp(-x^2/2)
    // lies above it; otherwise the outer loop starts again with a new layer. Results are compared
    // bit for bit, so the grouping of these operations matters.
    const double y = (zigguratF[layer] - zigguratF[layer + 1]) * next() + zigguratF[layer + 1];
    if (std::exp((x * -0.5) * x) > y) return x;
  }
}

TEST(Normal, EqualsItsDefinitionAndSplitsExactlyOnEveryGenerator) {
  forEachGenerator([](auto tag) {
    using G = typename decltype(tag)::type;
    SCOPED_TRACE(G::NAME);
    G g(31), split(31), twin(31);
    std::vector<double> whole(3001);
    normal(g, whole.data(), whole.size());
    std::vector<double> expected;
    for (std::size_t i = 0; i < whole.size(); ++i) expected.push_back(modelNormal(twin));
    EXPECT_EQ(bitsOf(whole), bitsOf(expected));
    // normal() must stand exactly where the one-at-a-time model stands, with no deviate taken
    // beyond those its values used.
    EXPECT_EQ(stateBytes(g), stateBytes(twin));

    std::vector<double> parts(whole.size());
    std::size_t done = 0;
    // The sizes add up to 3001, with an empty request first, single values, and long blocks.
    for (std::size_t n : {0, 1, 2, 129, 1, 700, 2168}) {
      normal(split, parts.data() + done, n);
      done += n;
    }
    ASSERT_EQ(done, parts.size());
    EXPECT_EQ(bitsOf(parts), bitsOf(whole));
    EXPECT_EQ(stateBytes(split), stateBytes(g));
  });
}

TEST(Normal, MomentsAndTailOfAStandardNormal) {
  philox4x32 g(2026, 3);
  const std::size_t n = 1000000;
  std::vector<double> z(n);
  normal(g, z.data(), n);
  double sum = 0, squares = 0, fourth = 0;
  std::size_t beyondTwo = 0;
  for (double x : z) {
    ASSERT_TRUE(std::isfinite(x));
    sum += x;
    squares += x * x;
    fourth += x * x * x * x;
    beyondTwo += std::fabs(x) > 2.0;
  }
  const double mean = sum / n, variance = squares / n - mean * mean;
  // Six standard errors: mean 1/sqrt(n), variance sqrt(2/n), kurtosis sqrt(96/n).
  EXPECT_NEAR(mean, 0.0, 6 * 0.001);
  EXPECT_NEAR(variance, 1.0, 6 * 0.00142);
  // The fourth moment is used without centring or scaling, which for mean 0 and variance 1 is 3.
  EXPECT_NEAR(fourth / n, 3.0, 6 * 0.0098);
  // P(|Z| > 2) = 0.0455003; binomial standard error about 0.000208.
  EXPECT_NEAR(static_cast<double>(beyondTwo) / n, 0.0455003, 6 * 0.000208);
}

}  // namespace
