// Threefry4x64-20 as a pure function of key and counter, and the fill loops
// that turn runs of consecutive blocks into doubles, chosen at run time:
//   portable  two independent blocks at a time (four on AArch64), all
//             their words in general registers;
//   AVX2      one block per 64-bit lane, three vectors of four blocks in
//             flight, the rotations by 16, 32 and 40 as byte shuffles;
//   AVX-512   eight blocks per register, four registers in flight, native
//             64-bit rotations.
// Both vector loops add the key injections from tables made once per call
// and write the doubles block by block through a transpose. All three give
// the very same doubles.
#ifndef TARN_RNG_GENERATORS_THREEFRY4X64_KERNEL_H
#define TARN_RNG_GENERATORS_THREEFRY4X64_KERNEL_H

#include <cstddef>
#include <cstdint>

#include "support/counter.h"
#include "support/open_unit53.h"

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

// The four words of one block. Named words and rounds written without
// loops leave nothing for the compiler to unroll: arrays of words indexed
// in loops stay in memory until the loops are unrolled, which GCC does not
// do at -O2.
struct Block {
  uint64_t w0, w1, w2, w3;
};

// The portable rounds must inline into the fill loop, or the blocks' words
// would sit behind references.
#if defined(__GNUC__)
#define TARN_RNG_THREEFRY_INLINE __attribute__((always_inline)) inline
#else
#define TARN_RNG_THREEFRY_INLINE inline
#endif

// Keeps a block's words in general registers. Without it compilers pack
// them into SSE2 vectors, which have no 64-bit rotation, and the loop runs
// at a third of its speed.
TARN_RNG_THREEFRY_INLINE void inRegister(Block& x) {
#if defined(__GNUC__)
  __asm__("" : "+r"(x.w0), "+r"(x.w1), "+r"(x.w2), "+r"(x.w3));
#else
  (void)x;
#endif
}

// The rotation pairs are those of Threefish-256:
// (14,16) (52,57) (23,40) (5,37) (25,33) (46,12) (58,22) (32,32).
template <unsigned A, unsigned R>
TARN_RNG_THREEFRY_INLINE void mixEven(Block& x) {
  x.w0 += x.w1;
  x.w1 = rotl(x.w1, A) ^ x.w0;
  x.w2 += x.w3;
  x.w3 = rotl(x.w3, R) ^ x.w2;
  inRegister(x);
}

template <unsigned A, unsigned R>
TARN_RNG_THREEFRY_INLINE void mixOdd(Block& x) {
  x.w0 += x.w3;
  x.w3 = rotl(x.w3, A) ^ x.w0;
  x.w2 += x.w1;
  x.w1 = rotl(x.w1, R) ^ x.w2;
  inRegister(x);
}

// Key injection number J, after every fourth round.
template <unsigned J>
TARN_RNG_THREEFRY_INLINE void inject(Block& x, const Schedule& s) {
  x.w0 += s.ks[J % 5];
  x.w1 += s.ks[(J + 1) % 5];
  x.w2 += s.ks[(J + 2) % 5];
  x.w3 += s.ks[(J + 3) % 5] + J;
  inRegister(x);
}

// Each round on every block before the next round, so that the blocks'
// chains interleave.
template <class... Blocks>
TARN_RNG_THREEFRY_INLINE void quadLow(Blocks&... x) {
  (mixEven<14, 16>(x), ...);
  (mixOdd<52, 57>(x), ...);
  (mixEven<23, 40>(x), ...);
  (mixOdd<5, 37>(x), ...);
}

template <class... Blocks>
TARN_RNG_THREEFRY_INLINE void quadHigh(Blocks&... x) {
  (mixEven<25, 33>(x), ...);
  (mixOdd<46, 12>(x), ...);
  (mixEven<58, 22>(x), ...);
  (mixOdd<32, 32>(x), ...);
}

// Twenty rounds on independent blocks already keyed with injection 0.
template <class... Blocks>
TARN_RNG_THREEFRY_INLINE void rounds20(const Schedule& s, Blocks&... x) {
  quadLow(x...); (inject<1>(x, s), ...);
  quadHigh(x...); (inject<2>(x, s), ...);
  quadLow(x...); (inject<3>(x, s), ...);
  quadHigh(x...); (inject<4>(x, s), ...);
  quadLow(x...); (inject<5>(x, s), ...);
}

// The counter c keyed with injection 0; c moves on to the next block.
TARN_RNG_THREEFRY_INLINE Block keyedCounter(uint64_t (&c)[4], const Schedule& s) {
  const Block x{c[0] + s.ks[0], c[1] + s.ks[1], c[2] + s.ks[2], c[3] + s.ks[3]};
  incrementCounter(c);
  return x;
}

// The block for one counter: out = Threefry4x64-20(counter, key).
inline void block(const uint64_t (&key)[4], const uint64_t (&counter)[4], uint64_t (&out)[4]) {
  const Schedule s = schedule(key);
  uint64_t c[4] = {counter[0], counter[1], counter[2], counter[3]};
  Block x = keyedCounter(c, s);
  rounds20(s, x);
  out[0] = x.w0, out[1] = x.w1, out[2] = x.w2, out[3] = x.w3;
}

// The double of an output word: its top 53 bits.
inline double wordToUniform(uint64_t w) { return toOpenUnit53(w >> 11); }

TARN_RNG_THREEFRY_INLINE void storeBlock(const Block& x, double* out) {
  out[0] = wordToUniform(x.w0);
  out[1] = wordToUniform(x.w1);
  out[2] = wordToUniform(x.w2);
  out[3] = wordToUniform(x.w3);
}

#undef TARN_RNG_THREEFRY_INLINE

// Blocks the portable loop runs side by side. A block's rounds are a chain
// of two dependent operations each, and two blocks already give more
// independent work than the integer units take; four would keep sixteen
// words live, more than the fifteen general registers of x86-64, and GCC
// then spills words inside the rounds. AArch64's 31 registers hold four.
#if defined(__x86_64__) || defined(__i386__)
constexpr uint64_t PORTABLE_BLOCKS = 2;
#else
constexpr uint64_t PORTABLE_BLOCKS = 4;
#endif

// Writes the 4 * blocks doubles of the blocks at c, c + 1, ... and moves c
// past them (mod 2^256).
inline void fillPortable(const uint64_t (&key)[4], uint64_t (&c)[4], double* out,
                         uint64_t blocks) {
  const Schedule s = schedule(key);
  for (; blocks >= PORTABLE_BLOCKS; blocks -= PORTABLE_BLOCKS, out += 4 * PORTABLE_BLOCKS) {
    Block x0 = keyedCounter(c, s), x1 = keyedCounter(c, s);
    if constexpr (PORTABLE_BLOCKS == 2) {
      rounds20(s, x0, x1);
    } else {
      Block x2 = keyedCounter(c, s), x3 = keyedCounter(c, s);
      rounds20(s, x0, x1, x2, x3);
      storeBlock(x2, out + 8);
      storeBlock(x3, out + 12);
    }
    storeBlock(x0, out);
    storeBlock(x1, out + 4);
  }
  for (; blocks > 0; --blocks, out += 4) {
    Block x = keyedCounter(c, s);
    rounds20(s, x);
    storeBlock(x, out);
  }
}

#if TARN_RNG_X86_DISPATCH
// The additions of injections 0 to 5: word i of injection j adds
// ks((j + i) mod 5), plus j for word 3.
struct Injections {
  uint64_t add[6][4];
};

inline Injections injections(const Schedule& s) {
  Injections t{};
  for (unsigned j = 0; j < 6; ++j) {
    for (unsigned i = 0; i < 4; ++i) t.add[j][i] = s.ks[(j + i) % 5] + (i == 3 ? j : 0);
  }
  return t;
}

// Both vector loops run V vectors of L blocks, one block per 64-bit lane:
// word i of the blocks of vector v is x[v][i]. A group's blocks differ only
// in c0, so lane l of vector v has counter (c0 + L v + l, c1, c2, c3).
// Lanes past the blocks a group needs are computed and dropped, which lets
// a short tail run as one vector too.

template <unsigned R>
__attribute__((target("avx2"))) inline __m256i rotlAvx2(__m256i v) {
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
__attribute__((target("avx2"))) inline void mixEvenAvx2(__m256i (&x)[V][4]) {
  for (int v = 0; v < V; ++v) {
    x[v][0] = _mm256_add_epi64(x[v][0], x[v][1]);
    x[v][1] = _mm256_xor_si256(rotlAvx2<A>(x[v][1]), x[v][0]);
    x[v][2] = _mm256_add_epi64(x[v][2], x[v][3]);
    x[v][3] = _mm256_xor_si256(rotlAvx2<R>(x[v][3]), x[v][2]);
  }
}

template <unsigned A, unsigned R, int V>
__attribute__((target("avx2"))) inline void mixOddAvx2(__m256i (&x)[V][4]) {
  for (int v = 0; v < V; ++v) {
    x[v][0] = _mm256_add_epi64(x[v][0], x[v][3]);
    x[v][3] = _mm256_xor_si256(rotlAvx2<A>(x[v][3]), x[v][0]);
    x[v][2] = _mm256_add_epi64(x[v][2], x[v][1]);
    x[v][1] = _mm256_xor_si256(rotlAvx2<R>(x[v][1]), x[v][2]);
  }
}

template <int V>
__attribute__((target("avx2"))) inline void injectAvx2(__m256i (&x)[V][4], const uint64_t (&add)[4]) {
  for (int i = 0; i < 4; ++i) {
    const __m256i k = _mm256_set1_epi64x(static_cast<long long>(add[i]));
    for (int v = 0; v < V; ++v) x[v][i] = _mm256_add_epi64(x[v][i], k);
  }
}

template <int V>
__attribute__((target("avx2"))) inline void quadLowAvx2(__m256i (&x)[V][4]) {
  mixEvenAvx2<14, 16>(x); mixOddAvx2<52, 57>(x); mixEvenAvx2<23, 40>(x); mixOddAvx2<5, 37>(x);
}

template <int V>
__attribute__((target("avx2"))) inline void quadHighAvx2(__m256i (&x)[V][4]) {
  mixEvenAvx2<25, 33>(x); mixOddAvx2<46, 12>(x); mixEvenAvx2<58, 22>(x); mixOddAvx2<32, 32>(x);
}

// Converts four blocks and writes their sixteen doubles block by block: a
// 4 x 4 transpose of the word vectors.
__attribute__((target("avx2"))) inline void storeAvx2(const __m256i (&x)[4], double* out) {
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
__attribute__((target("avx2"))) inline void groupAvx2(const Injections& inj, const uint64_t (&c)[4],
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

// Same contract as fillPortable. Groups of twelve blocks whose counters
// differ only in c0 run as three vectors, the rest as single vectors; a
// group that would carry out of c0 goes through the portable loop.
__attribute__((target("avx2"))) inline void fillAvx2(const uint64_t (&key)[4], uint64_t (&c)[4],
                                                     double* out, uint64_t blocks) {
  constexpr uint64_t ONES = ~uint64_t{0};
  const Injections inj = injections(schedule(key));
  for (; blocks >= 12; blocks -= 12, out += 48) {
    if (c[0] > ONES - 11) {
      fillPortable(key, c, out, 12);
      continue;
    }
    groupAvx2<3>(inj, c, out);
    addToCounter(c, 12);
  }
  for (; blocks >= 4; blocks -= 4, out += 16) {
    if (c[0] > ONES - 3) {
      fillPortable(key, c, out, 4);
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
  fillPortable(key, c, out, blocks);
}

// GCC 12's rotations, shifts and shuffles start from an undefined vector it
// then warns about once they are inlined here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Rounds on V vectors of eight blocks.
template <unsigned A, unsigned R, int V>
__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"))) inline void mixEvenAvx512(
    __m512i (&x)[V][4]) {
  for (int v = 0; v < V; ++v) {
    x[v][0] = _mm512_add_epi64(x[v][0], x[v][1]);
    x[v][1] = _mm512_xor_si512(_mm512_rol_epi64(x[v][1], A), x[v][0]);
    x[v][2] = _mm512_add_epi64(x[v][2], x[v][3]);
    x[v][3] = _mm512_xor_si512(_mm512_rol_epi64(x[v][3], R), x[v][2]);
  }
}

template <unsigned A, unsigned R, int V>
__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"))) inline void mixOddAvx512(
    __m512i (&x)[V][4]) {
  for (int v = 0; v < V; ++v) {
    x[v][0] = _mm512_add_epi64(x[v][0], x[v][3]);
    x[v][3] = _mm512_xor_si512(_mm512_rol_epi64(x[v][3], A), x[v][0]);
    x[v][2] = _mm512_add_epi64(x[v][2], x[v][1]);
    x[v][1] = _mm512_xor_si512(_mm512_rol_epi64(x[v][1], R), x[v][2]);
  }
}

template <int V>
__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"))) inline void injectAvx512(
    __m512i (&x)[V][4], const uint64_t (&add)[4]) {
  for (int i = 0; i < 4; ++i) {
    const __m512i k = _mm512_set1_epi64(static_cast<long long>(add[i]));
    for (int v = 0; v < V; ++v) x[v][i] = _mm512_add_epi64(x[v][i], k);
  }
}

template <int V>
__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"))) inline void quadLowAvx512(
    __m512i (&x)[V][4]) {
  mixEvenAvx512<14, 16>(x); mixOddAvx512<52, 57>(x); mixEvenAvx512<23, 40>(x);
  mixOddAvx512<5, 37>(x);
}

template <int V>
__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"))) inline void quadHighAvx512(
    __m512i (&x)[V][4]) {
  mixEvenAvx512<25, 33>(x); mixOddAvx512<46, 12>(x); mixEvenAvx512<58, 22>(x);
  mixOddAvx512<32, 32>(x);
}

// Converts eight blocks and writes their 32 doubles block by block. With
// u_i the doubles of word i, the unpacks pair words 0, 1 and 2, 3 of each
// block in 128-bit chunks; two rounds of chunk shuffles put the four
// chunks of blocks 2k and 2k + 1 in store k.
__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"))) inline void storeAvx512(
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
__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"))) inline void groupAvx512(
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

// Same contract as fillPortable: groups of 32 blocks as four vectors, then
// of eight as one, then a last part of two to seven blocks as one vector
// of which only those blocks are kept.
__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"))) inline void fillAvx512(
    const uint64_t (&key)[4], uint64_t (&c)[4], double* out, uint64_t blocks) {
  constexpr uint64_t ONES = ~uint64_t{0};
  const Injections inj = injections(schedule(key));
  for (; blocks >= 32; blocks -= 32, out += 128) {
    if (c[0] > ONES - 31) {
      fillPortable(key, c, out, 32);
      continue;
    }
    groupAvx512<4>(inj, c, out);
    addToCounter(c, 32);
  }
  for (; blocks >= 8; blocks -= 8, out += 32) {
    if (c[0] > ONES - 7) {
      fillPortable(key, c, out, 8);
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
  fillPortable(key, c, out, blocks);
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

// The fill randu uses: the widest loop the CPU runs, within TARN_RNG_SIMD.
inline void fill(const uint64_t (&key)[4], uint64_t (&c)[4], double* out, uint64_t blocks) {
#if TARN_RNG_X86_DISPATCH
  if (blocks >= 2) {
    if (useAvx512()) {
      fillAvx512(key, c, out, blocks);
      return;
    }
    if (useAvx2()) {
      fillAvx2(key, c, out, blocks);
      return;
    }
  }
#endif
  fillPortable(key, c, out, blocks);
}

}  // namespace threefry
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_THREEFRY4X64_KERNEL_H
