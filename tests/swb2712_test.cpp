// swb2712 against its published seeding and deviates and against
// tools/reference_shr3cong_swb2712.py, an independent Python implementation
// run once (its output is tabled here); and the record checks of setState on
// handcrafted States.
#include <gtest/gtest.h>

#include <tarn_rng/swb2712.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "bit_hash.h"
#include "generators/swb2712_avx2.h"
#include "generators/swb2712_portable.h"
#include "support.h"
#include "support/simd.h"

namespace {

using tarn_rng::swb2712;
using tarn_rng::uint32;
using tarn_rng_test::bitsOf;
using tarn_rng_test::doubleOf;
using tarn_rng_test::fnv1a;

const double kUlp = doubleOf(0x3CA000000000000E);        // 2^-53 (1 + 14 2^-52)
const double kTwoToMinus53 = doubleOf(0x3CA0000000000000);
const double kBelowOne = doubleOf(0x3FEFFFFFFFFFFFFF);   // 1 - 2^-53

std::vector<double> uniforms(swb2712& g, std::size_t n) {
  std::vector<double> v(n);
  g.randu(v.data(), n);
  return v;
}

swb2712::State stateOf(const swb2712& g) {
  swb2712::State s;
  g.getState(s);
  return s;
}

bool sameRecord(const swb2712::State& a, const swb2712::State& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// A valid record: ring values (j + 1) / 64, so no slot is 0.
swb2712::State record(uint32 nextIndex = 0, double borrow = 0.0, uint32 mixWord = 12345) {
  swb2712::State s;
  for (int j = 0; j < 32; ++j) s.buffer[j] = (j + 1) / 64.0;
  s.borrow = borrow;
  s.nextIndex = nextIndex;
  s.mixWord = mixWord;
  return s;
}

TEST(Swb2712, SeedingMatchesThePublishedRing) {
  const swb2712::State s = stateOf(swb2712());
  EXPECT_EQ(bitsOf(s.buffer[0]), bitsOf(0.8301061479240671));
  EXPECT_EQ(s.buffer[0], std::ldexp(7476931476937573.0, -53));
  EXPECT_EQ(bitsOf(s.buffer[1]), bitsOf(0.6704957765200832));
  EXPECT_EQ(bitsOf(s.buffer[2]), bitsOf(0.08449867537860833));
  EXPECT_EQ(bitsOf(s.borrow), bitsOf(0.0));
  EXPECT_EQ(s.nextIndex, 0u);
  EXPECT_EQ(s.mixWord, 2147483648u);
  for (double v : s.buffer) {  // 53-bit words scaled exactly
    const double m = std::ldexp(v, 53);
    EXPECT_EQ(m, std::floor(m));
    EXPECT_LT(m, 9007199254740992.0);
  }
}

TEST(Swb2712, FirstStepsMatchThePublishedValues) {
  swb2712 g;
  const swb2712::State seeded = stateOf(g);
  const double d = -0.3076834532714037;  // slot 20 minus slot 5, before the correction
  EXPECT_EQ(bitsOf(seeded.buffer[20] - seeded.buffer[5]), bitsOf(d));

  uniforms(g, 1);
  swb2712::State s = stateOf(g);
  EXPECT_EQ(bitsOf(s.buffer[0]), bitsOf(d + 1.0));
  EXPECT_EQ(bitsOf(s.borrow), bitsOf(kUlp));
  EXPECT_EQ(s.nextIndex, 1u);

  swb2712 h;
  EXPECT_EQ(bitsOf(uniforms(h, 3)), bitsOf(std::vector<double>{
                                        0.9501292851471754, 0.23113851357428783,
                                        0.6068425835417866}));
  s = stateOf(h);
  EXPECT_EQ(s.mixWord, 2861646152u);
  EXPECT_EQ(s.nextIndex, 3u);
  EXPECT_EQ(bitsOf(s.borrow), bitsOf(0.0));

  swb2712 one(1);
  EXPECT_EQ(bitsOf(uniforms(one, 2)),
            bitsOf(std::vector<double>{0.9527821496566151, 0.7040621667749977}));
}

TEST(Swb2712, LongRunsMatchTheReference) {
  // From tools/reference_shr3cong_swb2712.py: deviate 99999, the FNV-1a hash
  // of the first 100000 and the scrambling word after them. Seed 2^31 is
  // the start seed 0 stands for.
  struct Case {
    uint32 seed;
    std::uint64_t last, hash;
    uint32 mixWord;
  };
  const Case cases[] = {
      {0, 0x3FCAA13EF03380FD, 0x17C2F73CF3B64C83, 2738643283u},
      {2147483648u, 0x3FCAA13EF03380FD, 0x17C2F73CF3B64C83, 2738643283u},
      {1, 0x3FE065A7BE86708A, 0xF95CBEC5DCD2A0F7, 3083738941u},
      {2026, 0x3FDFF22ACDBC4780, 0x20BFAB05BA40C11C, 3049301274u},
      {0xFFFFFFFF, 0x3FE630CE830E25C2, 0x6241906930F2358C, 4213804910u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed);
    swb2712 g(c.seed == 1 ? 2 : 1);
    g.reset(c.seed);
    const auto u = uniforms(g, 100000);
    EXPECT_EQ(bitsOf(u.back()), c.last);
    EXPECT_EQ(fnv1a(u), c.hash);
    EXPECT_EQ(stateOf(g).mixWord, c.mixWord);
  }
}

TEST(Swb2712, SetStateChecksEachElement) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    void (*change)(swb2712::State&, double);
    double value;
    bool accepted;
  };
  auto ring = [](swb2712::State& s, double v) { s.buffer[7] = v; };
  auto borrow = [](swb2712::State& s, double v) { s.borrow = v; };
  auto next = [](swb2712::State& s, double v) { s.nextIndex = static_cast<uint32>(v); };
  auto mix = [](swb2712::State& s, double v) { s.mixWord = static_cast<uint32>(v); };
  const Case cases[] = {
      // A saved ring can hold 0.0 and 2^-53; both restore.
      {"ring 0.0", ring, 0.0, true},
      {"ring 2^-53", ring, kTwoToMinus53, true},
      {"ring ULP", ring, kUlp, true},
      {"ring smallest subnormal", ring, doubleOf(1), true},
      {"ring 1 - 2^-53", ring, kBelowOne, true},
      {"ring -0.0", ring, -0.0, false},
      {"ring -2^-53", ring, -kTwoToMinus53, false},
      {"ring 1.0", ring, 1.0, false},
      {"ring 1.5", ring, 1.5, false},
      {"ring +inf", ring, inf, false},
      {"ring NaN", ring, nan, false},
      {"borrow ULP", borrow, kUlp, true},
      {"borrow -0.0", borrow, -0.0, true},
      {"borrow 2^-53", borrow, kTwoToMinus53, false},
      {"borrow next above ULP", borrow, doubleOf(0x3CA000000000000F), false},
      {"borrow 1.0", borrow, 1.0, false},
      {"borrow NaN", borrow, nan, false},
      {"nextIndex 31", next, 31, true},
      {"nextIndex 32", next, 32, false},
      {"nextIndex 2^32 - 1", next, 4294967295.0, false},
      {"mixWord 0", mix, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    swb2712 g(9), twin(9);
    uniforms(g, 5);
    uniforms(twin, 5);
    swb2712::State s = record(4, 0.0);
    c.change(s, c.value);
    if (c.accepted) {
      ASSERT_EQ(g.setState(s), tarn_rng::noError);
      double none = 0.0;
      g.randu(&none, 0);  // an empty request leaves even a borrow of -0.0 as it is
      EXPECT_TRUE(sameRecord(stateOf(g), s));
    } else {
      EXPECT_EQ(g.setState(s), tarn_rng::invalidState);
      EXPECT_TRUE(sameRecord(stateOf(g), stateOf(twin)));
      EXPECT_EQ(bitsOf(uniforms(g, 40)), bitsOf(uniforms(twin, 40)));
    }
  }
}

TEST(Swb2712, SetStateRefusesOnlyRecordsThatStayAtZero) {
  // With borrow 0, a record whose ring is 0 in every slot read before it is
  // rewritten (all but nextIndex .. nextIndex + 4) would give zero
  // differences for ever.
  struct Case {
    const char* what;
    uint32 nextIndex;
    double borrow;
    std::vector<int> nonzero;  // slots holding 0.5; all others 0.0
    bool accepted;
  };
  const Case cases[] = {
      {"all zero", 0, 0.0, {}, false},
      {"all zero, borrow -0.0", 0, -0.0, {}, false},
      {"all zero but the borrow", 0, kUlp, {}, true},
      {"only the five slots written first", 0, 0.0, {0, 1, 2, 3, 4}, false},
      {"the first slot read", 0, 0.0, {5}, true},
      {"the last slot read", 0, 0.0, {31}, true},
      {"written-first slots wrap round", 30, 0.0, {30, 31, 0, 1, 2}, false},
      {"the first slot read, wrapped", 30, 0.0, {3}, true},
      {"the slot just before", 30, 0.0, {29}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    swb2712::State s;
    for (int j : c.nonzero) s.buffer[j] = 0.5;
    s.borrow = c.borrow;
    s.nextIndex = c.nextIndex;
    s.mixWord = 0;
    swb2712 g(3), twin(3);
    if (c.accepted) {
      ASSERT_EQ(g.setState(s), tarn_rng::noError);
      // Not stuck: some unscrambled deviate within two turns of the ring is
      // nonzero.
      bool moved = false;
      for (double u : uniforms(g, 64)) moved = moved || u != 0.0;
      EXPECT_TRUE(moved);
    } else {
      EXPECT_EQ(g.setState(s), tarn_rng::invalidState);
      EXPECT_EQ(bitsOf(uniforms(g, 40)), bitsOf(uniforms(twin, 40)));
    }
  }
  EXPECT_EQ(swb2712().setState(swb2712::State()), tarn_rng::invalidState);
}

TEST(Swb2712, SavedRingValuesZeroAndTwoToMinus53Restore) {
  // Steps that store exactly 0.0 and 2^-53: the two slots read are equal,
  // or differ by 2^-53, with borrow 0. The records getState then writes
  // must restore.
  struct Case {
    const char* what;
    double shortLag, longLag, stored;
  };
  const Case cases[] = {
      {"0.0", 0.25, 0.25, 0.0},
      {"2^-53", 0.5 + kTwoToMinus53, 0.5, kTwoToMinus53},  // one unit of 0.5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    swb2712::State s = record(10, 0.0);
    s.buffer[(10 - 12) & 31] = c.shortLag;  // slot 30
    s.buffer[(10 + 5) & 31] = c.longLag;    // slot 15
    swb2712 g;
    ASSERT_EQ(g.setState(s), tarn_rng::noError);
    uniforms(g, 1);
    const swb2712::State saved = stateOf(g);
    EXPECT_EQ(bitsOf(saved.buffer[10]), bitsOf(c.stored));
    const auto next = uniforms(g, 100);

    swb2712 other(5);
    ASSERT_EQ(other.setState(saved), tarn_rng::noError);
    EXPECT_EQ(bitsOf(uniforms(other, 100)), bitsOf(next));
  }
}

TEST(Swb2712, CorrectionThatRoundsToOneStoresTheLargestDoubleBelowOne) {
  // d = a - b - ULP in [-2^-54, 0) makes d + 1 round to 1.0; the ring must
  // stay in [0, 1), so 1 - 2^-53 is stored and delivered, with borrow ULP.
  // The last case reaches 1 - 2^-53 by ordinary rounding.
  struct Case {
    const char* what;
    double shortLag, longLag;  // slots nextIndex - 12 and nextIndex - 27
  };
  const Case cases[] = {
      {"a - b = 2^-53", 0.5 + kTwoToMinus53, 0.5},          // d = -14 2^-105
      {"d = -2^-54, a tie", doubleOf(0x3C9000000000000E), 0.0},  // a = 2^-54 + 14 2^-105
      {"a = b", 0.75, 0.75},                                // d = -ULP
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32 p : {3u, 20u}) {
      SCOPED_TRACE(testing::Message() << "nextIndex " << p);
      swb2712::State s = record(p, kUlp, 0);
      s.buffer[(p - 12) & 31] = c.shortLag;
      s.buffer[(p + 5) & 31] = c.longLag;
      swb2712 g;
      ASSERT_EQ(g.setState(s), tarn_rng::noError);
      EXPECT_EQ(bitsOf(uniforms(g, 1)[0]), bitsOf(kBelowOne));  // mixWord 0: unscrambled
      const swb2712::State after = stateOf(g);
      EXPECT_EQ(bitsOf(after.buffer[p]), bitsOf(kBelowOne));
      EXPECT_EQ(bitsOf(after.borrow), bitsOf(kUlp));
      EXPECT_EQ(g.setState(after), tarn_rng::noError);

      // Scrambled by mixWord 1, whose successor is 0x42021: the deviate
      // stays below 1.
      s.mixWord = 1;
      ASSERT_EQ(g.setState(s), tarn_rng::noError);
      EXPECT_EQ(bitsOf(uniforms(g, 1)[0]), std::uint64_t{0x3FEBDFDEFFFFFFFE});
    }
  }
}

TEST(Swb2712, ScramblingOfAZeroDifference) {
  // d = 0 (equal slots, borrow 0) has the bit pattern 0, so the deviate is
  // the scrambling bits themselves: mixWord in bits 0-31, then the low 20
  // bits of its successor in bits 32-51. Successors worked by hand; mixWord 0
  // stays 0 and leaves every deviate unscrambled.
  struct Case {
    uint32 mixWord;
    std::uint64_t expected;
    uint32 mixAfter;
  };
  const Case cases[] = {
      {0, 0x0000000000000000, 0},                   // 0.0
      {1, 0x0004202100000001, 0x42021},             // 1 ^ 0x2000 ^ 0x40020; a subnormal
      {0x80000000, 0x0008400080000000, 0x80084000},  // << 13 drops bit 31; >> 17 gives 0x4000

  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mixWord " << c.mixWord);
    swb2712::State s = record(0, 0.0, c.mixWord);
    s.buffer[20] = 0.375;
    s.buffer[5] = 0.375;
    swb2712 g;
    ASSERT_EQ(g.setState(s), tarn_rng::noError);
    EXPECT_EQ(bitsOf(uniforms(g, 1)[0]), c.expected);
    const swb2712::State after = stateOf(g);
    EXPECT_EQ(after.mixWord, c.mixAfter);
    EXPECT_EQ(bitsOf(after.buffer[0]), bitsOf(0.0));
    EXPECT_EQ(bitsOf(after.borrow), bitsOf(0.0));
  }
}

#if TARN_RNG_X86_DISPATCH
// The AVX2 unit called directly, whatever path the library chose, against
// the scalar loop: whole rounds of 256 and the tails after them, from slot
// indices on and off the vector's four steps, with the borrow set and not,
// and from a ring of equal values, on which the borrow runs on through
// every step of a vector and each correction rounds to 1.0.
TEST(Swb2712, TheAvx2FillEqualsTheScalarLoop) {
  namespace simd = tarn_rng::detail;
  if (simd::cpuSimd() < simd::Simd::avx2) GTEST_SKIP() << "no AVX2 on this CPU";
  namespace k = tarn_rng::detail::swb2712_kernel;
  std::vector<swb2712::State> starts;
  for (unsigned drawn : {0u, 3u, 13u, 31u}) {
    swb2712 g(2026);
    uniforms(g, drawn);
    starts.push_back(stateOf(g));
  }
  starts.push_back(record(7, kUlp, 0xFFFFFFFFu));
  swb2712::State equal = record(30, kUlp, 0);
  for (double& v : equal.buffer) v = 0.5;
  starts.push_back(equal);
  const std::size_t lengths[] = {256, 257, 300, 511, 512, 1024 + 7, 8192};
  for (std::size_t start = 0; start < starts.size(); ++start) {
    for (std::size_t n : lengths) {
      SCOPED_TRACE(testing::Message() << "start " << start << ", " << n << " values");
      swb2712::State vector = starts[start];
      swb2712::State scalar = starts[start];
      std::vector<double> got(n + 1, -1.0);
      std::vector<double> expected(n);
      k::AVX2.fill(vector, got.data(), n);
      k::PORTABLE.fill(scalar, expected.data(), n);
      ASSERT_EQ(bitsOf(got.back()), bitsOf(-1.0));
      got.pop_back();
      ASSERT_EQ(bitsOf(got), bitsOf(expected));
      ASSERT_TRUE(sameRecord(vector, scalar));
    }
  }
}
#endif  // TARN_RNG_X86_DISPATCH

}  // namespace
