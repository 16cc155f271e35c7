// threefry4x64's fill on AVX-512: the kernel of the AVX-512 path, with the
// very doubles of threefry4x64_portable.h.
#ifndef TARN_RNG_GENERATORS_THREEFRY4X64_AVX512_H
#define TARN_RNG_GENERATORS_THREEFRY4X64_AVX512_H

#include <cstdint>

#include "support/counter.h"
#include "support/open_unit53.h"
#include "support/simd.h"
#include "generators/threefry4x64_kernel.h"
#include "generators/threefry4x64_portable.h"

#if TARN_RNG_X86_DISPATCH
TARN_RNG_KERNEL_WARNINGS_OFF

namespace tarn_rng {
namespace detail {
namespace threefry {
namespace avx512 {

// As the AVX2 loop (threefry4x64_avx2.h), eight blocks per vector.
// Rounds on V vectors of eight blocks.
template <unsigned A, unsigned R, int V>
TARN_RNG_TARGET_AVX512 inline void mixEvenAvx512(
    __m512i (&x)[V][4]) {
  for (int v = 0; v < V; ++v) {
    x[v][0] = _mm512_add_epi64(x[v][0], x[v][1]);
    x[v][1] = _mm512_xor_si512(_mm512_rol_epi64(x[v][1], A), x[v][0]);
    x[v][2] = _mm512_add_epi64(x[v][2], x[v][3]);
    x[v][3] = _mm512_xor_si512(_mm512_rol_epi64(x[v][3], R), x[v][2]);
  }
}

template <unsigned A, unsigned R, int V>
TARN_RNG_TARGET_AVX512 inline void mixOddAvx512(
    __m512i (&x)[V][4]) {
  for (int v = 0; v < V; ++v) {
    x[v][0] = _mm512_add_epi64(x[v][0], x[v][3]);
    x[v][3] = _mm512_xor_si512(_mm512_rol_epi64(x[v][3], A), x[v][0]);
    x[v][2] = _mm512_add_epi64(x[v][2], x[v][1]);
    x[v][1] = _mm512_xor_si512(_mm512_rol_epi64(x[v][1], R), x[v][2]);
  }
}

template <int V>
TARN_RNG_TARGET_AVX512 inline void injectAvx512(
    __m512i (&x)[V][4], const uint64_t (&add)[4]) {
  for (int i = 0; i < 4; ++i) {
    const __m512i k = _mm512_set1_epi64(static_cast<long long>(add[i]));
    for (int v = 0; v < V; ++v) x[v][i] = _mm512_add_epi64(x[v][i], k);
  }
}

template <int V>
TARN_RNG_TARGET_AVX512 inline void quadLowAvx512(
    __m512i (&x)[V][4]) {
  mixEvenAvx512<14, 16>(x); mixOddAvx512<52, 57>(x); mixEvenAvx512<23, 40>(x);
  mixOddAvx512<5, 37>(x);
}

template <int V>
TARN_RNG_TARGET_AVX512 inline void quadHighAvx512(
    __m512i (&x)[V][4]) {
  mixEvenAvx512<25, 33>(x); mixOddAvx512<46, 12>(x); mixEvenAvx512<58, 22>(x);
  mixOddAvx512<32, 32>(x);
}

// Converts eight blocks and writes their 32 doubles block by block. With
// u_i the doubles of word i, the unpacks pair words 0, 1 and 2, 3 of each
// block in 128-bit chunks; two rounds of chunk shuffles put the four
// chunks of blocks 2k and 2k + 1 in store k.
TARN_RNG_TARGET_AVX512 inline void storeAvx512(
    const __m512i (&x)[4], double* out) {
  const __m512d u0 = toOpenUnit53x8(_mm512_srli_epi64(x[0], 11));
  const __m512d u1 = toOpenUnit53x8(_mm512_srli_epi64(x[1], 11));
  const __m512d u2 = toOpenUnit53x8(_mm512_srli_epi64(x[2], 11));
  const __m512d u3 = toOpenUnit53x8(_mm512_srli_epi64(x[3], 11));
  const __m512d t0 = _mm512_unpacklo_pd(u0, u1);  // blocks 0 2 4 6, words 0 1
  const __m512d t1 = _mm512_unpackhi_pd(u0, u1);  // blocks 1 3 5 7, words 0 1
  const __m512d t2 = _mm512_unpacklo_pd(u2, u3);  // blocks 0 2 4 6, words 2 3
  const __m512d t3 = _mm512_unpackhi_pd(u2, u3);  // blocks 1 3 5 7, words 2 3
  const __m512d p = _mm512_shuffle_f64x2(t0, t2, 0x44);  // t0 chunks 0 1, t2 chunks 0 1
  const __m512d q = _mm512_shuffle_f64x2(t1, t3, 0x44);
  const __m512d r = _mm512_shuffle_f64x2(t0, t2, 0xEE);  // chunks 2 3 of each
  const __m512d s = _mm512_shuffle_f64x2(t1, t3, 0xEE);
  _mm512_storeu_pd(out, _mm512_shuffle_f64x2(p, q, 0x88));       // blocks 0, 1
  _mm512_storeu_pd(out + 8, _mm512_shuffle_f64x2(p, q, 0xDD));   // blocks 2, 3
  _mm512_storeu_pd(out + 16, _mm512_shuffle_f64x2(r, s, 0x88));  // blocks 4, 5
  _mm512_storeu_pd(out + 24, _mm512_shuffle_f64x2(r, s, 0xDD));  // blocks 6, 7
}

template <int V>
TARN_RNG_TARGET_AVX512 inline void groupAvx512(
    const Injections& inj, const uint64_t (&c)[4], double* out) {
  __m512i x[V][4];
  const __m512i c0 = _mm512_set1_epi64(static_cast<long long>(c[0] + inj.add[0][0]));
  const __m512i lanes = _mm512_setr_epi64(0, 1, 2, 3, 4, 5, 6, 7);
  for (int v = 0; v < V; ++v) {
    x[v][0] = _mm512_add_epi64(_mm512_add_epi64(c0, lanes), _mm512_set1_epi64(8 * v));
    for (int i = 1; i < 4; ++i) {
      x[v][i] = _mm512_set1_epi64(static_cast<long long>(c[i] + inj.add[0][i]));
    }
  }
  quadLowAvx512(x); injectAvx512(x, inj.add[1]);
  quadHighAvx512(x); injectAvx512(x, inj.add[2]);
  quadLowAvx512(x); injectAvx512(x, inj.add[3]);
  quadHighAvx512(x); injectAvx512(x, inj.add[4]);
  quadLowAvx512(x); injectAvx512(x, inj.add[5]);
  for (int v = 0; v < V; ++v) storeAvx512(x[v], out + 32 * v);
}

// Groups of 32 blocks as four vectors, then
// of eight as one, then a last part of two to seven blocks as one vector
// of which only those blocks are kept.
TARN_RNG_TARGET_AVX512 inline void fill(const uint64_t (&key)[4], uint64_t (&c)[4], double* out,
                                        uint64_t blocks) {
  if (blocks < 2) return portable::fill(key, c, out, blocks);
  constexpr uint64_t ONES = ~uint64_t{0};
  const Injections inj = injections(schedule(key));
  for (; blocks >= 32; blocks -= 32, out += 128) {
    if (c[0] > ONES - 31) {
      portable::fill(key, c, out, 32);
      continue;
    }
    groupAvx512<4>(inj, c, out);
    addToCounter(c, 32);
  }
  for (; blocks >= 8; blocks -= 8, out += 32) {
    if (c[0] > ONES - 7) {
      portable::fill(key, c, out, 8);
      continue;
    }
    groupAvx512<1>(inj, c, out);
    addToCounter(c, 8);
  }
  if (blocks >= 2 && c[0] <= ONES - (blocks - 1)) {
    double part[32];
    groupAvx512<1>(inj, c, part);
    for (uint64_t i = 0; i < 4 * blocks; ++i) out[i] = part[i];
    addToCounter(c, blocks);
    return;
  }
  portable::fill(key, c, out, blocks);
}

}  // namespace avx512

inline constexpr Kernels AVX512 = {avx512::fill};

}  // namespace threefry
}  // namespace detail
}  // namespace tarn_rng

TARN_RNG_KERNEL_WARNINGS_ON
#endif  // TARN_RNG_X86_DISPATCH

#endif  // TARN_RNG_GENERATORS_THREEFRY4X64_AVX512_H
