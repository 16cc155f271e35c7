// Small helpers shared by the test files.
#ifndef TARN_RNG_TESTS_SUPPORT_H
#define TARN_RNG_TESTS_SUPPORT_H

#include <cstdint>
#include <cstring>
#include <vector>

namespace tarn_rng_test {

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

// Bit patterns of a run of doubles, so that a mismatch prints exactly which
// element differs and gtest never treats -0.0 and 0.0 (or two NaNs) as equal.
inline std::vector<std::uint64_t> bitsOf(const std::vector<double>& v) {
  std::vector<std::uint64_t> out;
  out.reserve(v.size());
  for (double d : v) out.push_back(bitsOf(d));
  return out;
}

}  // namespace tarn_rng_test

#endif  // TARN_RNG_TESTS_SUPPORT_H
