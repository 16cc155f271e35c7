// The two ways sampleWithoutReplacement runs one procedure, the first k
// places of a Fisher-Yates shuffle of 0..population-1 from the front: on
// the whole array when k is a large share of the population, and on a hash
// map of the displaced places when it is not. Both draw the same words and
// give the same values; the choice is one of time and memory only.
#ifndef TARN_RNG_DISTRIBUTIONS_CATEGORIES_SAMPLING_H
#define TARN_RNG_DISTRIBUTIONS_CATEGORIES_SAMPLING_H

#include "tarn_rng/core.h"

namespace tarn_rng {
namespace detail {

// The whole array is used when k >= population / DENSE_SHARE: its
// population words of set-up then cost less than the hash map's probes.
constexpr uint64 DENSE_SHARE = 16;
inline bool shuffleDense(uint64 population, uint64 k) { return k >= population / DENSE_SHARE; }

// Both need 1 <= k <= population.
void partialShuffleDense(CoreRNG& g, uint64 population, uint64 k, uint64* out);
void partialShuffleSparse(CoreRNG& g, uint64 population, uint64 k, uint64* out);

}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_DISTRIBUTIONS_CATEGORIES_SAMPLING_H
