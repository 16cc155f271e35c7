// The pieces the counter-based generators share: wide counter arithmetic,
// the conversion to doubles, and the vector fill loops, which must give the
// same doubles and counters as the portable ones on every request.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/counter.h"
#include "support/open_unit53.h"
#include "generators/philox4x32_avx2.h"
#include "generators/philox4x32_avx512.h"
#include "generators/philox4x32_kernel.h"
#include "generators/philox4x32_portable.h"
#include "generators/threefry4x64_avx2.h"
#include "generators/threefry4x64_avx512.h"
#include "generators/threefry4x64_portable.h"
#include "philox4x32_lanes8_emulated.h"
#include "random123.h"
#include "support.h"

namespace {

using tarn_rng_test::bitsOf;
using tarn_rng_test::largestBelow;
using tarn_rng_test::uint128;
using std::uint32_t;
using std::uint64_t;

// The largest 64-bit word. Adding 1 to it gives 0 and a carry, so the carry cases are built from
// it and from values just below: ONES - 11 becomes 0 on the twelfth increment.
constexpr uint64_t ONES = ~uint64_t{0};

TEST(WideCounter, AddsA64BitAmountWithCarryAndWrapAt2To128) {
  // Counters are stored as 32-bit words, lowest first. The fourth start is 2^96 - 1, so adding 1
  // must carry through three words and leave {0, 0, 0, 1}.
  const uint128 starts[] = {0, 0xFFFFFFFF, 0xFFFFFFFFFFFFFFFF, uint128{0xFFFFFFFF} << 64 | ONES,
                            ~uint128{0}, ~uint128{0} - 5, uint128{0x123456789} << 90};
  // 0x100000000 has a zero low word, so it must change nothing in c[0]; ONES fills both halves of
  // the amount.
  const uint64_t amounts[] = {0, 1, 2, 0xFFFFFFFF, 0x100000000, ONES};
  for (uint128 start : starts) {
    for (uint64_t amount : amounts) {
      uint32_t c[4];
      for (int i = 0; i < 4; ++i) c[i] = static_cast<uint32_t>(start >> (32 * i));
      tarn_rng::detail::addToCounter(c, amount);
      // The 128-bit sum wraps modulo 2^128 by itself, which makes it an independent reference for
      // the carries done word by word.
      const uint128 expected = start + amount;
      for (int i = 0; i < 4; ++i) EXPECT_EQ(c[i], static_cast<uint32_t>(expected >> (32 * i)));
    }
  }
}

TEST(WideCounter, AddsA64BitAmountWithCarryAndWrapAt2To256) {
  struct Case {
    uint64_t before[4];
    uint64_t amount;
    uint64_t after[4];
  };
  // Fourth case traced: (2^64 - 2) + (2^64 - 1) leaves 2^64 - 3, which is ONES - 2, and carries 1.
  // The two full words then turn to 0 and pass the carry on, so 9 becomes 10.
  const Case cases[] = {
      {{5, 0, 0, 0}, 7, {12, 0, 0, 0}},
      {{ONES, 0, 0, 0}, 1, {0, 1, 0, 0}},
      {{ONES, ONES, 4, 0}, 2, {1, 0, 5, 0}},
      {{ONES - 1, ONES, ONES, 9}, ONES, {ONES - 2, 0, 0, 10}},
      {{ONES, ONES, ONES, ONES}, 1, {0, 0, 0, 0}},
      {{ONES, ONES, ONES, ONES}, ONES, {ONES - 1, 0, 0, 0}},
      {{3, 4, 5, 6}, 0, {3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    uint64_t w[4] = {c.before[0], c.before[1], c.before[2], c.before[3]};
    tarn_rng::detail::addToCounter(w, c.amount);
    EXPECT_EQ(std::vector<uint64_t>(w, w + 4), std::vector<uint64_t>(c.after, c.after + 4));
    // Adding 1 and incrementing must agree, so these cases also check incrementCounter. It gets a
    // new copy, since w has already been advanced.
    if (c.amount == 1) {
      uint64_t v[4] = {c.before[0], c.before[1], c.before[2], c.before[3]};
      tarn_rng::detail::incrementCounter(v);
      EXPECT_EQ(std::vector<uint64_t>(v, v + 4), std::vector<uint64_t>(c.after, c.after + 4));
    }
  }
}

// Builds the 4009 inputs on the first call and hands out the same vector afterwards, so the
// scalar, AVX2 and AVX-512 tests all convert the same values. Each is below 2^53.
const std::vector<uint64_t>& conversionInputs() {
  static const std::vector<uint64_t> z = [] {
    std::vector<uint64_t> v = {0,
                               1,
                               2,
                               3,
                               (uint64_t{1} << 52) - 1,
                               uint64_t{1} << 52,
                               (uint64_t{1} << 52) + 1,
                               (uint64_t{1} << 53) - 2,
                               (uint64_t{1} << 53) - 1};
    // A fixed start gives the same inputs on every run. It must not be 0, as the xorshift steps
    // below would then give 0 forever.
    uint64_t x = 0x9E3779B97F4A7C15;
    for (int i = 0; i < 4000; ++i) {  // all exponents, every mantissa pattern
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      // The shift runs from 11 to 63 and so keeps 53 bits down to 1: i = 0 gives values up to 2^53
      // - 1, i = 52 only 0 or 1.
      v.push_back(x >> (11 + i % 53));
    }
    return v;
  }();
  return z;
}

TEST(OpenUnit53, IsTheLargestDoubleBelowTheNextMultipleOf2ToMinus53) {
  for (uint64_t z : conversionInputs()) {
    ASSERT_EQ(bitsOf(tarn_rng::detail::toOpenUnit53(z)), bitsOf(largestBelow(z))) << z;
  }
  // For z = 0 the next multiple is 2^-53, whose bits are 0x3CA0000000000000. The double just below
  // it has the pattern one less.
  EXPECT_EQ(bitsOf(tarn_rng::detail::toOpenUnit53(0)), 0x3C9FFFFFFFFFFFFFu);
  // At the top end the next multiple is 1, which must not be returned; the nearest double under it
  // is 1 - 2^-53.
  EXPECT_EQ(bitsOf(tarn_rng::detail::toOpenUnit53((uint64_t{1} << 53) - 1)), bitsOf(1.0 - 0x1p-53));
}

#if TARN_RNG_X86_DISPATCH

// Levels are compared by order, so a CPU of a higher level also runs the AVX2 tests.
bool avx2() { return tarn_rng::detail::cpuSimd() >= tarn_rng::detail::Simd::avx2; }
bool avx512() { return tarn_rng::detail::cpuSimd() >= tarn_rng::detail::Simd::avx512; }

// The target attribute allows AVX2 instructions in this function alone, without building the whole
// file for AVX2. Call it only after avx2() has returned true, or the CPU may meet an illegal
// instruction. Load and store are the unaligned forms, as neither pointer is promised to be
// aligned.
__attribute__((target("avx2"))) void convertAvx2(const uint64_t* z, double* out) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(z));
  _mm256_storeu_pd(out, tarn_rng::detail::toOpenUnit53x4(v));
}

TEST(OpenUnit53, Avx2GivesTheSameDoubles) {
  if (!avx2()) GTEST_SKIP() << "no AVX2 on this CPU";
  const auto& z = conversionInputs();
  // Only whole groups of four are converted, so the load never reads past the end of the inputs.
  for (std::size_t i = 0; i + 4 <= z.size(); i += 4) {
    double out[4];
    convertAvx2(&z[i], out);
    for (int j = 0; j < 4; ++j) ASSERT_EQ(bitsOf(out[j]), bitsOf(largestBelow(z[i + j]))) << z[i + j];
  }
}

__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"))) void convertAvx512(const uint64_t* z,
                                                                                double* out) {
  const __m512i v = _mm512_loadu_si512(z);
  _mm512_storeu_pd(out, tarn_rng::detail::toOpenUnit53x8(v));
}

TEST(OpenUnit53, Avx512GivesTheSameDoubles) {
  if (!avx512()) GTEST_SKIP() << "no AVX-512 on this CPU";
  const auto& z = conversionInputs();
  for (std::size_t i = 0; i + 8 <= z.size(); i += 8) {
    double out[8];
    convertAvx512(&z[i], out);
    for (int j = 0; j < 8; ++j) ASSERT_EQ(bitsOf(out[j]), bitsOf(largestBelow(z[i + j]))) << z[i + j];
  }
}

// threefry4x64's vector loops run groups of 12 (AVX2) and 32 (AVX-512)
// blocks, then single vectors, then a last vector of which only some blocks
// are kept: lengths around all of these, and counters that carry out of c0
// inside a group, within the kept part of a last vector, or wrap at 2^256.
TEST(Threefry4x64Fill, VectorLoopsEqualThePortableLoop) {
  namespace k = tarn_rng::detail::threefry;
  struct Path {
    const char* name;
    bool available;
    const k::Kernels& kernels;
  };
  const Path paths[] = {{"AVX2", avx2(), k::AVX2}, {"AVX-512", avx512(), k::AVX512}};
  struct Case {
    uint64_t key[4];
    uint64_t counter[4];
  };
  // With c0 at ONES - 63 and the other words full, 64 blocks end exactly at the all-zero counter,
  // and the 65th block starts from it. ONES - 40 over a zero word needs only a single carry, after
  // 41 blocks.
  const Case cases[] = {
      {{0, 0, 0, 0}, {0x0000000100000000, 0x0000000300000002, 0x0000000500000004, 0x0000000700000006}},
      {{ONES, ONES, ONES, ONES}, {ONES - 11, 7, 8, 9}},
      {{12, 34, 56, 78}, {ONES - 2, ONES, 5, 6}},
      {{12, 0, 0, 0}, {ONES - 7, ONES, ONES, ONES}},
      {{12, 0, 0, 0}, {ONES - 1, ONES, ONES, ONES}},
      {{0x1BD11BDAA9FC1A22, 0, 0, 0}, {ONES - 63, ONES, ONES, ONES}},
      {{5, 6, 7, 8}, {ONES - 40, 0, ONES, 3}},
  };
  // Each count leaves a different mix of loops. For example, 45 is three groups of 12, two vectors
  // of 4 and 1 kept block with AVX2, but one group of 32, one vector of 8 and 5 kept blocks with
  // AVX-512.
  const uint64_t blockCounts[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 13, 15, 16, 17, 23, 24, 25,
                                  31, 32, 33, 39, 40, 41, 44, 45, 63, 64, 65, 101};
  // Counts the paths this CPU could run, so that a test which compared nothing is reported as
  // skipped, not passed.
  int ran = 0;
  for (const Path& path : paths) {
    if (!path.available) continue;
    ++ran;
    for (const Case& c : cases) {
      for (uint64_t blocks : blockCounts) {
        SCOPED_TRACE(testing::Message() << path.name << ", c0 " << c.counter[0] << ", " << blocks
                                        << " blocks");
        uint64_t portable[4], vector[4];
        for (int i = 0; i < 4; ++i) portable[i] = vector[i] = c.counter[i];
        // Four doubles per block and one guard element. Deviates lie between 0 and 1, so -1.0
        // cannot come from a fill, and comparing the whole vectors shows a write past the last
        // block.
        std::vector<double> a(4 * blocks + 1, -1.0), b(4 * blocks + 1, -1.0);
        k::PORTABLE.fill(c.key, portable, a.data(), blocks);
        path.kernels.fill(c.key, vector, b.data(), blocks);
        ASSERT_EQ(bitsOf(b), bitsOf(a));
        ASSERT_EQ(std::vector<uint64_t>(vector, vector + 4),
                  std::vector<uint64_t>(portable, portable + 4));
      }
    }
  }
  if (ran == 0) GTEST_SKIP() << "no AVX2 on this CPU";
}

#endif  // TARN_RNG_X86_DISPATCH

// philox4x32's AVX2 loop runs groups of 16 blocks; its AVX-512 loop groups
// of 32, then single vectors of eight, then a last vector of which only some
// blocks are kept, and runs on every machine over emulated operations:
// lengths around all of these, and counters that carry out of c0 inside a
// group, a single vector or the kept part of a last vector, into the
// substream words, or wrap at 2^128.
TEST(Philox4x32Fill, VectorLoopsEqualThePortableLoop) {
  namespace k = tarn_rng::detail::philox;
  // Holds a plain function pointer, so that the emulated loop can stand beside the fill members of
  // the kernel tables. Its entry is always available, so this test needs no skip.
  struct Path {
    const char* name;
    bool available;
    void (*fill)(const uint32_t (&key)[2], uint32_t (&c)[4], double* out, uint64_t blocks);
  };
  const Path paths[] = {
      {"AVX-512 loop, emulated", true, tarn_rng_test::philox_lanes8::emulatedFill},
#if TARN_RNG_X86_DISPATCH
      {"AVX2", avx2(), k::AVX2.fill},
      {"AVX-512", avx512(), k::AVX512.fill},
#endif
  };
  constexpr uint32_t MAX = 0xFFFFFFFF;
  struct Case {
    uint32_t key[2];
    uint32_t counter[4];
  };
  // Starting at MAX - 2 with c1 full, three blocks carry through c1 into c2 and leave {0, 0, 6,
  // 6}. With MAX - 5, the seventh block is the first after the carry, so a request for 7 has it in
  // the kept part of its vector.
  const Case cases[] = {
      {{0, 0}, {0, 1, 2, 3}},
      {{0xA4093822, 0x299F31D0}, {0x243F6A89, 0x85A308D3, 0x13198A2E, 0x03707344}},
      {{MAX, MAX}, {MAX - 11, 7, 8, 9}},
      {{12, 34}, {MAX - 2, MAX, 5, 6}},
      {{12, 34}, {MAX - 7, MAX, MAX, MAX}},
      {{0x9E3779B9, 1}, {MAX - 63, MAX, MAX, MAX}},
      {{5, 0xBB67AE85}, {MAX - 36, 0, MAX, 3}},
      {{77, 0}, {MAX - 30, 1, 0, 0}},
      {{77, 0}, {MAX - 6, 1, 0, 0}},
      {{77, 0}, {MAX - 5, 1, 0, 0}},
  };
  // 37 is two AVX2 groups and 5 blocks, or one AVX-512 group and 5 blocks of a last vector; it
  // also brings MAX - 36 exactly to 0.
  const uint64_t blockCounts[] = {0,  1,  2,  3,  7,  8,  9,  15, 16, 17, 23,
                                  31, 32, 33, 37, 39, 40, 41, 63, 64, 65, 101};
  for (const Path& path : paths) {
    if (!path.available) continue;
    for (const Case& c : cases) {
      for (uint64_t blocks : blockCounts) {
        SCOPED_TRACE(testing::Message() << path.name << ", c0 " << c.counter[0] << ", " << blocks
                                        << " blocks");
        uint32_t portable[4], vector[4];
        for (int i = 0; i < 4; ++i) portable[i] = vector[i] = c.counter[i];
        // A block has 128 bits and gives two doubles here; the extra element is again a guard
        // against writing too far.
        std::vector<double> a(2 * blocks + 1, -1.0), b(2 * blocks + 1, -1.0);
        k::PORTABLE.fill(c.key, portable, a.data(), blocks);
        path.fill(c.key, vector, b.data(), blocks);
        ASSERT_EQ(bitsOf(b), bitsOf(a));
        ASSERT_EQ(std::vector<uint32_t>(vector, vector + 4),
                  std::vector<uint32_t>(portable, portable + 4));
      }
    }
  }
}

}  // namespace
