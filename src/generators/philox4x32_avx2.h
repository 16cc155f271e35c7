// philox4x32's fill on AVX2, sixteen blocks in flight: the kernel of the
// AVX2 path, with the very doubles of philox4x32_portable.h.
#ifndef TARN_RNG_GENERATORS_PHILOX4X32_AVX2_H
#define TARN_RNG_GENERATORS_PHILOX4X32_AVX2_H

#include <cstdint>

#include "support/counter.h"
#include "support/open_unit53.h"
#include "support/simd.h"
#include "generators/philox4x32_kernel.h"
#include "generators/philox4x32_portable.h"

#if TARN_RNG_X86_DISPATCH
namespace tarn_rng {
namespace detail {
namespace philox {

namespace avx2 {

// Four blocks per vector, one block per 64-bit lane with its word in the low
// half; the high halves carry leftovers that no step reads. Lanes hold the
// blocks in the order 0, 2, 1, 3 so that one unpack puts each block's two
// doubles next to each other.
struct Lanes4 {
  __m256i x0, x1, x2, x3;
};

TARN_RNG_TARGET_AVX2 inline void roundAvx2(Lanes4& v, __m256i j0, __m256i j1) {
  const __m256i m0 = _mm256_set1_epi64x(static_cast<long long>(M0));
  const __m256i m1 = _mm256_set1_epi64x(static_cast<long long>(M1));
  const __m256i p = _mm256_mul_epu32(v.x0, m0);
  const __m256i q = _mm256_mul_epu32(v.x2, m1);
  v.x0 = _mm256_xor_si256(_mm256_xor_si256(_mm256_srli_epi64(q, 32), v.x1), j0);
  v.x1 = q;
  v.x2 = _mm256_xor_si256(_mm256_xor_si256(_mm256_srli_epi64(p, 32), v.x3), j1);
  v.x3 = p;
}

TARN_RNG_TARGET_AVX2 inline void storeAvx2(const Lanes4& v, double* out) {
  const __m256i low32 = _mm256_set1_epi64x(0xFFFFFFFF);
  // (a * 2^21) XOR b, the leftover high halves left out: vpmuludq reads only
  // the low half of a, and b is masked. The multiplication spares the
  // shift unit, which the rounds keep busy.
  const __m256i shift21 = _mm256_set1_epi64x(1 << 21);
  const __m256i z01 =
      _mm256_xor_si256(_mm256_mul_epu32(v.x0, shift21), _mm256_and_si256(v.x1, low32));
  const __m256i z23 =
      _mm256_xor_si256(_mm256_mul_epu32(v.x2, shift21), _mm256_and_si256(v.x3, low32));
  const __m256d first = toOpenUnit53x4(z01);
  const __m256d second = toOpenUnit53x4(z23);
  _mm256_storeu_pd(out, _mm256_unpacklo_pd(first, second));
  _mm256_storeu_pd(out + 4, _mm256_unpackhi_pd(first, second));
}

// Runs of GROUPS * 4 blocks whose counters differ only in c0 go through the
// vector rounds together: the rounds are a chain of dependent
// multiplications, and four independent chains keep the multiplier busy. A
// run that would carry out of c0, and the last blocks, go through the
// portable loop.
constexpr int GROUPS = 4;
constexpr uint64_t VECTOR_BLOCKS = 4 * GROUPS;

TARN_RNG_TARGET_AVX2 inline void fill(const uint32_t (&key)[2], uint32_t (&c)[4], double* out,
                                      uint64_t blocks) {
  __m256i j0[10], j1[10];
  for (uint32_t r = 0; r < 10; ++r) {
    j0[r] = _mm256_set1_epi64x(static_cast<uint32_t>(key[0] + r * W0));
    j1[r] = _mm256_set1_epi64x(static_cast<uint32_t>(key[1] + r * W1));
  }
  for (; blocks >= VECTOR_BLOCKS; blocks -= VECTOR_BLOCKS, out += 2 * VECTOR_BLOCKS) {
    if (c[0] > 0xFFFFFFFFu - (VECTOR_BLOCKS - 1)) {
      portable::fill(key, c, out, VECTOR_BLOCKS);
      continue;
    }
    const __m256i c0 = _mm256_set1_epi64x(c[0]);
    const __m256i c1 = _mm256_set1_epi64x(c[1]);
    const __m256i c2 = _mm256_set1_epi64x(c[2]);
    const __m256i c3 = _mm256_set1_epi64x(c[3]);
    Lanes4 v[GROUPS];
    for (int g = 0; g < GROUPS; ++g) {
      const __m256i lanes = _mm256_setr_epi64x(4 * g, 4 * g + 2, 4 * g + 1, 4 * g + 3);
      v[g] = {_mm256_add_epi64(c0, lanes), c1, c2, c3};
    }
#pragma GCC unroll 10
    for (int r = 0; r < 10; ++r) {
      for (int g = 0; g < GROUPS; ++g) roundAvx2(v[g], j0[r], j1[r]);
    }
    for (int g = 0; g < GROUPS; ++g) storeAvx2(v[g], out + 8 * g);
    addToCounter(c, VECTOR_BLOCKS);
  }
  portable::fill(key, c, out, blocks);
}

}  // namespace avx2

inline constexpr Kernels AVX2 = {avx2::fill};

}  // namespace philox
}  // namespace detail
}  // namespace tarn_rng
#endif  // TARN_RNG_X86_DISPATCH

#endif  // TARN_RNG_GENERATORS_PHILOX4X32_AVX2_H
