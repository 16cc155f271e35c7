// threefry4x64: the counter-based Threefry4x64-20 generator. Each block of
// four 64-bit words is a pure function of a 256-bit key (holding the stream
// index) and a 256-bit counter (seed and substream index, then counting
// blocks) and yields four doubles in (0, 1). Any stream, substream or
// position is reached in constant time.
#ifndef TARN_RNG_THREEFRY4X64_H
#define TARN_RNG_THREEFRY4X64_H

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

    uint64 NumElems() const { return 17; }

    uint32& usedWords() { return elem[16]; }
    uint32 usedWords() const { return elem[16]; }

   private:
    friend class threefry4x64;
    void get(State& dest) const;
  };

  // The class name, as the list of generators and checkpoints know it.
  static constexpr const char NAME[] = "threefry4x64";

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

  [[nodiscard]] errorID advance(uint64 n) override;
  // Rebuilds the counter from the seed and k; keeps the key.
  [[nodiscard]] errorID jumpToSubstream(uint64 k) override;
  uint64 getNumStreams() const override;
  uint64 getNumSubstreams() const override;
  uint64 getLog2StreamLen() const override;
  uint64 getLog2SubstreamLen() const override;

  uint64 NumberElemState() const { return 17; }
  void getState(State& out) const;
  // Accepts every record, reducing word 16 to its low two bits.
  [[nodiscard]] errorID setState(const State& in);

 private:
  friend struct detail::CheckpointAccess;
  void startCounter();

  uint64 key[4];
  uint64 counter[4];  // one 256-bit integer, counter[0] least significant
  uint32 usedWords;   // doubles of the block at counter already delivered, 0..3
  uint32 seed;

  // Small requests and the ends of large ones: not part of the position.
  detail::BlockBuffer<uint64, 4, 4, 8> buffer;
};

static_assert(detail::isPlainRecord<threefry4x64::State, 17 * sizeof(uint32)>(),
              "threefry4x64::State must be exactly its seventeen words");

}  // namespace tarn_rng

#endif  // TARN_RNG_THREEFRY4X64_H
