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
  // read from the array by the same exact integer steps and conversions; the
  // array's end (and a 53-bit zero, which is drawn again) take the library.
  double next() {
    uint32& pos = state.elem[State::N];
    if (!fullPrecision) {
      if (pos < State::N) return (static_cast<double>(temper(state.elem[pos++])) + 0.5) * 0x1p-32;
    } else if (pos + 2 <= State::N) {
      const uint32 a = temper(state.elem[pos]) >> 5;
      const uint32 b = temper(state.elem[pos + 1]) >> 6;
      if ((a | b) != 0) {
        pos += 2;
        return (static_cast<double>(b) + static_cast<double>(a) * 67108864.0) * 0x1p-53;
      }
    }
    return nextFromLibrary();
  }
  // The word bits<mt19937ar> gives, floor(next() 2^32), by integer steps
  // alone: the tempered word itself, or the 53-bit value's leading 32 bits.
  uint32 nextBits() {
    uint32& pos = state.elem[State::N];
    if (!fullPrecision) {
      if (pos < State::N) return temper(state.elem[pos++]);
    } else if (pos + 2 <= State::N) {
      const uint32 a = temper(state.elem[pos]) >> 5;
      const uint32 b = temper(state.elem[pos + 1]) >> 6;
      if ((a | b) != 0) {
        pos += 2;
        return (a << 5) | (b >> 21);
      }
    }
    return static_cast<uint32>(nextFromLibrary() * 0x1p32);
  }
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
  // next() where the array cannot serve it: this class's randu(&u, 1).
  double nextFromLibrary();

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
};

static_assert(detail::isPlainRecord<mt19937ar::State,
                                     detail::layoutBytes(mt19937ar::STATE_LAYOUT)>(),
              "mt19937ar::State must be exactly its 625 words");

}  // namespace tarn_rng

#endif  // TARN_RNG_MT19937AR_H
