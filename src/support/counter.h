// Wide block counters of the counter-based generators: an unsigned integer of
// N words, least significant word first, that grows by a 64-bit amount and
// wraps at 2^(N * word bits). philox4x32 keeps four 32-bit words (128 bits),
// threefry4x64 four 64-bit words (256 bits); both count blocks with it, one
// at a time in randu and by any amount in advance.
#ifndef TARN_RNG_SUPPORT_COUNTER_H
#define TARN_RNG_SUPPORT_COUNTER_H

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace tarn_rng {
namespace detail {

// c += amount (mod 2^(N * bits of Word)), the carry passed up through every
// word. Constant time: at most N word additions, whatever the amount.
template <class Word, std::size_t N>
inline void addToCounter(Word (&c)[N], std::uint64_t amount) {
  static_assert(std::is_unsigned<Word>::value && sizeof(Word) <= sizeof(std::uint64_t),
                "counter words are unsigned, at most 64 bits wide");
  constexpr unsigned wordBits = 8 * sizeof(Word);
  Word carry = 0;
  for (std::size_t i = 0; i < N; ++i) {
    const Word part = static_cast<Word>(amount);
    if constexpr (wordBits < 64) {
      amount >>= wordBits;
    } else {
      amount = 0;
    }
    const Word sum = static_cast<Word>(c[i] + part);
    const Word total = static_cast<Word>(sum + carry);
    carry = static_cast<Word>((sum < part) | (total < sum));
    c[i] = total;
  }
}

// c += 1: the step past one block.
template <class Word, std::size_t N>
inline void incrementCounter(Word (&c)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (++c[i] != 0) return;
  }
}

}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_SUPPORT_COUNTER_H
