// The MT19937 array as pure functions: the twist, the tempering, the two
// uniform conversions and the ziggurat candidate of a word pair, then the
// loops over the array that fills and normals run — regeneration, runs of
// 32-bit and 53-bit uniforms, and the ziggurat candidates at every word —
// each as a portable loop and, on x86-64, as AVX2 and AVX-512 loops chosen at
// run time. Every loop gives the very bits of the portable one: the integer
// steps are the same 32-bit operations lane by lane, and each conversion is
// exact, so no rounding depends on how a lane got its value.
#ifndef TARN_RNG_GENERATORS_MT19937AR_KERNEL_H
#define TARN_RNG_GENERATORS_MT19937AR_KERNEL_H

#include <cmath>
#include <cstdint>

#include "support/simd.h"
#include "support/ziggurat_tables.h"

namespace tarn_rng {
namespace detail {
namespace mt {

using std::uint32_t;
using std::uint64_t;

constexpr uint32_t N = 624;
constexpr uint32_t M = 397;
constexpr uint32_t MATRIX_A = 0x9908B0DFu;
constexpr uint32_t UPPER_MASK = 0x80000000u;
constexpr uint32_t LOWER_MASK = 0x7FFFFFFFu;

// Bits 0x3DF0000000000000, 0x3CA0000000000000, 0x3CB0000000000000 and
// 0x3E00000000000000.
constexpr double TWO_M32 = 0x1p-32;
constexpr double TWO_M53 = 0x1p-53;
constexpr double TWO_M52 = 0x1p-52;
constexpr double TWO_M31 = 0x1p-31;

inline uint32_t twist(uint32_t upper, uint32_t lower, uint32_t far) {
  const uint32_t y = (upper & UPPER_MASK) | (lower & LOWER_MASK);
  return far ^ (y >> 1) ^ ((y & 1u) ? MATRIX_A : 0u);
}

inline uint32_t temper(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

// Exact: w + 0.5 needs 33 bits.
inline double toUniform32(uint32_t w) { return (static_cast<double>(w) + 0.5) * TWO_M32; }

// 0.0 only when both words' kept bits are zero; the caller then draws again.
// Exact: the sum is the 53-bit integer a 2^26 + b.
inline double toUniform53(uint32_t w1, uint32_t w2) {
  const uint32_t a = w1 >> 5;
  const uint32_t b = w2 >> 6;
  return (static_cast<double>(b) + static_cast<double>(a) * 67108864.0) * TWO_M53;
}

// The ziggurat candidate of two tempered words: layer = the top byte of w2,
// v in [-1, 1). 53-bit: v = (w1 >> 3) 2^24 + (w2's low 24 bits), times 2^-52,
// minus 1; 32-bit: v = (w1 + 0.5) 2^-31 - 1. Every step exact.
inline void candidate(uint32_t w1, uint32_t w2, bool fullPrecision, unsigned& layer, double& v) {
  layer = w2 >> 24;
  double u;
  if (fullPrecision) {
    u = (static_cast<double>(w1 >> 3) * 16777216.0 + static_cast<double>(w2 & 0xFFFFFFu)) *
        TWO_M52;
  } else {
    u = (static_cast<double>(w1) + 0.5) * TWO_M31;
  }
  v = u - 1.0;
}

// The sampler's fast test, with zigguratNormal's very expressions: true with
// the deviate x when the candidate is accepted at once.
inline bool fastDeviate(unsigned layer, double v, double& x) {
  x = v * zigguratX[layer + 1];
  return zigguratX[layer] >= std::fabs(x);
}

// In place and in order, split where (k + 1) and (k + M) wrap: entries 0 to
// 226 read the old entries 1 to 623, entries 227 to 622 the new entries 0 to
// 395 (at least 227 back, so a vector of them reads only finished words) and
// the old entries after them, and entry 623 the new entries 0 and 396.
inline void regeneratePortable(uint32_t* w) {
  uint32_t k = 0;
  for (; k < N - M; ++k) w[k] = twist(w[k], w[k + 1], w[k + M]);
  for (; k < N - 1; ++k) w[k] = twist(w[k], w[k + 1], w[k + M - N]);
  w[N - 1] = twist(w[N - 1], w[0], w[M - 1]);
}

// out[j] = toUniform32(temper(w[j])) for j < n.
inline void uniforms32Portable(const uint32_t* w, double* out, uint32_t n) {
  for (uint32_t j = 0; j < n; ++j) out[j] = toUniform32(temper(w[j]));
}

// out[j] = toUniform53 of the tempered words w[2j], w[2j+1], for j < pairs,
// up to the first pair whose value is 0.0: returns the number of values
// before it, which is pairs unless that pair is the next one. Past a zero
// value the vector loops may have written more of out[0, pairs).
inline uint32_t uniforms53Portable(const uint32_t* w, double* out, uint32_t pairs) {
  for (uint32_t j = 0; j < pairs; ++j) {
    const double u = toUniform53(temper(w[2 * j]), temper(w[2 * j + 1]));
    if (u == 0.0) return j;
    out[j] = u;
  }
  return pairs;
}

// The candidates of a run, ahead of the sampler: t[j] = temper(w[j]) for
// j < words, and v[j] the v of the candidate (t[j], t[j+1]) for j + 1 < words:
// at every j for 32-bit values, since a 32-bit wedge uniform takes one word
// and moves the sampler to the other parity, and at even j for 53-bit ones,
// whose uniforms take two (the vector loops may write anything at odd j).
inline void candidatesPortable(const uint32_t* w, bool fullPrecision, uint32_t* t, double* v,
                               uint32_t words) {
  for (uint32_t j = 0; j < words; ++j) t[j] = temper(w[j]);
  const uint32_t step = fullPrecision ? 2 : 1;
  for (uint32_t j = 0; j + 1 < words; j += step) {
    unsigned layer;
    candidate(t[j], t[j + 1], fullPrecision, layer, v[j]);
  }
}

// A whole array's worth of 32-bit values: regenerates w and writes the 624
// values of the new array to out, as regeneratePortable then
// uniforms32Portable(w, out, 624) would.
inline void regenerateUniforms32Portable(uint32_t* w, double* out) {
  regeneratePortable(w);
  uniforms32Portable(w, out, N);
}

// A whole array's worth of 53-bit values: regenerates w and writes the 312
// values of the new array to out, as regeneratePortable then
// uniforms53Portable(w, out, 312) would; returns false when one of them is
// 0.0, out then being the caller's to write again.
inline bool regenerateUniforms53Portable(uint32_t* w, double* out) {
  regeneratePortable(w);
  return uniforms53Portable(w, out, N / 2) == N / 2;
}

#if TARN_RNG_X86_DISPATCH
// Values before out reaches a multiple of bytes (a power of two), at most
// limit: the vector loops store on whole vectors, since a store across two
// cache lines costs twice, and the word loads take the misalignment.
inline uint32_t toAlignment(const double* out, std::uintptr_t bytes, uint32_t limit) {
  const std::uintptr_t misaligned = reinterpret_cast<std::uintptr_t>(out) & (bytes - 1);
  const uint32_t k =
      misaligned == 0 ? 0 : static_cast<uint32_t>((bytes - misaligned) / sizeof(double));
  return k < limit ? k : limit;
}

#define TARN_RNG_MT_AVX2 __attribute__((target("avx2")))
#define TARN_RNG_MT_AVX512 __attribute__((target("avx512f,avx512dq,avx512vl,avx512bw")))

// ---- AVX2: eight words per vector ----

TARN_RNG_MT_AVX2 inline __m256i twistAvx2(__m256i upper, __m256i lower, __m256i far) {
  const __m256i y = _mm256_or_si256(_mm256_and_si256(upper, _mm256_set1_epi32(int(UPPER_MASK))),
                                    _mm256_and_si256(lower, _mm256_set1_epi32(LOWER_MASK)));
  // The low bit of y (that of lower) selects MATRIX_A; a comparison rather
  // than shifts, which the tempering keeps busy.
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i odd = _mm256_cmpeq_epi32(_mm256_and_si256(lower, one), one);
  return _mm256_xor_si256(_mm256_xor_si256(far, _mm256_srli_epi32(y, 1)),
                          _mm256_and_si256(odd, _mm256_set1_epi32(int(MATRIX_A))));
}

TARN_RNG_MT_AVX2 inline __m256i temperAvx2(__m256i y) {
  y = _mm256_xor_si256(y, _mm256_srli_epi32(y, 11));
  y = _mm256_xor_si256(y, _mm256_and_si256(_mm256_slli_epi32(y, 7), _mm256_set1_epi32(int(0x9D2C5680u))));
  y = _mm256_xor_si256(y, _mm256_and_si256(_mm256_slli_epi32(y, 15), _mm256_set1_epi32(int(0xEFC60000u))));
  return _mm256_xor_si256(y, _mm256_srli_epi32(y, 18));
}

TARN_RNG_MT_AVX2 inline __m256i loadAvx2(const uint32_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

TARN_RNG_MT_AVX2 inline void regenerateAvx2(uint32_t* w) {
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
TARN_RNG_MT_AVX2 inline __m256d uniform32x4Avx2(__m128i t) {
  const __m256d d = _mm256_cvtepi32_pd(_mm_xor_si128(t, _mm_set1_epi32(int(0x80000000u))));
  return _mm256_mul_pd(_mm256_add_pd(d, _mm256_set1_pd(2147483648.5)), _mm256_set1_pd(TWO_M32));
}

TARN_RNG_MT_AVX2 inline void uniforms32Avx2(const uint32_t* w, double* out, uint32_t n) {
  uint32_t j = toAlignment(out, 32, n);
  uniforms32Portable(w, out, j);
  for (; j + 8 <= n; j += 8) {
    const __m256i t = temperAvx2(loadAvx2(w + j));
    _mm256_storeu_pd(out + j, uniform32x4Avx2(_mm256_castsi256_si128(t)));
    _mm256_storeu_pd(out + j + 4, uniform32x4Avx2(_mm256_extracti128_si256(t, 1)));
  }
  for (; j < n; ++j) out[j] = toUniform32(temper(w[j]));
}

// A 64-bit integer below 2^53 to double, exactly (AVX2 has no such
// conversion): OR-ing z into the bits of 2^52 gives 2^52 + (z mod 2^52);
// that is z when bit 52 of z is set (it falls on the exponent bit 2^52 has
// already), and z + 2^52 otherwise, which one exact subtraction undoes.
TARN_RNG_MT_AVX2 inline __m256d exact53Avx2(__m256i z) {
  const __m256i biasBits = _mm256_set1_epi64x(0x4330000000000000);  // 2^52
  const __m256i below = _mm256_cmpgt_epi64(_mm256_set1_epi64x(0x0010000000000000), z);
  return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(z, biasBits)),
                       _mm256_castsi256_pd(_mm256_and_si256(below, biasBits)));
}

// Four tempered pairs, word 2j in the low half of lane j: the 53-bit integer
// (w1 >> 5) 2^26 + (w2 >> 6) of each. vpmuludq reads only the low half of
// a lane: times 2^21 it makes the shift of w1, sparing the shift unit, which
// the tempering keeps busy.
TARN_RNG_MT_AVX2 inline __m256i pairBits53Avx2(__m256i t) {
  return _mm256_or_si256(_mm256_mul_epu32(_mm256_and_si256(t, _mm256_set1_epi64x(0xFFFFFFE0)),
                                          _mm256_set1_epi64x(1 << 21)),
                         _mm256_srli_epi64(t, 38));
}

// As the AVX-512 loop below: a zero value is noted, and the run written
// again up to it.
TARN_RNG_MT_AVX2 inline uint32_t uniforms53Avx2(const uint32_t* w, double* out, uint32_t pairs) {
  uint32_t j = toAlignment(out, 32, pairs);
  const uint32_t head = uniforms53Portable(w, out, j);
  if (head < j) return head;
  __m256i zeros = _mm256_setzero_si256();
  for (; j + 4 <= pairs; j += 4) {
    const __m256i z = pairBits53Avx2(temperAvx2(loadAvx2(w + 2 * j)));
    zeros = _mm256_or_si256(zeros, _mm256_cmpeq_epi64(z, _mm256_setzero_si256()));
    _mm256_storeu_pd(out + j, _mm256_mul_pd(exact53Avx2(z), _mm256_set1_pd(TWO_M53)));
  }
  if (!_mm256_testz_si256(zeros, zeros)) return uniforms53Portable(w, out, pairs);
  return j + uniforms53Portable(w + 2 * j, out + j, pairs - j);
}

TARN_RNG_MT_AVX2 inline void candidatesAvx2(const uint32_t* w, bool fullPrecision, uint32_t* t,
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
      const __m256d x = _mm256_sub_pd(_mm256_mul_pd(exact53Avx2(z), _mm256_set1_pd(TWO_M52)), one);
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

// ---- AVX-512: sixteen words per vector ----

// GCC 12's shifts, conversions and extractions start from an undefined
// vector it then warns about once they are inlined here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

TARN_RNG_MT_AVX512 inline __m512i twistAvx512(__m512i upper, __m512i lower, __m512i far) {
  const __m512i y = _mm512_or_si512(_mm512_and_si512(upper, _mm512_set1_epi32(int(UPPER_MASK))),
                                    _mm512_and_si512(lower, _mm512_set1_epi32(LOWER_MASK)));
  const __mmask16 odd = _mm512_test_epi32_mask(lower, _mm512_set1_epi32(1));
  const __m512i x = _mm512_xor_si512(far, _mm512_srli_epi32(y, 1));
  return _mm512_mask_xor_epi32(x, odd, x, _mm512_set1_epi32(int(MATRIX_A)));
}

TARN_RNG_MT_AVX512 inline __m512i temperAvx512(__m512i y) {
  y = _mm512_xor_si512(y, _mm512_srli_epi32(y, 11));
  y = _mm512_xor_si512(y, _mm512_and_si512(_mm512_slli_epi32(y, 7), _mm512_set1_epi32(int(0x9D2C5680u))));
  y = _mm512_xor_si512(y, _mm512_and_si512(_mm512_slli_epi32(y, 15), _mm512_set1_epi32(int(0xEFC60000u))));
  return _mm512_xor_si512(y, _mm512_srli_epi32(y, 18));
}

TARN_RNG_MT_AVX512 inline __m512i loadAvx512(const uint32_t* p) { return _mm512_loadu_si512(p); }

// The last words of a segment go through masked lanes: the lanes past the
// segment neither read nor write.
TARN_RNG_MT_AVX512 inline void regenerateAvx512(uint32_t* w) {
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
TARN_RNG_MT_AVX512 inline __m512d uniform32x8Avx512(__m256i t) {
  return _mm512_mul_pd(_mm512_add_pd(_mm512_cvtepu32_pd(t), _mm512_set1_pd(0.5)),
                       _mm512_set1_pd(TWO_M32));
}

TARN_RNG_MT_AVX512 inline void uniforms32Avx512(const uint32_t* w, double* out, uint32_t n) {
  uint32_t j = toAlignment(out, 64, n);
  uniforms32Portable(w, out, j);
  for (; j + 16 <= n; j += 16) {
    const __m512i t = temperAvx512(loadAvx512(w + j));
    _mm512_storeu_pd(out + j, uniform32x8Avx512(_mm512_castsi512_si256(t)));
    _mm512_storeu_pd(out + j + 8, uniform32x8Avx512(_mm512_extracti64x4_epi64(t, 1)));
  }
  if (j + 8 <= n) {
    _mm512_storeu_pd(out + j, uniform32x8Avx512(temperAvx2(loadAvx2(w + j))));
    j += 8;
  }
  for (; j < n; ++j) out[j] = toUniform32(temper(w[j]));
}

TARN_RNG_MT_AVX512 inline __m512d uniform53x8Avx512(const uint32_t* w, __mmask8& zeros) {
  const __m512i t = temperAvx512(loadAvx512(w));
  // As pairBits53Avx2: the shift of w1 by a multiplication.
  const __m512i z = _mm512_or_si512(
      _mm512_mul_epu32(_mm512_and_si512(t, _mm512_set1_epi64(0xFFFFFFE0)), _mm512_set1_epi64(1 << 21)),
      _mm512_srli_epi64(t, 38));
  zeros = static_cast<__mmask8>(zeros | _mm512_testn_epi64_mask(z, z));
  return _mm512_mul_pd(_mm512_cvtepu64_pd(z), _mm512_set1_pd(TWO_M53));
}

// A zero value is noted, not branched on: the run is written whole, and only
// then, on the rare run that had one, written again by the portable loop up to
// that value. The values past it lie within the caller's request and are
// overwritten by the draws that follow.
TARN_RNG_MT_AVX512 inline uint32_t uniforms53Avx512(const uint32_t* w, double* out,
                                                    uint32_t pairs) {
  uint32_t j = toAlignment(out, 64, pairs);
  const uint32_t head = uniforms53Portable(w, out, j);
  if (head < j) return head;
  __mmask8 zeros = 0;
  for (; j + 16 <= pairs; j += 16) {
    const __m512d u0 = uniform53x8Avx512(w + 2 * j, zeros);
    const __m512d u1 = uniform53x8Avx512(w + 2 * j + 16, zeros);
    _mm512_storeu_pd(out + j, u0);
    _mm512_storeu_pd(out + j + 8, u1);
  }
  for (; j + 8 <= pairs; j += 8) _mm512_storeu_pd(out + j, uniform53x8Avx512(w + 2 * j, zeros));
  if (zeros != 0) return uniforms53Portable(w, out, pairs);
  return j + uniforms53Portable(w + 2 * j, out + j, pairs - j);
}

// Sixteen new words at k into the array, their values into out.
TARN_RNG_MT_AVX512 inline void twistUniforms32Avx512(uint32_t* w, uint32_t k, uint32_t far,
                                                     double* out) {
  const __m512i x = twistAvx512(loadAvx512(w + k), loadAvx512(w + k + 1), loadAvx512(w + far));
  _mm512_storeu_si512(w + k, x);
  const __m512i t = temperAvx512(x);
  _mm512_storeu_pd(out + k, uniform32x8Avx512(_mm512_castsi512_si256(t)));
  _mm512_storeu_pd(out + k + 8, uniform32x8Avx512(_mm512_extracti64x4_epi64(t, 1)));
}

// regenerateUniforms32 in one pass, as regenerateUniforms53Avx512 below; the
// words the vectors leave are 224 to 226 and 611 to 623.
TARN_RNG_MT_AVX512 inline void regenerateUniforms32Avx512(uint32_t* w, double* out) {
  uint32_t k = 0;
  for (; k + 16 <= 224; k += 16) twistUniforms32Avx512(w, k, k + M, out);
  for (; k < N - M; ++k) w[k] = twist(w[k], w[k + 1], w[k + M]);
  for (; k + 16 <= N - 1; k += 16) twistUniforms32Avx512(w, k, k + M - N, out);
  for (; k < N - 1; ++k) w[k] = twist(w[k], w[k + 1], w[k + M - N]);
  w[N - 1] = twist(w[N - 1], w[0], w[M - 1]);
  uniforms32Portable(w + 224, out + 224, 3);
  uniforms32Portable(w + 611, out + 611, 13);
}

// regenerateUniforms53 in one pass: each vector of new words is tempered
// and converted while still in registers. The second segment's vectors start
// at word 228, so that every vector holds whole pairs; the words they leave
// (224 to 227, 612 to 623) are converted after, and the masked tails of
// regenerateAvx512 become scalar steps. (With AVX2 the separate passes are
// faster here.)
TARN_RNG_MT_AVX512 inline void twistUniforms53Avx512(uint32_t* w, uint32_t k, uint32_t far,
                                                     double* out, __mmask8& zeros) {
  const __m512i x = twistAvx512(loadAvx512(w + k), loadAvx512(w + k + 1), loadAvx512(w + far));
  _mm512_storeu_si512(w + k, x);
  const __m512i t = temperAvx512(x);
  const __m512i z = _mm512_or_si512(
      _mm512_mul_epu32(_mm512_and_si512(t, _mm512_set1_epi64(0xFFFFFFE0)), _mm512_set1_epi64(1 << 21)),
      _mm512_srli_epi64(t, 38));
  zeros = static_cast<__mmask8>(zeros | _mm512_testn_epi64_mask(z, z));
  _mm512_storeu_pd(out + k / 2, _mm512_mul_pd(_mm512_cvtepu64_pd(z), _mm512_set1_pd(TWO_M53)));
}

TARN_RNG_MT_AVX512 inline bool regenerateUniforms53Avx512(uint32_t* w, double* out) {
  __mmask8 zeros = 0;
  uint32_t k = 0;
  for (; k + 16 <= 224; k += 16) twistUniforms53Avx512(w, k, k + M, out, zeros);
  for (; k < N - M; ++k) w[k] = twist(w[k], w[k + 1], w[k + M]);
  w[k] = twist(w[k], w[k + 1], w[k + M - N]);
  for (k = 228; k + 16 <= 612; k += 16) twistUniforms53Avx512(w, k, k + M - N, out, zeros);
  for (; k < N - 1; ++k) w[k] = twist(w[k], w[k + 1], w[k + M - N]);
  w[N - 1] = twist(w[N - 1], w[0], w[M - 1]);
  if (zeros != 0) return false;
  return uniforms53Portable(w + 224, out + 112, 2) == 2 &&
         uniforms53Portable(w + 612, out + 306, 6) == 6;
}

TARN_RNG_MT_AVX512 inline void candidatesAvx512(const uint32_t* w, bool fullPrecision,
                                                uint32_t* t, double* v, uint32_t words) {
  uint32_t j = 0;
  for (; j + 16 <= words; j += 16) _mm512_storeu_si512(t + j, temperAvx512(loadAvx512(w + j)));
  for (; j < words; ++j) t[j] = temper(w[j]);
  const __m512d one = _mm512_set1_pd(1.0);
  j = 0;
  if (fullPrecision) {
    // As candidatesAvx2: eight pairs, each v stored at j and j + 1.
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

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#undef TARN_RNG_MT_AVX2
#undef TARN_RNG_MT_AVX512
#endif

// The loops the generator runs: the widest the CPU and TARN_RNG_SIMD allow.
// Runs shorter than a vector stay in the portable loops, so that single
// draws do not pay for the choice.
constexpr uint32_t MIN_VECTOR_RUN = 16;

inline void regenerate(uint32_t* w) {
#if TARN_RNG_X86_DISPATCH
  if (useAvx512()) return regenerateAvx512(w);
  if (useAvx2()) return regenerateAvx2(w);
#endif
  regeneratePortable(w);
}

inline void uniforms32(const uint32_t* w, double* out, uint32_t n) {
#if TARN_RNG_X86_DISPATCH
  if (n >= MIN_VECTOR_RUN) {
    if (useAvx512()) return uniforms32Avx512(w, out, n);
    if (useAvx2()) return uniforms32Avx2(w, out, n);
  }
#endif
  uniforms32Portable(w, out, n);
}

inline void regenerateUniforms32(uint32_t* w, double* out) {
#if TARN_RNG_X86_DISPATCH
  if (useAvx512()) return regenerateUniforms32Avx512(w, out);
  if (useAvx2()) {
    regenerateAvx2(w);
    return uniforms32Avx2(w, out, N);
  }
#endif
  regenerateUniforms32Portable(w, out);
}

inline bool regenerateUniforms53(uint32_t* w, double* out) {
#if TARN_RNG_X86_DISPATCH
  if (useAvx512()) return regenerateUniforms53Avx512(w, out);
  if (useAvx2()) {
    regenerateAvx2(w);
    return uniforms53Avx2(w, out, N / 2) == N / 2;
  }
#endif
  return regenerateUniforms53Portable(w, out);
}

inline uint32_t uniforms53(const uint32_t* w, double* out, uint32_t pairs) {
#if TARN_RNG_X86_DISPATCH
  if (pairs >= MIN_VECTOR_RUN / 2) {
    if (useAvx512()) return uniforms53Avx512(w, out, pairs);
    if (useAvx2()) return uniforms53Avx2(w, out, pairs);
  }
#endif
  return uniforms53Portable(w, out, pairs);
}

inline void candidates(const uint32_t* w, bool fullPrecision, uint32_t* t, double* v,
                       uint32_t words) {
#if TARN_RNG_X86_DISPATCH
  if (useAvx512()) return candidatesAvx512(w, fullPrecision, t, v, words);
  if (useAvx2()) return candidatesAvx2(w, fullPrecision, t, v, words);
#endif
  candidatesPortable(w, fullPrecision, t, v, words);
}

}  // namespace mt
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_MT19937AR_KERNEL_H
