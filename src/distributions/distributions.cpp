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

// Words straight from the generator, one deviate each.
struct GeneratorWords {
  CoreRNG& g;
  uint32 word() {
    double u;
    g.randu(&u, 1);
    return wordOf(u);
  }
};

// Words from a block of deviates that a fill reads ahead of its values.
struct SourceWords {
  detail::DeviateSource& source;
  uint32 word() { return wordOf(source.uniform()); }
};

template <class Words>
uint64 word64(Words& w) {
  const uint64 high = w.word();
  return (high << 32) | w.word();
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

template <class Words>
uint64 uniformIntOf(Words& w, uint64 n) {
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

}  // namespace

uint64 uniformInt(CoreRNG& g, uint64 n) {
  GeneratorWords w{g};
  return uniformIntOf(w, n);
}

void uniformInts(CoreRNG& g, uint64 n, uint64* out, uint64 count) {
  // Every value takes at least one word, or two above 2^32.
  const bool wide = n == 0 || n > (uint64{1} << 32);
  if (!wide) {
    // uniformIntOf's narrow steps with the block's cursor in locals: a
    // refill takes one word for each value still to come, which they are
    // sure to use, so nothing is drawn that the values do not take.
    constexpr uint64 BLOCK = 256;
    double block[BLOCK];
    const double* next = block;
    const double* end = block;
    const uint64 reject = ((uint64{1} << 32) - n) % n;
    uint64 i = 0;
    const auto word = [&]() -> uint64 {
      if (next == end) {
        const uint64 m = count - i < BLOCK ? count - i : BLOCK;
        g.randu(block, m);
        next = block;
        end = block + m;
      }
      return wordOf(*next++);
    };
    for (; i < count; ++i) {
      uint64 x = word() * n;
      if (static_cast<uint32>(x) < n) {
        while (static_cast<uint32>(x) < reject) x = word() * n;
      }
      out[i] = x >> 32;
    }
    assert(next == end);
    return;
  }
  detail::DeviateSource source(g, count, 2);
  SourceWords w{source};
  for (uint64 i = 0; i < count; ++i) {
    out[i] = uniformIntOf(w, n);
    source.finishedOne();
  }
  assert(source.drained());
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
