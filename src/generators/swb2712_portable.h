// swb2712's fill as the scalar loop: the kernel of the portable path, and
// the loop the vector path finishes its requests with.
#ifndef TARN_RNG_GENERATORS_SWB2712_PORTABLE_H
#define TARN_RNG_GENERATORS_SWB2712_PORTABLE_H

#include <cstdint>

#include "generators/swb2712_kernel.h"
#include "support/double_bits.h"
#include "support/xorshift.h"

namespace tarn_rng {
namespace detail {
namespace swb2712_kernel {
namespace portable {

inline void fill(swb2712::State& s, double* out, uint64_t n) {
  uint32_t p = s.nextIndex;
  uint32_t mix = s.mixWord;
  double* const ring = s.buffer;
  // The borrow as a bit. A difference of two ring values is never -0.0, so
  // a zero borrow of either sign leaves it unchanged; and no candidate below
  // is -0.0 or NaN, so its sign bit says whether it is negative.
  uint64_t borrowing = s.borrow != 0.0 ? 1 : 0;
  for (uint64_t i = 0; i < n; ++i) {
    const double diff = ring[(p - SHORT_LAG) & RING_MASK] - ring[(p - LONG_LAG) & RING_MASK];
    const double lessBorrow = diff - ULP;
    // Every outcome is computed before the borrow is known and then chosen
    // by masks: the sign of a difference is a coin toss, which as a branch
    // would be mispredicted every other step, and the chain from one step's
    // borrow to the next stays a few integer operations long.
    const uint64_t before = uint64_t{0} - borrowing;
    const uint64_t raw = (bitsOf(lessBorrow) & before) | (bitsOf(diff) & ~before);
    const uint64_t rawPlusOne =
        (bitsOf(lessBorrow + 1.0) & before) | (bitsOf(diff + 1.0) & ~before);
    borrowing = raw >> 63;
    const uint64_t after = uint64_t{0} - borrowing;
    uint64_t d = (rawPlusOne & after) | (raw & ~after);
    d -= d == ONE_BITS ? 1 : 0;  // a correction that rounded to 1.0 becomes 1 - 2^-53
    ring[p] = doubleOf(d);
    p = (p + 1) & RING_MASK;

    d ^= mix;
    mix = xorshiftStep(mix);
    d ^= static_cast<uint64_t>(mix & HIGH_MIX_MASK) << 32;
    out[i] = doubleOf(d);
  }
  s.nextIndex = p;
  // ULP or +0.0, chosen by a mask: as a branch, a coin toss per call, which
  // made single draws pay for a misprediction every other call.
  s.borrow = doubleOf(bitsOf(ULP) & (uint64_t{0} - borrowing));
  s.mixWord = mix;
}

}  // namespace portable

inline constexpr Kernels PORTABLE = {portable::fill};

}  // namespace swb2712_kernel
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_SWB2712_PORTABLE_H
