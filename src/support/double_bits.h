// A double's IEEE bit pattern and back, through memcpy (the one portable
// way in C++17; compilers make it a register move).
#ifndef TARN_RNG_SUPPORT_DOUBLE_BITS_H
#define TARN_RNG_SUPPORT_DOUBLE_BITS_H

#include <cstdint>
#include <cstring>

namespace tarn_rng {
namespace detail {

inline std::uint64_t bitsOf(double d) {
  std::uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

inline double doubleOf(std::uint64_t u) {
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_SUPPORT_DOUBLE_BITS_H
