// philox4x32: the counter-based Philox4x32-10 generator. Each block of four
// 32-bit words is a pure function of a 64-bit key (the stream index) and a
// 128-bit counter (seed and substream index, then counting blocks) and yields
// two doubles in (0, 1). Any stream, substream or position is reached in
// constant time.
#ifndef TARN_RNG_PHILOX4X32_H
#define TARN_RNG_PHILOX4X32_H

#include "tarn_rng/block_buffer.h"
#include "tarn_rng/core.h"

namespace tarn_rng {

class TARN_RNG_EXPORT philox4x32 : public CoreStreamRNG {
 public:
  // The position as seven words: key k0, k1; counter c0..c3, c0 least
  // significant; pendingHalf. A default-constructed State holds zeros, which
  // is itself a position: key 0, counter 0, nothing pending.
  class State {
   public:
    uint32 elem[7] = {};

    uint64 NumElems() const { return sizeof elem / sizeof elem[0]; }

    uint32& k0() { return elem[0]; }
    uint32& k1() { return elem[1]; }
    uint32& c0() { return elem[2]; }
    uint32& c1() { return elem[3]; }
    uint32& c2() { return elem[4]; }
    uint32& c3() { return elem[5]; }
    uint32& pendingHalf() { return elem[6]; }
    uint32 k0() const { return elem[0]; }
    uint32 k1() const { return elem[1]; }
    uint32 c0() const { return elem[2]; }
    uint32 c1() const { return elem[3]; }
    uint32 c2() const { return elem[4]; }
    uint32 c3() const { return elem[5]; }
    uint32 pendingHalf() const { return elem[6]; }

    friend bool operator==(const State& a, const State& b) { return detail::sameRecord(a, b); }
    friend bool operator!=(const State& a, const State& b) { return !(a == b); }

   private:
    friend class philox4x32;
    void get(State& dest) const;
  };

  // The class name, as the list of generators and checkpoints know it.
  static constexpr const char NAME[] = "philox4x32";
  // What it is, in one line, for listings and help texts.
  static constexpr const char SUMMARY[] =
      "The counter-based Philox4x32-10: key = stream, 128-bit counter from seed and "
      "substream, two doubles per block; constant-time advance and jumpToSubstream.";
  // The State's elements in their order.
  static constexpr StateField STATE_LAYOUT[] = {
      {"key", ElementType::uint32, 2},
      {"counter", ElementType::uint32, 4},
      {"pendingHalf", ElementType::uint32, 1}};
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

  explicit philox4x32(uint32 seed = 0, uint64 stream = 0, bool fullPrecision = true);
  philox4x32(const philox4x32&) = default;
  philox4x32& operator=(const philox4x32&) = delete;
  ~philox4x32() override;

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
  // Accepts every record; word 6 is reduced to its lowest bit.
  [[nodiscard]] errorID setState(const State& in);

 private:
  void startCounter();

  uint32 key[2];
  uint32 counter[4];     // one 128-bit integer, counter[0] least significant
  uint32 pendingHalf;    // 1: the second double of the block at counter is due
  uint32 seed;

  // Small requests and the ends of large ones: not part of the position.
  // 128 blocks, so that a run of single draws (numpy draws a 64-bit word as
  // two) refills rarely; a draw after a jump still computes only its block.
  detail::BlockBuffer<uint32, 2, 2, 128> buffer;
  // buffer.values[cursor .. cursorEnd) are the doubles from the position on
  // (both 0 when the buffer does not hold the position's block); set again
  // by every out-of-line move of the position, moved on by next(). While
  // cursorEnd > 0 the position is buffer.counter plus cursor doubles, and
  // counter and pendingHalf hold it only once settle() has run.
  uint32 cursor = 0;
  uint32 cursorEnd = 0;

  // Brings counter and pendingHalf up to the cursor.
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

static_assert(detail::isPlainRecord<philox4x32::State,
                                     detail::layoutBytes(philox4x32::STATE_LAYOUT)>(),
              "philox4x32::State must be exactly its seven words");

}  // namespace tarn_rng

#endif  // TARN_RNG_PHILOX4X32_H
