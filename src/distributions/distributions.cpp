// Integers and normals over any generator, defined to the bit in
// tarn_rng/distributions.h. Everything is drawn through the base's randu, so
// the same code serves every generator; normals take their deviates in
// blocks to keep the virtual call off the per-value cost, but never more
// than the outputs still to come are sure to use.
#include "tarn_rng/distributions.h"

#include <cassert>

#include "distributions/deviate_source.h"
#include "distributions/uniform_int.h"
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

using detail::SourceWords;
using detail::uniformIntOf;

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
