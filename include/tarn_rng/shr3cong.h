// shr3cong: Marsaglia's three-shift xorshift generator SHR3 and the 32-bit
// congruential generator x <- 69069 x + 1234567 mod 2^32, run side by side
// and added mod 2^32. Uniform deviates in [0, 1) by one multiplication;
// normal deviates by its own 64-strip rectangle-wedge-tail sampler.
#ifndef TARN_RNG_SHR3CONG_H
#define TARN_RNG_SHR3CONG_H

#include "tarn_rng/core.h"
#include "tarn_rng/values_ahead.h"

namespace tarn_rng {

class TARN_RNG_EXPORT shr3cong : public CoreNormalRNG {
 public:
  // Word 0 is the congruential word (any value), word 1 the xorshift word
  // (never 0). A default-constructed State holds zeros, which setState
  // refuses.
  class State {
   public:
    uint32 elem[2] = {};

    uint32 congState() const { return elem[0]; }
    uint32& congState() { return elem[0]; }
    uint32 shr3State() const { return elem[1]; }
    uint32& shr3State() { return elem[1]; }

    friend bool operator==(const State& a, const State& b) { return detail::sameRecord(a, b); }
    friend bool operator!=(const State& a, const State& b) { return !(a == b); }

   private:
    friend class shr3cong;
    void get(State& dest) const;
    void set(const State& src);
  };

  // The class name, as the list of generators and checkpoints know it.
  static constexpr const char NAME[] = "shr3cong";
  // What it is, in one line, for listings and help texts.
  static constexpr const char SUMMARY[] =
      "Marsaglia's SHR3 xorshift plus the congruential x <- 69069 x + 1234567, added mod "
      "2^32; deviates in [0, 1) (0.0 occurs), normals by its own rectangle-wedge-tail "
      "sampler.";
  // The State's elements in their order.
  static constexpr StateField STATE_LAYOUT[] = {
      {"congState", ElementType::uint32, 1},
      {"shr3State", ElementType::uint32, 1}};
  // The least and greatest deviate, over every record setState accepts.
  static constexpr UniformRange RANGE = {0.0, 0x1.fffffffdfffffp-1, true};
  // Whether fullPrecision changes the deviates (two uniform formats).
  static constexpr bool READS_FULL_PRECISION = false;
  // Whether every record of the State's size is a position setState accepts.
  static constexpr bool ACCEPTS_EVERY_RECORD = false;

  explicit shr3cong(uint32 seed = 0, bool fullPrecision = true);
  shr3cong(const shr3cong&) = default;
  shr3cong& operator=(const shr3cong&) = delete;
  ~shr3cong() override;

  // The congruential word restarts from a fixed value; the xorshift word is
  // the seed, or a fixed nonzero word for seed 0.
  void reset(uint32 seed) override;
  // The seed of the last reset (or of construction).
  uint32 getSeed() const { return seed; }
  // Deviates in [0, 0.9999999997671692]; 0.0 occurs, 1.0 never does.
  void randu(double* out, uint64 n) override;
  // The next deviate, exactly the value and the move of randu(&u, 1), inline:
  // read from a private block of the next values, computed ahead by the
  // class's fastest fill (the vector one where the CPU has it); its end
  // takes the library, which computes the next block. The block is no part
  // of the position: getState still reports the position of the next value.
  double next() {
    // One format (see ONE_FORMAT): the count alone says whether a value is
    // ahead.
    if (ahead.nextIndex < ahead.end) return ahead.take();
    return nextFromLibrary();
  }
  // Normals start where the uniforms stopped: the values ahead are settled
  // first.
  void randn(double* out, uint64 n) override;

  uint64 NumberElemState() const { return detail::layoutElements(STATE_LAYOUT); }
  void getState(State& out) const;
  // Refuses, with nothing changed, a record whose xorshift word is 0: the
  // xorshift would stay at 0 for ever. fullPrecision is ignored by this
  // generator.
  [[nodiscard]] errorID setState(const State& in);

 private:
  // The deviates do not read fullPrecision, so the values ahead are kept in
  // one format whatever it is.
  static constexpr bool ONE_FORMAT = true;

  // cong in the low half, shr3 (never 0) in the high half. One word, so
  // that a call loads and stores the position in one general register
  // rather than as a pair the compiler may move through a vector register.
  // While values are ahead, the position of the first of them.
  uint64 words;
  uint32 seed;  // of the last reset

  // Two blocks of the vector fill (eight lanes of 32 values each).
  detail::ValuesAhead<512> ahead;
  uint64 aheadEndWords = 0;  // the packed words after the last value ahead

  // randu but for a single draw.
  void randuGeneral(double* out, uint64 n);
  // Makes words the generator's position and drops the values ahead.
  void settle();
  // The generator's position: words moved past the values taken from those
  // ahead (settle and getState alike).
  uint64 positionPastTaken() const;
  // next() when no value is ahead: settles and computes the next block.
  double nextFromLibrary();
};

static_assert(detail::isPlainRecord<shr3cong::State,
                                     detail::layoutBytes(shr3cong::STATE_LAYOUT)>(),
              "shr3cong::State must be exactly its two words");

}  // namespace tarn_rng

#endif  // TARN_RNG_SHR3CONG_H
