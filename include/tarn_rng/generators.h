// The list of generators: the one place a generator class is registered.
// Everything that covers every generator (creation by name, checkpoints, the
// conformance suite, the tour, the benchmarks, the bindings) takes it from
// here, so a class added to the list is covered everywhere.
#ifndef TARN_RNG_GENERATORS_H
#define TARN_RNG_GENERATORS_H

#include <cstddef>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "tarn_rng/core.h"
#include "tarn_rng/dsfmt19937.h"
#include "tarn_rng/mcg16807.h"
#include "tarn_rng/mlfg6331_64.h"
#include "tarn_rng/mrg32k3a.h"
#include "tarn_rng/mt19937ar.h"
#include "tarn_rng/philox4x32.h"
#include "tarn_rng/shr3cong.h"
#include "tarn_rng/swb2712.h"
#include "tarn_rng/threefry4x64.h"

namespace tarn_rng {

template <class... G>
struct GeneratorList {
  static constexpr std::size_t size = sizeof...(G);
};

using Generators = GeneratorList<mcg16807, mt19937ar, dsfmt19937, shr3cong, swb2712, mrg32k3a,
                                 philox4x32, threefry4x64, mlfg6331_64>;

// Stands for a generator class in forEachGenerator: f(GeneratorTag<G>{}).
template <class G>
struct GeneratorTag {
  using type = G;
};

namespace detail {
template <class F, class... G>
void forEachIn(GeneratorList<G...>, F&& f) {
  (f(GeneratorTag<G>{}), ...);
}
}  // namespace detail

// Calls f(GeneratorTag<G>{}) for every generator G, in the list's order.
template <class F>
void forEachGenerator(F&& f) {
  detail::forEachIn(Generators{}, f);
}

template <class G>
constexpr bool isStreamGenerator = std::is_base_of<CoreStreamRNG, G>::value;
template <class G>
constexpr bool isNormalGenerator = std::is_base_of<CoreNormalRNG, G>::value;

// A generator of the class named (its NAME), seeded as its constructor
// seeds it; the stream is ignored by the single-stream generators. Null for
// a name not in the list.
TARN_RNG_EXPORT std::unique_ptr<CoreRNG> create(std::string_view name, uint32 seed = 0,
                                                uint64 stream = 0, bool fullPrecision = true);

// The class names, in the list's order.
TARN_RNG_EXPORT std::vector<std::string_view> generatorNames();

// The name of g's class, or an empty view for a class outside the list.
TARN_RNG_EXPORT std::string_view nameOf(const CoreRNG& g);

}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_H
