// dsfmt19937's vector kernels against the dSFMT library and the portable
// conversion, and the generator (on whichever path TARN_RNG_SIMD leaves it)
// against the library called directly, with the sampler on its doubles:
// every index in the block, odd splits, both precisions.
#include <gtest/gtest.h>

#include <tarn_rng/dsfmt19937.h>

#include <dSFMT.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "support/simd.h"
#include "support/ziggurat.h"
#include "generators/dsfmt19937_avx2.h"
#include "generators/dsfmt19937_kernel.h"
#include "generators/dsfmt19937_portable.h"
#include "support.h"

namespace {

namespace ds = tarn_rng::detail::dsfmt;
using tarn_rng::dsfmt19937;
using tarn_rng::uint32;
using tarn_rng::detail::Simd;
using tarn_rng_test::bitsOf;

constexpr uint32 kBlock = 382;
constexpr std::size_t kIndex = 768;  // State element of the library's index

// The library's state on the 16-byte boundary its SIMD code needs, with the
// sampler's source on its doubles: a candidate is two doubles in [1, 2),
// wedge and tail uniforms are its open-interval doubles.
struct alignas(16) Library {
  dsfmt_t s;

  unsigned char* bytes() { return reinterpret_cast<unsigned char*>(&s); }
  void candidate(unsigned& layer, double& v) {
    const double d1 = dsfmt_genrand_close1_open2(&s);
    const double d2 = dsfmt_genrand_close1_open2(&s);
    ds::candidate(bitsOf(d1), bitsOf(d2), layer, v);
  }
  double uniform() { return dsfmt_genrand_open_open(&s); }
  double normal() { return tarn_rng::detail::zigguratNormal(*this); }
};

std::unique_ptr<Library> seeded(uint32 seed) {
  auto l = std::make_unique<Library>();
  dsfmt_init_gen_rand(&l->s, seed);
  return l;
}

#if TARN_RNG_X86_DISPATCH
bool haveAvx2() { return tarn_rng::detail::cpuSimd() >= Simd::avx2; }

TEST(DsfmtKernel, RegenerationIsTheLibrarys) {
  if (!haveAvx2()) GTEST_SKIP() << "no AVX2 on this CPU";
  for (uint32 seed : {0u, 1u, 4357u, 0xFFFFFFFFu}) {
    auto a = seeded(seed);
    auto b = seeded(seed);
    for (int round = 0; round < 4; ++round) {
      dsfmt_gen_rand_all(&a->s);
      ds::AVX2.regenerate(b->bytes());
      // The block and the lung after it.
      ASSERT_EQ(0, std::memcmp(a->bytes(), b->bytes(), 192 * 16))
          << "seed " << seed << ", round " << round;
    }
  }
}

TEST(DsfmtKernel, OpenUniformsMatchThePortableConversion) {
  if (!haveAvx2()) GTEST_SKIP() << "no AVX2 on this CPU";
  auto l = seeded(3);
  dsfmt_gen_rand_all(&l->s);
  for (uint32 start : {0u, 1u, 3u}) {
    for (uint32 n : {0u, 1u, 3u, 4u, 5u, 17u, kBlock - 3}) {
      std::vector<double> want(n), got(n);
      for (uint32 j = 0; j < n; ++j) want[j] = ds::openUniform(ds::bitsAt(l->bytes(), start + j));
      ds::AVX2.openUniforms(l->bytes() + 8 * start, got.data(), n);
      ASSERT_EQ(bitsOf(want), bitsOf(got)) << "start " << start << ", n " << n;
    }
  }
}

#endif

// Whole blocks on each path against one regeneration and one conversion per
// block on the library's code, into aligned output (where the portable path
// runs the library's bulk fill) and misaligned output.
TEST(DsfmtKernel, WholeBlocksAreOneRegenerationPerBlock) {
  std::vector<const ds::Kernels*> paths = {&ds::PORTABLE};
#if TARN_RNG_X86_DISPATCH
  if (haveAvx2()) paths.push_back(&ds::AVX2);
#endif
  for (const ds::Kernels* k : paths) {
    for (std::size_t offset : {0u, 1u}) {
      for (uint32 blocks : {1u, 2u, 5u}) {
        SCOPED_TRACE(::testing::Message() << (k == &ds::PORTABLE ? "portable" : "avx2")
                                          << ", offset " << offset << ", " << blocks << " blocks");
        auto a = seeded(5);
        auto b = seeded(5);
        std::vector<double> want(blocks * kBlock);
        for (uint32 j = 0; j < blocks; ++j) {
          dsfmt_gen_rand_all(&a->s);
          ds::portable::openUniforms(a->bytes(), want.data() + j * kBlock, kBlock);
        }
        std::vector<double> buffer(blocks * kBlock + 2);
        double* got = buffer.data() + offset;
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(buffer.data()) % 16, 0u);
        k->wholeBlocks(b->bytes(), got, blocks);
        ASSERT_EQ(bitsOf(want), bitsOf(std::vector<double>(got, got + blocks * kBlock)));
        ASSERT_EQ(0, std::memcmp(a->bytes(), b->bytes(), 192 * 16));
      }
    }
  }
}

// Requests of every length 0 to 200 one after the other, then a long one,
// from every kind of index: the splits fall on every offset of the block.
TEST(DsfmtGenerator, MatchesTheLibraryOnEverySplitAndIndex) {
  SCOPED_TRACE(::testing::Message() << "path " << static_cast<int>(tarn_rng::detail::simdLevel()));
  for (uint32 index : {kBlock, 0u, 1u, 2u, 191u, 380u, 381u}) {
    for (bool normal : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "index " << index << (normal ? " randn" : " randu"));
      dsfmt19937 g(2024);
      dsfmt19937::State st;
      g.getState(st);
      st.elem[kIndex] = index;
      ASSERT_EQ(g.setState(st), tarn_rng::noError);
      auto lib = std::make_unique<Library>();
      std::memcpy(&lib->s, st.elem, sizeof lib->s);
      std::vector<std::size_t> lengths;
      for (std::size_t n = 0; n <= 200; ++n) lengths.push_back(n);
      lengths.push_back(4 * kBlock + 1);
      for (std::size_t n : lengths) {
        // Odd offsets of the output too: the library's bulk fill is used
        // only on aligned output.
        std::vector<double> buffer(n + 1);
        double* got = buffer.data() + (n % 2);
        if (normal) {
          g.randn(got, n);
        } else {
          g.randu(got, n);
        }
        std::vector<double> want(n);
        for (double& d : want) d = normal ? lib->normal() : lib->uniform();
        ASSERT_EQ(bitsOf(want), bitsOf(std::vector<double>(got, got + n))) << "request of " << n;
      }
      dsfmt19937::State after;
      g.getState(after);
      ASSERT_EQ(0, std::memcmp(after.elem, &lib->s, 192 * 16));
      ASSERT_EQ(after.elem[kIndex], static_cast<uint32>(lib->s.idx));
    }
  }
}

}  // namespace
