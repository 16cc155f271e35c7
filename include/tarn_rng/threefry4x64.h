// threefry4x64: the counter-based Threefry4x64-20 generator. Each block of
// four 64-bit words is a pure function of a 256-bit key (holding the stream
// index) and a 256-bit counter (seed and substream index, then counting
// blocks) and yields four doubles in (0, 1). Any stream, substream or
// position is reached in constant time.
#ifndef TARN_RNG_THREEFRY4X64_H
#define TARN_RNG_THREEFRY4X64_H

#include "tarn_rng/block_buffer.h"
#include "tarn_rng/core.h"

namespace tarn_rng {

class TARN_RNG_EXPORT threefry4x64 : public CoreStreamRNG {
 public:
  // The position as seventeen words: key k0..k3, then counter c0..c3 (c0
  // least significant), each 64-bit value as its high half then its low
  // half; then usedWords. A default-constructed State holds zeros: key 0,
  // counter 0, a position like any other.
  class State {
   public:
    uint32 elem[17] = {};

    uint64 NumElems() const { return sizeof elem / sizeof elem[0]; }

    uint32& usedWords() { return elem[16]; }
    uint32 usedWords() const { return elem[16]; }

    friend bool operator==(const State& a, const State& b) { return detail::sameRecord(a, b); }
    friend bool operator!=(const State& a, const State& b) { return !(a == b); }

   private:
    friend class threefry4x64;
    void get(State& dest) const;
  };

  // The class name, as the list of generators and checkpoints know it.
  static constexpr const char NAME[] = "threefry4x64";
  // What it is, in one line, for listings and help texts.
  static constexpr const char SUMMARY[] =
      "The counter-based Threefry4x64-20: 256-bit key holding the stream, 256-bit counter "
      "from seed and substream, four doubles per block; constant-time advance and "
      "jumpToSubstream.";
  // The State's elements in their order.
  static constexpr StateField STATE_LAYOUT[] = {
      {"key", ElementType::uint32, 8},
      {"counter", ElementType::uint32, 8},
      {"usedWords", ElementType::uint32, 1}};
  // The least and greatest deviate, over every record setState accepts.
  static constexpr UniformRange RANGE = {0x1.fffffffffffffp-54, 0x1.fffffffffffffp-1, false};
  // Whether fullPrecision changes the deviates (two uniform formats).
  static constexpr bool READS_FULL_PRECISION = false;
  // Whether every record of the State's size is a position setState accepts.
  static constexpr bool ACCEPTS_EVERY_RECORD = true;
  // What getNumStreams, getNumSubstreams, getLog2StreamLen and
  // getLog2SubstreamLen answer.
  static constexpr uint64 NUM_STREAMS = 18446744073709551614u;  // 2^64 - 2
  static constexpr uint64 NUM_SUBSTREAMS = uint64{1} << 63;
  static constexpr uint64 LOG2_STREAM_LEN = 128;
  static constexpr uint64 LOG2_SUBSTREAM_LEN = 64;

  explicit threefry4x64(uint32 seed = 0, uint64 stream = 0, bool fullPrecision = true);
  threefry4x64(const threefry4x64&) = default;
  threefry4x64& operator=(const threefry4x64&) = delete;
  ~threefry4x64() override;

  // Keys from the stored stream index, starts the counter from the seed and
  // the stored substream index.
  void reset(uint32 seed) override;
  // The seed of the last reset (or of construction).
  uint32 getSeed() const { return seed; }
  // Deviates in [2^-53 - 2^-106, 1 - 2^-53], 53 random bits each whatever
  // fullPrecision holds.
  void randu(double* out, uint64 n) override;
  // The next deviate, exactly the value and the move of randu(&u, 1), inline:
  // read from the buffered blocks; past the buffer's last block it takes
  // the library, which refills it.
  double next() {
    if (cursor < cursorEnd) return buffer.values[cursor++];
    return nextFromLibrary();
  }


  [[nodiscard]] errorID advance(uint64 n) override;
  // Rebuilds the counter from the seed and k; keeps the key.
  [[nodiscard]] errorID jumpToSubstream(uint64 k) override;
  uint64 getNumStreams() const override;
  uint64 getNumSubstreams() const override;
  uint64 getLog2StreamLen() const override;
  uint64 getLog2SubstreamLen() const override;

  uint64 NumberElemState() const { return detail::layoutElements(STATE_LAYOUT); }
  void getState(State& out) const;
  // Accepts every record, reducing word 16 to its low two bits.
  [[nodiscard]] errorID setState(const State& in);

 private:
  void startCounter();

  uint64 key[4];
  uint64 counter[4];  // one 256-bit integer, counter[0] least significant
  uint32 usedWords;   // doubles of the block at counter already delivered, 0..3
  uint32 seed;

  // Small requests and the ends of large ones: not part of the position.
  detail::BlockBuffer<uint64, 4, 4, 24> buffer;  // two runs of the AVX2 fill
  // buffer.values[cursor .. cursorEnd) are the doubles from the position on
  // (both 0 when the buffer does not hold the position's block); set again
  // by every out-of-line move of the position, moved on by next(). While
  // cursorEnd > 0 the position is buffer.counter plus cursor doubles, and
  // counter and usedWords hold it only once settle() has run.
  uint32 cursor = 0;
  uint32 cursorEnd = 0;

  // Brings counter and usedWords up to the cursor.
  void settle();
  // Points the cursor at the position's double in the buffer, if it is there.
  void syncCursor();
  errorID synced() {
    syncCursor();
    return noError;
  }
  // randu but for a single draw the buffer serves.
  void randuGeneral(double* out, uint64 n);
  // next() past the buffer: this class's randu(&u, 1).
  double nextFromLibrary();
};

static_assert(detail::isPlainRecord<threefry4x64::State,
                                     detail::layoutBytes(threefry4x64::STATE_LAYOUT)>(),
              "threefry4x64::State must be exactly its seventeen words");

}  // namespace tarn_rng

#endif  // TARN_RNG_THREEFRY4X64_H
