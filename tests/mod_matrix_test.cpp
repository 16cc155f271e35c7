// The division-free modular 3x3 arithmetic against % on plain integers, for
// the two mrg32k3a moduli and for the largest c = 2^32 - m the folding
// accepts, where its bounds are tightest.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "support/mod_matrix.h"
#include "mod_reference.h"

namespace {

using namespace tarn_rng;
using detail::Mat3;
using detail::Modulus;
using detail::Vec3;
namespace ref = tarn_rng_test::ref;

// Runs the library's reduction, dot product and matrix routines next to plain % arithmetic for
// several moduli. Each modulus is written as the pair {m, c} with c = 2^32 - m, for instance
// 4294967296 - 209 = 4294967087. Inputs are fixed edge values plus draws from engines with
// constant seeds, so a failure repeats on the next run. Results are compared as plain integers, so
// a value that is only congruent to the right one, such as m in place of 0, fails.
const Modulus kModuli[] = {
    {4294967087u, 209},    // mrg32k3a, first component
    {4294944443u, 22853},  // mrg32k3a, second component
    {4294901761u, 65535},  // the largest c the two folds allow
};

ref::Mat toRef(const Mat3& a) {
  ref::Mat r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = a.e[i][j];
  return r;
}

// Matrices of residues: random ones, and those of m - 1 everywhere, whose
// products carry past 2^64 in every entry.
std::vector<Mat3> sampleMatrices(const Modulus& mod) {
  std::mt19937_64 e(mod.c);
  std::vector<Mat3> out;
  Mat3 top;
  // m - 1 is congruent to -1, so each entry of this matrix's square is 1 + 1 + 1 = 3 mod m, while
  // the unreduced sum 3 * (m - 1)^2 lies above 2^64.
  for (auto& row : top.e)
    for (uint32& v : row) v = mod.m - 1;
  // Index 0 is the extreme matrix and 1 to 40 are random; the tests pick matrices by index, so
  // this order matters.
  out.push_back(top);
  for (int n = 0; n < 40; ++n) {
    Mat3 a;
    for (auto& row : a.e)
      for (uint32& v : row) v = static_cast<uint32>(e() % mod.m);
    out.push_back(a);
  }
  return out;
}

TEST(ModMatrix, ReduceMatchesRemainder) {
  for (const Modulus& mod : kModuli) {
    SCOPED_TRACE(testing::Message() << "m = " << mod.m);
    const uint64 m = mod.m;
    std::vector<uint64> values = {0,          1,
                                  m - 1,      m,
                                  m + 1,      2 * m - 1,
                                  2 * m,      0xFFFFFFFFu,
                                  uint64{1} << 32,  (m - 1) * (m - 1),
                                  ~uint64{0}, ~uint64{0} - m,
                                  // hi = 2^32 - 1 and lo = 2^32 - 1 after the first fold
                                  (uint64{0xFFFFFFFFu} << 32) | 0xFFFFFFFFu};
    std::mt19937_64 e(7);
    // The shift runs from 0 to 39, so widths go from 64 bits down to 25 and some inputs are
    // already below m.
    for (int n = 0; n < 100000; ++n) values.push_back(e() >> (n % 40));
    for (uint64 t : values) {
      ASSERT_EQ(detail::reduce(t, mod), t % m) << "t = " << t;
    }
  }
}

TEST(ModMatrix, DotProductCarriesPast64Bits) {
  for (const Modulus& mod : kModuli) {
    SCOPED_TRACE(testing::Message() << "m = " << mod.m);
    const uint64 m = mod.m;
    std::mt19937 e(mod.c);
    for (int n = 0; n < 100000; ++n) {
      // Every fourth case takes whole 32-bit words, not residues, so the sum
      // of the three products reaches almost 3 * 2^64.
      uint32 w[6];
      // The remainder is 0 to 7, which gives words 0xFFFFFFF0 to 0xFFFFFFF7, above every m tested
      // here.
      for (uint32& v : w) v = (n % 4 == 0) ? ~e() % 8 + 0xFFFFFFF0u : e() % mod.m;
      uint64 expected = 0;
      // This cannot overflow: the running sum is at most m - 1 and the product at most (m - 1)^2,
      // together m * (m - 1) < 2^64.
      for (int k = 0; k < 3; ++k) expected = (expected + (w[2 * k] % m) * (w[2 * k + 1] % m)) % m;
      ASSERT_EQ(detail::dot3(w[0], w[1], w[2], w[3], w[4], w[5], mod), expected) << "case " << n;
    }
  }
}

TEST(ModMatrix, ProductVectorAndPowerMatchTheReference) {
  // These cover no bits (the identity), low bits all set (255), single bits, both end bits, and
  // all 64 bits.
  const uint64 exponents[] = {0, 1, 2, 3, 4, 5, 255, 256, 257, uint64{1} << 51,
                              (uint64{1} << 63) + 1, 0x123456789ABCDEFull, ~uint64{0}};
  for (const Modulus& mod : kModuli) {
    SCOPED_TRACE(testing::Message() << "m = " << mod.m);
    const auto mats = sampleMatrices(mod);
    for (std::size_t i = 0; i + 1 < mats.size(); ++i) {
      const Mat3& a = mats[i];
      const Mat3& b = mats[i + 1];
      EXPECT_EQ(toRef(detail::matMul(a, b, mod)), ref::mul(toRef(a), toRef(b), mod.m));
      const Vec3 x = {{b.e[0][0], b.e[1][1], b.e[2][2]}};
      const Vec3 y = detail::matVec(a, x, mod);
      const ref::Vec expected = ref::apply(toRef(a), {x.v[0], x.v[1], x.v[2]}, mod.m);
      EXPECT_EQ((ref::Vec{y.v[0], y.v[1], y.v[2]}), expected);
    }
    for (uint64 n : exponents) {
      SCOPED_TRACE(testing::Message() << "n = " << n);
      EXPECT_EQ(toRef(detail::matPow(mats[1], n, mod)), ref::pow(toRef(mats[1]), n, mod.m));
      EXPECT_EQ(toRef(detail::matPow(mats[0], n, mod)), ref::pow(toRef(mats[0]), n, mod.m));
    }
  }
}

TEST(ModMatrix, PowersOfTwoTableAppliesAnyExponent) {
  const Modulus& mod = kModuli[1];
  const Mat3 a = sampleMatrices(mod)[2];
  std::vector<Mat3> pow2 = {a};
  // pow2[j] holds a^(2^j). All 64 entries are needed because ~0 uses every one; 6 uses only
  // entries 1 and 2.
  for (int j = 1; j < 64; ++j) pow2.push_back(detail::matMul(pow2.back(), pow2.back(), mod));
  const Vec3 x = {{1, 0, mod.m - 1}};
  const uint64 exponents[] = {0, 1, 6, uint64{1} << 63, 0xF0F0F0F0F0F0F0F0ull, ~uint64{0}};
  for (uint64 n : exponents) {
    SCOPED_TRACE(testing::Message() << "n = " << n);
    const Vec3 y = detail::applyPow2(pow2.data(), n, x, mod);
    const ref::Vec expected = ref::apply(ref::pow(toRef(a), n, mod.m), {x.v[0], x.v[1], x.v[2]},
                                         mod.m);
    EXPECT_EQ((ref::Vec{y.v[0], y.v[1], y.v[2]}), expected);
  }
}

}  // namespace
