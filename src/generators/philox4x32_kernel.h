// Philox4x32-10 as a pure function of key and counter, and the fill that
// turns runs of consecutive blocks into doubles (the table Kernels), one
// unit per path: philox4x32_portable.h, a loop over four independent blocks
// at a time, and on x86-64 philox4x32_avx2.h and philox4x32_avx512.h, loops
// over sixteen and 32. All give the very same doubles.
#ifndef TARN_RNG_GENERATORS_PHILOX4X32_KERNEL_H
#define TARN_RNG_GENERATORS_PHILOX4X32_KERNEL_H

#include <cstddef>
#include <cstdint>

#include "support/counter.h"
#include "support/open_unit53.h"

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

}  // namespace philox
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_PHILOX4X32_KERNEL_H
