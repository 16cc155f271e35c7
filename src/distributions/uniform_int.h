// uniformInt's steps (tarn_rng/distributions.h) on any source of words,
// for the samplers that draw bounded integers among their deviates: the
// generator itself, or a deviate source read in blocks.
#ifndef TARN_RNG_DISTRIBUTIONS_UNIFORM_INT_H
#define TARN_RNG_DISTRIBUTIONS_UNIFORM_INT_H

#include "distributions/deviate_source.h"
#include "tarn_rng/bits.h"
#include "tarn_rng/core.h"

namespace tarn_rng {
namespace detail {

// Words from a block of deviates that a fill reads ahead of its values.
struct SourceWords {
  detail::DeviateSource& source;
  uint32 word() { return wordOf(source.uniform()); }
};

template <class Words>
inline uint64 word64(Words& w) {
  const uint64 high = w.word();
  return (high << 32) | w.word();
}

// The 128-bit product a * b as (high, low) halves, from 32-bit pieces.
inline void multiply(uint64 a, uint64 b, uint64& high, uint64& low) {
  const uint64 a0 = a & 0xFFFFFFFF, a1 = a >> 32;
  const uint64 b0 = b & 0xFFFFFFFF, b1 = b >> 32;
  const uint64 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const uint64 middle = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
  low = (middle << 32) | (p00 & 0xFFFFFFFF);
  high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

template <class Words>
inline uint64 uniformIntOf(Words& w, uint64 n) {
  if (n == 0) return word64(w);
  if (n <= (uint64{1} << 32)) {
    uint64 x = w.word() * n;
    if (static_cast<uint32>(x) < n) {
      const uint64 t = ((uint64{1} << 32) - n) % n;
      while (static_cast<uint32>(x) < t) x = w.word() * n;
    }
    return x >> 32;
  }
  uint64 high, low;
  multiply(word64(w), n, high, low);
  if (low < n) {
    const uint64 t = (0 - n) % n;
    while (low < t) multiply(word64(w), n, high, low);
  }
  return high;
}

}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_DISTRIBUTIONS_UNIFORM_INT_H
