// shr3cong's fill on AVX2: eight lanes, each stepping through its own chunk
// of a block (see shr3cong_kernel.h), with the very doubles of the scalar
// loop.
#ifndef TARN_RNG_GENERATORS_SHR3CONG_AVX2_H
#define TARN_RNG_GENERATORS_SHR3CONG_AVX2_H

#include <cstdint>

#include "support/simd.h"
#include "generators/shr3cong_kernel.h"
#include "generators/shr3cong_portable.h"

#if TARN_RNG_X86_DISPATCH
TARN_RNG_KERNEL_WARNINGS_OFF

namespace tarn_rng {
namespace detail {
namespace shr3cong_kernel {
namespace avx2 {

#define TARN_RNG_SHR3CONG_INLINE TARN_RNG_TARGET_AVX2 __attribute__((always_inline)) inline

TARN_RNG_SHR3CONG_INLINE __m256i load(const uint32_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// The matrix whose column b for lane i is columns[b][i] (or columns[b] for
// every lane), applied lane by lane: the bits of x from the top, each spread
// over its lane by an arithmetic shift, select the columns to add.
TARN_RNG_SHR3CONG_INLINE __m256i applyColumns(const uint32_t (*columns)[LANES], __m256i x) {
  __m256i sum = _mm256_setzero_si256();
  for (int b = 31; b >= 0; --b) {
    sum = _mm256_xor_si256(sum, _mm256_and_si256(_mm256_srai_epi32(x, 31), load(columns[b])));
    x = _mm256_add_epi32(x, x);
  }
  return sum;
}

TARN_RNG_SHR3CONG_INLINE __m256i applyColumns(const uint32_t* columns, __m256i x) {
  __m256i sum = _mm256_setzero_si256();
  for (int b = 31; b >= 0; --b) {
    const __m256i column = _mm256_set1_epi32(static_cast<int>(columns[b]));
    sum = _mm256_xor_si256(sum, _mm256_and_si256(_mm256_srai_epi32(x, 31), column));
    x = _mm256_add_epi32(x, x);
  }
  return sum;
}

TARN_RNG_SHR3CONG_INLINE __m256i xorshift(__m256i w) {
  w = _mm256_xor_si256(w, _mm256_slli_epi32(w, 13));
  w = _mm256_xor_si256(w, _mm256_srli_epi32(w, 17));
  return _mm256_xor_si256(w, _mm256_slli_epi32(w, 5));
}

TARN_RNG_SHR3CONG_INLINE __m256i affine(__m256i cong, uint32_t multiplier, uint32_t increment) {
  return _mm256_add_epi32(_mm256_mullo_epi32(cong, _mm256_set1_epi32(static_cast<int>(multiplier))),
                          _mm256_set1_epi32(static_cast<int>(increment)));
}

// double(r) * K for four words: r - 2^31 as a signed word converts exactly,
// adding 2^31 back is exact, and the product is the scalar loop's one
// rounding.
TARN_RNG_SHR3CONG_INLINE __m256d toUniform(__m128i flipped) {
  const __m256d r = _mm256_add_pd(_mm256_cvtepi32_pd(flipped), _mm256_set1_pd(0x1p31));
  return _mm256_mul_pd(r, _mm256_set1_pd(K));
}

// Eight steps of eight lanes, as rows r[t] = lanes at step t, turned into
// rows of eight steps per lane (row i = lane i).
TARN_RNG_SHR3CONG_INLINE void transpose(__m256i* r) {
  const __m256i t0 = _mm256_unpacklo_epi32(r[0], r[1]);
  const __m256i t1 = _mm256_unpackhi_epi32(r[0], r[1]);
  const __m256i t2 = _mm256_unpacklo_epi32(r[2], r[3]);
  const __m256i t3 = _mm256_unpackhi_epi32(r[2], r[3]);
  const __m256i t4 = _mm256_unpacklo_epi32(r[4], r[5]);
  const __m256i t5 = _mm256_unpackhi_epi32(r[4], r[5]);
  const __m256i t6 = _mm256_unpacklo_epi32(r[6], r[7]);
  const __m256i t7 = _mm256_unpackhi_epi32(r[6], r[7]);
  // Lanes i and i + 4, steps 0-3 (u0-u3) and 4-7 (u4-u7).
  const __m256i u0 = _mm256_unpacklo_epi64(t0, t2);
  const __m256i u1 = _mm256_unpackhi_epi64(t0, t2);
  const __m256i u2 = _mm256_unpacklo_epi64(t1, t3);
  const __m256i u3 = _mm256_unpackhi_epi64(t1, t3);
  const __m256i u4 = _mm256_unpacklo_epi64(t4, t6);
  const __m256i u5 = _mm256_unpackhi_epi64(t4, t6);
  const __m256i u6 = _mm256_unpacklo_epi64(t5, t7);
  const __m256i u7 = _mm256_unpackhi_epi64(t5, t7);
  r[0] = _mm256_permute2x128_si256(u0, u4, 0x20);
  r[1] = _mm256_permute2x128_si256(u1, u5, 0x20);
  r[2] = _mm256_permute2x128_si256(u2, u6, 0x20);
  r[3] = _mm256_permute2x128_si256(u3, u7, 0x20);
  r[4] = _mm256_permute2x128_si256(u0, u4, 0x31);
  r[5] = _mm256_permute2x128_si256(u1, u5, 0x31);
  r[6] = _mm256_permute2x128_si256(u2, u6, 0x31);
  r[7] = _mm256_permute2x128_si256(u3, u7, 0x31);
}

// count blocks of BLOCK values; the words move on count * BLOCK steps.
TARN_RNG_TARGET_AVX2 inline void blocks(uint64_t& words, double* out, uint64_t count) {
  const LaneJumps& j = LANE_JUMPS;
  __m256i shr3 = applyColumns(j.startColumns, _mm256_set1_epi32(static_cast<int>(shr3Of(words))));
  __m256i cong = _mm256_add_epi32(
      _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(congOf(words))), load(j.startMultiplier)),
      load(j.startIncrement));
  const __m256i signBit = _mm256_set1_epi32(static_cast<int>(0x80000000u));
  for (uint64_t k = 0; k < count; ++k) {
    for (uint64_t tile = 0; tile < CHUNK; tile += 8) {
      __m256i r[8];
      __m256i c = cong;
      for (int t = 0; t < 8; ++t) {
        shr3 = xorshift(shr3);
        c = affine(cong, j.tileMultiplier[t], j.tileIncrement[t]);
        r[t] = _mm256_xor_si256(_mm256_add_epi32(shr3, c), signBit);
      }
      cong = c;
      transpose(r);
      for (int i = 0; i < LANES; ++i) {
        double* to = out + i * CHUNK + tile;
        _mm256_storeu_pd(to, toUniform(_mm256_castsi256_si128(r[i])));
        _mm256_storeu_pd(to + 4, toUniform(_mm256_extracti128_si256(r[i], 1)));
      }
    }
    shr3 = applyColumns(j.strideColumns, shr3);
    cong = affine(cong, j.stride.multiplier, j.stride.increment);
    out += BLOCK;
  }
  // Lane 0 now stands where the next block would start.
  words = packWords(static_cast<uint32_t>(_mm256_cvtsi256_si32(cong)),
                    static_cast<uint32_t>(_mm256_cvtsi256_si32(shr3)));
}

#undef TARN_RNG_SHR3CONG_INLINE

// Whole blocks for requests of one block or more; the scalar loop finishes
// them and serves shorter ones.
inline void fill(uint64_t& words, double* out, uint64_t n) {
  if (n >= BLOCK) {
    const uint64_t count = n / BLOCK;
    blocks(words, out, count);
    out += count * BLOCK;
    n -= count * BLOCK;
  }
  portable::fill(words, out, n);
}

}  // namespace avx2

inline constexpr Kernels AVX2 = {avx2::fill};

}  // namespace shr3cong_kernel
}  // namespace detail
}  // namespace tarn_rng

TARN_RNG_KERNEL_WARNINGS_ON
#endif  // TARN_RNG_X86_DISPATCH

#endif  // TARN_RNG_GENERATORS_SHR3CONG_AVX2_H
