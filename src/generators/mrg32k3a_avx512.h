// mrg32k3a's fill on AVX-512, blocks of 32 steps in four vectors of eight
// lanes: the kernel of the AVX-512 path, with the very doubles of the scalar
// loop.
#ifndef TARN_RNG_GENERATORS_MRG32K3A_AVX512_H
#define TARN_RNG_GENERATORS_MRG32K3A_AVX512_H

#include <cstdint>

#include "support/simd.h"
#include "generators/mrg32k3a_kernel.h"
#include "generators/mrg32k3a_portable.h"

#if TARN_RNG_X86_DISPATCH
TARN_RNG_KERNEL_WARNINGS_OFF

namespace tarn_rng {
namespace detail {
namespace mrg32k3a_kernel {
namespace avx512 {

template <bool FULL>
struct Avx512Tables {
  static constexpr LaneRows<4, 8> rows = laneRows<4, 8>(FULL);
};

template <uint64_t M, uint64_t FOLD>
TARN_RNG_TARGET_AVX512 inline __m512i rowTimesAvx512(
    const uint64_t (&c)[3][8], const __m512i (&w)[3]) {
  const __m512i low = _mm512_set1_epi64(0xFFFFFFFF);
  const __m512i fold = _mm512_set1_epi64(FOLD);
  __m512i s = _mm512_setzero_si512();
  for (int j = 0; j < 3; ++j) {
    const __m512i p = _mm512_mul_epu32(_mm512_loadu_si512(c[j]), w[j]);
    s = _mm512_add_epi64(s, _mm512_add_epi64(_mm512_and_si512(p, low),
                                             _mm512_mul_epu32(_mm512_srli_epi64(p, 32), fold)));
  }
  const __m512i t =
      _mm512_add_epi64(_mm512_and_si512(s, low), _mm512_mul_epu32(_mm512_srli_epi64(s, 32), fold));
  // t < 2m: below m, t - m wraps above every t.
  return _mm512_min_epu64(t, _mm512_sub_epi64(t, _mm512_set1_epi64(static_cast<long long>(M))));
}

TARN_RNG_TARGET_AVX512 inline __m512d combineAvx512(
    __m512i p1, __m512i p2) {
  const __m512i d = _mm512_sub_epi64(p1, p2);
  // p1 >= p2: d + m1 is the larger; p1 < p2: d wrapped, d + m1 is the residue.
  const __m512i z =
      _mm512_min_epu64(d, _mm512_add_epi64(d, _mm512_set1_epi64(static_cast<long long>(M1))));
  return _mm512_cvtepu64_pd(z);  // exact below 2^53
}

template <int K>
TARN_RNG_TARGET_AVX512 inline __m512i broadcastLaneAvx512(
    __m512i v) {
  return _mm512_permutexvar_epi64(_mm512_set1_epi64(K), v);
}

// Writes blocks * (FULL ? 16 : 32) values and moves s past blocks * 32 steps.
template <bool FULL>
TARN_RNG_TARGET_AVX512 inline void fillBlocksAvx512(uint32_t* s, double* out, uint64_t blocks) {
  constexpr int V = 4, L = 8, S = 32;
  const LaneRows<V, L>& rows = Avx512Tables<FULL>::rows;
  __m512i x[3], y[3];
  for (int j = 0; j < 3; ++j) {
    x[j] = _mm512_set1_epi64(s[j]);
    y[j] = _mm512_set1_epi64(s[3 + j]);
  }
  const __m512d norm = _mm512_set1_pd(NORM);
  for (; blocks > 0; --blocks) {
    __m512i p1[V], p2[V];
    for (int v = 0; v < V; ++v) {
      p1[v] = rowTimesAvx512<M1, FOLD1>(rows.first[v], x);
      p2[v] = rowTimesAvx512<M2, FOLD2>(rows.second[v], y);
    }
    if constexpr (FULL) {
      const __m512d lowScale = _mm512_set1_pd(LOW_SCALE);
      const __m512d one = _mm512_set1_pd(1.0);
      for (int w = 0; w < V / 2; ++w) {
        const __m512d h = _mm512_mul_pd(combineAvx512(p1[2 * w], p2[2 * w]), norm);
        const __m512d l = _mm512_mul_pd(
            _mm512_mul_pd(combineAvx512(p1[2 * w + 1], p2[2 * w + 1]), norm), lowScale);
        const __m512d u = _mm512_add_pd(l, h);
        const __mmask8 reached = _mm512_cmp_pd_mask(u, one, _CMP_GE_OQ);
        _mm512_storeu_pd(out + L * w, _mm512_mask_sub_pd(u, reached, u, one));
      }
      out += S / 2;
    } else {
      for (int v = 0; v < V; ++v) {
        _mm512_storeu_pd(out + L * v, _mm512_mul_pd(combineAvx512(p1[v], p2[v]), norm));
      }
      out += S;
    }
    constexpr Slot a = slotOf(FULL, V, L, S - 3), b = slotOf(FULL, V, L, S - 2),
                   c = slotOf(FULL, V, L, S - 1);
    x[0] = broadcastLaneAvx512<a.l>(p1[a.v]);
    x[1] = broadcastLaneAvx512<b.l>(p1[b.v]);
    x[2] = broadcastLaneAvx512<c.l>(p1[c.v]);
    y[0] = broadcastLaneAvx512<a.l>(p2[a.v]);
    y[1] = broadcastLaneAvx512<b.l>(p2[b.v]);
    y[2] = broadcastLaneAvx512<c.l>(p2[c.v]);
  }
  for (int j = 0; j < 3; ++j) {
    s[j] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm512_castsi512_si128(x[j])));
    s[3 + j] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm512_castsi512_si128(y[j])));
  }
}


}  // namespace avx512

inline constexpr Kernels AVX512 = {
    fillByBlocks<32, avx512::fillBlocksAvx512<true>, avx512::fillBlocksAvx512<false>>};

}  // namespace mrg32k3a_kernel
}  // namespace detail
}  // namespace tarn_rng

TARN_RNG_KERNEL_WARNINGS_ON
#endif  // TARN_RNG_X86_DISPATCH

#endif  // TARN_RNG_GENERATORS_MRG32K3A_AVX512_H
