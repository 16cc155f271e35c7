// mt19937ar's loops over the array on AVX-512, sixteen words per vector:
// the kernels of the AVX-512 path, with the very bits of
// mt19937ar_portable.h. Regeneration and conversion of a whole array run as
// one pass here.
#ifndef TARN_RNG_GENERATORS_MT19937AR_AVX512_H
#define TARN_RNG_GENERATORS_MT19937AR_AVX512_H

#include <cstdint>

#include "support/simd.h"
#include "generators/mt19937ar_avx2.h"
#include "generators/mt19937ar_kernel.h"
#include "generators/mt19937ar_portable.h"

#if TARN_RNG_X86_DISPATCH
TARN_RNG_KERNEL_WARNINGS_OFF

namespace tarn_rng {
namespace detail {
namespace mt {
namespace avx512 {

TARN_RNG_TARGET_AVX512 inline __m512i twistAvx512(__m512i upper, __m512i lower, __m512i far) {
  const __m512i y = _mm512_or_si512(_mm512_and_si512(upper, _mm512_set1_epi32(int(UPPER_MASK))),
                                    _mm512_and_si512(lower, _mm512_set1_epi32(LOWER_MASK)));
  const __mmask16 odd = _mm512_test_epi32_mask(lower, _mm512_set1_epi32(1));
  const __m512i x = _mm512_xor_si512(far, _mm512_srli_epi32(y, 1));
  return _mm512_mask_xor_epi32(x, odd, x, _mm512_set1_epi32(int(MATRIX_A)));
}

TARN_RNG_TARGET_AVX512 inline __m512i temperAvx512(__m512i y) {
  y = _mm512_xor_si512(y, _mm512_srli_epi32(y, 11));
  y = _mm512_xor_si512(y, _mm512_and_si512(_mm512_slli_epi32(y, 7), _mm512_set1_epi32(int(0x9D2C5680u))));
  y = _mm512_xor_si512(y, _mm512_and_si512(_mm512_slli_epi32(y, 15), _mm512_set1_epi32(int(0xEFC60000u))));
  return _mm512_xor_si512(y, _mm512_srli_epi32(y, 18));
}

TARN_RNG_TARGET_AVX512 inline __m512i loadAvx512(const uint32_t* p) { return _mm512_loadu_si512(p); }

// The last words of a segment go through masked lanes: the lanes past the
// segment neither read nor write.
TARN_RNG_TARGET_AVX512 inline void regenerate(uint32_t* w) {
  uint32_t k = 0;
  for (; k + 16 <= N - M; k += 16) {
    _mm512_storeu_si512(w + k,
                        twistAvx512(loadAvx512(w + k), loadAvx512(w + k + 1), loadAvx512(w + k + M)));
  }
  {
    const __mmask16 m = static_cast<__mmask16>((1u << (N - M - k)) - 1);
    _mm512_mask_storeu_epi32(w + k, m,
                             twistAvx512(_mm512_maskz_loadu_epi32(m, w + k),
                                         _mm512_maskz_loadu_epi32(m, w + k + 1),
                                         _mm512_maskz_loadu_epi32(m, w + k + M)));
    k = N - M;
  }
  for (; k + 16 <= N - 1; k += 16) {
    _mm512_storeu_si512(
        w + k, twistAvx512(loadAvx512(w + k), loadAvx512(w + k + 1), loadAvx512(w + k + M - N)));
  }
  {
    const __mmask16 m = static_cast<__mmask16>((1u << (N - 1 - k)) - 1);
    _mm512_mask_storeu_epi32(w + k, m,
                             twistAvx512(_mm512_maskz_loadu_epi32(m, w + k),
                                         _mm512_maskz_loadu_epi32(m, w + k + 1),
                                         _mm512_maskz_loadu_epi32(m, w + k + M - N)));
  }
  w[N - 1] = twist(w[N - 1], w[0], w[M - 1]);
}

// Exact: every word converts to a double, and w + 0.5 needs 33 bits.
TARN_RNG_TARGET_AVX512 inline __m512d uniform32x8Avx512(__m256i t) {
  return _mm512_mul_pd(_mm512_add_pd(_mm512_cvtepu32_pd(t), _mm512_set1_pd(0.5)),
                       _mm512_set1_pd(TWO_M32));
}

TARN_RNG_TARGET_AVX512 inline void uniforms32(const uint32_t* w, double* out, uint32_t n) {
  uint32_t j = toAlignment(out, 64, n);
  portable::uniforms32(w, out, j);
  for (; j + 16 <= n; j += 16) {
    const __m512i t = temperAvx512(loadAvx512(w + j));
    _mm512_storeu_pd(out + j, uniform32x8Avx512(_mm512_castsi512_si256(t)));
    _mm512_storeu_pd(out + j + 8, uniform32x8Avx512(_mm512_extracti64x4_epi64(t, 1)));
  }
  if (j + 8 <= n) {
    _mm512_storeu_pd(out + j, uniform32x8Avx512(avx2::temperAvx2(avx2::loadAvx2(w + j))));
    j += 8;
  }
  for (; j < n; ++j) out[j] = toUniform32(temper(w[j]));
}

// Eight tempered pairs to their values, as avx2::pairBits53Avx2 (the shift
// of w1 by a multiplication); a zero value is noted in zeros.
TARN_RNG_TARGET_AVX512 inline __m512d pairs53Avx512(__m512i t, __mmask8& zeros) {
  const __m512i z = _mm512_or_si512(
      _mm512_mul_epu32(_mm512_and_si512(t, _mm512_set1_epi64(0xFFFFFFE0)), _mm512_set1_epi64(1 << 21)),
      _mm512_srli_epi64(t, 38));
  zeros = static_cast<__mmask8>(zeros | _mm512_testn_epi64_mask(z, z));
  return _mm512_mul_pd(_mm512_cvtepu64_pd(z), _mm512_set1_pd(TWO_M53));
}

TARN_RNG_TARGET_AVX512 inline __m512d uniform53x8Avx512(const uint32_t* w, __mmask8& zeros) {
  return pairs53Avx512(temperAvx512(loadAvx512(w)), zeros);
}

// A zero value is noted, not branched on: the run is written whole, and only
// then, on the rare run that had one, written again by the portable loop up to
// that value. The values past it lie within the caller's request and are
// overwritten by the draws that follow.
TARN_RNG_TARGET_AVX512 inline uint32_t uniforms53(const uint32_t* w, double* out,
                                                    uint32_t pairs) {
  uint32_t j = toAlignment(out, 64, pairs);
  const uint32_t head = portable::uniforms53(w, out, j);
  if (head < j) return head;
  __mmask8 zeros = 0;
  for (; j + 16 <= pairs; j += 16) {
    const __m512d u0 = uniform53x8Avx512(w + 2 * j, zeros);
    const __m512d u1 = uniform53x8Avx512(w + 2 * j + 16, zeros);
    _mm512_storeu_pd(out + j, u0);
    _mm512_storeu_pd(out + j + 8, u1);
  }
  for (; j + 8 <= pairs; j += 8) _mm512_storeu_pd(out + j, uniform53x8Avx512(w + 2 * j, zeros));
  if (zeros != 0) return portable::uniforms53(w, out, pairs);
  return j + portable::uniforms53(w + 2 * j, out + j, pairs - j);
}

// Sixteen new words at k into the array, their values into out.
TARN_RNG_TARGET_AVX512 inline void twistUniforms32Avx512(uint32_t* w, uint32_t k, uint32_t far,
                                                     double* out) {
  const __m512i x = twistAvx512(loadAvx512(w + k), loadAvx512(w + k + 1), loadAvx512(w + far));
  _mm512_storeu_si512(w + k, x);
  const __m512i t = temperAvx512(x);
  _mm512_storeu_pd(out + k, uniform32x8Avx512(_mm512_castsi512_si256(t)));
  _mm512_storeu_pd(out + k + 8, uniform32x8Avx512(_mm512_extracti64x4_epi64(t, 1)));
}

// regenerateUniforms32 in one pass, as regenerateUniforms53 below; the
// words the vectors leave are 224 to 226 and 611 to 623.
TARN_RNG_TARGET_AVX512 inline void regenerateUniforms32(uint32_t* w, double* out) {
  uint32_t k = 0;
  for (; k + 16 <= 224; k += 16) twistUniforms32Avx512(w, k, k + M, out);
  for (; k < N - M; ++k) w[k] = twist(w[k], w[k + 1], w[k + M]);
  for (; k + 16 <= N - 1; k += 16) twistUniforms32Avx512(w, k, k + M - N, out);
  for (; k < N - 1; ++k) w[k] = twist(w[k], w[k + 1], w[k + M - N]);
  w[N - 1] = twist(w[N - 1], w[0], w[M - 1]);
  portable::uniforms32(w + 224, out + 224, 3);
  portable::uniforms32(w + 611, out + 611, 13);
}

// regenerateUniforms53 in one pass: each vector of new words is tempered
// and converted while still in registers. The second segment's vectors start
// at word 228, so that every vector holds whole pairs; the words they leave
// (224 to 227, 612 to 623) are converted after, and the masked tails of
// regenerate become scalar steps. (With AVX2 the separate passes are
// faster here.)
TARN_RNG_TARGET_AVX512 inline void twistUniforms53Avx512(uint32_t* w, uint32_t k, uint32_t far,
                                                     double* out, __mmask8& zeros) {
  const __m512i x = twistAvx512(loadAvx512(w + k), loadAvx512(w + k + 1), loadAvx512(w + far));
  _mm512_storeu_si512(w + k, x);
  _mm512_storeu_pd(out + k / 2, pairs53Avx512(temperAvx512(x), zeros));
}

TARN_RNG_TARGET_AVX512 inline bool regenerateUniforms53(uint32_t* w, double* out) {
  __mmask8 zeros = 0;
  uint32_t k = 0;
  for (; k + 16 <= 224; k += 16) twistUniforms53Avx512(w, k, k + M, out, zeros);
  for (; k < N - M; ++k) w[k] = twist(w[k], w[k + 1], w[k + M]);
  w[k] = twist(w[k], w[k + 1], w[k + M - N]);
  for (k = 228; k + 16 <= 612; k += 16) twistUniforms53Avx512(w, k, k + M - N, out, zeros);
  for (; k < N - 1; ++k) w[k] = twist(w[k], w[k + 1], w[k + M - N]);
  w[N - 1] = twist(w[N - 1], w[0], w[M - 1]);
  if (zeros != 0) return false;
  return portable::uniforms53(w + 224, out + 112, 2) == 2 &&
         portable::uniforms53(w + 612, out + 306, 6) == 6;
}

TARN_RNG_TARGET_AVX512 inline void candidates(const uint32_t* w, bool fullPrecision,
                                                uint32_t* t, double* v, uint32_t words) {
  uint32_t j = 0;
  for (; j + 16 <= words; j += 16) _mm512_storeu_si512(t + j, temperAvx512(loadAvx512(w + j)));
  for (; j < words; ++j) t[j] = temper(w[j]);
  const __m512d one = _mm512_set1_pd(1.0);
  j = 0;
  if (fullPrecision) {
    // As avx2::candidates: eight pairs, each v stored at j and j + 1.
    const __m512i low = _mm512_setr_epi64(0, 0, 1, 1, 2, 2, 3, 3);
    const __m512i high = _mm512_setr_epi64(4, 4, 5, 5, 6, 6, 7, 7);
    for (; j + 16 <= words; j += 16) {
      const __m512i p = loadAvx512(t + j);
      const __m512i z = _mm512_or_si512(
          _mm512_mul_epu32(_mm512_and_si512(p, _mm512_set1_epi64(0xFFFFFFF8)),
                           _mm512_set1_epi64(1 << 21)),
          _mm512_and_si512(_mm512_srli_epi64(p, 32), _mm512_set1_epi64(0xFFFFFF)));
      const __m512d x =
          _mm512_sub_pd(_mm512_mul_pd(_mm512_cvtepu64_pd(z), _mm512_set1_pd(TWO_M52)), one);
      _mm512_storeu_pd(v + j, _mm512_permutexvar_pd(low, x));
      _mm512_storeu_pd(v + j + 8, _mm512_permutexvar_pd(high, x));
    }
    for (; j + 1 < words; j += 2) {
      unsigned layer;
      candidate(t[j], t[j + 1], true, layer, v[j]);
    }
    return;
  }
  for (; j + 9 <= words; j += 8) {
    const __m512d u = _mm512_mul_pd(
        _mm512_add_pd(_mm512_cvtepu32_pd(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + j))),
                      _mm512_set1_pd(0.5)),
        _mm512_set1_pd(TWO_M31));
    _mm512_storeu_pd(v + j, _mm512_sub_pd(u, one));
  }
  for (; j + 1 < words; ++j) {
    unsigned layer;
    candidate(t[j], t[j + 1], false, layer, v[j]);
  }
}

}  // namespace avx512

inline constexpr Kernels AVX512 = {
    avx512::regenerate,           avx512::uniforms32,           avx512::uniforms53,
    avx512::regenerateUniforms32, avx512::regenerateUniforms53, avx512::candidates,
};

}  // namespace mt
}  // namespace detail
}  // namespace tarn_rng

TARN_RNG_KERNEL_WARNINGS_ON
#endif  // TARN_RNG_X86_DISPATCH

#endif  // TARN_RNG_GENERATORS_MT19937AR_AVX512_H
