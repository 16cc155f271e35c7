// Creation by name over the list of generators.
#include "tarn_rng/generators.h"

#include <typeinfo>

namespace tarn_rng {

std::unique_ptr<CoreRNG> create(std::string_view name, uint32 seed, uint64 stream,
                                bool fullPrecision) {
  std::unique_ptr<CoreRNG> made;
  forEachGenerator([&](auto tag) {
    using G = typename decltype(tag)::type;
    if (made || name != G::NAME) return;
    if constexpr (isStreamGenerator<G>) {
      made = std::make_unique<G>(seed, stream, fullPrecision);
    } else {
      made = std::make_unique<G>(seed, fullPrecision);
    }
  });
  return made;
}

std::vector<std::string_view> generatorNames() {
  std::vector<std::string_view> names;
  names.reserve(Generators::size);
  forEachGenerator([&](auto tag) { names.push_back(decltype(tag)::type::NAME); });
  return names;
}

std::string_view nameOf(const CoreRNG& g) {
  std::string_view name;
  forEachGenerator([&](auto tag) {
    using G = typename decltype(tag)::type;
    if (typeid(g) == typeid(G)) name = G::NAME;
  });
  return name;
}

}  // namespace tarn_rng
