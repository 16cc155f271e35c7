// philox4x32's fill in plain C++: the kernel of the portable path, and the
// loop the AVX2 path leaves runs that carry out of c0 to.
#ifndef TARN_RNG_GENERATORS_PHILOX4X32_PORTABLE_H
#define TARN_RNG_GENERATORS_PHILOX4X32_PORTABLE_H

#include <cstddef>
#include <cstdint>

#include "support/counter.h"
#include "generators/philox4x32_kernel.h"

namespace tarn_rng {
namespace detail {
namespace philox {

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

}  // namespace philox
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_PHILOX4X32_PORTABLE_H
