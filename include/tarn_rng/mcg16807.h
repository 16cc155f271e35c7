// mcg16807: the multiplicative congruential generator
//   x <- 16807 x mod (2^31 - 1)
// with one 31-bit word of state, uniform deviates in (0, 1) by one
// multiplication and normal deviates by Marsaglia's polar method.
#ifndef TARN_RNG_MCG16807_H
#define TARN_RNG_MCG16807_H

#include "tarn_rng/core.h"

namespace tarn_rng {

class TARN_RNG_EXPORT mcg16807 : public CoreNormalRNG {
 public:
  // The position as one word: the recurrence value with bits 0-14 and 16-30
  // exchanged. A default-constructed State holds 0, which setState refuses.
  class State {
   public:
    uint32 elem[1] = {};
  };

  // The class name, as the list of generators and checkpoints know it.
  static constexpr const char NAME[] = "mcg16807";

  explicit mcg16807(uint32 seed = 0, bool fullPrecision = true);
  mcg16807(const mcg16807&) = default;
  mcg16807& operator=(const mcg16807&) = delete;
  ~mcg16807() override;

  // Seeds from the seed with its halves swapped: seed 0 selects a fixed
  // start, and swapped values above MAXSEED start from MAXSEED.
  void reset(uint32 seed) override;
  // The seed of the last reset (or of construction).
  uint32 getSeed() const { return seed; }
  // Deviates in [4.656612875245797e-10, 0.9999999995343387]; never 0 or 1.
  void randu(double* out, uint64 n) override;
  void randn(double* out, uint64 n) override;

  uint64 NumberElemState() const { return 1; }
  void getState(State& out) const;
  // Refuses, with nothing changed, a word whose swapped value is 0 or above
  // MAXSEED. fullPrecision is ignored by this generator.
  [[nodiscard]] errorID setState(const State& in);

 private:
  friend struct detail::CheckpointAccess;
  static constexpr uint32 MAXSEED = 2147483646;

  uint32 current;  // 1 <= current <= MAXSEED
  uint32 seed;  // of the last reset
};

static_assert(detail::isPlainRecord<mcg16807::State, 1 * sizeof(uint32)>(),
              "mcg16807::State must be exactly its one word");

}  // namespace tarn_rng

#endif  // TARN_RNG_MCG16807_H
