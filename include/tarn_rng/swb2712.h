// swb2712: subtract-with-borrow on doubles with lags 27 and 12,
//   d = x[n-12] - x[n-27] - borrow,  plus 1 and borrow ULP when negative,
// kept in a ring of 32 values; every output has its 52 fraction bits
// scrambled by the words of a three-shift xorshift generator. Uniform
// deviates only: no normals and no streams.
#ifndef TARN_RNG_SWB2712_H
#define TARN_RNG_SWB2712_H

#include "tarn_rng/core.h"
#include "tarn_rng/values_ahead.h"

namespace tarn_rng {

class TARN_RNG_EXPORT swb2712 : public CoreRNG {
 public:
  // 33 doubles and 2 words, 272 bytes: the ring, the borrow, the ring slot
  // the next step overwrites, and the scrambling word. A default-constructed
  // State holds zeros, which setState refuses.
  class State {
   public:
    double buffer[32] = {};
    double borrow = 0.0;
    uint32 nextIndex = 0;
    uint32 mixWord = 0;

    friend bool operator==(const State& a, const State& b) { return detail::sameRecord(a, b); }
    friend bool operator!=(const State& a, const State& b) { return !(a == b); }

   private:
    friend class swb2712;
    void get(State& dest) const;
    void set(const State& src);
  };

  // The class name, as the list of generators and checkpoints know it.
  static constexpr const char NAME[] = "swb2712";
  // What it is, in one line, for listings and help texts.
  static constexpr const char SUMMARY[] =
      "Subtract-with-borrow on doubles, lags 27 and 12, each output's fraction bits "
      "scrambled by a xorshift word; deviates in (0, 1), no normals and no streams.";
  // The State's elements in their order.
  static constexpr StateField STATE_LAYOUT[] = {
      {"buffer", ElementType::float64, 32},
      {"borrow", ElementType::float64, 1},
      {"nextIndex", ElementType::uint32, 1},
      {"mixWord", ElementType::uint32, 1}};
  // The least and greatest deviate, over every record setState accepts;
  // 0.0 only from a hand-made record with scrambling word 0.
  static constexpr UniformRange RANGE = {0.0, 0x1.fffffffffffffp-1, false};
  // Whether fullPrecision changes the deviates (two uniform formats).
  static constexpr bool READS_FULL_PRECISION = false;
  // Whether every record of the State's size is a position setState accepts.
  static constexpr bool ACCEPTS_EVERY_RECORD = false;

  explicit swb2712(uint32 seed = 0, bool fullPrecision = true);
  swb2712(const swb2712&) = default;
  swb2712& operator=(const swb2712&) = delete;
  ~swb2712() override;

  // Fills the ring from 53-bit words of the xorshift started at the seed (or
  // at 2^31 for seed 0), and restarts the scrambling word there.
  void reset(uint32 seed) override;
  // The seed of the last reset (or of construction).
  uint32 getSeed() const { return seed; }
  // Deviates in (0, 1) while the scrambling word is nonzero, which it always
  // is after reset; a State with scrambling word 0 can give 0.0.
  void randu(double* out, uint64 n) override;
  // The next deviate, exactly the value and the move of randu(&u, 1), inline:
  // read from a private block of the next values, computed ahead by the
  // class's fastest fill (the vector one where the CPU has it); its end
  // takes the library, which computes the next block.
  // The block is no part of the position: getState still reports the
  // position of the next value.
  double next() {
    // One format (see ONE_FORMAT): the count alone says whether a value is
    // ahead.
    if (ahead.nextIndex < ahead.end) return ahead.take();
    return nextFromLibrary();
  }

  uint64 NumberElemState() const { return detail::layoutElements(STATE_LAYOUT); }
  void getState(State& out) const;
  // Accepts every record getState can write. Refuses, with nothing changed:
  // a ring value that is not in [0, 1) with its sign bit clear; a borrow
  // other than 0.0 or 2^-53 (1 + 14 2^-52); a slot index of 32 or more; and a record on which
  // the recurrence would stay at 0 for ever (borrow 0 and every slot read
  // before it is rewritten 0). fullPrecision is ignored by this generator.
  [[nodiscard]] errorID setState(const State& in);

 private:
  // The deviates do not read fullPrecision, so the values ahead are kept in
  // one format whatever it is.
  static constexpr bool ONE_FORMAT = true;

  // Ring values each in [0, 1), borrow 0.0 or ULP, slot index below 32;
  // while values are ahead, the position of the first of them.
  State position;
  uint32 seed;  // of the last reset

  // Two rounds of the vector fill.
  detail::ValuesAhead<512> ahead;
  State aheadEnd;  // the position after the last value ahead

  // randu but for a single draw.
  void randuGeneral(double* out, uint64 n);
  // Makes position the generator's position and drops the values ahead.
  void settle();
  // Moves s, a copy of the record's position, past the values taken from
  // those ahead: settle and getState alike.
  void movePastTaken(State& s) const;
  // next() when no value is ahead: settles and computes the next block.
  double nextFromLibrary();
};

static_assert(detail::isPlainRecord<swb2712::State,
                                     detail::layoutBytes(swb2712::STATE_LAYOUT)>(),
              "swb2712::State must be exactly its 33 doubles and 2 words");

}  // namespace tarn_rng

#endif  // TARN_RNG_SWB2712_H
