// Plainly written modular 3x3 matrix arithmetic for checking the library's:
// every product reduced with %, powers by the halving recursion. Slow and
// obviously right; shares no code with src/support/mod_matrix.
#ifndef TARN_RNG_TESTS_MOD_REFERENCE_H
#define TARN_RNG_TESTS_MOD_REFERENCE_H

#include <array>
#include <cstdint>

namespace tarn_rng_test {
namespace ref {

using Mat = std::array<std::array<std::uint64_t, 3>, 3>;
using Vec = std::array<std::uint64_t, 3>;

inline Mat identity() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

inline Mat mul(const Mat& a, const Mat& b, std::uint64_t m) {
  Mat c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      std::uint64_t s = 0;
      for (int k = 0; k < 3; ++k) s = (s + (a[i][k] % m) * (b[k][j] % m) % m) % m;
      c[i][j] = s;
    }
  return c;
}

inline Vec apply(const Mat& a, const Vec& x, std::uint64_t m) {
  Vec y{};
  for (int i = 0; i < 3; ++i) {
    std::uint64_t s = 0;
    for (int k = 0; k < 3; ++k) s = (s + (a[i][k] % m) * (x[k] % m) % m) % m;
    y[i] = s;
  }
  return y;
}

// a^n: the identity for 0, a for 1, a * a^(n-1) for odd n, (a^(n/2))^2 else.
inline Mat pow(const Mat& a, std::uint64_t n, std::uint64_t m) {
  if (n == 0) return identity();
  if (n == 1) return a;
  if (n % 2 == 1) return mul(a, pow(a, n - 1, m), m);
  const Mat h = pow(a, n / 2, m);
  return mul(h, h, m);
}

// a^(2^k), by k squarings.
inline Mat pow2(Mat a, int k, std::uint64_t m) {
  for (int i = 0; i < k; ++i) a = mul(a, a, m);
  return a;
}

// x^e mod m, for the inverses of residues modulo a prime (e = m - 2).
inline std::uint64_t powMod(std::uint64_t x, std::uint64_t e, std::uint64_t m) {
  std::uint64_t r = 1;
  x %= m;
  for (; e != 0; e >>= 1) {
    if (e & 1) r = r * x % m;
    x = x * x % m;
  }
  return r;
}

}  // namespace ref
}  // namespace tarn_rng_test

#endif  // TARN_RNG_TESTS_MOD_REFERENCE_H
