// swb2712's step constants and its fill (the table Kernels), one unit per
// path: the scalar loop (swb2712_portable.h) and, on x86-64, a vector fill
// of four steps at a time (swb2712_avx2.h).
//
// Four steps at once are possible because the short lag is 12: the four
// differences x[n+j-12] - x[n+j-27], j = 0..3, read only values already
// computed. What ties the steps together is the borrow, and it is a carry:
// step j borrows out when its difference is negative (G_j) or when it is
// negative once the borrow in is taken off (P_j) and that borrow came in.
// As G_j implies P_j, the borrows out of the four steps are the carries of
// the integer sum G + P + borrow in, read bit by bit.
#ifndef TARN_RNG_GENERATORS_SWB2712_KERNEL_H
#define TARN_RNG_GENERATORS_SWB2712_KERNEL_H

#include <cstdint>

#include "tarn_rng/swb2712.h"

namespace tarn_rng {
namespace detail {
namespace swb2712_kernel {

using std::uint32_t;
using std::uint64_t;

constexpr uint32_t RING = 32;
constexpr uint32_t RING_MASK = RING - 1;
constexpr uint32_t SHORT_LAG = 12;
constexpr uint32_t LONG_LAG = 27;

// Bits 0x3CA000000000000E: 2^-53 (1 + 14 2^-52), the double nearest to
// 1.11022302462516e-16, slightly more than 2^-53.
constexpr double ULP = 0x1.000000000000Ep-53;

// When d + 1 rounds to exactly 1.0 (d in [-2^-54, 0), which ULP > 2^-53
// makes possible), 1 - 2^-53, the largest double below 1, one unit lower in
// the bit pattern, is stored and delivered instead, so the ring stays in
// [0, 1) and every deviate below 1.
constexpr uint64_t ONE_BITS = 0x3FF0000000000000;  // 1.0

// The scrambling bits of fraction bits 32-51.
constexpr uint32_t HIGH_MIX_MASK = 0xFFFFF;

struct Kernels {
  // Writes n deviates from the position s and leaves s where as many steps
  // would.
  void (*fill)(swb2712::State& s, double* out, uint64_t n);
};

}  // namespace swb2712_kernel
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_SWB2712_KERNEL_H
