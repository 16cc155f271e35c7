// Creation by name over the list of generators.
#include "tarn_rng/generators.h"

#include "tarn_rng/description.h"

namespace tarn_rng {

// An unknown name gives null. The stream is passed on unchecked, so plan.cpp first creates on
// stream 0 to learn the count.
std::unique_ptr<CoreRNG> create(std::string_view name, uint32 seed, uint64 stream,
                                bool fullPrecision) {
  const GeneratorDescription* d = findGenerator(name);
  return d ? d->make(seed, stream, fullPrecision) : nullptr;
}

std::vector<std::string_view> generatorNames() {
  std::vector<std::string_view> names;
  names.reserve(Generators::size);
  for (const GeneratorDescription& d : generatorDescriptions()) names.push_back(d.name);
  return names;
}

// Empty for a class outside the list, including one derived from a listed generator.
std::string_view nameOf(const CoreRNG& g) {
  const GeneratorDescription* d = descriptionOf(g);
  return d ? d->name : std::string_view();
}

}  // namespace tarn_rng
