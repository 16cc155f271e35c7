// A test generator shared by the samplers' tests: philox4x32's deviates,
// counted, and optionally every third one read as 0.0, the value some
// generators' ranges are closed at.
#ifndef TARN_RNG_TESTS_DISTRIBUTIONS_COUNTING_H
#define TARN_RNG_TESTS_DISTRIBUTIONS_COUNTING_H

#include "tarn_rng/philox4x32.h"

namespace tarn_rng {
namespace test {

class Counting : public CoreRNG {
 public:
  explicit Counting(uint32 seed, bool zeroEveryThird = false)
      : inner_(seed), zeros_(zeroEveryThird) {}
  void reset(uint32 seed) override { inner_.reset(seed); }
  void randu(double* out, uint64 n) override {
    inner_.randu(out, n);
    if (zeros_) {
      for (uint64 i = 0; i < n; ++i) {
        if ((drawn_ + i) % 3 == 2) out[i] = 0.0;
      }
    }
    drawn_ += n;
  }
  uint64 drawn() const { return drawn_; }

 private:
  philox4x32 inner_;
  bool zeros_;
  uint64 drawn_ = 0;
};

}  // namespace test
}  // namespace tarn_rng

#endif  // TARN_RNG_TESTS_DISTRIBUTIONS_COUNTING_H
