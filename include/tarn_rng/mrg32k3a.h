// mrg32k3a: L'Ecuyer's combined multiple recursive generator MRG32k3a, two
// order-3 recurrences modulo 2^32 - 209 and 2^32 - 22853 combined by
// subtraction, with 2^63 streams of 2^127 steps, each divided into 2^51
// substreams of 2^76 steps, all reached by exact jumps.
#ifndef TARN_RNG_MRG32K3A_H
#define TARN_RNG_MRG32K3A_H

#include "tarn_rng/core.h"
#include "tarn_rng/values_ahead.h"

namespace tarn_rng {

class TARN_RNG_EXPORT mrg32k3a : public CoreStreamRNG {
 public:
  // Twelve words: the current position, the first component's triple
  // (x0, x1, x2) then the second's (y0, y1, y2), oldest value first; then the
  // start of the current substream in the same layout. A default-constructed
  // State holds zeros, which setState refuses.
  class State {
   public:
    uint32 elem[12] = {};

    // The four triples, each three words long.
    uint32* x() { return elem; }
    uint32* y() { return elem + 3; }
    uint32* startX() { return elem + 6; }
    uint32* startY() { return elem + 9; }
    const uint32* x() const { return elem; }
    const uint32* y() const { return elem + 3; }
    const uint32* startX() const { return elem + 6; }
    const uint32* startY() const { return elem + 9; }

    friend bool operator==(const State& a, const State& b) { return detail::sameRecord(a, b); }
    friend bool operator!=(const State& a, const State& b) { return !(a == b); }

   private:
    friend class mrg32k3a;
    void get(State& dest) const { dest = *this; }
  };

  // The class name, as the list of generators and checkpoints know it.
  static constexpr const char NAME[] = "mrg32k3a";
  // What it is, in one line, for listings and help texts.
  static constexpr const char SUMMARY[] =
      "L'Ecuyer's combined multiple recursive generator MRG32k3a: 2^63 streams of 2^51 "
      "substreams, exact jumps; deviates in [0, 1).";
  // The State's elements in their order.
  static constexpr StateField STATE_LAYOUT[] = {
      {"x", ElementType::uint32, 3},
      {"y", ElementType::uint32, 3},
      {"startX", ElementType::uint32, 3},
      {"startY", ElementType::uint32, 3}};
  // The least and greatest deviate, over every record setState accepts.
  static constexpr UniformRange RANGE = {0.0, 0x1.fffffffffffffp-1, true};
  // Whether fullPrecision changes the deviates (two uniform formats).
  static constexpr bool READS_FULL_PRECISION = true;
  // Whether every record of the State's size is a position setState accepts.
  static constexpr bool ACCEPTS_EVERY_RECORD = false;
  // What getNumStreams, getNumSubstreams, getLog2StreamLen and
  // getLog2SubstreamLen answer.
  static constexpr uint64 NUM_STREAMS = uint64{1} << 63;
  static constexpr uint64 NUM_SUBSTREAMS = uint64{1} << 51;
  static constexpr uint64 LOG2_STREAM_LEN = 127;
  static constexpr uint64 LOG2_SUBSTREAM_LEN = 76;

  explicit mrg32k3a(uint32 seed = 0, uint64 stream = 0, bool fullPrecision = true);
  mrg32k3a(const mrg32k3a&) = default;
  mrg32k3a& operator=(const mrg32k3a&) = delete;
  ~mrg32k3a() override;

  // Seeds with the triples (seed, seed + 1, seed + 2), wrapping in 32 bits and
  // reduced by each modulus, runs 256 steps, then moves to the start of
  // stream getStreamIndex() (any 64-bit value) and substream 0.
  void reset(uint32 seed) override;
  // The seed of the last reset (or of construction).
  uint32 getSeed() const { return seed; }
  // Deviates in [0, 1); 0.0 does occur. With fullPrecision off, one step per
  // deviate, multiples of about 2^-32; with it on, two steps per deviate.
  void randu(double* out, uint64 n) override;
  // The next deviate, exactly the value and the move of randu(&u, 1), inline:
  // read from a private block of the next values, computed ahead by the
  // vector kernel; its end (or a change of fullPrecision) takes the library,
  // which computes the next block. The block is no part of the position:
  // getState still reports the position of the next value.
  double next() {
    if (ahead.ready(fullPrecision)) return ahead.take();
    return nextFromLibrary();
  }

  // Moves n deviates ahead: n steps, or 2n with fullPrecision on.
  [[nodiscard]] errorID advance(uint64 n) override;
  // Moves to substream k of the stream, counting from the start of substream
  // getSubstreamIndex() as recorded by the last reset or jump.
  [[nodiscard]] errorID jumpToSubstream(uint64 k) override;
  uint64 getNumStreams() const override;
  uint64 getNumSubstreams() const override;
  uint64 getLog2StreamLen() const override;
  uint64 getLog2SubstreamLen() const override;

  uint64 NumberElemState() const { return detail::layoutElements(STATE_LAYOUT); }
  void getState(State& out) const;
  // Refuses, with nothing changed, a word not below its modulus (words 0-2 and
  // 6-8 below 2^32 - 209, the others below 2^32 - 22853) or a triple of three
  // zeros. Installs the whole record, the start of the current substream
  // with the position; the indices and fullPrecision stay as they are.
  [[nodiscard]] errorID setState(const State& in);

 private:
  // elem[0..5] the position, elem[6..11] the start of the substream; while
  // values are ahead, elem[0..5] is the position of the first of them.
  State position;
  uint32 seed;  // of the last reset

  // Whole vector blocks in either format.
  detail::ValuesAhead<192> ahead;
  uint32 aheadEndWords[6] = {};  // x0 x1 x2 y0 y1 y2 after the last value ahead

  // randu but for a single draw.
  void randuGeneral(double* out, uint64 n);
  // Makes elem[0..5] the generator's position and drops the values ahead.
  void settle();
  // Moves w, the six words of the record's position, past the values taken
  // from those ahead: settle and getState alike.
  void movePastTaken(uint32* w) const;
  // next() when no value is ahead: settles and computes the next block.
  double nextFromLibrary();
};

static_assert(detail::isPlainRecord<mrg32k3a::State,
                                     detail::layoutBytes(mrg32k3a::STATE_LAYOUT)>(),
              "mrg32k3a::State must be exactly its twelve words");

}  // namespace tarn_rng

#endif  // TARN_RNG_MRG32K3A_H
