// mt19937ar: the Mersenne Twister MT19937 (period 2^19937 - 1) with the
// reference seeding, giving uniform deviates of 32 bits (one word) or 53 bits
// (two words) by fullPrecision, and ziggurat normals.
#ifndef TARN_RNG_MT19937AR_H
#define TARN_RNG_MT19937AR_H

#include "tarn_rng/core.h"

namespace tarn_rng {

class TARN_RNG_EXPORT mt19937ar : public CoreNormalRNG {
 public:
  // The generator's whole position: the 624 words of the twister's array,
  // then the index of the next word to deliver (624: regenerate first).
  // A default-constructed State holds position 625, which setState refuses
  // until the record has been filled.
  class State {
   public:
    State() : elem{} { elem[N] = N + 1; }

    uint32 elem[625];

    uint32* words() { return elem; }
    const uint32* words() const { return elem; }
    uint32& position() { return elem[N]; }
    uint32 position() const { return elem[N]; }

    friend bool operator==(const State& a, const State& b) { return detail::sameRecord(a, b); }
    friend bool operator!=(const State& a, const State& b) { return !(a == b); }

   private:
    friend class mt19937ar;
    static constexpr uint32 N = 624;

    void get(State& dest) const { dest = *this; }
    void set(const State& src) { *this = src; }
  };

  // The class name, as the list of generators and checkpoints know it.
  static constexpr const char NAME[] = "mt19937ar";
  // What it is, in one line, for listings and help texts.
  static constexpr const char SUMMARY[] =
      "The Mersenne Twister MT19937 with the reference seeding (seed 0 stands for 5489); "
      "deviates of 53 bits from two words (fullPrecision) or 32 bits from one, ziggurat "
      "normals.";
  // The State's elements in their order.
  static constexpr StateField STATE_LAYOUT[] = {
      {"words", ElementType::uint32, 624},
      {"position", ElementType::uint32, 1}};
  // The least and greatest deviate, over every record setState accepts.
  static constexpr UniformRange RANGE = {0x1p-53, 0x1.fffffffffffffp-1, false};
  // Whether fullPrecision changes the deviates (two uniform formats).
  static constexpr bool READS_FULL_PRECISION = true;
  // Whether every record of the State's size is a position setState accepts.
  static constexpr bool ACCEPTS_EVERY_RECORD = false;

  explicit mt19937ar(uint32 seed = 0, bool fullPrecision = true);
  mt19937ar(const mt19937ar&) = default;
  mt19937ar& operator=(const mt19937ar&) = delete;
  ~mt19937ar() override;

  // Seed 0 stands for the reference default seed 5489.
  void reset(uint32 seed) override;
  // The seed of the last reset (or of construction).
  uint32 getSeed() const { return seed; }
  // fullPrecision false: (w + 0.5) 2^-32 from one word, in [2^-33, 1 - 2^-33].
  // fullPrecision true: 53 bits from two words, in [2^-53, 1 - 2^-53].
  void randu(double* out, uint64 n) override;
  // The next deviate, exactly the value and the move of randu(&u, 1), inline:
  // read from a copy of the array's values converted in one vector pass
  // (which only mirrors the words, so the State is the position as always);
  // the array's end, a pair straddling it, a zero 53-bit value (drawn again)
  // and the first value after any other move take the library.
  double next() {
    uint32& pos = state.elem[State::N];
    const uint32 p = pos;
    const uint32 wide = fullPrecision ? 1 : 0;  // words per value, less one
    if (p < convertedEnd[wide]) {
      pos = p + 1 + wide;
      return converted[p >> wide];
    }
    return nextFromLibrary();
  }
  // The word bits<mt19937ar> gives, floor(next() 2^32): the tempered word,
  // or the 53-bit value's leading 32 bits.
  uint32 nextBits() { return static_cast<uint32>(next() * 0x1p32); }
  // Ziggurat normals; the wedge and tail uniforms come through randu.
  void randn(double* out, uint64 n) override;

  uint64 NumberElemState() const { return detail::layoutElements(STATE_LAYOUT); }
  void getState(State& out) const;
  // Refuses, with nothing changed, a position above 624 and words that leave
  // the recurrence at zero (all zero, or zero but for the low 31 bits of the
  // first word, which the recurrence never reads).
  [[nodiscard]] errorID setState(const State& in);

 private:
  struct NormalSource;

  void regenerate();
  uint32 nextWord();
  // randu but for the single draws the array serves.
  void randuGeneral(double* out, uint64 n);
  // next() where the converted values cannot serve it: converts the rest
  // of the array (regenerated first at its end), else this class's
  // randu(&u, 1).
  double nextFromLibrary();
  // Forgets the converted values, for every move but next() (they mirror
  // words that a regeneration or a State replaces, and a single word's move
  // would misalign the pairs).
  void dropConverted() { convertedEnd[0] = convertedEnd[1] = 0; }

  // The twister's tempering of a word as it is delivered.
  static uint32 temper(uint32 y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
  }

  State state;
  uint32 seed;  // of the last reset
  // Below convertedEnd[1] (fullPrecision), converted[p >> 1] is the value of
  // the words p and p + 1; below convertedEnd[0], converted[p] that of word
  // p. At most one of them is nonzero.
  uint32 convertedEnd[2] = {};
  double converted[State::N] = {};
};

static_assert(detail::isPlainRecord<mt19937ar::State,
                                     detail::layoutBytes(mt19937ar::STATE_LAYOUT)>(),
              "mt19937ar::State must be exactly its 625 words");

}  // namespace tarn_rng

#endif  // TARN_RNG_MT19937AR_H
