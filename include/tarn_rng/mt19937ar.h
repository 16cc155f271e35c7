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

   private:
    friend class mt19937ar;
    static constexpr uint32 N = 624;

    void get(State& dest) const { dest = *this; }
    void set(const State& src) { *this = src; }
  };

  // The class name, as the list of generators and checkpoints know it.
  static constexpr const char NAME[] = "mt19937ar";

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
  // Ziggurat normals; the wedge and tail uniforms come through randu.
  void randn(double* out, uint64 n) override;

  uint64 NumberElemState() const { return 625; }
  void getState(State& out) const;
  // Refuses, with nothing changed, a position above 624 and words that leave
  // the recurrence at zero (all zero, or zero but for the low 31 bits of the
  // first word, which the recurrence never reads).
  [[nodiscard]] errorID setState(const State& in);

 private:
  friend struct detail::CheckpointAccess;
  struct NormalSource;

  void regenerate();
  uint32 nextWord();

  State state;
  uint32 seed;  // of the last reset
};

static_assert(detail::isPlainRecord<mt19937ar::State, 625 * sizeof(uint32)>(),
              "mt19937ar::State must be exactly its 625 words");

}  // namespace tarn_rng

#endif  // TARN_RNG_MT19937AR_H
