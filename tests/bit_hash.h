// FNV-1a (64-bit) over the bit patterns of a run of doubles, each taken as
// its eight little-endian bytes: a long run of deviates compared with a
// reference in one number. tools/reference_shr3cong_swb2712.py computes the
// same hash.
#ifndef TARN_RNG_TESTS_BIT_HASH_H
#define TARN_RNG_TESTS_BIT_HASH_H

#include <cstdint>
#include <vector>

#include "support.h"

namespace tarn_rng_test {

inline std::uint64_t fnv1a(const std::vector<double>& v) {
  std::uint64_t h = 0xCBF29CE484222325u;
  for (double d : v) {
    const std::uint64_t u = bitsOf(d);
    for (int byte = 0; byte < 8; ++byte) {
      h ^= (u >> (8 * byte)) & 0xFFu;
      h *= 0x100000001B3u;
    }
  }
  return h;
}

}  // namespace tarn_rng_test

#endif  // TARN_RNG_TESTS_BIT_HASH_H
