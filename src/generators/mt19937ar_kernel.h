// The MT19937 array as pure functions: the twist, the tempering, the two
// uniform conversions and the ziggurat candidate of a word pair; and the
// loops over the array that fills and normals run — regeneration, runs of
// 32-bit and 53-bit uniforms, and the ziggurat candidates at every word —
// as the table Kernels, which each path fills with loops of its own:
// mt19937ar_portable.h, and on x86-64 mt19937ar_avx2.h and
// mt19937ar_avx512.h. Every loop gives the very bits of the portable one:
// the integer steps are the same 32-bit operations lane by lane, and each
// conversion is exact, so no rounding depends on how a lane got its value.
#ifndef TARN_RNG_GENERATORS_MT19937AR_KERNEL_H
#define TARN_RNG_GENERATORS_MT19937AR_KERNEL_H

#include <cstdint>

namespace tarn_rng {
namespace detail {
namespace mt {

using std::uint32_t;
using std::uint64_t;

constexpr uint32_t N = 624;
constexpr uint32_t M = 397;
constexpr uint32_t MATRIX_A = 0x9908B0DFu;
constexpr uint32_t UPPER_MASK = 0x80000000u;
constexpr uint32_t LOWER_MASK = 0x7FFFFFFFu;

// Bits 0x3DF0000000000000, 0x3CA0000000000000, 0x3CB0000000000000 and
// 0x3E00000000000000.
constexpr double TWO_M32 = 0x1p-32;
constexpr double TWO_M53 = 0x1p-53;
constexpr double TWO_M52 = 0x1p-52;
constexpr double TWO_M31 = 0x1p-31;

inline uint32_t twist(uint32_t upper, uint32_t lower, uint32_t far) {
  const uint32_t y = (upper & UPPER_MASK) | (lower & LOWER_MASK);
  return far ^ (y >> 1) ^ ((y & 1u) ? MATRIX_A : 0u);
}

inline uint32_t temper(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

// Exact: w + 0.5 needs 33 bits.
inline double toUniform32(uint32_t w) { return (static_cast<double>(w) + 0.5) * TWO_M32; }

// 0.0 only when both words' kept bits are zero; the caller then draws again.
// Exact: the sum is the 53-bit integer a 2^26 + b.
inline double toUniform53(uint32_t w1, uint32_t w2) {
  const uint32_t a = w1 >> 5;
  const uint32_t b = w2 >> 6;
  return (static_cast<double>(b) + static_cast<double>(a) * 67108864.0) * TWO_M53;
}

// The ziggurat candidate of two tempered words: layer = the top byte of w2,
// v in [-1, 1). 53-bit: v = (w1 >> 3) 2^24 + (w2's low 24 bits), times 2^-52,
// minus 1; 32-bit: v = (w1 + 0.5) 2^-31 - 1. Every step exact.
inline void candidate(uint32_t w1, uint32_t w2, bool fullPrecision, unsigned& layer, double& v) {
  layer = w2 >> 24;
  double u;
  if (fullPrecision) {
    u = (static_cast<double>(w1 >> 3) * 16777216.0 + static_cast<double>(w2 & 0xFFFFFFu)) *
        TWO_M52;
  } else {
    u = (static_cast<double>(w1) + 0.5) * TWO_M31;
  }
  v = u - 1.0;
}

// The loops over the array, the same on every path.
struct Kernels {
  // In place and in order, split where (k + 1) and (k + M) wrap: entries 0
  // to 226 read the old entries 1 to 623, entries 227 to 622 the new entries
  // 0 to 395 (at least 227 back, so a vector of them reads only finished
  // words) and the old entries after them, and entry 623 the new entries 0
  // and 396.
  void (*regenerate)(uint32_t* w);

  // out[j] = toUniform32(temper(w[j])) for j < n.
  void (*uniforms32)(const uint32_t* w, double* out, uint32_t n);

  // out[j] = toUniform53 of the tempered words w[2j], w[2j+1], for
  // j < pairs, up to the first pair whose value is 0.0: returns the number
  // of values before it, which is pairs unless that pair is the next one.
  // Past a zero value the vector loops may have written more of
  // out[0, pairs).
  uint32_t (*uniforms53)(const uint32_t* w, double* out, uint32_t pairs);

  // A whole array's worth of 32-bit values: regenerates w and writes the 624
  // values of the new array to out, as regenerate then uniforms32(w, out,
  // 624) would.
  void (*regenerateUniforms32)(uint32_t* w, double* out);

  // A whole array's worth of 53-bit values: regenerates w and writes the 312
  // values of the new array to out, as regenerate then uniforms53(w, out,
  // 312) would; returns false when one of them is 0.0, out then being the
  // caller's to write again.
  bool (*regenerateUniforms53)(uint32_t* w, double* out);

  // The candidates of a run, ahead of the sampler: t[j] = temper(w[j]) for
  // j < words, and v[j] the v of the candidate (t[j], t[j+1]) for
  // j + 1 < words: at every j for 32-bit values, since a 32-bit wedge
  // uniform takes one word and moves the sampler to the other parity, and
  // at even j for 53-bit ones, whose uniforms take two (the vector loops may
  // write anything at odd j).
  void (*candidates)(const uint32_t* w, bool fullPrecision, uint32_t* t, double* v,
                     uint32_t words);
};

}  // namespace mt
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_MT19937AR_KERNEL_H
