// The block buffer of the counter-based generators, declared here only
// because philox4x32 and threefry4x64 hold one by value; the code that
// fills and reads it is internal to the library.
#ifndef TARN_RNG_BLOCK_BUFFER_H
#define TARN_RNG_BLOCK_BUFFER_H

#include <cstddef>

namespace tarn_rng {
namespace detail {

// The doubles of up to BLOCKS consecutive blocks of a counter-based
// generator, PER_BLOCK to a block, the first at (key, counter), so that a
// block drawn piecewise is computed once. A pure function of its key and
// counter, read only where both match the generator's, so it is no part of
// the position and whatever moves the position leaves it harmlessly stale.
template <class Word, std::size_t KEY_WORDS, std::size_t PER_BLOCK, std::size_t BLOCKS>
struct BlockBuffer {
  static constexpr std::size_t CAPACITY = BLOCKS;
  static constexpr std::size_t DOUBLES_PER_BLOCK = PER_BLOCK;
  Word key[KEY_WORDS] = {};
  Word counter[4] = {};
  std::size_t blocks = 0;  // 0 .. BLOCKS; 0: empty
  double values[PER_BLOCK * BLOCKS] = {};
};

}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_BLOCK_BUFFER_H
