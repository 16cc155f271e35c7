// threefry4x64's fill on AVX2: the kernel of the AVX2 path, with the very
// doubles of threefry4x64_portable.h.
#ifndef TARN_RNG_GENERATORS_THREEFRY4X64_AVX2_H
#define TARN_RNG_GENERATORS_THREEFRY4X64_AVX2_H

#include <cstdint>

#include "support/counter.h"
#include "support/open_unit53.h"
#include "support/simd.h"
#include "generators/threefry4x64_kernel.h"
#include "generators/threefry4x64_portable.h"

#if TARN_RNG_X86_DISPATCH
namespace tarn_rng {
namespace detail {
namespace threefry {

// Both vector loops run V vectors of L blocks, one block per 64-bit lane:
// word i of the blocks of vector v is x[v][i]. A group's blocks differ only
// in c0, so lane l of vector v has counter (c0 + L v + l, c1, c2, c3).
// Lanes past the blocks a group needs are computed and dropped, which lets
// a short tail run as one vector too.

namespace avx2 {

template <unsigned R>
TARN_RNG_TARGET_AVX2 inline __m256i rotlAvx2(__m256i v) {
  if constexpr (R % 8 == 0) {
    // Whole bytes: byte k of the result is byte k - R/8 (mod 8) of the lane.
    constexpr int q = R / 8;
    const __m256i perm = _mm256_setr_epi8(
        (8 - q) % 8, (9 - q) % 8, (10 - q) % 8, (11 - q) % 8, (12 - q) % 8, (13 - q) % 8,
        (14 - q) % 8, (15 - q) % 8, 8 + (8 - q) % 8, 8 + (9 - q) % 8, 8 + (10 - q) % 8,
        8 + (11 - q) % 8, 8 + (12 - q) % 8, 8 + (13 - q) % 8, 8 + (14 - q) % 8, 8 + (15 - q) % 8,
        (8 - q) % 8, (9 - q) % 8, (10 - q) % 8, (11 - q) % 8, (12 - q) % 8, (13 - q) % 8,
        (14 - q) % 8, (15 - q) % 8, 8 + (8 - q) % 8, 8 + (9 - q) % 8, 8 + (10 - q) % 8,
        8 + (11 - q) % 8, 8 + (12 - q) % 8, 8 + (13 - q) % 8, 8 + (14 - q) % 8, 8 + (15 - q) % 8);
    return _mm256_shuffle_epi8(v, perm);
  } else {
    return _mm256_or_si256(_mm256_slli_epi64(v, R), _mm256_srli_epi64(v, 64 - R));
  }
}

template <unsigned A, unsigned R, int V>
TARN_RNG_TARGET_AVX2 inline void mixEvenAvx2(__m256i (&x)[V][4]) {
  for (int v = 0; v < V; ++v) {
    x[v][0] = _mm256_add_epi64(x[v][0], x[v][1]);
    x[v][1] = _mm256_xor_si256(rotlAvx2<A>(x[v][1]), x[v][0]);
    x[v][2] = _mm256_add_epi64(x[v][2], x[v][3]);
    x[v][3] = _mm256_xor_si256(rotlAvx2<R>(x[v][3]), x[v][2]);
  }
}

template <unsigned A, unsigned R, int V>
TARN_RNG_TARGET_AVX2 inline void mixOddAvx2(__m256i (&x)[V][4]) {
  for (int v = 0; v < V; ++v) {
    x[v][0] = _mm256_add_epi64(x[v][0], x[v][3]);
    x[v][3] = _mm256_xor_si256(rotlAvx2<A>(x[v][3]), x[v][0]);
    x[v][2] = _mm256_add_epi64(x[v][2], x[v][1]);
    x[v][1] = _mm256_xor_si256(rotlAvx2<R>(x[v][1]), x[v][2]);
  }
}

template <int V>
TARN_RNG_TARGET_AVX2 inline void injectAvx2(__m256i (&x)[V][4], const uint64_t (&add)[4]) {
  for (int i = 0; i < 4; ++i) {
    const __m256i k = _mm256_set1_epi64x(static_cast<long long>(add[i]));
    for (int v = 0; v < V; ++v) x[v][i] = _mm256_add_epi64(x[v][i], k);
  }
}

template <int V>
TARN_RNG_TARGET_AVX2 inline void quadLowAvx2(__m256i (&x)[V][4]) {
  mixEvenAvx2<14, 16>(x); mixOddAvx2<52, 57>(x); mixEvenAvx2<23, 40>(x); mixOddAvx2<5, 37>(x);
}

template <int V>
TARN_RNG_TARGET_AVX2 inline void quadHighAvx2(__m256i (&x)[V][4]) {
  mixEvenAvx2<25, 33>(x); mixOddAvx2<46, 12>(x); mixEvenAvx2<58, 22>(x); mixOddAvx2<32, 32>(x);
}

// Converts four blocks and writes their sixteen doubles block by block: a
// 4 x 4 transpose of the word vectors.
TARN_RNG_TARGET_AVX2 inline void storeAvx2(const __m256i (&x)[4], double* out) {
  const __m256d u0 = toOpenUnit53x4(_mm256_srli_epi64(x[0], 11));
  const __m256d u1 = toOpenUnit53x4(_mm256_srli_epi64(x[1], 11));
  const __m256d u2 = toOpenUnit53x4(_mm256_srli_epi64(x[2], 11));
  const __m256d u3 = toOpenUnit53x4(_mm256_srli_epi64(x[3], 11));
  const __m256d t0 = _mm256_unpacklo_pd(u0, u1);
  const __m256d t1 = _mm256_unpackhi_pd(u0, u1);
  const __m256d t2 = _mm256_unpacklo_pd(u2, u3);
  const __m256d t3 = _mm256_unpackhi_pd(u2, u3);
  _mm256_storeu_pd(out, _mm256_permute2f128_pd(t0, t2, 0x20));
  _mm256_storeu_pd(out + 4, _mm256_permute2f128_pd(t1, t3, 0x20));
  _mm256_storeu_pd(out + 8, _mm256_permute2f128_pd(t0, t2, 0x31));
  _mm256_storeu_pd(out + 12, _mm256_permute2f128_pd(t1, t3, 0x31));
}

// The doubles of the 4 V blocks from c (c0 not carrying within them).
template <int V>
TARN_RNG_TARGET_AVX2 inline void groupAvx2(const Injections& inj, const uint64_t (&c)[4],
                                                      double* out) {
  __m256i x[V][4];
  const __m256i c0 = _mm256_set1_epi64x(static_cast<long long>(c[0] + inj.add[0][0]));
  for (int v = 0; v < V; ++v) {
    x[v][0] = _mm256_add_epi64(c0, _mm256_setr_epi64x(4 * v, 4 * v + 1, 4 * v + 2, 4 * v + 3));
    for (int i = 1; i < 4; ++i) {
      x[v][i] = _mm256_set1_epi64x(static_cast<long long>(c[i] + inj.add[0][i]));
    }
  }
  quadLowAvx2(x); injectAvx2(x, inj.add[1]);
  quadHighAvx2(x); injectAvx2(x, inj.add[2]);
  quadLowAvx2(x); injectAvx2(x, inj.add[3]);
  quadHighAvx2(x); injectAvx2(x, inj.add[4]);
  quadLowAvx2(x); injectAvx2(x, inj.add[5]);
  for (int v = 0; v < V; ++v) storeAvx2(x[v], out + 16 * v);
}

// Groups of twelve blocks whose counters
// differ only in c0 run as three vectors, the rest as single vectors; a
// group that would carry out of c0 goes through the portable loop.
TARN_RNG_TARGET_AVX2 inline void fill(const uint64_t (&key)[4], uint64_t (&c)[4], double* out,
                                      uint64_t blocks) {
  if (blocks < 2) return portable::fill(key, c, out, blocks);
  constexpr uint64_t ONES = ~uint64_t{0};
  const Injections inj = injections(schedule(key));
  for (; blocks >= 12; blocks -= 12, out += 48) {
    if (c[0] > ONES - 11) {
      portable::fill(key, c, out, 12);
      continue;
    }
    groupAvx2<3>(inj, c, out);
    addToCounter(c, 12);
  }
  for (; blocks >= 4; blocks -= 4, out += 16) {
    if (c[0] > ONES - 3) {
      portable::fill(key, c, out, 4);
      continue;
    }
    groupAvx2<1>(inj, c, out);
    addToCounter(c, 4);
  }
  if (blocks >= 2 && c[0] <= ONES - (blocks - 1)) {
    double part[16];
    groupAvx2<1>(inj, c, part);
    for (uint64_t i = 0; i < 4 * blocks; ++i) out[i] = part[i];
    addToCounter(c, blocks);
    return;
  }
  portable::fill(key, c, out, blocks);
}

}  // namespace avx2

inline constexpr Kernels AVX2 = {avx2::fill};

}  // namespace threefry
}  // namespace detail
}  // namespace tarn_rng
#endif  // TARN_RNG_X86_DISPATCH

#endif  // TARN_RNG_GENERATORS_THREEFRY4X64_AVX2_H
