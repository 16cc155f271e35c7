// The deviates of one sampler call, read from the generator in blocks but
// never more than the values still to come are sure to use, so that a
// request split in two draws what one call draws and leaves the generator
// where one call would. Every sampler reads its deviates through one.
#ifndef TARN_RNG_DISTRIBUTIONS_DEVIATE_SOURCE_H
#define TARN_RNG_DISTRIBUTIONS_DEVIATE_SOURCE_H

#include <cassert>

#include "tarn_rng/core.h"

namespace tarn_rng {
namespace detail {

// outputs: the values the call makes; each takes at least perOutput
// deviates (1 unless the method's first step always takes more), the value
// being made at least one more whenever a deviate is asked for. Call
// finishedOne after each value.
class DeviateSource {
 public:
  DeviateSource(CoreRNG& g, uint64 outputs, uint64 perOutput = 1)
      : g_(g), unfinished_(outputs), perOutput_(perOutput) {}

  // One deviate per candidate, its leading 8 bits the layer and the rest v:
  // 256 u and its fraction are exact, so only the final - 1 rounds.
  void candidate(unsigned& layer, double& v) { candidateOf(next(), layer, v); }
  static void candidateOf(double u, unsigned& layer, double& v) {
    const double s = u * 256.0;
    layer = static_cast<unsigned>(s);
    const double f = s - static_cast<double>(layer);
    v = (f + f) - 1.0;
  }
  double uniform() { return next(); }
  // 1 - u, in (0, 1]: no generator's deviate is 1, and 1 - u is exact on the
  // grids the generators draw from down to 2^-53, so logarithms of it are
  // finite wherever u can be 0.
  double positive() { return 1.0 - next(); }
  // u in (0, 1), a deviate 0.0 read as 2^-54 (below every nonzero deviate
  // but mlfg6331_64's), for methods that need both ends open.
  double open() {
    const double u = next();
    return u > 0.0 ? u : 0x1p-54;
  }

  void finishedOne() { --unfinished_; }
  bool drained() const { return used_ == filled_; }

  // For fill loops whose values mostly take one deviate each: the deviates
  // drawn and not yet used (refilled first if there are none, exactly as
  // the next uniform() would), read by the caller with a cursor of its own
  // that lives in registers. A value must still be unfinished. Hand back
  // what was used with advance() before any other call on the source.
  const double* window(uint64& count) {
    if (used_ == filled_) refill();
    count = filled_ - used_;
    return block_ + used_;
  }
  // `deviates` of the window read, `values` values finished.
  void advance(uint64 deviates, uint64 values) {
    assert(deviates <= filled_ - used_ && values <= unfinished_);
    used_ += deviates;
    unfinished_ -= values;
  }

 private:
  static constexpr uint64 BLOCK = 256;

  double next() {
    if (used_ == filled_) refill();
    return block_[used_++];
  }

  // The output being made takes at least the deviate asked for now, and
  // every later one at least its candidate's: drawing no more than that
  // keeps the generator exactly where the deviates used leave it.
  void refill() {
    assert(unfinished_ > 0);
    // The value being made takes at least the one deviate asked for now.
    const uint64 later = unfinished_ - 1;
    const uint64 sure = later > (BLOCK - 1) / perOutput_ ? BLOCK : 1 + later * perOutput_;
    filled_ = sure < BLOCK ? sure : BLOCK;
    used_ = 0;
    g_.randu(block_, filled_);
  }

  CoreRNG& g_;
  uint64 unfinished_;
  uint64 perOutput_;
  uint64 used_ = 0;
  uint64 filled_ = 0;
  double block_[BLOCK];
};

}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_DISTRIBUTIONS_DEVIATE_SOURCE_H
