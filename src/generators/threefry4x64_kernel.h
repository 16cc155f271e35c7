// Threefry4x64-20 as a pure function of key and counter, and the fill loops
// that turn runs of consecutive blocks into doubles: a portable loop over
// four independent blocks at a time and, on x86-64, an AVX2 loop over eight,
// chosen at run time. Both give the very same doubles.
#ifndef TARN_RNG_GENERATORS_THREEFRY4X64_KERNEL_H
#define TARN_RNG_GENERATORS_THREEFRY4X64_KERNEL_H

#include <cstddef>
#include <cstdint>

#include "framework/counter.h"
#include "framework/open_unit53.h"

namespace tarn_rng {
namespace detail {
namespace threefry {

using std::uint64_t;

// Key-schedule parity of Threefish (Skein 1.3).
constexpr uint64_t PARITY = 0x1BD11BDAA9FC1A22;

// The key schedule ks0..ks4.
struct Schedule {
  uint64_t ks[5];
};

inline Schedule schedule(const uint64_t (&key)[4]) {
  return {{key[0], key[1], key[2], key[3], PARITY ^ key[0] ^ key[1] ^ key[2] ^ key[3]}};
}

inline uint64_t rotl(uint64_t x, unsigned r) { return (x << r) | (x >> (64 - r)); }

// Rounds on B independent blocks. The rotation pairs are those of
// Threefish-256: (14,16) (52,57) (23,40) (5,37) (25,33) (46,12) (58,22) (32,32).
template <unsigned A, unsigned R, std::size_t B>
inline void mixEven(uint64_t (&x)[B][4]) {
  for (std::size_t b = 0; b < B; ++b) {
    x[b][0] += x[b][1];
    x[b][1] = rotl(x[b][1], A) ^ x[b][0];
    x[b][2] += x[b][3];
    x[b][3] = rotl(x[b][3], R) ^ x[b][2];
  }
}

template <unsigned A, unsigned R, std::size_t B>
inline void mixOdd(uint64_t (&x)[B][4]) {
  for (std::size_t b = 0; b < B; ++b) {
    x[b][0] += x[b][3];
    x[b][3] = rotl(x[b][3], A) ^ x[b][0];
    x[b][2] += x[b][1];
    x[b][1] = rotl(x[b][1], R) ^ x[b][2];
  }
}

// Key injection number j, after every fourth round.
template <unsigned J, std::size_t B>
inline void inject(uint64_t (&x)[B][4], const Schedule& s) {
  for (std::size_t b = 0; b < B; ++b) {
    x[b][0] += s.ks[J % 5];
    x[b][1] += s.ks[(J + 1) % 5];
    x[b][2] += s.ks[(J + 2) % 5];
    x[b][3] += s.ks[(J + 3) % 5] + J;
  }
}

// Twenty rounds on counters already keyed with injection 0.
template <std::size_t B>
inline void rounds20(uint64_t (&x)[B][4], const Schedule& s) {
  mixEven<14, 16>(x); mixOdd<52, 57>(x); mixEven<23, 40>(x); mixOdd<5, 37>(x);
  inject<1>(x, s);
  mixEven<25, 33>(x); mixOdd<46, 12>(x); mixEven<58, 22>(x); mixOdd<32, 32>(x);
  inject<2>(x, s);
  mixEven<14, 16>(x); mixOdd<52, 57>(x); mixEven<23, 40>(x); mixOdd<5, 37>(x);
  inject<3>(x, s);
  mixEven<25, 33>(x); mixOdd<46, 12>(x); mixEven<58, 22>(x); mixOdd<32, 32>(x);
  inject<4>(x, s);
  mixEven<14, 16>(x); mixOdd<52, 57>(x); mixEven<23, 40>(x); mixOdd<5, 37>(x);
  inject<5>(x, s);
}

// The block for one counter: out = Threefry4x64-20(counter, key).
inline void block(const uint64_t (&key)[4], const uint64_t (&counter)[4], uint64_t (&out)[4]) {
  const Schedule s = schedule(key);
  uint64_t x[1][4];
  for (int i = 0; i < 4; ++i) x[0][i] = counter[i] + s.ks[i];
  rounds20(x, s);
  for (int i = 0; i < 4; ++i) out[i] = x[0][i];
}

// The double of an output word: its top 53 bits.
inline double wordToUniform(uint64_t w) { return toOpenUnit53(w >> 11); }

// Writes the 4 * blocks doubles of the blocks at c, c + 1, ... and moves c
// past them (mod 2^256).
inline void fillPortable(const uint64_t (&key)[4], uint64_t (&c)[4], double* out,
                         uint64_t blocks) {
  constexpr std::size_t B = 4;
  const Schedule s = schedule(key);
  for (; blocks >= B; blocks -= B, out += 4 * B) {
    uint64_t x[B][4];
    for (std::size_t b = 0; b < B; ++b) {
      for (int i = 0; i < 4; ++i) x[b][i] = c[i] + s.ks[i];
      incrementCounter(c);
    }
    rounds20(x, s);
    for (std::size_t b = 0; b < B; ++b) {
      for (int i = 0; i < 4; ++i) out[4 * b + i] = wordToUniform(x[b][i]);
    }
  }
  for (; blocks > 0; --blocks, out += 4) {
    uint64_t x[1][4];
    for (int i = 0; i < 4; ++i) x[0][i] = c[i] + s.ks[i];
    incrementCounter(c);
    rounds20(x, s);
    for (int i = 0; i < 4; ++i) out[i] = wordToUniform(x[0][i]);
  }
}

#if TARN_RNG_X86_DISPATCH
// Four blocks per vector, one block per 64-bit lane: x[i] holds word i of
// each of the four blocks.
struct Lanes4 {
  __m256i x[4];
};

template <unsigned R>
__attribute__((target("avx2"))) inline __m256i rotlAvx2(__m256i v) {
  if constexpr (R == 32) {
    return _mm256_shuffle_epi32(v, 0xB1);  // swap the 32-bit halves
  } else {
    return _mm256_or_si256(_mm256_slli_epi64(v, R), _mm256_srli_epi64(v, 64 - R));
  }
}

template <unsigned A, unsigned R>
__attribute__((target("avx2"))) inline void mixEvenAvx2(Lanes4& v) {
  v.x[0] = _mm256_add_epi64(v.x[0], v.x[1]);
  v.x[1] = _mm256_xor_si256(rotlAvx2<A>(v.x[1]), v.x[0]);
  v.x[2] = _mm256_add_epi64(v.x[2], v.x[3]);
  v.x[3] = _mm256_xor_si256(rotlAvx2<R>(v.x[3]), v.x[2]);
}

template <unsigned A, unsigned R>
__attribute__((target("avx2"))) inline void mixOddAvx2(Lanes4& v) {
  v.x[0] = _mm256_add_epi64(v.x[0], v.x[3]);
  v.x[3] = _mm256_xor_si256(rotlAvx2<A>(v.x[3]), v.x[0]);
  v.x[2] = _mm256_add_epi64(v.x[2], v.x[1]);
  v.x[1] = _mm256_xor_si256(rotlAvx2<R>(v.x[1]), v.x[2]);
}

// Injection j of the key schedule, ks broadcast to vectors; inj[j][i] holds
// ks((j + i) mod 5), plus j for word 3.
__attribute__((target("avx2"))) inline void injectAvx2(Lanes4& v, const __m256i (&inj)[4]) {
  for (int i = 0; i < 4; ++i) v.x[i] = _mm256_add_epi64(v.x[i], inj[i]);
}

__attribute__((target("avx2"))) inline void rounds20Avx2(Lanes4& a, Lanes4& b,
                                                         const __m256i (&inj)[6][4]) {
#define TARN_RNG_THREEFRY_QUAD_LOW                           \
  mixEvenAvx2<14, 16>(a); mixEvenAvx2<14, 16>(b);            \
  mixOddAvx2<52, 57>(a); mixOddAvx2<52, 57>(b);              \
  mixEvenAvx2<23, 40>(a); mixEvenAvx2<23, 40>(b);            \
  mixOddAvx2<5, 37>(a); mixOddAvx2<5, 37>(b);
#define TARN_RNG_THREEFRY_QUAD_HIGH                          \
  mixEvenAvx2<25, 33>(a); mixEvenAvx2<25, 33>(b);            \
  mixOddAvx2<46, 12>(a); mixOddAvx2<46, 12>(b);              \
  mixEvenAvx2<58, 22>(a); mixEvenAvx2<58, 22>(b);            \
  mixOddAvx2<32, 32>(a); mixOddAvx2<32, 32>(b);
  TARN_RNG_THREEFRY_QUAD_LOW
  injectAvx2(a, inj[1]); injectAvx2(b, inj[1]);
  TARN_RNG_THREEFRY_QUAD_HIGH
  injectAvx2(a, inj[2]); injectAvx2(b, inj[2]);
  TARN_RNG_THREEFRY_QUAD_LOW
  injectAvx2(a, inj[3]); injectAvx2(b, inj[3]);
  TARN_RNG_THREEFRY_QUAD_HIGH
  injectAvx2(a, inj[4]); injectAvx2(b, inj[4]);
  TARN_RNG_THREEFRY_QUAD_LOW
  injectAvx2(a, inj[5]); injectAvx2(b, inj[5]);
#undef TARN_RNG_THREEFRY_QUAD_LOW
#undef TARN_RNG_THREEFRY_QUAD_HIGH
}

// Converts four blocks and writes their sixteen doubles block by block: a
// 4 x 4 transpose of the word vectors.
__attribute__((target("avx2"))) inline void storeAvx2(const Lanes4& v, double* out) {
  const __m256d u0 = toOpenUnit53x4(_mm256_srli_epi64(v.x[0], 11));
  const __m256d u1 = toOpenUnit53x4(_mm256_srli_epi64(v.x[1], 11));
  const __m256d u2 = toOpenUnit53x4(_mm256_srli_epi64(v.x[2], 11));
  const __m256d u3 = toOpenUnit53x4(_mm256_srli_epi64(v.x[3], 11));
  const __m256d t0 = _mm256_unpacklo_pd(u0, u1);
  const __m256d t1 = _mm256_unpackhi_pd(u0, u1);
  const __m256d t2 = _mm256_unpacklo_pd(u2, u3);
  const __m256d t3 = _mm256_unpackhi_pd(u2, u3);
  _mm256_storeu_pd(out, _mm256_permute2f128_pd(t0, t2, 0x20));
  _mm256_storeu_pd(out + 4, _mm256_permute2f128_pd(t1, t3, 0x20));
  _mm256_storeu_pd(out + 8, _mm256_permute2f128_pd(t0, t2, 0x31));
  _mm256_storeu_pd(out + 12, _mm256_permute2f128_pd(t1, t3, 0x31));
}

// Blocks per AVX2 group: two vectors of four lanes.
constexpr uint64_t VECTOR_BLOCKS = 8;

// Same contract as fillPortable. Groups of eight blocks whose counters differ
// only in c0 run as two vectors; a group that would carry out of c0, and the
// last blocks of the run, go through the portable loop.
__attribute__((target("avx2"))) inline void fillAvx2(const uint64_t (&key)[4], uint64_t (&c)[4],
                                                     double* out, uint64_t blocks) {
  const Schedule s = schedule(key);
  __m256i inj[6][4];
  for (unsigned j = 0; j < 6; ++j) {
    for (unsigned i = 0; i < 4; ++i) {
      const uint64_t add = s.ks[(j + i) % 5] + (i == 3 ? j : 0);
      inj[j][i] = _mm256_set1_epi64x(static_cast<long long>(add));
    }
  }
  const __m256i lanesA = _mm256_setr_epi64x(0, 1, 2, 3);
  const __m256i lanesB = _mm256_setr_epi64x(4, 5, 6, 7);
  for (; blocks >= VECTOR_BLOCKS; blocks -= VECTOR_BLOCKS, out += 4 * VECTOR_BLOCKS) {
    if (c[0] > ~uint64_t{0} - (VECTOR_BLOCKS - 1)) {
      fillPortable(key, c, out, VECTOR_BLOCKS);
      continue;
    }
    const __m256i c0 = _mm256_set1_epi64x(static_cast<long long>(c[0]));
    Lanes4 a, b;
    a.x[0] = _mm256_add_epi64(_mm256_add_epi64(c0, lanesA), inj[0][0]);
    b.x[0] = _mm256_add_epi64(_mm256_add_epi64(c0, lanesB), inj[0][0]);
    for (int i = 1; i < 4; ++i) {
      a.x[i] = b.x[i] =
          _mm256_add_epi64(_mm256_set1_epi64x(static_cast<long long>(c[i])), inj[0][i]);
    }
    rounds20Avx2(a, b, inj);
    storeAvx2(a, out);
    storeAvx2(b, out + 16);
    addToCounter(c, VECTOR_BLOCKS);
  }
  fillPortable(key, c, out, blocks);
}
#endif

// The fill randu uses: the AVX2 loop where the CPU has it.
inline void fill(const uint64_t (&key)[4], uint64_t (&c)[4], double* out, uint64_t blocks) {
#if TARN_RNG_X86_DISPATCH
  if (blocks >= VECTOR_BLOCKS && useAvx2()) {
    fillAvx2(key, c, out, blocks);
    return;
  }
#endif
  fillPortable(key, c, out, blocks);
}

}  // namespace threefry
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_THREEFRY4X64_KERNEL_H
