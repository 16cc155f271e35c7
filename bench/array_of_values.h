// The least a value read one at a time can cost on the machine, for
// bench_single_draw: a double taken from an array whose position lives in
// the object, stored after every value and read back for the next (an
// out-of-line refill on the loop's path keeps a compiler from holding it in
// a register), as in every next(); and the same read behind a virtual call
// the compiler cannot see through (defined in a library of its own, built as
// tarn_rng is), as randu(&u, 1) through a base.
#ifndef TARN_RNG_BENCH_ARRAY_OF_VALUES_H
#define TARN_RNG_BENCH_ARRAY_OF_VALUES_H

#include <tarn_rng/core.h>

struct ValueSource {
  virtual ~ValueSource() = default;
  virtual void randu(double* out, tarn_rng::uint64 n) = 0;
};

struct ArrayOfValues final : ValueSource {
  static constexpr tarn_rng::uint32 SIZE = 512;
  tarn_rng::uint32 position = SIZE;
  double values[SIZE] = {};

  double next() {
    if (position < SIZE) return values[position++];
    return refill();
  }
  double refill();
  void randu(double* out, tarn_rng::uint64 n) override;
};

#endif  // TARN_RNG_BENCH_ARRAY_OF_VALUES_H
