// The sign-exponent arithmetic behind mlfg6331_64's jumps. Internal to the
// library (hidden in the shared object); the tests compile its source.
#ifndef TARN_RNG_SRC_MLFG6331_64_ARITH_H
#define TARN_RNG_SRC_MLFG6331_64_ARITH_H

#include "tarn_rng/core.h"

namespace tarn_rng {
namespace detail {
namespace mlfg6331_64_arith {

// 3 has order 2^62 modulo 2^64: exponents are taken modulo 2^62.
inline constexpr uint64 EXPONENT_MASK = (uint64{1} << 62) - 1;

// An odd word w as (-1)^sign * 3^exponent mod 2^64, 0 <= exponent < 2^62.
struct SignExponent {
  uint64 sign;
  uint64 exponent;
};

SignExponent discreteLog(uint64 w);
// The same for n <= 63 words at once: signs[j] and exponents[j] of words[j].
void discreteLogs(const uint64* words, int n, uint64* signs, uint64* exponents);

// (-1)^(sign & 1) * 3^exponent mod 2^64; exponents 2^62 apart give one word.
uint64 wordOf(uint64 sign, uint64 exponent);

// Replace the windows E (exponents) and S (signs, 0 or 1), 63 terms oldest
// first, of the sequences e_n = e_(n-63) + e_(n-31) mod 2^62 and
// s_n = s_(n-63) xor s_(n-31), by the windows count * 2^log2Unit steps later
// (jumpForward) or earlier (jumpBackward); count >= 1. Both allocate their
// work arrays before writing E or S, and may throw std::bad_alloc.
void jumpForward(uint64* E, uint64* S, uint64 count, uint64 log2Unit);
void jumpBackward(uint64* E, uint64* S, uint64 count, uint64 log2Unit);

}  // namespace mlfg6331_64_arith
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_SRC_MLFG6331_64_ARITH_H
