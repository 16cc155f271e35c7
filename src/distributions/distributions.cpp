// Integers and normals over any generator, defined to the bit in
// tarn_rng/distributions.h. Everything is drawn through the base's randu, so
// the same code serves every generator; normals take their deviates in
// blocks to keep the virtual call off the per-value cost, but never more
// than the outputs still to come are sure to use.
#include "tarn_rng/distributions.h"

#include <cassert>

#include "distributions/deviate_source.h"
#include "support/ziggurat.h"
#include "tarn_rng/bits.h"

namespace tarn_rng {
namespace {

uint32 word(CoreRNG& g) {
  double u;
  g.randu(&u, 1);
  return wordOf(u);
}

uint64 word64(CoreRNG& g) {
  const uint64 high = word(g);
  return (high << 32) | word(g);
}

// The 128-bit product a * b as (high, low) halves, from 32-bit pieces.
void multiply(uint64 a, uint64 b, uint64& high, uint64& low) {
  const uint64 a0 = a & 0xFFFFFFFF, a1 = a >> 32;
  const uint64 b0 = b & 0xFFFFFFFF, b1 = b >> 32;
  const uint64 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const uint64 middle = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
  low = (middle << 32) | (p00 & 0xFFFFFFFF);
  high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

}  // namespace

uint64 uniformInt(CoreRNG& g, uint64 n) {
  if (n == 0) return word64(g);
  if (n <= (uint64{1} << 32)) {
    uint64 x = word(g) * n;
    if (static_cast<uint32>(x) < n) {
      const uint64 t = ((uint64{1} << 32) - n) % n;
      while (static_cast<uint32>(x) < t) x = word(g) * n;
    }
    return x >> 32;
  }
  uint64 high, low;
  multiply(word64(g), n, high, low);
  if (low < n) {
    const uint64 t = (0 - n) % n;
    while (low < t) multiply(word64(g), n, high, low);
  }
  return high;
}

void normal(CoreRNG& g, double* out, uint64 n) {
  detail::DeviateSource source(g, n);
  for (uint64 i = 0; i < n; ++i) {
    out[i] = detail::zigguratNormal(source);
    source.finishedOne();
  }
  assert(source.drained());
}

}  // namespace tarn_rng
