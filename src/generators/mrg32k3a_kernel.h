// Vector fills of mrg32k3a. Step n + k of either component is the last row
// of A^(k+1) applied to the three newest values, so a block of steps needs
// no step of its own to come first: lane by lane, the three 32 x 32 -> 64
// bit products are each folded once with 2^32 = 209 (mod m1) or 22853
// (mod m2), their sum folded once more and brought below m by one
// conditional subtraction, which gives the scalar recurrence's exact
// residues. Blocks are 24 steps on AVX2 (six vectors of four lanes) and 32
// on AVX-512 (four of eight). For full precision the even steps of a block
// sit in one set of vectors and the odd ones in another, so that value i
// takes steps 2i and 2i + 1 from the same lane. Every path gives the very
// doubles of the scalar loop.
#ifndef TARN_RNG_GENERATORS_MRG32K3A_KERNEL_H
#define TARN_RNG_GENERATORS_MRG32K3A_KERNEL_H

#include <cstdint>

#include "support/simd.h"

namespace tarn_rng {
namespace detail {
namespace mrg32k3a_kernel {

using std::uint32_t;
using std::uint64_t;

constexpr uint64_t M1 = 4294967087;  // 2^32 - 209
constexpr uint64_t M2 = 4294944443;  // 2^32 - 22853
constexpr uint64_t FOLD1 = 209;      // 2^32 mod m1
constexpr uint64_t FOLD2 = 22853;    // 2^32 mod m2
// The double nearest 1/(m1 + 1) and 2^-24, as mrg32k3a.cpp has them.
constexpr double NORM = 0x1.000000d00000bp-32;
constexpr double LOW_SCALE = 0x1p-24;

// Row k of each component: the coefficients of (oldest, middle, newest) that
// give step k (0 = the next one), reduced modulo m. Rows -3, -2, -1 are the
// unit vectors; then x_k = 1403580 x_(k-2) - 810728 x_(k-3) and
// y_k = 527612 y_(k-1) - 1370589 y_(k-3).
struct Rows {
  uint64_t first[32][3];
  uint64_t second[32][3];
};

constexpr uint64_t mulMod(uint64_t a, uint64_t b, uint64_t m) { return a * b % m; }

constexpr Rows stepRows() {
  Rows r{};
  uint64_t x[35][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  uint64_t y[35][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int k = 3; k < 35; ++k) {
    for (int j = 0; j < 3; ++j) {
      x[k][j] = (mulMod(1403580, x[k - 2][j], M1) + mulMod(M1 - 810728, x[k - 3][j], M1)) % M1;
      y[k][j] = (mulMod(527612, y[k - 1][j], M2) + mulMod(M2 - 1370589, y[k - 3][j], M2)) % M2;
    }
  }
  for (int k = 0; k < 32; ++k) {
    for (int j = 0; j < 3; ++j) {
      r.first[k][j] = x[k + 3][j];
      r.second[k][j] = y[k + 3][j];
    }
  }
  return r;
}

constexpr Rows ROWS = stepRows();

// The step that lane l of vector v computes in a block of V vectors of L
// lanes: in order for coarse values; for full precision vector 2w holds the
// first steps of values L w .. L w + L - 1 and vector 2w + 1 their second.
constexpr int stepOf(bool full, int L, int v, int l) {
  return full ? 2 * (L * (v / 2) + l) + v % 2 : L * v + l;
}

// Per-lane coefficient tables in vector order: c[v][j][l].
template <int V, int L>
struct LaneRows {
  uint64_t first[V][3][L];
  uint64_t second[V][3][L];
};

template <int V, int L>
constexpr LaneRows<V, L> laneRows(bool full) {
  LaneRows<V, L> t{};
  for (int v = 0; v < V; ++v) {
    for (int l = 0; l < L; ++l) {
      const int k = stepOf(full, L, v, l);
      for (int j = 0; j < 3; ++j) {
        t.first[v][j][l] = ROWS.first[k][j];
        t.second[v][j][l] = ROWS.second[k][j];
      }
    }
  }
  return t;
}

// Where step k of a block sits: vector and lane.
struct Slot {
  int v, l;
};

constexpr Slot slotOf(bool full, int V, int L, int k) {
  for (int v = 0; v < V; ++v) {
    for (int l = 0; l < L; ++l) {
      if (stepOf(full, L, v, l) == k) return {v, l};
    }
  }
  return {0, 0};
}

#if TARN_RNG_X86_DISPATCH

// ---- AVX2: blocks of 24 steps, six vectors of four lanes ----

template <bool FULL>
struct Avx2Tables {
  static constexpr LaneRows<6, 4> rows = laneRows<6, 4>(FULL);
};

// sum_j c_j w_j mod m for coefficients c_j (lanes) and values w_j
// (broadcast), all below 2^32.
template <uint64_t M, uint64_t FOLD>
__attribute__((target("avx2"))) inline __m256i rowTimesAvx2(const uint64_t (&c)[3][4],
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
__attribute__((target("avx2"))) inline __m256d combineAvx2(__m256i p1, __m256i p2) {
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
__attribute__((target("avx2"))) inline __m256i broadcastLaneAvx2(__m256i v) {
  return _mm256_permute4x64_epi64(v, K * 0x55);
}

// Writes blocks * (FULL ? 12 : 24) values and moves s (x0 x1 x2 y0 y1 y2)
// past blocks * 24 steps.
template <bool FULL>
__attribute__((target("avx2"))) inline void fillAvx2(uint32_t (&s)[6], double* out,
                                                     uint64_t blocks) {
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

// ---- AVX-512: blocks of 32 steps, four vectors of eight lanes ----

// GCC 12's AVX-512 intrinsics start from an undefined vector it then warns
// about once they are inlined here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

template <bool FULL>
struct Avx512Tables {
  static constexpr LaneRows<4, 8> rows = laneRows<4, 8>(FULL);
};

template <uint64_t M, uint64_t FOLD>
__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"))) inline __m512i rowTimesAvx512(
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

__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"))) inline __m512d combineAvx512(
    __m512i p1, __m512i p2) {
  const __m512i d = _mm512_sub_epi64(p1, p2);
  // p1 >= p2: d + m1 is the larger; p1 < p2: d wrapped, d + m1 is the residue.
  const __m512i z =
      _mm512_min_epu64(d, _mm512_add_epi64(d, _mm512_set1_epi64(static_cast<long long>(M1))));
  return _mm512_cvtepu64_pd(z);  // exact below 2^53
}

template <int K>
__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"))) inline __m512i broadcastLaneAvx512(
    __m512i v) {
  return _mm512_permutexvar_epi64(_mm512_set1_epi64(K), v);
}

// Writes blocks * (FULL ? 16 : 32) values and moves s past blocks * 32 steps.
template <bool FULL>
__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"))) inline void fillAvx512(
    uint32_t (&s)[6], double* out, uint64_t blocks) {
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

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif  // TARN_RNG_X86_DISPATCH

// The leading values of a request of n that the widest vector loop the CPU
// runs (within TARN_RNG_SIMD) writes, moving s past their steps; the rest
// is the scalar loop's. Short requests stay scalar.
inline uint64_t fillVector(uint32_t (&s)[6], double* out, uint64_t n, bool full) {
#if TARN_RNG_X86_DISPATCH
  if (n >= 64) {
    if (useAvx512()) {
      const uint64_t per = full ? 16 : 32;
      const uint64_t blocks = n / per;
      if (full) {
        fillAvx512<true>(s, out, blocks);
      } else {
        fillAvx512<false>(s, out, blocks);
      }
      return blocks * per;
    }
    if (useAvx2()) {
      const uint64_t per = full ? 12 : 24;
      const uint64_t blocks = n / per;
      if (full) {
        fillAvx2<true>(s, out, blocks);
      } else {
        fillAvx2<false>(s, out, blocks);
      }
      return blocks * per;
    }
  }
#else
  (void)s, (void)out, (void)n, (void)full;
#endif
  return 0;
}

}  // namespace mrg32k3a_kernel
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_MRG32K3A_KERNEL_H
