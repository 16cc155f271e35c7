// Plans of whole arrays (tarn_rng/plan.h) through the C interface. A handle
// holds a plan that checkPlan accepted, so every fill only has its range to
// refuse.
#include <cstdint>
#include <new>
#include <string>
#include <utility>

#include "c_api/handle.h"
#include "tarn_rng/plan.h"
#include "tarn_rng/tarn_rng_c.h"

using tarn_rng::c_api::fromErrorID;
using tarn_rng::c_api::guarded;

// Builds, copies and runs array plans behind an opaque handle. tarn_rng_plan_new copies the
// caller's C arguments into a Plan and allocates a handle only once checkPlan accepts it; the type
// query and both fills then read that Plan through a const pointer. The output of a fill is
// untyped, so a caller asks tarn_rng_plan_type for the element type first and passes a buffer of
// count such elements. Each handle from new or clone is released once with tarn_rng_plan_free.
struct tarn_rng_plan {
  tarn_rng::Plan plan;
};

extern "C" {

int tarn_rng_plan_new(tarn_rng_plan** out, const char* generator, uint32_t seed, uint64_t stream,
                      int full_precision, const char* distribution, const tarn_rng_param* params,
                      size_t n_params, uint64_t block) {
  if (out == nullptr) return TARN_RNG_BAD_ARGUMENT;
  *out = nullptr;
  // A null params is fine for a distribution without parameters, but only together with n_params
  // == 0.
  if (generator == nullptr || distribution == nullptr || (params == nullptr && n_params != 0)) {
    return TARN_RNG_BAD_ARGUMENT;
  }
  return guarded([&] {
    tarn_rng::Plan p;
    p.generator = generator;
    p.seed = seed;
    p.stream = stream;
    p.fullPrecision = full_precision != 0;
    p.distribution = distribution;
    p.params.resize(n_params);
    for (size_t i = 0; i < n_params; ++i) {
      // Both fields are copied for every parameter, since nothing here knows which of the two the
      // distribution reads.
      p.params[i].real = params[i].real;
      p.params[i].count = params[i].count;
    }
    p.block = block;
    // Whatever checkPlan objects to becomes the one code BAD_ARGUMENT, and *out is still null at
    // this point.
    if (tarn_rng::checkPlan(p) != tarn_rng::noError) return TARN_RNG_BAD_ARGUMENT;
    *out = new tarn_rng_plan{std::move(p)};
    return TARN_RNG_OK;
  });
}

int tarn_rng_plan_clone(tarn_rng_plan** out, const tarn_rng_plan* p) {
  if (out == nullptr) return TARN_RNG_BAD_ARGUMENT;
  *out = nullptr;
  if (p == nullptr) return TARN_RNG_BAD_ARGUMENT;
  // The copy needs no second checkPlan, because its source already passed one.
  return guarded([&] {
    *out = new tarn_rng_plan{p->plan};
    return TARN_RNG_OK;
  });
}

void tarn_rng_plan_free(tarn_rng_plan* p) { delete p; }

int tarn_rng_plan_type(const tarn_rng_plan* p, int* type) {
  if (p == nullptr || type == nullptr) return TARN_RNG_BAD_ARGUMENT;
  *type = tarn_rng::c_api::typeCode(tarn_rng::planType(p->plan));
  return TARN_RNG_OK;
}

int tarn_rng_plan_fill(const tarn_rng_plan* p, uint64_t first, uint64_t count, void* out) {
  if (p == nullptr || (out == nullptr && count != 0)) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] { return fromErrorID(tarn_rng::fillBytes(p->plan, first, count, out)); });
}

int tarn_rng_plan_parallel_fill(const tarn_rng_plan* p, uint64_t first, uint64_t count,
                                void* out, unsigned threads) {
  if (p == nullptr || (out == nullptr && count != 0)) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] {
    const tarn_rng::Plan& plan = p->plan;
    // parallelFill takes a typed pointer, so the plan's own sample type picks the cast; a new
    // SampleType needs a case here and in typeCode.
    switch (tarn_rng::planType(plan)) {
      case tarn_rng::SampleType::float64:
        return fromErrorID(
            tarn_rng::parallelFill(plan, first, count, static_cast<double*>(out), threads));
      case tarn_rng::SampleType::float32:
        return fromErrorID(
            tarn_rng::parallelFill(plan, first, count, static_cast<float*>(out), threads));
      case tarn_rng::SampleType::uint64:
        return fromErrorID(
            tarn_rng::parallelFill(plan, first, count, static_cast<uint64_t*>(out), threads));
      case tarn_rng::SampleType::uint8:
        return fromErrorID(
            tarn_rng::parallelFill(plan, first, count, static_cast<uint8_t*>(out), threads));
    }
    return TARN_RNG_BAD_ARGUMENT;
  });
}

}  // extern "C"
