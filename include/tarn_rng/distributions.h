// Distributions defined to the bit over any generator, the same on every
// machine and standard library (those of <random> are implementation-
// defined). All of them draw through randu and the library's word mapping
// wordOf (tarn_rng/bits.h), one deviate per word.
#ifndef TARN_RNG_DISTRIBUTIONS_H
#define TARN_RNG_DISTRIBUTIONS_H

#include <iterator>
#include <utility>

#include "tarn_rng/core.h"

namespace tarn_rng {

// Uniform on [0, n). For n <= 2^32, Lemire's multiply-and-reject on 32-bit
// words w: x = w * n in 64 bits; if low32(x) < n, t = (2^32 - n) mod n and
// w is redrawn while low32(x) < t; the result is x >> 32. For larger n the
// same on 64-bit words made of two words (the first in the high half), with
// 128-bit products. n = 0 stands for 2^64: one 64-bit word, as it is.
TARN_RNG_EXPORT uint64 uniformInt(CoreRNG& g, uint64 n);

// Fisher-Yates from the back: for i = size - 1 down to 1, element i is
// swapped with element uniformInt(g, i + 1).
template <class RandomIt>
void shuffle(CoreRNG& g, RandomIt first, RandomIt last) {
  using std::swap;
  using Difference = typename std::iterator_traits<RandomIt>::difference_type;
  for (Difference i = (last - first) - 1; i > 0; --i) {
    const uint64 j = uniformInt(g, static_cast<uint64>(i) + 1);
    swap(first[i], first[static_cast<Difference>(j)]);
  }
}

// n standard normal deviates by the library's ziggurat sampler (256 layers)
// on g's uniform deviates, taken one after another as the sampler asks:
//   a candidate takes one deviate u: s = 256 u, layer = floor(s),
//     f = s - layer, v = (f + f) - 1 and x = v * X[layer + 1] (so v carries
//     the deviate's random bits but the leading 8: 45 of a 53-bit deviate);
//   x is returned when X[layer] >= |x|; on layer 255 the tail beyond r takes
//     pairs of deviates (u1, u2): a = log(u1) / r (the stored 1/r),
//     b = -2 log(u2), repeated while a * a >= b, giving +-(r - a) with the
//     sign of x;
//   otherwise one more deviate u gives y = (F[layer] - F[layer + 1]) u +
//     F[layer + 1], and x is returned when exp(-x x / 2) > y; else a new
//     candidate.
// Exactly the deviates used are drawn, so a request split in two gives the
// same values and leaves g where one call would. The values depend on the
// platform's exp and log on the wedge and tail paths, and on g's
// fullPrecision where g reads it.
TARN_RNG_EXPORT void normal(CoreRNG& g, double* out, uint64 n);

}  // namespace tarn_rng

#endif  // TARN_RNG_DISTRIBUTIONS_H
