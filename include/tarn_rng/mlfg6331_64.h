// mlfg6331_64: the multiplicative lagged Fibonacci generator
//   x_n = x_(n-63) * x_(n-31) mod 2^64,  every word odd,
// with 2^61 streams reached by seeding, substreams of 2^72 steps reached by
// exact jumps, and uniform deviates in [2^-64, 1 - 2^-53].
#ifndef TARN_RNG_MLFG6331_64_H
#define TARN_RNG_MLFG6331_64_H

#include "tarn_rng/core.h"
#include "tarn_rng/values_ahead.h"

namespace tarn_rng {

class TARN_RNG_EXPORT mlfg6331_64 : public CoreStreamRNG {
 public:
  // The position as 128 words:
  //   0 - 62    lagTable, a ring of the 63 newest words (all odd);
  //   63 - 125  substreamExponents, 126 substreamSigns: the start of the
  //             current substream, word j = (-1)^(bit j of the signs) *
  //             3^(exponent j) mod 2^64, oldest first;
  //   127       lagIndex, the slot of the newest word.
  // A default-constructed State holds zeros, which setState refuses.
  class State {
   public:
    uint64 elem[128] = {};

    uint64& lagTable(int slot) { return elem[slot]; }
    uint64 lagTable(int slot) const { return elem[slot]; }
    uint64& substreamExponents(int j) { return elem[63 + j]; }
    uint64 substreamExponents(int j) const { return elem[63 + j]; }
    uint64& substreamSigns() { return elem[126]; }
    uint64 substreamSigns() const { return elem[126]; }
    uint64& lagIndex() { return elem[127]; }
    uint64 lagIndex() const { return elem[127]; }

    friend bool operator==(const State& a, const State& b) { return detail::sameRecord(a, b); }
    friend bool operator!=(const State& a, const State& b) { return !(a == b); }

   private:
    friend class mlfg6331_64;
    static constexpr int L = 63;
    void get(State& dest) const { dest = *this; }
  };

  // The class name, as the list of generators and checkpoints know it.
  static constexpr const char NAME[] = "mlfg6331_64";
  // What it is, in one line, for listings and help texts.
  static constexpr const char SUMMARY[] =
      "Multiplicative lagged Fibonacci x_n = x_(n-63) x_(n-31) mod 2^64 on odd words: 2^61 "
      "seeded streams of 2^51 substreams, exact jumps.";
  // The State's elements in their order.
  static constexpr StateField STATE_LAYOUT[] = {
      {"lagTable", ElementType::uint64, 63},
      {"substreamExponents", ElementType::uint64, 63},
      {"substreamSigns", ElementType::uint64, 1},
      {"lagIndex", ElementType::uint64, 1}};
  // The least and greatest deviate, over every record setState accepts.
  static constexpr UniformRange RANGE = {0x1p-64, 0x1.fffffffffffffp-1, false};
  // Whether fullPrecision changes the deviates (two uniform formats).
  static constexpr bool READS_FULL_PRECISION = false;
  // Whether every record of the State's size is a position setState accepts.
  static constexpr bool ACCEPTS_EVERY_RECORD = false;
  // What getNumStreams, getNumSubstreams, getLog2StreamLen and
  // getLog2SubstreamLen answer.
  static constexpr uint64 NUM_STREAMS = uint64{1} << 61;
  static constexpr uint64 NUM_SUBSTREAMS = uint64{1} << 51;
  static constexpr uint64 LOG2_STREAM_LEN = 124;
  static constexpr uint64 LOG2_SUBSTREAM_LEN = 72;

  explicit mlfg6331_64(uint32 seed = 0, uint64 stream = 0, bool fullPrecision = true);
  mlfg6331_64(const mlfg6331_64&) = default;
  mlfg6331_64& operator=(const mlfg6331_64&) = delete;
  ~mlfg6331_64() override;

  // Seeds substream 0 of the stored stream. A stream at or above
  // getNumStreams() is outside the generator's range; it is seeded all the
  // same, with its start exponent 2 * stream taken modulo 2^62.
  void reset(uint32 seed) override;
  // The seed of the last reset (or of construction).
  uint32 getSeed() const { return seed; }
  // fullPrecision is not read: both settings give the same deviates.
  void randu(double* out, uint64 n) override;
  // The next deviate, exactly the value and the move of randu(&u, 1), inline:
  // read from a private block of the next values, computed ahead by the
  // vector fill; its end takes the library, which computes the next block.
  // The block is no part of the position: getState still reports the
  // position of the next value.
  double next() {
    // One format only, so the format of the block needs no check.
    if (ahead.nextIndex < ahead.end) return ahead.take();
    return nextFromLibrary();
  }

  // Moves n draws ahead, for any n. May throw std::bad_alloc, and then
  // leaves the generator unchanged.
  [[nodiscard]] errorID advance(uint64 n) override;
  // Jumps from the stored start of substream getSubstreamIndex() to the
  // start of substream k, forward or back. May throw std::bad_alloc, and
  // then leaves the generator unchanged.
  [[nodiscard]] errorID jumpToSubstream(uint64 k) override;
  uint64 getNumStreams() const override;
  uint64 getNumSubstreams() const override;
  uint64 getLog2StreamLen() const override;
  uint64 getLog2SubstreamLen() const override;

  uint64 NumberElemState() const { return detail::layoutElements(STATE_LAYOUT); }
  void getState(State& out) const;
  // Installs the whole record, the start of the current substream with the
  // position; the indices and fullPrecision stay as they are. Refuses a lag
  // table without a word that is 3 or 5 mod 8, which no seeded generator
  // reaches and whose period is at least halved.
  [[nodiscard]] errorID setState(const State& in);

 private:
  // While values are ahead, the lag table and lagIndex are the position of
  // the first of them.
  State state;
  uint32 seed;  // of the last reset
  // Whole vector rounds of values, computed with fullPrecision read as on
  // (it changes no deviate).
  detail::ValuesAhead<512> ahead;
  uint64 aheadEndTable[63] = {};  // the lag table after the last value ahead
  uint64 aheadEndIndex = 0;       // and its lagIndex
  // randu but for a single draw.
  void randuGeneral(double* out, uint64 n);
  // Makes the lag table the generator's position and drops the values ahead.
  void settle();
  // Moves elem, the record's lag table and lagIndex, past the values taken
  // from those ahead: settle and getState alike.
  void movePastTaken(uint64* elem) const;
  // next() when no value is ahead: settles and computes the next block.
  double nextFromLibrary();
};

static_assert(detail::isPlainRecord<mlfg6331_64::State,
                                     detail::layoutBytes(mlfg6331_64::STATE_LAYOUT)>(),
              "mlfg6331_64::State must be exactly its 128 words");

}  // namespace tarn_rng

#endif  // TARN_RNG_MLFG6331_64_H
