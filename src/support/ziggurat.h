// The ziggurat normal sampler (Marsaglia and Tsang, 256 layers) shared by the
// generators with table-driven normals. The sampler keeps no state: a Source
// supplies everything a draw consumes, at its generator's current position:
//
//   void candidate(unsigned& layer, double& v);  // layer in 0..255, v in [-1, 1)
//   double uniform();                            // a uniform in (0, 1) for wedge/tail
//
// A template over the source, so a candidate costs no indirect call.
#ifndef TARN_RNG_SUPPORT_ZIGGURAT_H
#define TARN_RNG_SUPPORT_ZIGGURAT_H

#include <cassert>
#include <cmath>

#include "support/portable_math.h"
#include "support/ziggurat_tables.h"

namespace tarn_rng {
namespace detail {

// Bits 0x400D3BB48209AD36: r = 3.65415288536101, where the tail begins
// (the same double as zigguratX[255]).
constexpr double ZIGGURAT_R = 0x1.d3bb48209ad36p+1;
// Bits 0x3FD183AA6C20E8BC: 0.273661237329758, the stored 15-digit 1/r used by
// the tail. It is three units in the last place below the double quotient 1/r;
// the stored value is the one the tail's deviates are made with.
constexpr double ZIGGURAT_INV_R = 0x1.183aa6c20e8bcp-2;

static_assert(ZIGGURAT_R == zigguratX[255], "the tail starts at the last layer's edge");

// Marsaglia's exact tail beyond r on the side of x. An attempt whose a * a
// equals b is repeated: the comparison is part of the deviates' bits.
template <class Source>
double zigguratTail(Source& source, double x) {
  double a;
  double b;
  do {
    const double u1 = source.uniform();
    const double u2 = source.uniform();
    a = detail::samplerLog(u1) * ZIGGURAT_INV_R;  // negative
    b = detail::samplerLog(u2) * -2.0;
  } while (a * a >= b);
  return x < 0.0 ? a - ZIGGURAT_R : ZIGGURAT_R - a;
}

// The sampler's fast test on a candidate: true with the deviate x when the
// candidate is accepted at once. Kernels that run it ahead of the sampler,
// on candidates of their own, get the very deviates the sampler gives.
inline bool zigguratFastDeviate(unsigned layer, double v, double& x) {
  x = v * zigguratX[layer + 1];
  return zigguratX[layer] >= std::fabs(x);
}

// The wedge and tail tests of a candidate (layer, x) the fast test
// refused, then new candidates until one is accepted: the rest of
// zigguratNormal, for loops that run the fast test themselves.
template <class Source>
double zigguratBeyondFastTest(Source& source, unsigned layer, double x) {
  for (;;) {
    if (layer == 255) return zigguratTail(source, x);
    const double u = source.uniform();
    const double y = (zigguratF[layer] - zigguratF[layer + 1]) * u + zigguratF[layer + 1];
    if (detail::samplerExp((x * -0.5) * x) > y) return x;
    double v;
    source.candidate(layer, v);
    assert(layer < 256);
    if (zigguratFastDeviate(layer, v, x)) return x;
  }
}

// One standard normal deviate. Every comparison is written exactly as the
// deviates depend on it: equality passes the fast test, fails the strict
// wedge test, and repeats a tail attempt. A rejected candidate is dropped
// whole; the next attempt takes a new one.
template <class Source>
double zigguratNormal(Source& source) {
  unsigned layer;
  double v;
  source.candidate(layer, v);
  assert(layer < 256);
  double x;
  if (zigguratFastDeviate(layer, v, x)) return x;
  return zigguratBeyondFastTest(source, layer, x);
}

}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_SUPPORT_ZIGGURAT_H
