// Marsaglia's three-shift xorshift on a 32-bit word, shifts 13 left, 17 right,
// 5 left. Each shift-and-xor is an invertible linear map over GF(2), so the
// step is a bijection of the 32-bit words: 0 is its only fixed point, and a
// nonzero word never reaches 0. The triple (13, 17, 5) is one of the
// full-period choices: every nonzero word recurs after 2^32 - 1 steps.
#ifndef TARN_RNG_SUPPORT_XORSHIFT_H
#define TARN_RNG_SUPPORT_XORSHIFT_H

#include "tarn_rng/core.h"

namespace tarn_rng {
namespace detail {

constexpr uint32 xorshiftStep(uint32 w) {
  w ^= w << 13;
  w ^= w >> 17;
  w ^= w << 5;
  return w;
}

}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_SUPPORT_XORSHIFT_H
