// Philox4x32-10 as a pure function of key and counter, and the fill that
// turns runs of consecutive blocks into doubles (the table Kernels), one
// unit per path: portable, a loop over four independent blocks at a time,
// and on x86-64 avx2, a loop over sixteen, which the AVX-512 path runs too.
// Both give the very same doubles.
#ifndef TARN_RNG_GENERATORS_PHILOX4X32_KERNEL_H
#define TARN_RNG_GENERATORS_PHILOX4X32_KERNEL_H

#include <cstddef>
#include <cstdint>

#include "support/counter.h"
#include "support/open_unit53.h"
#include "support/simd.h"

namespace tarn_rng {
namespace detail {
namespace philox {

using std::uint32_t;
using std::uint64_t;

// Multipliers of the Philox S-box and the Weyl increments of the key
// schedule (the golden ratio and sqrt(3) - 1, scaled to 32 bits).
constexpr uint64_t M0 = 0xD2511F53;
constexpr uint64_t M1 = 0xCD9E8D57;
constexpr uint32_t W0 = 0x9E3779B9;
constexpr uint32_t W1 = 0xBB67AE85;

// One round on B independent blocks; the loop over blocks keeps their
// multiplications in flight together.
template <std::size_t B>
inline void round(uint32_t (&x)[B][4], uint32_t j0, uint32_t j1) {
  for (std::size_t b = 0; b < B; ++b) {
    const uint64_t p = M0 * x[b][0];
    const uint64_t q = M1 * x[b][2];
    x[b][0] = static_cast<uint32_t>(q >> 32) ^ x[b][1] ^ j0;
    x[b][1] = static_cast<uint32_t>(q);
    x[b][2] = static_cast<uint32_t>(p >> 32) ^ x[b][3] ^ j1;
    x[b][3] = static_cast<uint32_t>(p);
  }
}

// Ten rounds, round r keyed by (k0 + r W0, k1 + r W1) mod 2^32.
template <std::size_t B>
inline void rounds10(uint32_t (&x)[B][4], uint32_t k0, uint32_t k1) {
  round(x, k0, k1);
  round(x, k0 + 1 * W0, k1 + 1 * W1);
  round(x, k0 + 2 * W0, k1 + 2 * W1);
  round(x, k0 + 3 * W0, k1 + 3 * W1);
  round(x, k0 + 4 * W0, k1 + 4 * W1);
  round(x, k0 + 5 * W0, k1 + 5 * W1);
  round(x, k0 + 6 * W0, k1 + 6 * W1);
  round(x, k0 + 7 * W0, k1 + 7 * W1);
  round(x, k0 + 8 * W0, k1 + 8 * W1);
  round(x, k0 + 9 * W0, k1 + 9 * W1);
}

// The block for one counter: out = Philox4x32-10(counter, key).
inline void block(const uint32_t (&key)[2], const uint32_t (&counter)[4], uint32_t (&out)[4]) {
  uint32_t x[1][4] = {{counter[0], counter[1], counter[2], counter[3]}};
  rounds10(x, key[0], key[1]);
  for (int i = 0; i < 4; ++i) out[i] = x[0][i];
}

// The double of an output pair (a, b): the 53-bit integer (a * 2^21) XOR b.
inline double pairToUniform(uint32_t a, uint32_t b) {
  return toOpenUnit53((static_cast<uint64_t>(a) << 21) ^ b);
}

struct Kernels {
  // Writes the 2 * blocks doubles of the blocks at counter c, c + 1, ... and
  // moves c past them (mod 2^128).
  void (*fill)(const uint32_t (&key)[2], uint32_t (&c)[4], double* out, uint64_t blocks);
};

namespace portable {

inline void fill(const uint32_t (&key)[2], uint32_t (&c)[4], double* out, uint64_t blocks) {
  constexpr std::size_t B = 4;
  for (; blocks >= B; blocks -= B, out += 2 * B) {
    uint32_t x[B][4];
    for (std::size_t b = 0; b < B; ++b) {
      for (int i = 0; i < 4; ++i) x[b][i] = c[i];
      incrementCounter(c);
    }
    rounds10(x, key[0], key[1]);
    for (std::size_t b = 0; b < B; ++b) {
      out[2 * b] = pairToUniform(x[b][0], x[b][1]);
      out[2 * b + 1] = pairToUniform(x[b][2], x[b][3]);
    }
  }
  for (; blocks > 0; --blocks, out += 2) {
    uint32_t o[4];
    block(key, c, o);
    incrementCounter(c);
    out[0] = pairToUniform(o[0], o[1]);
    out[1] = pairToUniform(o[2], o[3]);
  }
}

}  // namespace portable

inline constexpr Kernels PORTABLE = {portable::fill};

#if TARN_RNG_X86_DISPATCH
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
#endif

}  // namespace philox
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_PHILOX4X32_KERNEL_H
