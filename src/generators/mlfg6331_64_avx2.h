// mlfg6331_64's fill on AVX2, four new words per vector multiply: the
// kernel of the AVX2 path (see mlfg6331_64_kernel.h), with the very doubles
// of the ring loop.
#ifndef TARN_RNG_GENERATORS_MLFG6331_64_AVX2_H
#define TARN_RNG_GENERATORS_MLFG6331_64_AVX2_H

#include <cstdint>

#include "support/simd.h"
#include "generators/mlfg6331_64_kernel.h"
#include "generators/mlfg6331_64_portable.h"

#if TARN_RNG_X86_DISPATCH
TARN_RNG_KERNEL_WARNINGS_OFF

namespace tarn_rng {
namespace detail {
namespace mlfg6331_64_kernel {
namespace avx2 {

// x * y mod 2^64 for four lanes: with x = xh 2^32 + xl, the product is
// xl yl + (xh yl + xl yh) 2^32, the high products dropping out. The high
// halves come down by swapping the halves of each lane, not by a shift:
// clang reads shifts and 32-bit multiplies as a 64-bit multiply and lowers
// it again, with a fourth multiply.
TARN_RNG_TARGET_AVX2 __attribute__((always_inline)) inline __m256i mulAvx2(__m256i x, __m256i y) {
  const __m256i low = _mm256_mul_epu32(x, y);
  const __m256i cross = _mm256_add_epi64(_mm256_mul_epu32(_mm256_shuffle_epi32(x, 0xB1), y),
                                         _mm256_mul_epu32(x, _mm256_shuffle_epi32(y, 0xB1)));
  return _mm256_add_epi64(low, _mm256_slli_epi64(cross, 32));
}

// The scalar conversion's sum h + l of the halves as exact doubles: the high
// half in the mantissa of 2^84 is 2^84 + h, the low one in that of 2^52 is
// 2^52 + l; (2^84 + h) - (2^84 + 2^52) is exact, and adding 2^52 + l rounds
// h + l once.
TARN_RNG_TARGET_AVX2 __attribute__((always_inline)) inline __m256d toUniformAvx2(__m256i x) {
  const __m256i high = _mm256_or_si256(_mm256_srli_epi64(x, 32),
                                       _mm256_set1_epi64x(0x4530000000000000));  // 2^84
  const __m256i low = _mm256_blend_epi32(x, _mm256_set1_epi64x(0x4330000000000000), 0xAA);  // 2^52
  const __m256d h = _mm256_sub_pd(_mm256_castsi256_pd(high), _mm256_set1_pd(0x1.00000001p84));
  const __m256d u = _mm256_mul_pd(_mm256_add_pd(h, _mm256_castsi256_pd(low)),
                                  _mm256_set1_pd(0x1p-64));
  // 1.0 (x >= 2^64 - 1023) becomes 1 - 2^-53, the largest double below it.
  return _mm256_min_pd(u, _mm256_set1_pd(0x1.fffffffffffffp-1));
}

// One group of four words with the registers' run at r[K] (oldest) ..
// r[K + 7] (newest, indices mod 8); the new group takes the oldest slot,
// and the run 31 back replaces, in slot K of the window, the run 63 back it
// was multiplied with.
template <int K>
TARN_RNG_TARGET_AVX2 __attribute__((always_inline)) inline void groupAvx2(__m256i (&r)[8],
                                                                     __m256i* window, double* out) {
  const __m256i next = _mm256_permute2x128_si256(r[K], r[(K + 1) % 8], 0x21);
  const __m256i b = _mm256_alignr_epi8(next, r[K], 8);  // x_(n-31) ..
  const __m256i x = mulAvx2(_mm256_load_si256(window + K), b);
  _mm256_store_si256(window + K, b);
  r[K] = x;
  _mm256_storeu_pd(out + 4 * K, toUniformAvx2(x));
}

// Writes 32 * rounds values from the ring t (newest word in slot newest)
// and leaves the ring and its newest slot where as many scalar steps would.
TARN_RNG_TARGET_AVX2 inline void fillRoundsAvx2(uint64_t* t, uint64_t& newest, double* out,
                                           uint64_t rounds) {
  // window: x_(n-63) .. x_(n-32); w: x_(n-32) .. x_(n-1), the word x_(n-32)
  // in both.
  alignas(32) uint64_t window[32];
  alignas(32) uint64_t w[32];
  uint64_t lin[LAGS];
  readRing(t, newest == LAGS - 1 ? 0 : newest + 1, lin);
  for (int j = 0; j < 32; ++j) window[j] = lin[j];
  for (int j = 0; j < 32; ++j) w[j] = lin[31 + j];
  __m256i r[8];
  for (int v = 0; v < 8; ++v) r[v] = _mm256_load_si256(reinterpret_cast<const __m256i*>(w + 4 * v));
  __m256i* const runs = reinterpret_cast<__m256i*>(window);
  newest = (newest + 32 * (rounds % LAGS)) % LAGS;
  for (; rounds > 0; --rounds, out += 32) {
    groupAvx2<0>(r, runs, out);
    groupAvx2<1>(r, runs, out);
    groupAvx2<2>(r, runs, out);
    groupAvx2<3>(r, runs, out);
    groupAvx2<4>(r, runs, out);
    groupAvx2<5>(r, runs, out);
    groupAvx2<6>(r, runs, out);
    groupAvx2<7>(r, runs, out);
  }
  // After whole rounds r[0] is again the oldest vector, and the window
  // holds the 32 words before the registers' last 31.
  for (int v = 0; v < 8; ++v) _mm256_store_si256(reinterpret_cast<__m256i*>(w + 4 * v), r[v]);
  for (int j = 0; j < 32; ++j) lin[j] = window[j];
  for (int j = 1; j < 32; ++j) lin[31 + j] = w[j];
  writeRing(t, newest == LAGS - 1 ? 0 : newest + 1, lin);
}


}  // namespace avx2

inline constexpr Kernels AVX2 = {fillByRounds<32, avx2::fillRoundsAvx2>};

}  // namespace mlfg6331_64_kernel
}  // namespace detail
}  // namespace tarn_rng

TARN_RNG_KERNEL_WARNINGS_ON
#endif  // TARN_RNG_X86_DISPATCH

#endif  // TARN_RNG_GENERATORS_MLFG6331_64_AVX2_H
