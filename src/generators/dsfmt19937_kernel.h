// dsfmt19937's block as pure functions: the open uniform and the ziggurat
// candidate of block doubles, and, on x86-64, a regeneration of the block
// of our own and a vector loop of open uniforms, chosen at run time beside
// the portable code (the dSFMT library's regeneration and plain loops),
// with the very same bits.
//
// The recursion, on 191 128-bit words s[0..190] and the word "lung" kept
// after them (the State's extra block), for i = 0..190 in order:
//   lung = (s[i] << 19 in each 64-bit half) ^ (lung's 32-bit words reversed)
//          ^ s[i + 117 mod 191]
//   s[i] = (lung >> 12 in each half) ^ (lung & MASK) ^ s[i]
// where s[i + 117 - 191] is already the new word for i >= 74. Each step
// waits on the one before through the lung alone, so the loop runs one
// 128-bit step per two instructions of latency; VEX encoding keeps it
// fast whatever state the caller left the upper vector halves in.
#ifndef TARN_RNG_GENERATORS_DSFMT19937_KERNEL_H
#define TARN_RNG_GENERATORS_DSFMT19937_KERNEL_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "support/double_bits.h"
#include "support/simd.h"
#include "support/ziggurat_tables.h"

namespace tarn_rng {
namespace detail {
namespace dsfmt {

using std::uint32_t;
using std::uint64_t;

constexpr uint32_t BLOCK = 382;  // doubles per regeneration
constexpr uint32_t WORDS = 191;  // 128-bit words of the block
constexpr uint32_t POS1 = 117;   // the recursion's middle term
// The recursion's shifts and the masks of dSFMT for the exponent 19937
// (Saito and Matsumoto); the masks leave sign and exponent alone, so every
// double stays in [1, 2).
constexpr int SL1 = 19;
constexpr int SR = 12;
constexpr uint64_t MASK_LOW = 0x000FFAFFFFFFFB3F;
constexpr uint64_t MASK_HIGH = 0x000FFDFFFC90FFFD;

inline uint64_t bitsAt(const unsigned char* block, std::size_t k) {
  uint64_t b;
  std::memcpy(&b, block + 8 * k, sizeof b);
  return b;
}

// d in [1, 2) made odd in its last bit, then moved to (0, 1); exact.
inline double openUniform(uint64_t bits) { return doubleOf(bits | 1) - 1.0; }

// The ziggurat candidate of two block doubles: layer = bits 24-31 of the
// first one's pattern, v = (d2 + d2) - 3 in [-1, 1), exact.
inline void candidate(uint64_t b1, uint64_t b2, unsigned& layer, double& v) {
  const double d2 = doubleOf(b2);
  layer = static_cast<unsigned>((b1 >> 24) & 0xFF);
  v = (d2 + d2) - 3.0;
}

// The sampler's fast test, with zigguratNormal's very expressions: true with
// the deviate x when the candidate is accepted at once.
inline bool fastDeviate(unsigned layer, double v, double& x) {
  x = v * zigguratX[layer + 1];
  return zigguratX[layer] >= std::fabs(x);
}

#if TARN_RNG_X86_DISPATCH
#define TARN_RNG_DSFMT_AVX2 __attribute__((target("avx2")))

// The 192 words of the library's structure (block, then lung), in place,
// two steps at a time. With X[i] = (s[i] << 19) ^ s[i + 117 mod 191], a step
// is lung' = R(lung) ^ X[i], R reversing the four 32-bit words; R is linear
// and its own inverse, so two steps are lung'' = lung ^ (R(X[i]) ^ X[i+1]).
// The X do not wait on the lung (the new words they read were finished 74
// steps before), which leaves one xor per two steps on the chain.
TARN_RNG_DSFMT_AVX2 inline void regenerateAvx2(unsigned char* state) {
  __m128i* s = reinterpret_cast<__m128i*>(state);
  const __m128i mask = _mm_set_epi64x(static_cast<long long>(MASK_HIGH),
                                      static_cast<long long>(MASK_LOW));
  auto output = [&](__m128i lung, __m128i a) {
    return _mm_xor_si128(_mm_xor_si128(_mm_srli_epi64(lung, SR), _mm_and_si128(lung, mask)), a);
  };
  auto far = [](uint32_t i) { return i < WORDS - POS1 ? i + POS1 : i + POS1 - WORDS; };
  __m128i lung = _mm_loadu_si128(s + WORDS);
  uint32_t i = 0;
  // WORDS - POS1 is even, so no pair spans the two kinds of far word.
  for (; i + 2 <= WORDS; i += 2) {
    const __m128i a0 = _mm_loadu_si128(s + i);
    const __m128i a1 = _mm_loadu_si128(s + i + 1);
    const __m128i x0 = _mm_xor_si128(_mm_slli_epi64(a0, SL1), _mm_loadu_si128(s + far(i)));
    const __m128i x1 = _mm_xor_si128(_mm_slli_epi64(a1, SL1), _mm_loadu_si128(s + far(i + 1)));
    const __m128i first = _mm_xor_si128(_mm_shuffle_epi32(lung, 0x1B), x0);
    lung = _mm_xor_si128(lung, _mm_xor_si128(_mm_shuffle_epi32(x0, 0x1B), x1));
    _mm_storeu_si128(s + i, output(first, a0));
    _mm_storeu_si128(s + i + 1, output(lung, a1));
  }
  const __m128i a = _mm_loadu_si128(s + i);
  lung = _mm_xor_si128(_mm_shuffle_epi32(lung, 0x1B),
                       _mm_xor_si128(_mm_slli_epi64(a, SL1), _mm_loadu_si128(s + far(i))));
  _mm_storeu_si128(s + i, output(lung, a));
  _mm_storeu_si128(s + WORDS, lung);
}

// n open uniforms from the block doubles at src.
TARN_RNG_DSFMT_AVX2 inline void openUniformsAvx2(const unsigned char* src, double* out,
                                                 uint32_t n) {
  const __m256i one = _mm256_set1_epi64x(1);
  const __m256d unit = _mm256_set1_pd(1.0);
  uint32_t j = 0;
  for (; j + 4 <= n; j += 4) {
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 8 * j));
    _mm256_storeu_pd(out + j, _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(b, one)), unit));
  }
  for (; j < n; ++j) out[j] = openUniform(bitsAt(src, j));
}

#undef TARN_RNG_DSFMT_AVX2
#endif

}  // namespace dsfmt
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_DSFMT19937_KERNEL_H
