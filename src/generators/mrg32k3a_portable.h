// mrg32k3a's fill as the scalar loop, one step at a time: the kernel of the
// portable path, and the loop the vector paths finish their requests with.
#ifndef TARN_RNG_GENERATORS_MRG32K3A_PORTABLE_H
#define TARN_RNG_GENERATORS_MRG32K3A_PORTABLE_H

#include <cstdint>

#include "generators/mrg32k3a_kernel.h"

namespace tarn_rng {
namespace detail {
namespace mrg32k3a_kernel {
namespace portable {

inline void fill(uint32_t* s, double* out, uint64_t n, bool full) {
  Position p = load(s);
  if (full) {
    for (uint64_t i = 0; i < n; ++i) {
      const double h = static_cast<double>(p.step()) * NORM;
      const double l = (static_cast<double>(p.step()) * NORM) * LOW_SCALE;
      double u = l + h;
      // A sum that rounds up to 1.0 keeps only its excess, so 1.0 never
      // comes out.
      if (u >= 1.0) u -= 1.0;
      out[i] = u;
    }
  } else {
    for (uint64_t i = 0; i < n; ++i) out[i] = static_cast<double>(p.step()) * NORM;
  }
  store(p, s);
}

}  // namespace portable

inline constexpr Kernels PORTABLE = {portable::fill};

// The fill of a vector path whose loops run blocks of STEPS steps, one
// value a step (coarse) or per two (full): requests of 64 values or more run
// whole blocks, and the scalar loop finishes them and serves shorter ones.
template <uint64_t STEPS, void (*fullBlocks)(uint32_t*, double*, uint64_t),
          void (*coarseBlocks)(uint32_t*, double*, uint64_t)>
void fillByBlocks(uint32_t* s, double* out, uint64_t n, bool full) {
  if (n >= 64) {
    const uint64_t per = full ? STEPS / 2 : STEPS;
    const uint64_t blocks = n / per;
    if (full) {
      fullBlocks(s, out, blocks);
    } else {
      coarseBlocks(s, out, blocks);
    }
    out += blocks * per;
    n -= blocks * per;
  }
  portable::fill(s, out, n, full);
}

}  // namespace mrg32k3a_kernel
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_MRG32K3A_PORTABLE_H
