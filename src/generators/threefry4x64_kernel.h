// Threefry4x64-20 as a pure function of key and counter, and the fill that
// turns runs of consecutive blocks into doubles (the table Kernels), one
// unit per path:
//   portable  threefry4x64_portable.h: two independent blocks at a time
//             (four on AArch64), all their words in general registers;
//   AVX2      threefry4x64_avx2.h: one block per 64-bit lane, three vectors
//             of four blocks in flight, the rotations by 16, 32 and 40 as
//             byte shuffles;
//   AVX-512   threefry4x64_avx512.h: eight blocks per register, four
//             registers in flight, native 64-bit rotations.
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

struct Kernels {
  // Writes the 4 * blocks doubles of the blocks at counter c, c + 1, ... and
  // moves c past them (mod 2^256).
  void (*fill)(const uint64_t (&key)[4], uint64_t (&c)[4], double* out, uint64_t blocks);
};

}  // namespace threefry
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_THREEFRY4X64_KERNEL_H
