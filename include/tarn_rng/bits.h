// Words from any generator, for <random> distributions, std::shuffle and
// Boost: bits<G> is a uniform random bit generator of 32-bit words, each
// floor(u * 2^32) of the next deviate u, so one word is exactly one deviate
// and the generator's position stays exact. How many of a word's bits are
// random depends on the generator (docs/generators.md). Over a generator
// class of the library (G with a next()), each word comes from G::next(),
// the class's inline one-value call (or from G::nextBits(), the same word
// by integer steps, where the class has one), so a loop of words pays no call into
// the library until the generator's array or block runs out; over a base
// (CoreRNG and the like) it comes from the virtual randu.
#ifndef TARN_RNG_BITS_H
#define TARN_RNG_BITS_H

#include <type_traits>
#include <utility>

#include "tarn_rng/core.h"

namespace tarn_rng {

// The one word mapping of the library: floor(u * 2^32) for a deviate u in
// [0, 1). The product by a power of two is exact and the conversion
// truncates, so no compiler flag can change the word.
inline uint32 wordOf(double u) { return static_cast<uint32>(u * 0x1p32); }

namespace detail {

template <class G, class = void>
struct hasNext : std::false_type {};
template <class G>
struct hasNext<G, decltype(static_cast<void>(static_cast<double>(std::declval<G&>().next())))>
    : std::true_type {};

template <class G, class = void>
struct hasNextBits : std::false_type {};
template <class G>
struct hasNextBits<G, decltype(static_cast<void>(static_cast<uint32>(std::declval<G&>().nextBits())))>
    : std::true_type {};

}  // namespace detail

template <class G>
class bits {
 public:
  using result_type = uint32;

  explicit bits(G& generator) : generator_(generator) {}

  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return 0xFFFFFFFF; }

  result_type operator()() {
    if constexpr (detail::hasNextBits<G>::value) {
      return generator_.nextBits();
    } else if constexpr (detail::hasNext<G>::value) {
      return wordOf(generator_.next());
    } else {
      double u;
      generator_.randu(&u, 1);
      return wordOf(u);
    }
  }

  G& generator() const { return generator_; }

 private:
  G& generator_;
};

template <class G>
bits(G&) -> bits<G>;

}  // namespace tarn_rng

#if __cplusplus >= 202002L
#include <random>
#if defined(__cpp_lib_concepts)
static_assert(std::uniform_random_bit_generator<tarn_rng::bits<tarn_rng::CoreRNG>>,
              "bits<G> is a uniform random bit generator");
#endif
#endif

#endif  // TARN_RNG_BITS_H
