// dsfmt19937: the double-precision SIMD-oriented Fast Mersenne Twister for
// the Mersenne exponent 19937, run by the dSFMT library on a state of its
// own. Uniform deviates are the library's doubles in [1, 2) made odd in
// their last bit and moved to (0, 1); normal deviates come from the ziggurat
// sampler on the same doubles.
#ifndef TARN_RNG_DSFMT19937_H
#define TARN_RNG_DSFMT19937_H

#include <cstddef>
#include <cstring>
#include <memory>

#include "tarn_rng/core.h"

namespace tarn_rng {

class TARN_RNG_EXPORT dsfmt19937 : public CoreNormalRNG {
 public:
  // The library's state structure word for word as it lies in memory
  // (elements 0-771), then four words of the generator's own:
  //   0-767    192 blocks of 128 bits; as doubles, elements 2k and 2k+1 are
  //            the low and high halves of double k. Doubles 0-381 are the
  //            current output block, doubles 382 and 383 the library's
  //            extra block.
  //   768      position index (signed): doubles already taken from the
  //            block, 0 to 382; 382 means the next value regenerates it
  //   769-771  filler of the library's structure
  //   772-773  reserved 64-bit field, never read
  //   774      reserved 32-bit field, never read
  //   775      filler
  // A default-constructed State holds zeros, which setState refuses.
  class State {
   public:
    uint32 elem[776] = {};

    uint64 NumElems() const { return sizeof elem / sizeof elem[0]; }

    friend bool operator==(const State& a, const State& b) { return detail::sameRecord(a, b); }
    friend bool operator!=(const State& a, const State& b) { return !(a == b); }

   private:
    friend class dsfmt19937;
    void get(State& dest) const;
    void set(const State& src);
  };

  // The class name, as the list of generators and checkpoints know it.
  static constexpr const char NAME[] = "dsfmt19937";
  // What it is, in one line, for listings and help texts.
  static constexpr const char SUMMARY[] =
      "dSFMT, exponent 19937, run by the dSFMT library; deviates are odd multiples of 2^-52"
      " in (0, 1), ziggurat normals.";
  // The State's elements in their order.
  static constexpr StateField STATE_LAYOUT[] = {
      {"blocks", ElementType::uint32, 768},
      {"position", ElementType::uint32, 1},
      {"structureFiller", ElementType::uint32, 3},
      {"reserved", ElementType::uint32, 3},
      {"filler", ElementType::uint32, 1}};
  // The least and greatest deviate, over every record setState accepts.
  static constexpr UniformRange RANGE = {0x1p-52, 0x1.ffffffffffffep-1, false};
  // Whether fullPrecision changes the deviates (two uniform formats).
  static constexpr bool READS_FULL_PRECISION = false;
  // Whether every record of the State's size is a position setState accepts.
  static constexpr bool ACCEPTS_EVERY_RECORD = false;

  explicit dsfmt19937(uint32 seed = 0, bool fullPrecision = true);
  // The copy draws in a heap block of its own; on std::bad_alloc nothing is
  // left allocated.
  dsfmt19937(const dsfmt19937& other);
  dsfmt19937& operator=(const dsfmt19937&) = delete;
  ~dsfmt19937() override;

  // Seeds the library with the seed unchanged (0 included).
  void reset(uint32 seed) override;
  // The seed of the last reset (or of construction).
  uint32 getSeed() const { return seed; }
  // Odd multiples of 2^-52 in [2^-52, 1 - 2^-52]; never 0 or 1.
  void randu(double* out, uint64 n) override;
  // The next deviate, exactly the value and the move of randu(&u, 1), inline:
  // the block's next double made odd and less 1.0 (exact); the block's end
  // takes the library.
  double next() {
    uint32* e = alignedState->elem;
    const uint32 index = e[BLOCK_INDEX];
    if (index < BLOCK_DOUBLES) {
      uint64 bits;
      std::memcpy(&bits, e + 2 * std::size_t{index}, sizeof bits);
      bits |= 1;
      double d;
      std::memcpy(&d, &bits, sizeof d);
      e[BLOCK_INDEX] = index + 1;
      return d - 1.0;
    }
    return nextFromLibrary();
  }
  void randn(double* out, uint64 n) override;

  uint64 NumberElemState() const { return detail::layoutElements(STATE_LAYOUT); }
  void getState(State& out) const;
  // Refuses, with nothing changed, a State whose position index is outside
  // 0..382, whose block holds a double outside [1, 2), or whose block is all
  // 1.0 over a zero extra block. Every State getState writes is accepted.
  // fullPrecision is ignored by this generator.
  [[nodiscard]] errorID setState(const State& in);

 private:
  void buildAlignedState();
  // next() where the block cannot serve it: this class's randu(&u, 1).
  double nextFromLibrary();

  static constexpr uint32 BLOCK_DOUBLES = 382;     // doubles per regeneration
  static constexpr std::size_t BLOCK_INDEX = 768;  // element of the position index

  State* alignedState;  // on a 16-byte boundary inside stateBlock
  std::unique_ptr<unsigned char[]> stateBlock;
  uint32 seed;  // of the last reset
};

static_assert(detail::isPlainRecord<dsfmt19937::State,
                                     detail::layoutBytes(dsfmt19937::STATE_LAYOUT)>(),
              "dsfmt19937::State must be exactly its 776 words");

}  // namespace tarn_rng

#endif  // TARN_RNG_DSFMT19937_H
