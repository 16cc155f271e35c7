// mt19937ar's loops over the array on AVX2, eight words per vector: the
// kernels of the AVX2 path, with the very bits of mt19937ar_portable.h.
#ifndef TARN_RNG_GENERATORS_MT19937AR_AVX2_H
#define TARN_RNG_GENERATORS_MT19937AR_AVX2_H

#include <cstdint>

#include "support/open_unit53.h"
#include "support/simd.h"
#include "generators/mt19937ar_kernel.h"
#include "generators/mt19937ar_portable.h"

#if TARN_RNG_X86_DISPATCH
namespace tarn_rng {
namespace detail {
namespace mt {

// Values before out reaches a multiple of bytes (a power of two), at most
// limit: the vector loops store on whole vectors, since a store across two
// cache lines costs twice, and the word loads take the misalignment.
inline uint32_t toAlignment(const double* out, std::uintptr_t bytes, uint32_t limit) {
  const std::uintptr_t misaligned = reinterpret_cast<std::uintptr_t>(out) & (bytes - 1);
  const uint32_t k =
      misaligned == 0 ? 0 : static_cast<uint32_t>((bytes - misaligned) / sizeof(double));
  return k < limit ? k : limit;
}

namespace avx2 {

TARN_RNG_TARGET_AVX2 inline __m256i twistAvx2(__m256i upper, __m256i lower, __m256i far) {
  const __m256i y = _mm256_or_si256(_mm256_and_si256(upper, _mm256_set1_epi32(int(UPPER_MASK))),
                                    _mm256_and_si256(lower, _mm256_set1_epi32(LOWER_MASK)));
  // The low bit of y (that of lower) selects MATRIX_A; a comparison rather
  // than shifts, which the tempering keeps busy.
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i odd = _mm256_cmpeq_epi32(_mm256_and_si256(lower, one), one);
  return _mm256_xor_si256(_mm256_xor_si256(far, _mm256_srli_epi32(y, 1)),
                          _mm256_and_si256(odd, _mm256_set1_epi32(int(MATRIX_A))));
}

TARN_RNG_TARGET_AVX2 inline __m256i temperAvx2(__m256i y) {
  y = _mm256_xor_si256(y, _mm256_srli_epi32(y, 11));
  y = _mm256_xor_si256(y, _mm256_and_si256(_mm256_slli_epi32(y, 7), _mm256_set1_epi32(int(0x9D2C5680u))));
  y = _mm256_xor_si256(y, _mm256_and_si256(_mm256_slli_epi32(y, 15), _mm256_set1_epi32(int(0xEFC60000u))));
  return _mm256_xor_si256(y, _mm256_srli_epi32(y, 18));
}

TARN_RNG_TARGET_AVX2 inline __m256i loadAvx2(const uint32_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

TARN_RNG_TARGET_AVX2 inline void regenerate(uint32_t* w) {
  uint32_t k = 0;
  for (; k + 8 <= N - M; k += 8) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(w + k),
                        twistAvx2(loadAvx2(w + k), loadAvx2(w + k + 1), loadAvx2(w + k + M)));
  }
  for (; k < N - M; ++k) w[k] = twist(w[k], w[k + 1], w[k + M]);
  for (; k + 8 <= N - 1; k += 8) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(w + k),
                        twistAvx2(loadAvx2(w + k), loadAvx2(w + k + 1), loadAvx2(w + k + M - N)));
  }
  for (; k < N - 1; ++k) w[k] = twist(w[k], w[k + 1], w[k + M - N]);
  w[N - 1] = twist(w[N - 1], w[0], w[M - 1]);
}

// Words below 2^31 apart: w XOR 2^31 read as signed is w - 2^31, converted
// exactly; adding 2^31 + 0.5 gives w + 0.5 exactly.
TARN_RNG_TARGET_AVX2 inline __m256d uniform32x4Avx2(__m128i t) {
  const __m256d d = _mm256_cvtepi32_pd(_mm_xor_si128(t, _mm_set1_epi32(int(0x80000000u))));
  return _mm256_mul_pd(_mm256_add_pd(d, _mm256_set1_pd(2147483648.5)), _mm256_set1_pd(TWO_M32));
}

TARN_RNG_TARGET_AVX2 inline void uniforms32(const uint32_t* w, double* out, uint32_t n) {
  uint32_t j = toAlignment(out, 32, n);
  portable::uniforms32(w, out, j);
  for (; j + 8 <= n; j += 8) {
    const __m256i t = temperAvx2(loadAvx2(w + j));
    _mm256_storeu_pd(out + j, uniform32x4Avx2(_mm256_castsi256_si128(t)));
    _mm256_storeu_pd(out + j + 4, uniform32x4Avx2(_mm256_extracti128_si256(t, 1)));
  }
  for (; j < n; ++j) out[j] = toUniform32(temper(w[j]));
}

// Four tempered pairs, word 2j in the low half of lane j: the 53-bit integer
// (w1 >> 5) 2^26 + (w2 >> 6) of each. vpmuludq reads only the low half of
// a lane: times 2^21 it makes the shift of w1, sparing the shift unit, which
// the tempering keeps busy.
TARN_RNG_TARGET_AVX2 inline __m256i pairBits53Avx2(__m256i t) {
  return _mm256_or_si256(_mm256_mul_epu32(_mm256_and_si256(t, _mm256_set1_epi64x(0xFFFFFFE0)),
                                          _mm256_set1_epi64x(1 << 21)),
                         _mm256_srli_epi64(t, 38));
}

// As the AVX-512 loop: a zero value is noted, and the run written
// again up to it.
TARN_RNG_TARGET_AVX2 inline uint32_t uniforms53(const uint32_t* w, double* out, uint32_t pairs) {
  uint32_t j = toAlignment(out, 32, pairs);
  const uint32_t head = portable::uniforms53(w, out, j);
  if (head < j) return head;
  __m256i zeros = _mm256_setzero_si256();
  for (; j + 4 <= pairs; j += 4) {
    const __m256i z = pairBits53Avx2(temperAvx2(loadAvx2(w + 2 * j)));
    zeros = _mm256_or_si256(zeros, _mm256_cmpeq_epi64(z, _mm256_setzero_si256()));
    _mm256_storeu_pd(out + j, _mm256_mul_pd(exactDouble53x4(z), _mm256_set1_pd(TWO_M53)));
  }
  if (!_mm256_testz_si256(zeros, zeros)) return portable::uniforms53(w, out, pairs);
  return j + portable::uniforms53(w + 2 * j, out + j, pairs - j);
}

TARN_RNG_TARGET_AVX2 inline void candidates(const uint32_t* w, bool fullPrecision, uint32_t* t,
                                            double* v, uint32_t words) {
  uint32_t j = 0;
  for (; j + 8 <= words; j += 8) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(t + j), temperAvx2(loadAvx2(w + j)));
  }
  for (; j < words; ++j) t[j] = temper(w[j]);
  const __m256d one = _mm256_set1_pd(1.0);
  j = 0;
  if (fullPrecision) {
    // Four pairs, word 2c in the low half of lane c: (w1 >> 3) 2^24 +
    // (w2's low 24 bits), below 2^53; each v stored twice, at j and j + 1.
    for (; j + 8 <= words; j += 8) {
      const __m256i p = loadAvx2(t + j);
      const __m256i z = _mm256_or_si256(
          _mm256_mul_epu32(_mm256_and_si256(p, _mm256_set1_epi64x(0xFFFFFFF8)),
                           _mm256_set1_epi64x(1 << 21)),
          _mm256_and_si256(_mm256_srli_epi64(p, 32), _mm256_set1_epi64x(0xFFFFFF)));
      const __m256d x = _mm256_sub_pd(_mm256_mul_pd(exactDouble53x4(z), _mm256_set1_pd(TWO_M52)), one);
      _mm256_storeu_pd(v + j, _mm256_permute4x64_pd(x, 0x50));
      _mm256_storeu_pd(v + j + 4, _mm256_permute4x64_pd(x, 0xFA));
    }
    for (; j + 1 < words; j += 2) {
      unsigned layer;
      candidate(t[j], t[j + 1], true, layer, v[j]);
    }
    return;
  }
  for (; j + 5 <= words; j += 4) {
    // w - 2^31 converted, plus 2^31 + 0.5: w + 0.5, exactly.
    const __m256d d = _mm256_cvtepi32_pd(_mm_xor_si128(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + j)), _mm_set1_epi32(int(0x80000000u))));
    const __m256d u =
        _mm256_mul_pd(_mm256_add_pd(d, _mm256_set1_pd(2147483648.5)), _mm256_set1_pd(TWO_M31));
    _mm256_storeu_pd(v + j, _mm256_sub_pd(u, one));
  }
  for (; j + 1 < words; ++j) {
    unsigned layer;
    candidate(t[j], t[j + 1], false, layer, v[j]);
  }
}

// The whole array's values in two passes: with AVX2 they are faster than
// one pass that converts each vector of new words while still in registers.
TARN_RNG_TARGET_AVX2 inline void regenerateUniforms32(uint32_t* w, double* out) {
  regenerate(w);
  uniforms32(w, out, N);
}

TARN_RNG_TARGET_AVX2 inline bool regenerateUniforms53(uint32_t* w, double* out) {
  regenerate(w);
  return uniforms53(w, out, N / 2) == N / 2;
}

}  // namespace avx2

inline constexpr Kernels AVX2 = {
    avx2::regenerate,           avx2::uniforms32,           avx2::uniforms53,
    avx2::regenerateUniforms32, avx2::regenerateUniforms53, avx2::candidates,
};

}  // namespace mt
}  // namespace detail
}  // namespace tarn_rng
#endif  // TARN_RNG_X86_DISPATCH

#endif  // TARN_RNG_GENERATORS_MT19937AR_AVX2_H
