// threefry4x64's fill in plain C++: the kernel of the portable path, and
// the loop the vector paths leave groups that carry out of c0 to.
#ifndef TARN_RNG_GENERATORS_THREEFRY4X64_PORTABLE_H
#define TARN_RNG_GENERATORS_THREEFRY4X64_PORTABLE_H

#include <cstdint>

#include "generators/threefry4x64_kernel.h"

namespace tarn_rng {
namespace detail {
namespace threefry {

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

namespace portable {

inline void fill(const uint64_t (&key)[4], uint64_t (&c)[4], double* out, uint64_t blocks) {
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

}  // namespace portable

inline constexpr Kernels PORTABLE = {portable::fill};

}  // namespace threefry
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_THREEFRY4X64_PORTABLE_H
