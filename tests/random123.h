// The Random123 reference headers, the outside oracle for the Philox and
// Threefry block functions. They define function-like macros named after
// our classes; those go right after the include.
#ifndef TARN_RNG_TESTS_RANDOM123_H
#define TARN_RNG_TESTS_RANDOM123_H

#include <Random123/philox.h>
#include <Random123/threefry.h>
#undef philox4x32
#undef threefry4x64

#include <cmath>
#include <cstdint>

namespace tarn_rng_test {

// The double each generator delivers for a 53-bit integer z, derived
// independently of its arithmetic: the largest double below (z + 1) 2^-53,
// which (z + 1) 2^-53 itself is exactly.
inline double largestBelow(std::uint64_t z) {
  return std::nextafter(std::ldexp(static_cast<double>(z + 1), -53), 0.0);
}

__extension__ typedef unsigned __int128 uint128;

}  // namespace tarn_rng_test

#endif  // TARN_RNG_TESTS_RANDOM123_H
