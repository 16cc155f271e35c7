// mt19937ar's vector kernels against its portable loops, each kernel on the
// same arrays, and the generator (on whichever path TARN_RNG_SIMD leaves it)
// against a one-word-at-a-time model built from the portable pieces: every
// start position, odd splits, zero values and pairs that straddle a
// regeneration, both precisions, uniforms and normals.
#include <gtest/gtest.h>

#include <tarn_rng/mt19937ar.h>

#include <cstdint>
#include <random>
#include <vector>

#include "support/simd.h"
#include "support/ziggurat.h"
#include "generators/mt19937ar_avx2.h"
#include "generators/mt19937ar_avx512.h"
#include "generators/mt19937ar_kernel.h"
#include "generators/mt19937ar_portable.h"
#include "support.h"

namespace {

namespace mt = tarn_rng::detail::mt;
using tarn_rng::mt19937ar;
using tarn_rng::uint32;
using tarn_rng::detail::Simd;
using tarn_rng_test::bitsOf;

constexpr uint32 N = 624;

// The vector paths; one this CPU lacks is skipped.
#if TARN_RNG_X86_DISPATCH
struct Path {
  const char* name;
  Simd level;
  const mt::Kernels& k;
};
const Path kPaths[] = {{"avx2", Simd::avx2, mt::AVX2}, {"avx512", Simd::avx512, mt::AVX512}};
#endif

std::vector<uint32> randomWords(std::size_t n, uint32 seed) {
  std::mt19937 e(seed);
  std::vector<uint32> w(n);
  for (uint32& x : w) x = static_cast<uint32>(e());
  return w;
}

// The word whose tempered value is t: each xor-shift step undone in turn,
// by fixed-point iteration where the shift is shorter than half a word.
uint32 untemper(uint32 t) {
  const uint32 y3 = t ^ (t >> 18);
  uint32 y = y3;
  for (int i = 0; i < 3; ++i) y = y3 ^ ((y << 15) & 0xEFC60000u);
  const uint32 y2 = y;
  for (int i = 0; i < 5; ++i) y = y2 ^ ((y << 7) & 0x9D2C5680u);
  const uint32 y1 = y;
  for (int i = 0; i < 3; ++i) y = y1 ^ (y >> 11);
  return y;
}

// Zero words temper to zero and make zero 53-bit values, the case the fills
// must draw again.
std::vector<uint32> withZeros(std::vector<uint32> w, std::initializer_list<uint32> at) {
  for (uint32 k : at) w[k] = 0;
  return w;
}

class TwisterKernel : public ::testing::Test {
 protected:
#if TARN_RNG_X86_DISPATCH
  template <class Body>
  void forEachPath(Body body) {
    for (const Path& p : kPaths) {
      if (tarn_rng::detail::cpuSimd() < p.level) continue;
      SCOPED_TRACE(p.name);
      body(p);
      ++ran;
    }
    if (ran == 0) GTEST_SKIP() << "no AVX2 on this CPU";
  }
  int ran = 0;
#endif
};

#if TARN_RNG_X86_DISPATCH
TEST_F(TwisterKernel, RegenerationMatchesThePortableLoop) {
  forEachPath([](const Path& p) {
    for (uint32 seed : {1u, 2u, 3u}) {
      std::vector<uint32> a = randomWords(N, seed);
      std::vector<uint32> b = a;
      // Several rounds, so that every segment's input is a vector output.
      for (int round = 0; round < 3; ++round) {
        mt::portable::regenerate(a.data());
        p.k.regenerate(b.data());
        ASSERT_EQ(a, b) << "round " << round;
      }
    }
  });
}

// Regeneration with the values of the new array in one pass (53-bit and
// 32-bit), on arrays whose
// new words hold zero pairs in each part of the pass: a vector of the first
// segment, one of the second, and the words converted after the vectors.
TEST_F(TwisterKernel, RegenerationWithValuesMatchesTheSeparatePasses) {
  const std::vector<uint32> w = randomWords(N, 4);
  const std::vector<std::vector<uint32>> arrays = {
      w,
      withZeros(w, {0, 1, 2, 397, 398}),                       // new pair 0
      withZeros(w, {73, 74, 75, 470, 471, 300, 301, 302}),     // new pair 150
      withZeros(w, {224, 225, 226, 621, 622}),                 // new pair 112
  };
  forEachPath([&](const Path& p) {
    for (std::size_t c = 0; c < arrays.size(); ++c) {
      std::vector<uint32> a = arrays[c], b = arrays[c];
      std::vector<double> va(N / 2), vb(N / 2);
      const bool okA = mt::portable::regenerateUniforms53(a.data(), va.data());
      const bool okB = p.k.regenerateUniforms53(b.data(), vb.data());
      ASSERT_EQ(a, b) << "array " << c;
      ASSERT_EQ(okA, okB) << "array " << c;
      ASSERT_EQ(okA, c == 0) << "array " << c;
      if (okA) {
        ASSERT_EQ(bitsOf(va), bitsOf(vb));
      }
      a = arrays[c];
      b = arrays[c];
      std::vector<double> ua(N), ub(N);
      mt::portable::regenerateUniforms32(a.data(), ua.data());
      p.k.regenerateUniforms32(b.data(), ub.data());
      ASSERT_EQ(a, b) << "array " << c;
      ASSERT_EQ(bitsOf(ua), bitsOf(ub)) << "array " << c;
    }
  });
}

// Every start within the array and lengths around the vector widths.
TEST_F(TwisterKernel, UniformRunsMatchThePortableLoopsFromEveryStart) {
  // Zero words at an even and an odd offset, and a run of them.
  const std::vector<uint32> w =
      withZeros(randomWords(N, 7), {40, 41, 101, 102, 300, 301, 302, 303, 304, 305, 306, 307});
  forEachPath([&](const Path& p) {
    for (uint32 start = 0; start < N; ++start) {
      for (uint32 n : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 33u, 200u}) {
        if (start + n > N) continue;
        // The output at every offset from a vector's alignment.
        const uint32 shift = start % 8;
        std::vector<double> a(n, -1.0), buffer(n + 8, -1.0);
        double* b = buffer.data() + shift;
        mt::portable::uniforms32(w.data() + start, a.data(), n);
        p.k.uniforms32(w.data() + start, b, n);
        ASSERT_EQ(bitsOf(a), bitsOf(std::vector<double>(b, b + n)))
            << "32-bit, start " << start << ", n " << n;
        const uint32 pairs = n / 2;
        if (start + 2 * pairs > N) continue;
        std::fill(a.begin(), a.end(), -1.0);
        std::fill(buffer.begin(), buffer.end(), -1.0);
        const uint32 doneA = mt::portable::uniforms53(w.data() + start, a.data(), pairs);
        const uint32 doneB = p.k.uniforms53(w.data() + start, b, pairs);
        ASSERT_EQ(doneA, doneB) << "53-bit, start " << start << ", pairs " << pairs;
        // Past a zero value the output is the caller's to overwrite.
        a.resize(doneA);
        ASSERT_EQ(bitsOf(a), bitsOf(std::vector<double>(b, b + doneA)))
            << "53-bit, start " << start << ", pairs " << pairs;
      }
    }
  });
}

TEST_F(TwisterKernel, ZeroValueStopsTheRunBeforeIt) {
  const std::vector<uint32> w = withZeros(randomWords(N, 9), {26, 27});
  forEachPath([&](const Path& p) {
    std::vector<double> out(100);
    EXPECT_EQ(p.k.uniforms53(w.data(), out.data(), 100), 13u);
    EXPECT_EQ(p.k.uniforms53(w.data() + 28, out.data(), 100), 100u);
  });
}

// The candidates of a run, on runs ending anywhere in a vector, with
// words that give the base layer, layer 0 and both ends of v.
TEST_F(TwisterKernel, CandidatesMatchThePortableLoop) {
  std::vector<uint32> w = randomWords(N, 11);
  const uint32 tempered[] = {0,           0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0,
                             0x00FFFFFFu, 0x80000000u, 0xFF800000u, 0x7FFFFFFFu};
  for (uint32 k = 0; k < sizeof tempered / sizeof tempered[0]; ++k) {
    w[k] = untemper(tempered[k]);
    ASSERT_EQ(mt::temper(w[k]), tempered[k]);
  }
  forEachPath([&](const Path& p) {
    for (bool full : {true, false}) {
      for (uint32 start : {0u, 1u, 5u, 600u}) {
        for (uint32 words : {0u, 1u, 2u, 5u, 8u, 9u, 10u, 16u, 17u, 18u, N - start}) {
          if (start + words > N) continue;
          std::vector<uint32> ta(words), tb(words);
          std::vector<double> va(words, -2.0), vb(words, -2.0);
          mt::portable::candidates(w.data() + start, full, ta.data(), va.data(), words);
          p.k.candidates(w.data() + start, full, tb.data(), vb.data(), words);
          ASSERT_EQ(ta, tb) << "start " << start << ", words " << words;
          // 53-bit candidates exist at even offsets only.
          if (full) {
            for (uint32 j = 1; j < words; j += 2) va[j] = vb[j] = 0.0;
          }
          ASSERT_EQ(bitsOf(va), bitsOf(vb))
              << (full ? "53-bit" : "32-bit") << ", start " << start << ", words " << words;
        }
      }
    }
  });
}
#endif

// ---- The generator on its current path against a model ----

// MT19937 one word at a time from the portable pieces, with randu's and the
// sampler's rules: a zero 53-bit value is drawn again, a candidate is two
// words, wedge and tail uniforms are single values in the same format.
struct Model {
  uint32 w[N + 1];
  bool full;

  uint32 word() {
    if (w[N] >= N) {
      mt::portable::regenerate(w);
      w[N] = 0;
    }
    return mt::temper(w[w[N]++]);
  }
  double uniform() {
    if (!full) return mt::toUniform32(word());
    for (;;) {
      const uint32 a = word();
      const uint32 b = word();
      const double u = mt::toUniform53(a, b);
      if (u != 0.0) return u;
    }
  }
  void candidate(unsigned& layer, double& v) {
    const uint32 a = word();
    const uint32 b = word();
    mt::candidate(a, b, full, layer, v);
  }
  double normal() { return tarn_rng::detail::zigguratNormal(*this); }
};

struct Start {
  const char* name;
  std::vector<uint32> words;
  uint32 position;
};

std::vector<Start> starts() {
  const std::vector<uint32> w = randomWords(N, 21);
  // Zero at 0, 1 and 397 makes the regenerated word 0 zero as well, so the
  // pair (623, new 0) straddles the regeneration with the value 0.
  const std::vector<uint32> straddle = withZeros(w, {0, 1, 397, 623});
  std::vector<uint32> run = w;
  for (uint32 k = 200; k < 264; ++k) run[k] = 0;
  return {{"fresh", w, N},        {"start", w, 0},      {"odd", w, 1},
          {"middle", w, 311},     {"late", w, 600},     {"last pair", w, 622},
          {"last word", w, 623},  {"straddling zero", straddle, 623},
          {"zeros even", withZeros(w, {10, 11, 500, 501}), 0},
          {"zeros odd", withZeros(w, {11, 12, 501, 502}), 1},
          {"zero run", run, 3},
          // Zero words in the first segment's vectors and in the words
          // converted after them, once regenerated.
          {"zeros after regeneration",
           withZeros(w, {0, 1, 2, 397, 398, 224, 225, 226, 621, 622}), N}};
}

std::vector<double> drawn(mt19937ar& g, bool normal, std::size_t n) {
  std::vector<double> v(n);
  if (normal) {
    g.randn(v.data(), n);
  } else {
    g.randu(v.data(), n);
  }
  return v;
}

// A long request, requests of every length 0 to 200 one after the other,
// then a long one again: the splits fall on every offset of the array and
// across regenerations.
TEST(TwisterGenerator, MatchesTheModelOnEverySplitAndStart) {
  SCOPED_TRACE(::testing::Message() << "path " << static_cast<int>(tarn_rng::detail::simdLevel()));
  for (const Start& s : starts()) {
    for (bool full : {true, false}) {
      for (bool normal : {false, true}) {
        SCOPED_TRACE(::testing::Message() << s.name << (full ? " 53-bit" : " 32-bit")
                                          << (normal ? " randn" : " randu"));
        mt19937ar g(1, full);
        mt19937ar::State st;
        for (uint32 k = 0; k < N; ++k) st.elem[k] = s.words[k];
        st.elem[N] = s.position;
        ASSERT_EQ(g.setState(st), tarn_rng::noError);
        Model m;
        for (uint32 k = 0; k <= N; ++k) m.w[k] = st.elem[k];
        m.full = full;
        // A whole array's worth first, then every short length.
        std::vector<std::size_t> lengths = {5003};
        for (std::size_t n = 0; n <= 200; ++n) lengths.push_back(n);
        lengths.push_back(5003);
        for (std::size_t n : lengths) {
          const std::vector<double> got = drawn(g, normal, n);
          std::vector<double> want(n);
          for (double& d : want) d = normal ? m.normal() : m.uniform();
          ASSERT_EQ(bitsOf(want), bitsOf(got)) << "request of " << n;
        }
        mt19937ar::State after;
        g.getState(after);
        ASSERT_EQ(std::vector<uint32>(after.elem, after.elem + N + 1),
                  std::vector<uint32>(m.w, m.w + N + 1));
      }
    }
  }
}

// A class of its own that draws uniforms otherwise keeps the sampler on its
// randu: the fast path must not bypass it.
TEST(TwisterGenerator, NormalsOfADerivedClassUseItsUniforms) {
  struct Counting : mt19937ar {
    using mt19937ar::mt19937ar;
    void randu(double* out, tarn_rng::uint64 n) override {
      calls += n;
      mt19937ar::randu(out, n);
    }
    tarn_rng::uint64 calls = 0;
  };
  Counting c(5);
  mt19937ar g(5);
  EXPECT_EQ(bitsOf(drawn(c, true, 20000)), bitsOf(drawn(g, true, 20000)));
  EXPECT_GT(c.calls, 0u);
}

}  // namespace
