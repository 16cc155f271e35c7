// mlfg6331_64's fill as the ring loop, one word at a time: the kernel of
// the portable path, and the loop the vector paths finish their requests
// with.
#ifndef TARN_RNG_GENERATORS_MLFG6331_64_PORTABLE_H
#define TARN_RNG_GENERATORS_MLFG6331_64_PORTABLE_H

#include <cstdint>

#include "generators/mlfg6331_64_kernel.h"

namespace tarn_rng {
namespace detail {
namespace mlfg6331_64_kernel {
namespace portable {

inline void fill(uint64_t* t, uint64_t& newestSlot, double* out, uint64_t n) {
  // A local copy: the ring's stores could reach newestSlot, which the
  // compiler would then reload after each of them.
  uint64_t newest = newestSlot;
  // Runs of slots whose partner 31 steps back sits at a fixed offset: slots
  // 0-30 pair with slot + 32, slots 31-62 with slot - 31 (already renewed in
  // this pass of the ring). Within a run nothing wraps.
  while (n > 0) {
    const uint64_t first = newest == LAGS - 1 ? 0 : newest + 1;
    if (first < SHORT) {
      const uint64_t m = n < SHORT - first ? n : SHORT - first;
      uint64_t* slot = t + first;
      for (uint64_t k = 0; k < m; ++k) {
        const uint64_t x = slot[k] * slot[k + 32];
        slot[k] = x;
        out[k] = toUniform(x);
      }
      newest = first + m - 1;
      n -= m;
      out += m;
    } else {
      const uint64_t m = n < LAGS - first ? n : LAGS - first;
      // Indexed from the table's base: first + k - SHORT never goes below 0,
      // where an offset k - SHORT from the run's start would wrap.
      for (uint64_t k = 0; k < m; ++k) {
        const uint64_t x = t[first + k] * t[first + k - SHORT];
        t[first + k] = x;
        out[k] = toUniform(x);
      }
      newest = first + m - 1;
      n -= m;
      out += m;
    }
  }
  newestSlot = newest;
}

}  // namespace portable

inline constexpr Kernels PORTABLE = {portable::fill};

// The fill of a vector path whose loop rounds writes whole rounds of PER
// values: requests of 256 values or more run rounds, and the ring loop
// finishes them and serves shorter ones.
template <uint64_t PER, void (*rounds)(uint64_t*, uint64_t&, double*, uint64_t)>
void fillByRounds(uint64_t* t, uint64_t& newest, double* out, uint64_t n) {
  if (n >= 256) {
    const uint64_t count = n / PER;
    rounds(t, newest, out, count);
    out += count * PER;
    n -= count * PER;
  }
  portable::fill(t, newest, out, n);
}

}  // namespace mlfg6331_64_kernel
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_MLFG6331_64_PORTABLE_H
