// Plans of whole arrays: element i of the array a plan names is a function
// of the plan and i alone, so any range of it can be filled on its own, by
// any number of workers, and gives the same bits as one serial fill.
//
// A plan names a generator (by name, with its seed, stream and
// fullPrecision), a distribution and a block length B:
//   - "randu", the generator's own deviates, on a generator with advance
//     (every stream generator): element i is deviate i of the stream, so the
//     array is one randu of its whole length;
//   - every sampler of the name list (tarn_rng/samplers.h) with its
//     parameters: element i is value i mod B of block floor(i / B), block j
//     being the sampler's values drawn from the start of substream j of the
//     stream. A range that reaches a block past the generator's last
//     substream is refused.
// Single-stream generators have neither advance nor substreams: every plan
// on one is refused.
#ifndef TARN_RNG_PLAN_H
#define TARN_RNG_PLAN_H

#include <cstdint>
#include <string>
#include <vector>

#include "tarn_rng/core.h"
#include "tarn_rng/samplers.h"

namespace tarn_rng {

struct Plan {
  static constexpr uint64 DEFAULT_BLOCK = uint64{1} << 16;
  std::string generator;         // a name of generatorNames()
  uint32 seed = 0;
  uint64 stream = 0;
  bool fullPrecision = true;
  std::string distribution = "randu";  // "randu" or a sampler's name
  std::vector<ParamValue> params;      // the sampler's parameters, in order
  uint64 block = DEFAULT_BLOCK;        // B >= 1; a part of the plan
};

// noError for a plan whose every element is defined: a known stream
// generator and stream, a known distribution with the right number of
// parameters in its domain, B >= 1. invalidArgument otherwise.
TARN_RNG_EXPORT errorID checkPlan(const Plan& p);

// The type of the plan's elements (float64 for "randu").
TARN_RNG_EXPORT SampleType planType(const Plan& p);

// Writes elements [first, first + count) of the plan's array to out, which
// holds values of planType(p): at most one block's values are drawn and
// thrown away at each end. invalidArgument, with nothing written, for a bad
// plan, an out of the wrong type, a range past 2^64 or one reaching a block
// without its substream; count = 0 writes nothing (out may be null).
TARN_RNG_EXPORT errorID fill(const Plan& p, uint64 first, uint64 count, double* out);
TARN_RNG_EXPORT errorID fill(const Plan& p, uint64 first, uint64 count, float* out);
TARN_RNG_EXPORT errorID fill(const Plan& p, uint64 first, uint64 count, uint64* out);
TARN_RNG_EXPORT errorID fill(const Plan& p, uint64 first, uint64 count, std::uint8_t* out);
// The same for an out of any type, given as bytes: the caller's type is
// planType(p).
TARN_RNG_EXPORT errorID fillBytes(const Plan& p, uint64 first, uint64 count, void* out);

// fill with up to `threads` std::thread workers, each a contiguous run of
// whole blocks (of equal runs of deviates for "randu"): the same bits as
// one fill. threads = 0 or 1 fills on the calling thread.
TARN_RNG_EXPORT errorID parallelFill(const Plan& p, uint64 first, uint64 count, double* out,
                                     unsigned threads);
TARN_RNG_EXPORT errorID parallelFill(const Plan& p, uint64 first, uint64 count, float* out,
                                     unsigned threads);
TARN_RNG_EXPORT errorID parallelFill(const Plan& p, uint64 first, uint64 count, uint64* out,
                                     unsigned threads);
TARN_RNG_EXPORT errorID parallelFill(const Plan& p, uint64 first, uint64 count,
                                     std::uint8_t* out, unsigned threads);

}  // namespace tarn_rng

#endif  // TARN_RNG_PLAN_H
