// mcg16807 against std::minstd_rand0, which runs the same recurrence
// x <- 16807 x mod (2^31 - 1), and against the published known answers.
#include <gtest/gtest.h>

#include <tarn_rng/mcg16807.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "generators/mcg16807_avx2.h"
#include "generators/mcg16807_portable.h"
#include "support/portable_math.h"
#include "support/simd.h"
#include "support.h"

namespace {

using tarn_rng::mcg16807;
using tarn_rng::uint32;
using tarn_rng_test::bitsOf;
using tarn_rng_test::doubleOf;

const double kUnit = doubleOf(0x3E00000000200000);  // 2^-31 + 2^-62

// Uniforms from the outside oracle: the words a minstd_rand0 started at
// `current` produces, each scaled by one multiplication.
std::vector<double> oracleUniforms(uint32 current, std::size_t n) {
  std::minstd_rand0 e(current);
  std::vector<double> v(n);
  for (double& d : v) d = static_cast<double>(e()) * kUnit;
  return v;
}

// Marsaglia's polar method written out on the oracle's words, with the log
// the build's samplers use (TARN_RNG_MATH).
std::vector<double> oracleNormals(uint32 current, std::size_t n) {
  std::minstd_rand0 e(current);
  std::vector<double> v(n);
  for (double& d : v) {
    double a, s;
    do {
      const double u1 = static_cast<double>(e()) * kUnit;
      const double u2 = static_cast<double>(e()) * kUnit;
      a = (u1 + u1) - 1.0;
      const double b = (u2 + u2) - 1.0;
      s = b * b + a * a;
    } while (s > 1.0);
    d = std::sqrt((tarn_rng::detail::samplerLog(s) * -2.0) / s) * a;
  }
  return v;
}

// The oracle's engine after the pairs n outputs of the polar method take.
std::minstd_rand0 oracleAfterNormals(uint32 current, std::size_t n) {
  std::minstd_rand0 e(current);
  for (std::size_t i = 0; i < n; ++i) {
    double s;
    do {
      const double a = (static_cast<double>(e()) * kUnit) * 2.0 - 1.0;
      const double b = (static_cast<double>(e()) * kUnit) * 2.0 - 1.0;
      s = b * b + a * a;
    } while (s > 1.0);
  }
  return e;
}

std::vector<double> uniforms(mcg16807& g, std::size_t n) {
  std::vector<double> v(n);
  g.randu(v.data(), n);
  return v;
}

std::vector<double> normals(mcg16807& g, std::size_t n) {
  std::vector<double> v(n);
  g.randn(v.data(), n);
  return v;
}

TEST(Mcg16807, OracleAgreesWithThePublishedRecurrenceValues) {
  std::minstd_rand0 e(1144108930);
  EXPECT_EQ(e(), 470211272u);
  EXPECT_EQ(e(), 101027544u);
  EXPECT_EQ(e(), 1457850878u);
}

TEST(Mcg16807, SeedsStartWhereExpected) {
  struct Case {
    uint32 seed;
    uint32 current;  // start of the recurrence, worked out by hand
  };
  const Case cases[] = {
      {0, 1144108930},           // fixed start, 16807^5 mod (2^31 - 1)
      {931316785, 1144108930},   // swaps to that same start
      {1, 65536},                // bit 0 lands on bit 16
      {0x80008000, 65536},       // bit 31 added onto bit 15 carries into bit 16
      {0x7FFFFFFF, 2147483646},  // swapped values above 2^31 - 2 are clamped
      {0xFFFFFFFF, 2147483646},
      {2147418111, 2147483646},  // 0x7FFEFFFF swaps to 2^31 - 2 itself
      {0x00010000, 1},
      {0x12345678, 0x56781234},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed);
    const auto expected = bitsOf(oracleUniforms(c.current, 2000));
    mcg16807 g(c.seed);
    EXPECT_EQ(bitsOf(uniforms(g, 2000)), expected);
    g.reset(c.seed);
    EXPECT_EQ(bitsOf(uniforms(g, 2000)), expected);
  }
}

TEST(Mcg16807, PublishedDeviates) {
  struct Case {
    uint32 seed;
    double u[3];
    double z[3];
  };
  const Case cases[] = {
      {0,
       {0.21895918632809036, 0.04704461621448613, 0.678864716868319},
       {1.1649535105006568, 0.6268390826324314, 0.07508015467768289}},
      {1,
       {0.5129089357857168, 0.46048375054285107, 0.35039537369757673},
       {0.9794488790953297, -0.2656112681238357, -0.5483727200571463}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed);
    mcg16807 gu(c.seed), gn(c.seed);
    EXPECT_EQ(bitsOf(uniforms(gu, 3)), bitsOf(std::vector<double>(c.u, c.u + 3)));
    EXPECT_EQ(bitsOf(normals(gn, 3)), bitsOf(std::vector<double>(c.z, c.z + 3)));
  }
}

TEST(Mcg16807, TenThousandthWordOfTheMinimalStandard) {
  // The C++ standard fixes the 10000th output of minstd_rand0 from 1.
  mcg16807 g;
  mcg16807::State s;
  s.elem[0] = 0x10000;  // position 1
  ASSERT_EQ(g.setState(s), tarn_rng::noError);
  const auto v = uniforms(g, 10000);
  EXPECT_EQ(bitsOf(v.back()), bitsOf(1043618065.0 * kUnit));
}

TEST(Mcg16807, NormalsFollowThePolarMethodOnTheSameWords) {
  // 5000 outputs take over a thousand rejected pairs: each rejection must
  // draw two fresh words, and nothing may carry into the next output.
  struct Case {
    uint32 seed, current;
  };
  const Case cases[] = {{0, 1144108930}, {1, 65536}, {0x12345678, 0x56781234}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed);
    mcg16807 g(c.seed);
    EXPECT_EQ(bitsOf(normals(g, 5000)), bitsOf(oracleNormals(c.current, 5000)));
  }
}

TEST(Mcg16807, NormalsInPartsLeaveThePositionAfterTheirLastPair) {
  // Requests are answered in batches of pairs: every split of a request,
  // short ones above all, gives the doubles of one request and stops right
  // after the last accepted pair, rejected pairs after it left to the next.
  const uint32 start = 0x56781234;
  const std::vector<std::size_t> splits[] = {
      {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
      {2, 3, 5, 7, 11, 13, 17, 19, 23, 25, 26, 27, 31, 32, 33, 40},
      {24, 25, 26, 1000, 0, 63, 64, 65, 4097}};
  for (const auto& lengths : splits) {
    std::size_t total = 0;
    for (std::size_t n : lengths) total += n;
    SCOPED_TRACE(testing::Message() << lengths.size() << " requests, " << total << " values");
    mcg16807 g(0x12345678);
    std::vector<double> got;
    for (std::size_t n : lengths) {
      const std::vector<double> part = normals(g, n);
      got.insert(got.end(), part.begin(), part.end());
    }
    EXPECT_EQ(bitsOf(got), bitsOf(oracleNormals(start, total)));
    std::minstd_rand0 after = oracleAfterNormals(start, total);
    std::vector<double> next(5);
    for (double& d : next) d = static_cast<double>(after()) * kUnit;
    EXPECT_EQ(bitsOf(uniforms(g, 5)), bitsOf(next));
  }
}

TEST(Mcg16807, SetStateChecksTheSwappedWord) {
  struct Case {
    uint32 elem;
    bool accepted;
    uint32 current;  // position installed when accepted
    uint32 saved;    // what getState writes back
  };
  const Case cases[] = {
      {0, false, 0, 0},
      {0x7FFFFFFF, false, 0, 0},  // swaps to 2^31 - 1
      {0xFFFFFFFF, false, 0, 0},  // swaps to 0x80007FFF
      {0xFFFF7FFF, false, 0, 0},  // swaps to 2^31 - 1
      {0x10000, true, 1, 0x10000},
      {0x7FFEFFFF, true, 2147483646, 0x7FFEFFFF},  // the largest position
      {0xFFFF7FFE, true, 0x7FFEFFFF, 0x7FFFFFFE},  // bit 31 lands on bit 15
      {0x80000000, true, 32768, 0x8000},  // bit 31 lands on bit 15
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "element 0x" << c.elem);
    mcg16807 g(77), twin(77);
    mcg16807::State s;
    s.elem[0] = c.elem;
    if (c.accepted) {
      EXPECT_EQ(g.setState(s), tarn_rng::noError);
      mcg16807::State back;
      g.getState(back);
      EXPECT_EQ(back.elem[0], c.saved);
      EXPECT_EQ(bitsOf(uniforms(g, 50)), bitsOf(oracleUniforms(c.current, 50)));
    } else {
      EXPECT_EQ(g.setState(s), tarn_rng::invalidState);
      EXPECT_EQ(bitsOf(uniforms(g, 50)), bitsOf(uniforms(twin, 50)));
    }
  }
}

TEST(Mcg16807, UniformRangeEnds) {
  // Positions 1 and 2^31 - 2 give the smallest and largest deviates. Each
  // State holds the position one step before, with its halves swapped.
  struct Case {
    uint32 elem;
    double expected;
  };
  const Case cases[] = {
      {0x724853E7, kUnit},               // 1407677000 = 16807^-1 mod (2^31 - 1)
      {0x0DB7AC18, 0.9999999995343387},  // 739806647, its negative
  };
  for (const Case& c : cases) {
    mcg16807::State s;
    s.elem[0] = c.elem;
    mcg16807 g;
    ASSERT_EQ(g.setState(s), tarn_rng::noError);
    EXPECT_EQ(bitsOf(uniforms(g, 1)[0]), bitsOf(c.expected));
  }
}

TEST(Mcg16807, SingleDrawsAcrossTheBlockAhead) {
  // next() reads a block of 256 values computed ahead. The State after any
  // number of single draws (at the block's start, inside it, at its end)
  // must be the position after the values taken, and the generator, a
  // copy and one set to that State must go on from there, in singles, in
  // a request and in normals.
  const uint32 start = 0x56781234;
  for (std::size_t taken : {1, 2, 255, 256, 257, 511, 512, 700}) {
    SCOPED_TRACE(testing::Message() << taken << " single draws");
    const std::vector<double> want = oracleUniforms(start, taken + 300);
    const auto after = bitsOf(std::vector<double>(want.begin() + taken, want.end()));
    mcg16807 g(0x12345678);
    std::vector<double> got(taken);
    for (double& u : got) u = g.next();
    EXPECT_EQ(bitsOf(got), bitsOf(std::vector<double>(want.begin(), want.begin() + taken)));
    mcg16807::State s;
    g.getState(s);
    mcg16807 h;
    ASSERT_EQ(h.setState(s), tarn_rng::noError);
    EXPECT_EQ(bitsOf(uniforms(h, 300)), after);
    mcg16807 copy(g);
    std::vector<double> singles(300);
    for (double& u : singles) u = copy.next();
    EXPECT_EQ(bitsOf(singles), after);
    std::minstd_rand0 e(start);
    e.discard(taken - 1);
    mcg16807 forNormals(g);
    EXPECT_EQ(bitsOf(normals(forNormals, 50)), bitsOf(oracleNormals(static_cast<uint32>(e()), 50)));
    EXPECT_EQ(bitsOf(uniforms(g, 300)), after);
  }
}

// The AVX2 kernels against the portable ones on the same input.
#if TARN_RNG_X86_DISPATCH
namespace kernel = tarn_rng::detail::mcg16807_kernel;

bool haveAvx2() {
  return tarn_rng::detail::cpuSimd() >= tarn_rng::detail::Simd::avx2;
}

TEST(Mcg16807Kernels, Avx2FillGivesThePortableDoubles) {
  if (!haveAvx2()) GTEST_SKIP() << "no AVX2";
  // Runs of 16 and the scalar rest, from the smallest and largest positions.
  for (uint32 x : {1u, 2u, 2147483646u, 0x56781234u}) {
    for (std::size_t n : {0, 1, 15, 16, 17, 31, 32, 33, 256, 1001}) {
      SCOPED_TRACE(testing::Message() << "x " << x << ", " << n << " values");
      std::vector<double> a(n), b(n);
      const uint32 endA = kernel::PORTABLE.fill(x, a.data(), n);
      const uint32 endB = kernel::AVX2.fill(x, b.data(), n);
      EXPECT_EQ(bitsOf(b), bitsOf(a));
      EXPECT_EQ(endB, endA);
    }
  }
}

TEST(Mcg16807Kernels, Avx2PairsAndNormalsGiveThePortableOnes) {
  if (!haveAvx2()) GTEST_SKIP() << "no AVX2";
  for (uint32 x : {1u, 2147483646u, 0x56781234u, 1144108930u}) {
    for (int groups = 1; groups <= kernel::GROUPS; ++groups) {
      SCOPED_TRACE(testing::Message() << "x " << x << ", " << groups << " groups");
      kernel::PairBatch a, b;
      kernel::PORTABLE.pairs(x, groups, a);
      kernel::AVX2.pairs(x, groups, b);
      ASSERT_EQ(b.accepted, a.accepted);
      for (int g = 0; g < groups; ++g) EXPECT_EQ(b.accepts[g], a.accepts[g]) << "group " << g;
      const std::vector<double> firstA(a.first, a.first + a.accepted);
      EXPECT_EQ(bitsOf(std::vector<double>(b.first, b.first + b.accepted)), bitsOf(firstA));
      const std::vector<double> radiusA(a.radius, a.radius + a.accepted);
      EXPECT_EQ(bitsOf(std::vector<double>(b.radius, b.radius + b.accepted)), bitsOf(radiusA));
      std::vector<double> outA(a.accepted), outB(a.accepted);
      kernel::PORTABLE.polar(a, outA.data(), a.accepted);
      kernel::AVX2.polar(a, outB.data(), a.accepted);
      EXPECT_EQ(bitsOf(outB), bitsOf(outA));
    }
  }
}

TEST(Mcg16807Kernels, Avx2NormalsAtTheEndsOfTheRadius) {
  if (!haveAvx2()) GTEST_SKIP() << "no AVX2";
  // Radii the recurrence can give next to 0 (both coordinates within a few
  // multiples of 2^-30 of 0) and next to 1, where the log's result is tiny;
  // 1.0 itself, whose log is exactly 0; and every count up to a batch, so
  // that every lane position of the last group of four is used.
  const double radii[] = {0x1p-62,        0x1.8p-61,      0x1p-58,           0x1.00000001p-30,
                          0.5,            0x1.fffffffffffffp-1, 0x1.ffffffffffffep-1,
                          0x1.fffffffcp-1, 1.0,           0x1.000001p-1,     0x1.fffp-1,
                          0x1.0000000000001p-1};
  kernel::PairBatch b;
  const int count = kernel::PAIRS;
  for (int i = 0; i < count; ++i) {
    b.radius[i] = radii[i % (sizeof radii / sizeof radii[0])];
    b.first[i] = (i % 3 == 0 ? -1.0 : 1.0) * std::sqrt(b.radius[i]) * 0.75;
  }
  for (int n = 0; n <= count; ++n) {
    SCOPED_TRACE(testing::Message() << n << " normals");
    std::vector<double> outA(n), outB(n);
    kernel::PORTABLE.polar(b, outA.data(), n);
    kernel::AVX2.polar(b, outB.data(), n);
    EXPECT_EQ(bitsOf(outB), bitsOf(outA));
  }
}
#endif

}  // namespace
