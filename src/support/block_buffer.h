// Draws of a counter-based generator through its BlockBuffer. The position
// is PER_BLOCK * counter + used doubles; runs of whole blocks go straight to
// the caller, everything else (the rest of a block begun, a small request,
// the last part of a block) is copied from buffered blocks. Both give the
// doubles of the same blocks, so the split of a request never shows.
#ifndef TARN_RNG_SUPPORT_BLOCK_BUFFER_H
#define TARN_RNG_SUPPORT_BLOCK_BUFFER_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "support/counter.h"
#include "tarn_rng/block_buffer.h"

namespace tarn_rng {
namespace detail {

// i when counter = b.counter + i under b.key with no carry out of the low
// word (the three high words equal), else a value above every capacity: a
// run of blocks that carried out of the low word is merely refilled.
template <class Word, std::size_t K, std::size_t P, std::size_t B>
inline std::uint64_t bufferOffset(const BlockBuffer<Word, K, P, B>& b, const Word (&key)[K],
                                  const Word (&counter)[4]) {
  for (std::size_t i = 0; i < K; ++i) {
    if (key[i] != b.key[i]) return ~std::uint64_t{0};
  }
  if (counter[1] != b.counter[1] || counter[2] != b.counter[2] || counter[3] != b.counter[3] ||
      counter[0] < b.counter[0]) {
    return ~std::uint64_t{0};
  }
  return static_cast<std::uint64_t>(counter[0] - b.counter[0]);
}

// n doubles from the position; fill(c, out, blocks) writes the doubles of
// blocks consecutive blocks from counter c under the generator's key and
// moves c past them. Out of line, so that a single draw the buffer serves
// does not pay for this one's setup.
template <class Word, std::size_t K, std::size_t P, std::size_t B, class Fill>
[[gnu::noinline]] void drawBuffered(BlockBuffer<Word, K, P, B>& b, const Word (&key)[K], Word (&counter)[4],
                  std::uint32_t& used, double* out, std::uint64_t n, Fill fill) {
  while (n > 0) {
    if (used == 0 && n >= P * B) {
      const std::uint64_t blocks = n / P;
      fill(counter, out, blocks);
      out += P * blocks;
      n -= P * blocks;
      continue;
    }
    std::uint64_t i = bufferOffset(b, key, counter);
    if (i >= b.blocks) {
      // Draws that run on from the buffer's last block refill it whole;
      // after a jump, a restored record or a bulk fill only what is due.
      const std::uint64_t due = (used + std::min<std::uint64_t>(n, P * B) + P - 1) / P;
      const std::uint64_t blocks = i == b.blocks ? B : std::min<std::uint64_t>(due, B);
      std::copy(key, key + K, b.key);
      std::copy(counter, counter + 4, b.counter);
      Word c[4] = {counter[0], counter[1], counter[2], counter[3]};
      fill(c, b.values, blocks);
      b.blocks = static_cast<std::size_t>(blocks);
      i = 0;
    }
    const std::uint64_t t = std::min<std::uint64_t>(P * (b.blocks - i) - used, n);
    std::copy(b.values + P * i + used, b.values + P * i + used + t, out);
    const std::uint64_t taken = used + t;
    addToCounter(counter, taken / P);
    used = static_cast<std::uint32_t>(taken % P);
    out += t;
    n -= t;
  }
}

}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_SUPPORT_BLOCK_BUFFER_H
