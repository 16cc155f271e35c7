// The AVX-512 fill of mlfg6331_64. The ring of 63 words is unrolled into a
// linear run: eight registers hold the 64 newest words x_(n-64) .. x_(n-1)
// (the oldest of them is no longer in the ring and never read), and the
// eight new words x_n .. x_(n+7) are one 64-bit multiply of
// x_(n-63) .. x_(n-56) by x_(n-31) .. x_(n-24), each taken from an aligned
// pair of registers. The deviate of x is double(x) * 2^-64: the rounded
// conversion is the rounding of the scalar sum of the two exact halves, so
// the doubles are the scalar loop's.
#ifndef TARN_RNG_GENERATORS_MLFG6331_64_KERNEL_H
#define TARN_RNG_GENERATORS_MLFG6331_64_KERNEL_H

#include <cstdint>

#include "framework/simd.h"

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
#else
  (void)t, (void)newest, (void)out, (void)n;
#endif
  return 0;
}

}  // namespace mlfg6331_64_kernel
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_MLFG6331_64_KERNEL_H
