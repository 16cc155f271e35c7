// mcg16807's kernels as scalar loops: the kernels of the portable path, and
// the loops the vector path finishes its requests with.
#ifndef TARN_RNG_GENERATORS_MCG16807_PORTABLE_H
#define TARN_RNG_GENERATORS_MCG16807_PORTABLE_H

#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "support/portable_math_batch.h"
#include "generators/mcg16807_kernel.h"

namespace tarn_rng {
namespace detail {
namespace mcg16807_kernel {
namespace portable {

// Four positions computed from one by 16807^1 .. 16807^4, so that the loop
// is not one long chain of dependent multiplications.
inline uint32_t fill(uint32_t x, double* out, uint64_t n) {
  const uint64_t fours = n / 4;
  for (uint64_t g = 0; g < fours; ++g) {
    double* o = out + 4 * g;
    o[0] = toUniform(mulMod(POWERS.v[0], x));
    o[1] = toUniform(mulMod(POWERS.v[1], x));
    o[2] = toUniform(mulMod(POWERS.v[2], x));
    x = mulMod(POWERS.v[3], x);
    o[3] = toUniform(x);
  }
  for (uint64_t i = 4 * fours; i < n; ++i) {
    x = step(x);
    out[i] = toUniform(x);
  }
  return x;
}

// Each word straight from x by its power, so that no multiplication waits
// on another; the test without a branch.
inline void pairs(uint32_t x, int groups, PairBatch& b) {
  int accepted = 0;
  for (int g = 0; g < groups; ++g) {
    unsigned mask = 0;
    for (int k = 0; k < 4; ++k) {
      const int p = 4 * g + k;
      const double u1 = toUniform(mulMod(POWERS.v[2 * p], x));
      const double a = (u1 + u1) - 1.0;
      const double u2 = toUniform(mulMod(POWERS.v[2 * p + 1], x));
      const double c = (u2 + u2) - 1.0;
      const double s = c * c + a * a;
      b.first[accepted] = a;
      b.radius[accepted] = s;
      const unsigned in = s <= 1.0 ? 1 : 0;
      mask |= in << k;
      accepted += static_cast<int>(in);
    }
    b.accepts[g] = static_cast<uint8_t>(mask);
  }
  b.accepted = accepted;
}

inline void finish(const double* logs, const double* radius, const double* first, double* out,
                   int n) {
  int i = 0;
#if defined(__SSE2__)
  // Two at a time: IEEE division and square root round each lane as the
  // scalar operations do, and t >= 0, so no lane needs sqrt's errno.
  for (; i + 2 <= n; i += 2) {
    const __m128d t = _mm_div_pd(_mm_mul_pd(_mm_loadu_pd(logs + i), _mm_set1_pd(-2.0)),
                                 _mm_loadu_pd(radius + i));
    _mm_storeu_pd(out + i, _mm_mul_pd(_mm_sqrt_pd(t), _mm_loadu_pd(first + i)));
  }
#endif
  for (; i < n; ++i) out[i] = std::sqrt((logs[i] * -2.0) / radius[i]) * first[i];
}

// The logarithms first, then the rest: the divisions and square roots then
// overlap instead of each waiting on its logarithm.
inline void polar(const PairBatch& b, double* out, int n) {
  double logs[PAIRS];
  samplerLogBatch(b.radius, logs, static_cast<std::size_t>(n));
  finish(logs, b.radius, b.first, out, n);
}

}  // namespace portable

inline constexpr Kernels PORTABLE = {portable::fill, portable::pairs, portable::polar};

}  // namespace mcg16807_kernel
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_MCG16807_PORTABLE_H
