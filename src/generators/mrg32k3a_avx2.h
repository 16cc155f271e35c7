// mrg32k3a's fill on AVX2, blocks of 24 steps in six vectors of four lanes:
// the kernel of the AVX2 path, with the very doubles of the scalar loop.
#ifndef TARN_RNG_GENERATORS_MRG32K3A_AVX2_H
#define TARN_RNG_GENERATORS_MRG32K3A_AVX2_H

#include <cstdint>

#include "support/simd.h"
#include "generators/mrg32k3a_kernel.h"
#include "generators/mrg32k3a_portable.h"

#if TARN_RNG_X86_DISPATCH
namespace tarn_rng {
namespace detail {
namespace mrg32k3a_kernel {
namespace avx2 {

template <bool FULL>
struct Avx2Tables {
  static constexpr LaneRows<6, 4> rows = laneRows<6, 4>(FULL);
};

// sum_j c_j w_j mod m for coefficients c_j (lanes) and values w_j
// (broadcast), all below 2^32.
template <uint64_t M, uint64_t FOLD>
TARN_RNG_TARGET_AVX2 inline __m256i rowTimesAvx2(const uint64_t (&c)[3][4],
                                                            const __m256i (&w)[3]) {
  const __m256i low = _mm256_set1_epi64x(0xFFFFFFFF);
  const __m256i fold = _mm256_set1_epi64x(FOLD);
  __m256i s = _mm256_setzero_si256();
  for (int j = 0; j < 3; ++j) {
    const __m256i p =
        _mm256_mul_epu32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(c[j])), w[j]);
    s = _mm256_add_epi64(s, _mm256_add_epi64(_mm256_and_si256(p, low),
                                             _mm256_mul_epu32(_mm256_srli_epi64(p, 32), fold)));
  }
  const __m256i t =
      _mm256_add_epi64(_mm256_and_si256(s, low), _mm256_mul_epu32(_mm256_srli_epi64(s, 32), fold));
  // t < 2m: t - m is negative (sign bit set) exactly when t is already below m.
  const __m256i d = _mm256_sub_epi64(t, _mm256_set1_epi64x(static_cast<long long>(M)));
  return _mm256_castpd_si256(
      _mm256_blendv_pd(_mm256_castsi256_pd(d), _mm256_castsi256_pd(t), _mm256_castsi256_pd(d)));
}

// (p1 - p2) mod m1 as an exact double.
TARN_RNG_TARGET_AVX2 inline __m256d combineAvx2(__m256i p1, __m256i p2) {
  const __m256i d = _mm256_sub_epi64(p1, p2);
  const __m256i z = _mm256_castpd_si256(_mm256_blendv_pd(
      _mm256_castsi256_pd(d),
      _mm256_castsi256_pd(_mm256_add_epi64(d, _mm256_set1_epi64x(static_cast<long long>(M1)))),
      _mm256_castsi256_pd(d)));
  // z < 2^32 in the mantissa of 2^52, less 2^52: exact.
  const __m256i bias = _mm256_set1_epi64x(0x4330000000000000);
  return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(z, bias)), _mm256_castsi256_pd(bias));
}

template <int K>
TARN_RNG_TARGET_AVX2 inline __m256i broadcastLaneAvx2(__m256i v) {
  return _mm256_permute4x64_epi64(v, K * 0x55);
}

// Writes blocks * (FULL ? 12 : 24) values and moves s (x0 x1 x2 y0 y1 y2)
// past blocks * 24 steps.
template <bool FULL>
TARN_RNG_TARGET_AVX2 inline void fillBlocksAvx2(uint32_t* s, double* out, uint64_t blocks) {
  constexpr int V = 6, L = 4, S = 24;
  const LaneRows<V, L>& rows = Avx2Tables<FULL>::rows;
  __m256i x[3], y[3];
  for (int j = 0; j < 3; ++j) {
    x[j] = _mm256_set1_epi64x(s[j]);
    y[j] = _mm256_set1_epi64x(s[3 + j]);
  }
  const __m256d norm = _mm256_set1_pd(NORM);
  for (; blocks > 0; --blocks) {
    __m256i p1[V], p2[V];
    for (int v = 0; v < V; ++v) {
      p1[v] = rowTimesAvx2<M1, FOLD1>(rows.first[v], x);
      p2[v] = rowTimesAvx2<M2, FOLD2>(rows.second[v], y);
    }
    if constexpr (FULL) {
      const __m256d lowScale = _mm256_set1_pd(LOW_SCALE);
      const __m256d one = _mm256_set1_pd(1.0);
      for (int w = 0; w < V / 2; ++w) {
        const __m256d h = _mm256_mul_pd(combineAvx2(p1[2 * w], p2[2 * w]), norm);
        const __m256d l =
            _mm256_mul_pd(_mm256_mul_pd(combineAvx2(p1[2 * w + 1], p2[2 * w + 1]), norm), lowScale);
        const __m256d u = _mm256_add_pd(l, h);
        const __m256d reached = _mm256_cmp_pd(u, one, _CMP_GE_OQ);
        _mm256_storeu_pd(out + L * w, _mm256_blendv_pd(u, _mm256_sub_pd(u, one), reached));
      }
      out += S / 2;
    } else {
      for (int v = 0; v < V; ++v) {
        _mm256_storeu_pd(out + L * v, _mm256_mul_pd(combineAvx2(p1[v], p2[v]), norm));
      }
      out += S;
    }
    constexpr Slot a = slotOf(FULL, V, L, S - 3), b = slotOf(FULL, V, L, S - 2),
                   c = slotOf(FULL, V, L, S - 1);
    x[0] = broadcastLaneAvx2<a.l>(p1[a.v]);
    x[1] = broadcastLaneAvx2<b.l>(p1[b.v]);
    x[2] = broadcastLaneAvx2<c.l>(p1[c.v]);
    y[0] = broadcastLaneAvx2<a.l>(p2[a.v]);
    y[1] = broadcastLaneAvx2<b.l>(p2[b.v]);
    y[2] = broadcastLaneAvx2<c.l>(p2[c.v]);
  }
  for (int j = 0; j < 3; ++j) {
    s[j] = static_cast<uint32_t>(_mm256_cvtsi256_si32(x[j]));
    s[3 + j] = static_cast<uint32_t>(_mm256_cvtsi256_si32(y[j]));
  }
}


}  // namespace avx2

inline constexpr Kernels AVX2 = {
    fillByBlocks<24, avx2::fillBlocksAvx2<true>, avx2::fillBlocksAvx2<false>>};

}  // namespace mrg32k3a_kernel
}  // namespace detail
}  // namespace tarn_rng
#endif  // TARN_RNG_X86_DISPATCH

#endif  // TARN_RNG_GENERATORS_MRG32K3A_AVX2_H
