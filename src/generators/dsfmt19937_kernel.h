// dsfmt19937's block as pure functions: the open uniform and the ziggurat
// candidate of block doubles; and the regeneration and conversion loops
// (the table Kernels), one unit per path: the dSFMT library's own code
// (dsfmt19937_portable.h) and, on x86-64, a regeneration of our own and
// vector loops of open uniforms (dsfmt19937_avx2.h, which the AVX-512 path
// runs too), with the very same bits.
//
// The recursion, on 191 128-bit words s[0..190] and the word "lung" kept
// after them (the State's extra block), for i = 0..190 in order:
//   lung = (s[i] << 19 in each 64-bit half) ^ (lung's 32-bit words reversed)
//          ^ s[i + 117 mod 191]
//   s[i] = (lung >> 12 in each half) ^ (lung & MASK) ^ s[i]
// where s[i + 117 - 191] is already the new word for i >= 74. Each step
// waits on the one before through the lung alone, so the loop runs one
// 128-bit step per two instructions of latency; VEX encoding keeps it
// fast whatever state the caller left the upper vector halves in.
#ifndef TARN_RNG_GENERATORS_DSFMT19937_KERNEL_H
#define TARN_RNG_GENERATORS_DSFMT19937_KERNEL_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "support/double_bits.h"

namespace tarn_rng {
namespace detail {
namespace dsfmt {

using std::uint32_t;
using std::uint64_t;

constexpr uint32_t BLOCK = 382;  // doubles per regeneration
constexpr uint32_t WORDS = 191;  // 128-bit words of the block
constexpr uint32_t POS1 = 117;   // the recursion's middle term
// The recursion's shifts and the masks of dSFMT for the exponent 19937
// (Saito and Matsumoto); the masks leave sign and exponent alone, so every
// double stays in [1, 2).
constexpr int SL1 = 19;
constexpr int SR = 12;
constexpr uint64_t MASK_LOW = 0x000FFAFFFFFFFB3F;
constexpr uint64_t MASK_HIGH = 0x000FFDFFFC90FFFD;

inline uint64_t bitsAt(const unsigned char* block, std::size_t k) {
  uint64_t b;
  std::memcpy(&b, block + 8 * k, sizeof b);
  return b;
}

// d in [1, 2) made odd in its last bit, then moved to (0, 1); exact.
inline double openUniform(uint64_t bits) { return doubleOf(bits | 1) - 1.0; }

// The ziggurat candidate of two block doubles: layer = bits 24-31 of the
// first one's pattern, v = (d2 + d2) - 3 in [-1, 1), exact.
inline void candidate(uint64_t b1, uint64_t b2, unsigned& layer, double& v) {
  const double d2 = doubleOf(b2);
  layer = static_cast<unsigned>((b1 >> 24) & 0xFF);
  v = (d2 + d2) - 3.0;
}

// The loops over the library's structure (the 192 words of block and lung,
// then the library's index), the same on every path.
struct Kernels {
  // The block and the lung regenerated in place, as the library does.
  void (*regenerate)(unsigned char* state);

  // n open uniforms from the block doubles at src.
  void (*openUniforms)(const unsigned char* src, double* out, uint32_t n);

  // blocks * 382 open uniforms, each run of 382 from a new regeneration:
  // the values and the state as that many regenerate and openUniforms of a
  // whole block would leave them.
  void (*wholeBlocks)(unsigned char* state, double* out, uint64_t blocks);
};

}  // namespace dsfmt
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_DSFMT19937_KERNEL_H
