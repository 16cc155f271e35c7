// Compiled as C++20 only: bits<G> over every generator and every base is a
// std::uniform_random_bit_generator (the header checks the base itself).
#include <tarn_rng/tarn_rng.h>

#include <random>

namespace {

template <class... G>
constexpr bool allAreBitGenerators(tarn_rng::GeneratorList<G...>) {
  return (std::uniform_random_bit_generator<tarn_rng::bits<G>> && ...);
}

static_assert(allAreBitGenerators(tarn_rng::Generators{}));
static_assert(std::uniform_random_bit_generator<tarn_rng::bits<tarn_rng::CoreNormalRNG>>);
static_assert(std::uniform_random_bit_generator<tarn_rng::bits<tarn_rng::CoreStreamRNG>>);

}  // namespace
