// What the C interface's sources share: the handle of a generator, and the
// turning of C++ outcomes into result codes. A handle owns a generator
// through its base and points at the description of its class
// (tarn_rng/description.h), which knows what the base does not: the State's
// size and how to copy one in and out, the seed, and how to copy the
// generator.
#ifndef TARN_RNG_C_API_HANDLE_H
#define TARN_RNG_C_API_HANDLE_H

#include <memory>
#include <new>

#include "tarn_rng/core.h"
#include "tarn_rng/description.h"
#include "tarn_rng/samplers.h"
#include "tarn_rng/tarn_rng_c.h"

struct tarn_rng_gen {
  const tarn_rng::GeneratorDescription* description;
  std::unique_ptr<tarn_rng::CoreRNG> rng;
  tarn_rng::CoreNormalRNG* normal;  // rng itself, or null when it has no randn
  tarn_rng::CoreStreamRNG* stream;  // rng itself, or null when it has no streams
};

namespace tarn_rng::c_api {

// Runs f, turning the one exception the library throws into its code.
template <class F>
int guarded(F&& f) noexcept {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return TARN_RNG_NO_MEMORY;
  }
}

inline int fromErrorID(errorID e) noexcept {
  switch (e) {
    case noError: return TARN_RNG_OK;
    case invalidState: return TARN_RNG_INVALID_STATE;
    case invalidSubstream: return TARN_RNG_INVALID_SUBSTREAM;
    case invalidArgument: return TARN_RNG_BAD_ARGUMENT;
  }
  return TARN_RNG_INVALID_STATE;
}

inline int typeCode(SampleType t) noexcept {
  switch (t) {
    case SampleType::float64: return TARN_RNG_TYPE_FLOAT64;
    case SampleType::float32: return TARN_RNG_TYPE_FLOAT32;
    case SampleType::uint64: return TARN_RNG_TYPE_UINT64;
    case SampleType::uint8: return TARN_RNG_TYPE_UINT8;
  }
  return TARN_RNG_TYPE_FLOAT64;
}

}  // namespace tarn_rng::c_api

#endif  // TARN_RNG_C_API_HANDLE_H
