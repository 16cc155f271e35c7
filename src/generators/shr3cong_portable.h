// shr3cong's fill as the scalar loop: the kernel of the portable path, and
// the loop the vector path finishes its requests with.
#ifndef TARN_RNG_GENERATORS_SHR3CONG_PORTABLE_H
#define TARN_RNG_GENERATORS_SHR3CONG_PORTABLE_H

#include <cstdint>

#include "generators/shr3cong_kernel.h"
#include "support/xorshift.h"

namespace tarn_rng {
namespace detail {
namespace shr3cong_kernel {
namespace portable {

inline void fill(uint64_t& words, double* out, uint64_t n) {
  uint32_t cong = congOf(words);
  uint32_t shr3 = shr3Of(words);
  for (uint64_t i = 0; i < n; ++i) {
    shr3 = xorshiftStep(shr3);
    cong = CONG_MULTIPLIER * cong + CONG_INCREMENT;
    out[i] = static_cast<double>(shr3 + cong) * K;
  }
  words = packWords(cong, shr3);
}

}  // namespace portable

inline constexpr Kernels PORTABLE = {portable::fill};

}  // namespace shr3cong_kernel
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_SHR3CONG_PORTABLE_H
