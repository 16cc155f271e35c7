// Small helpers shared by the test files.
#ifndef TARN_RNG_TESTS_SUPPORT_H
#define TARN_RNG_TESTS_SUPPORT_H

#include <algorithm>
#include <cstddef>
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

// n deviates drawn one randu(&u, 1) at a time, and the same count in a
// mixed run of small requests: the paths a buffered single draw serves.
template <class G>
std::vector<double> singles(G& g, std::size_t n) {
  std::vector<double> v(n);
  for (std::size_t i = 0; i < n; ++i) g.randu(&v[i], 1);
  return v;
}

template <class G>
std::vector<double> smallRequests(G& g, std::size_t n) {
  static const std::size_t sizes[] = {1, 2, 1, 3, 5, 1, 1, 7, 2, 31, 1, 33, 4};
  std::vector<double> v(n);
  std::size_t done = 0;
  for (std::size_t k = 0; done < n; ++k) {
    const std::size_t m = std::min(sizes[k % (sizeof sizes / sizeof sizes[0])], n - done);
    g.randu(v.data() + done, m);
    done += m;
  }
  return v;
}

}  // namespace tarn_rng_test

#endif  // TARN_RNG_TESTS_SUPPORT_H
