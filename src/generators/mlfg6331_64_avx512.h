// mlfg6331_64's fill on AVX-512, eight new words per vector multiply: the
// kernel of the AVX-512 path (see mlfg6331_64_kernel.h), with the very
// doubles of the ring loop.
#ifndef TARN_RNG_GENERATORS_MLFG6331_64_AVX512_H
#define TARN_RNG_GENERATORS_MLFG6331_64_AVX512_H

#include <cstdint>

#include "support/simd.h"
#include "generators/mlfg6331_64_kernel.h"
#include "generators/mlfg6331_64_portable.h"

#if TARN_RNG_X86_DISPATCH
TARN_RNG_KERNEL_WARNINGS_OFF

namespace tarn_rng {
namespace detail {
namespace mlfg6331_64_kernel {
namespace avx512 {

// One group of eight words with the window at r[K] (oldest) .. r[K + 7]
// (newest, indices mod 8); the new group takes the oldest slot.
template <int K>
TARN_RNG_TARGET_AVX512 __attribute__((always_inline)) inline void groupAvx512(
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
TARN_RNG_TARGET_AVX512 inline void fillRoundsAvx512(uint64_t* t, uint64_t& newest, double* out,
                                               uint64_t rounds) {
  alignas(64) uint64_t w[64];
  w[0] = 1;  // x_(n-64): not in the ring, never read
  readRing(t, newest == LAGS - 1 ? 0 : newest + 1, w + 1);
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
  writeRing(t, newest == LAGS - 1 ? 0 : newest + 1, w + 1);
}


}  // namespace avx512

inline constexpr Kernels AVX512 = {fillByRounds<64, avx512::fillRoundsAvx512>};

}  // namespace mlfg6331_64_kernel
}  // namespace detail
}  // namespace tarn_rng

TARN_RNG_KERNEL_WARNINGS_ON
#endif  // TARN_RNG_X86_DISPATCH

#endif  // TARN_RNG_GENERATORS_MLFG6331_64_AVX512_H
