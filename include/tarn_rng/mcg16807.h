// mcg16807: the multiplicative congruential generator
//   x <- 16807 x mod (2^31 - 1)
// with one 31-bit word of state, uniform deviates in (0, 1) by one
// multiplication and normal deviates by Marsaglia's polar method.
#ifndef TARN_RNG_MCG16807_H
#define TARN_RNG_MCG16807_H

#include "tarn_rng/core.h"
#include "tarn_rng/values_ahead.h"

namespace tarn_rng {

class TARN_RNG_EXPORT mcg16807 : public CoreNormalRNG {
 public:
  // The position as one word: the recurrence value with bits 0-14 and 16-30
  // exchanged. A default-constructed State holds 0, which setState refuses.
  class State {
   public:
    uint32 elem[1] = {};

    friend bool operator==(const State& a, const State& b) { return detail::sameRecord(a, b); }
    friend bool operator!=(const State& a, const State& b) { return !(a == b); }
  };

  // The class name, as the list of generators and checkpoints know it.
  static constexpr const char NAME[] = "mcg16807";
  // What it is, in one line, for listings and help texts.
  static constexpr const char SUMMARY[] =
      "Lehmer's minimal standard generator, x <- 16807 x mod (2^31 - 1); deviates in (0, 1)"
      " with 31 random bits, normals by the polar method. Period 2^31 - 2: for reproducing "
      "old results.";
  // The State's elements in their order.
  static constexpr StateField STATE_LAYOUT[] = {
      {"word", ElementType::uint32, 1}};
  // The least and greatest deviate, over every record setState accepts.
  static constexpr UniformRange RANGE = {0x1.0000000200000p-31, 0x1.fffffffc00000p-1, false};
  // Whether fullPrecision changes the deviates (two uniform formats).
  static constexpr bool READS_FULL_PRECISION = false;
  // Whether every record of the State's size is a position setState accepts.
  static constexpr bool ACCEPTS_EVERY_RECORD = false;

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
  // The next deviate, exactly the value and the move of randu(&u, 1), inline:
  // read from a private block of the next values, computed ahead by the
  // class's fill, since the conversion to a double rounds and so stays in
  // the library; the block's end takes the library, which computes the
  // next one. The block is no part of the position: getState still
  // reports the position of the next value.
  double next() {
    if (ahead.nextIndex < ahead.end) return ahead.take();
    return nextFromLibrary();
  }
  // Normals by the polar method, from the position of the next value.
  void randn(double* out, uint64 n) override;

  uint64 NumberElemState() const { return detail::layoutElements(STATE_LAYOUT); }
  void getState(State& out) const;
  // Refuses, with nothing changed, a word whose swapped value is 0 or above
  // MAXSEED. fullPrecision is ignored by this generator.
  [[nodiscard]] errorID setState(const State& in);

 private:
  static constexpr uint32 MAXSEED = 2147483646;

  // 1 <= current <= MAXSEED; while values are ahead, the position of the
  // first of them.
  uint32 current;
  uint32 seed;  // of the last reset

  // One format only (fullPrecision changes nothing), so any value ahead is
  // ready whatever fullPrecision says; blocks are kept as computed with it
  // on.
  detail::ValuesAhead<256> ahead;
  uint32 aheadEnd = 0;  // the position after the last value ahead

  // randu but for a single draw.
  void randuGeneral(double* out, uint64 n);
  // Makes current the generator's position and drops the values ahead.
  void settle();
  // The generator's position: current moved past the values taken from
  // those ahead (settle and getState alike).
  uint32 positionPastTaken() const;
  // next() when no value is ahead: settles and computes the next block.
  double nextFromLibrary();
};

static_assert(detail::isPlainRecord<mcg16807::State,
                                     detail::layoutBytes(mcg16807::STATE_LAYOUT)>(),
              "mcg16807::State must be exactly its one word");

}  // namespace tarn_rng

#endif  // TARN_RNG_MCG16807_H
