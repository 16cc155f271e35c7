// mt19937ar's loops over the array in plain C++, one word at a time: the
// kernels of the portable path, the reference the vector paths must equal,
// and the loops those paths leave their short runs and odd words to.
#ifndef TARN_RNG_GENERATORS_MT19937AR_PORTABLE_H
#define TARN_RNG_GENERATORS_MT19937AR_PORTABLE_H

#include <cstddef>

#include "generators/mt19937ar_kernel.h"

namespace tarn_rng {
namespace detail {
namespace mt {
namespace portable {

inline void regenerate(uint32_t* w) {
  uint32_t k = 0;
  for (; k < N - M; ++k) w[k] = twist(w[k], w[k + 1], w[k + M]);
  for (; k < N - 1; ++k) w[k] = twist(w[k], w[k + 1], w[k + M - N]);
  w[N - 1] = twist(w[N - 1], w[0], w[M - 1]);
}

inline void uniforms32(const uint32_t* w, double* out, uint32_t n) {
  for (uint32_t j = 0; j < n; ++j) out[j] = toUniform32(temper(w[j]));
}

// Indexed in size_t: 32-bit arithmetic on 2j would have to wrap, which
// costs the loop extra instructions.
inline uint32_t uniforms53(const uint32_t* w, double* out, uint32_t pairs) {
  for (std::size_t j = 0; j < pairs; ++j) {
    const double u = toUniform53(temper(w[2 * j]), temper(w[2 * j + 1]));
    if (u == 0.0) return static_cast<uint32_t>(j);
    out[j] = u;
  }
  return pairs;
}

inline void regenerateUniforms32(uint32_t* w, double* out) {
  regenerate(w);
  uniforms32(w, out, N);
}

inline bool regenerateUniforms53(uint32_t* w, double* out) {
  regenerate(w);
  return uniforms53(w, out, N / 2) == N / 2;
}

inline void candidates(const uint32_t* w, bool fullPrecision, uint32_t* t, double* v,
                       uint32_t words) {
  for (uint32_t j = 0; j < words; ++j) t[j] = temper(w[j]);
  const uint32_t step = fullPrecision ? 2 : 1;
  for (uint32_t j = 0; j + 1 < words; j += step) {
    unsigned layer;
    candidate(t[j], t[j + 1], fullPrecision, layer, v[j]);
  }
}

}  // namespace portable

inline constexpr Kernels PORTABLE = {
    portable::regenerate,           portable::uniforms32,           portable::uniforms53,
    portable::regenerateUniforms32, portable::regenerateUniforms53, portable::candidates,
};

}  // namespace mt
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_MT19937AR_PORTABLE_H
