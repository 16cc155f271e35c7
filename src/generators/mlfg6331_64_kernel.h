// The vector fills of mlfg6331_64, x_n = x_(n-63) * x_(n-31) mod 2^64. The
// ring of 63 words is unrolled into a linear run in registers, and a group
// of new words x_n, x_(n+1), ... is one 64-bit multiply of the run of words
// 63 back by the run 31 back; as 63 and 31 are 1 less than a multiple of
// the group's width, both runs start one word into a group.
//   AVX-512  eight registers hold the 64 newest words x_(n-64) .. x_(n-1)
//            (the oldest of them is no longer in the ring and never read),
//            and both runs are taken from aligned pairs of registers.
//   AVX2     the 64 words do not fit in the sixteen registers: eight hold
//            the 32 newest, x_(n-32) .. x_(n-1), and the run 31 back is
//            shifted out of a pair of them. The run 63 back is the run that
//            was 31 back eight groups earlier, so each shifted run is kept
//            in a window of eight in memory, stored and loaded whole.
//            No 64-bit multiply: lo*lo plus the cross terms shifted up.
// The deviate of x is double(x) * 2^-64: the rounded conversion is the
// rounding of the scalar sum of the two exact halves, so the doubles are
// the scalar loop's. AVX2 has no such conversion and forms that very sum.
#ifndef TARN_RNG_GENERATORS_MLFG6331_64_KERNEL_H
#define TARN_RNG_GENERATORS_MLFG6331_64_KERNEL_H

#include <cstdint>

#include "support/simd.h"

namespace tarn_rng {
namespace detail {
namespace mlfg6331_64_kernel {

using std::uint64_t;

constexpr int LAGS = 63;

#if TARN_RNG_X86_DISPATCH

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// One group of eight words with the window at r[K] (oldest) .. r[K + 7]
// (newest, indices mod 8); the new group takes the oldest slot.
template <int K>
__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"), always_inline)) inline void groupAvx512(
    __m512i (&r)[8], double* out) {
  const __m512i a = _mm512_alignr_epi64(r[(K + 1) % 8], r[K], 1);        // x_(n-63) ..
  const __m512i b = _mm512_alignr_epi64(r[(K + 5) % 8], r[(K + 4) % 8], 1);  // x_(n-31) ..
  const __m512i x = _mm512_mullo_epi64(a, b);
  r[K] = x;
  const __m512d u = _mm512_mul_pd(_mm512_cvtepu64_pd(x), _mm512_set1_pd(0x1p-64));
  // 1.0 (x >= 2^64 - 1023) becomes 1 - 2^-53.
  const __mmask8 one = _mm512_cmp_pd_mask(u, _mm512_set1_pd(1.0), _CMP_EQ_OQ);
  _mm512_storeu_pd(out + 8 * K, _mm512_mask_mov_pd(u, one, _mm512_set1_pd(0x1.fffffffffffffp-1)));
}

// Writes 64 * rounds values from the ring t (newest word in slot newest)
// and leaves the ring and its newest slot where as many scalar steps would.
__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"))) inline void fillAvx512(
    uint64_t* t, uint64_t& newest, double* out, uint64_t rounds) {
  alignas(64) uint64_t w[64];
  w[0] = 1;  // x_(n-64): not in the ring, never read
  for (int j = 0; j < LAGS; ++j) w[1 + j] = t[(newest + 1 + j) % LAGS];
  __m512i r[8];
  for (int v = 0; v < 8; ++v) r[v] = _mm512_load_si512(w + 8 * v);
  // 64 steps a round move the newest slot by 64 = 1 (mod 63).
  newest = (newest + rounds % LAGS) % LAGS;
  for (; rounds > 0; --rounds, out += 64) {
    groupAvx512<0>(r, out);
    groupAvx512<1>(r, out);
    groupAvx512<2>(r, out);
    groupAvx512<3>(r, out);
    groupAvx512<4>(r, out);
    groupAvx512<5>(r, out);
    groupAvx512<6>(r, out);
    groupAvx512<7>(r, out);
  }
  // After whole rounds r[0] is again the oldest vector.
  for (int v = 0; v < 8; ++v) _mm512_store_si512(w + 8 * v, r[v]);
  for (int j = 0; j < LAGS; ++j) t[(newest + 1 + j) % LAGS] = w[1 + j];
}

// x * y mod 2^64 for four lanes: with x = xh 2^32 + xl, the product is
// xl yl + (xh yl + xl yh) 2^32, the high products dropping out. The high
// halves come down by swapping the halves of each lane, not by a shift:
// clang reads shifts and 32-bit multiplies as a 64-bit multiply and lowers
// it again, with a fourth multiply.
__attribute__((target("avx2"), always_inline)) inline __m256i mulAvx2(__m256i x, __m256i y) {
  const __m256i low = _mm256_mul_epu32(x, y);
  const __m256i cross = _mm256_add_epi64(_mm256_mul_epu32(_mm256_shuffle_epi32(x, 0xB1), y),
                                         _mm256_mul_epu32(x, _mm256_shuffle_epi32(y, 0xB1)));
  return _mm256_add_epi64(low, _mm256_slli_epi64(cross, 32));
}

// The scalar conversion's sum h + l of the halves as exact doubles: the high
// half in the mantissa of 2^84 is 2^84 + h, the low one in that of 2^52 is
// 2^52 + l; (2^84 + h) - (2^84 + 2^52) is exact, and adding 2^52 + l rounds
// h + l once.
__attribute__((target("avx2"), always_inline)) inline __m256d toUniformAvx2(__m256i x) {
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
__attribute__((target("avx2"), always_inline)) inline void groupAvx2(__m256i (&r)[8],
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
__attribute__((target("avx2"))) inline void fillAvx2(uint64_t* t, uint64_t& newest, double* out,
                                                     uint64_t rounds) {
  // window: x_(n-63) .. x_(n-32); w: x_(n-32) .. x_(n-1), the word x_(n-32)
  // in both.
  alignas(32) uint64_t window[32];
  alignas(32) uint64_t w[32];
  for (int j = 0; j < 32; ++j) window[j] = t[(newest + 1 + j) % LAGS];
  for (int j = 0; j < 32; ++j) w[j] = t[(newest + 32 + j) % LAGS];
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
  for (int j = 0; j < 32; ++j) t[(newest + 1 + j) % LAGS] = window[j];
  for (int j = 1; j < 32; ++j) t[(newest + 32 + j) % LAGS] = w[j];
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif  // TARN_RNG_X86_DISPATCH

// The leading values of a request of n that the vector loop writes, with
// the ring and its newest slot moved past them; 0 where it does not run.
inline uint64_t fillVector(uint64_t* t, uint64_t& newest, double* out, uint64_t n) {
#if TARN_RNG_X86_DISPATCH
  if (n >= 256 && useAvx512()) {
    const uint64_t rounds = n / 64;
    fillAvx512(t, newest, out, rounds);
    return rounds * 64;
  }
  if (n >= 256 && useAvx2()) {
    const uint64_t rounds = n / 32;
    fillAvx2(t, newest, out, rounds);
    return rounds * 32;
  }
#else
  (void)t, (void)newest, (void)out, (void)n;
#endif
  return 0;
}

}  // namespace mlfg6331_64_kernel
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_MLFG6331_64_KERNEL_H
