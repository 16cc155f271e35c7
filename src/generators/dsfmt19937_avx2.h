// dsfmt19937's loops on AVX2: a VEX-encoded regeneration of our own and a
// vector loop of open uniforms, the kernels of the AVX2 and AVX-512 paths,
// with the very bits of the dSFMT library.
#ifndef TARN_RNG_GENERATORS_DSFMT19937_AVX2_H
#define TARN_RNG_GENERATORS_DSFMT19937_AVX2_H

#include <cstdint>

#include "support/simd.h"
#include "generators/dsfmt19937_kernel.h"

#if TARN_RNG_X86_DISPATCH
namespace tarn_rng {
namespace detail {
namespace dsfmt {
namespace avx2 {

// The 192 words of the library's structure (block, then lung), in place,
// two steps at a time. With X[i] = (s[i] << 19) ^ s[i + 117 mod 191], a step
// is lung' = R(lung) ^ X[i], R reversing the four 32-bit words; R is linear
// and its own inverse, so two steps are lung'' = lung ^ (R(X[i]) ^ X[i+1]).
// The X do not wait on the lung (the new words they read were finished 74
// steps before), which leaves one xor per two steps on the chain.
TARN_RNG_TARGET_AVX2 inline void regenerate(unsigned char* state) {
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

TARN_RNG_TARGET_AVX2 inline void openUniforms(const unsigned char* src, double* out, uint32_t n) {
  const __m256i one = _mm256_set1_epi64x(1);
  const __m256d unit = _mm256_set1_pd(1.0);
  uint32_t j = 0;
  for (; j + 4 <= n; j += 4) {
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 8 * j));
    _mm256_storeu_pd(out + j, _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(b, one)), unit));
  }
  for (; j < n; ++j) out[j] = openUniform(bitsAt(src, j));
}

TARN_RNG_TARGET_AVX2 inline void wholeBlocks(unsigned char* state, double* out, uint64_t blocks) {
  for (; blocks > 0; --blocks, out += BLOCK) {
    regenerate(state);
    openUniforms(state, out, BLOCK);
  }
}

}  // namespace avx2

inline constexpr Kernels AVX2 = {avx2::regenerate, avx2::openUniforms, avx2::wholeBlocks};

}  // namespace dsfmt
}  // namespace detail
}  // namespace tarn_rng
#endif  // TARN_RNG_X86_DISPATCH

#endif  // TARN_RNG_GENERATORS_DSFMT19937_AVX2_H
