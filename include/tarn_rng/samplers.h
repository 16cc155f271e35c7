// The samplers of tarn_rng/distributions.h whose parameters are scalars, by
// name, for hosts that choose a distribution at run time (the command line,
// plans of whole arrays, test drivers). Each entry fills through the same
// function a C++ caller would call, so its values are those bits.
#ifndef TARN_RNG_SAMPLERS_H
#define TARN_RNG_SAMPLERS_H

#include <cstddef>

#include "tarn_rng/core.h"

namespace tarn_rng {

// What a sampler writes: double, float, uint64 or uint8 (0/1) values.
enum class SampleType { float64, float32, uint64, uint8 };

// The bytes of one value of that type.
inline constexpr std::size_t valueSize(SampleType t) {
  return t == SampleType::float64 ? sizeof(double)
         : t == SampleType::float32 ? sizeof(float)
         : t == SampleType::uint64  ? sizeof(uint64)
                                    : 1;
}

// A parameter is a real (double) or a count (uint64).
enum class ParamKind { real, count };

// One parameter value; the member its kind names is read.
struct ParamValue {
  double real = 0;
  uint64 count = 0;
};

struct SamplerInfo {
  static constexpr unsigned MAX_PARAMS = 4;
  const char* name;  // the C++ function's name, e.g. "standardGamma"
  SampleType type;
  unsigned paramCount;
  const char* paramNames[MAX_PARAMS];
  ParamKind paramKinds[MAX_PARAMS];
  // Fills out[0..n-1] (values of type) from params[0..paramCount-1].
  errorID (*fill)(CoreRNG& g, const ParamValue* params, void* out, uint64 n);
};

// The list, in a fixed order; *count receives its length.
TARN_RNG_EXPORT const SamplerInfo* samplerList(std::size_t* count);
// The entry of that name, or null.
TARN_RNG_EXPORT const SamplerInfo* findSampler(const char* name);

}  // namespace tarn_rng

#endif  // TARN_RNG_SAMPLERS_H
