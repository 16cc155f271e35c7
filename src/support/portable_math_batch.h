// The library's log over an array: exactly exactLog's result for every
// value, four at a time on AVX2 (chosen at run time, like the generators'
// kernels), for samplers that take many logarithms at once.
#ifndef TARN_RNG_SUPPORT_PORTABLE_MATH_BATCH_H
#define TARN_RNG_SUPPORT_PORTABLE_MATH_BATCH_H

#include <cmath>
#include <cstddef>

#include "support/portable_math.h"
#include "support/simd.h"

namespace tarn_rng {
namespace detail {

// out[i] = exactLog(x[i]) for i < n, on the widest path simdLevel() allows.
// out may be x.
void exactLogBatch(const double* x, double* out, std::size_t n);

// The paths themselves, for tests that compare them; the AVX2 one only
// where cpuSimd() reaches it.
void exactLogBatchPortable(const double* x, double* out, std::size_t n);
#if TARN_RNG_X86_DISPATCH
void exactLogBatchAvx2(const double* x, double* out, std::size_t n);
#endif

// samplerLog over an array.
#if defined(TARN_RNG_MATH_PORTABLE)
inline void samplerLogBatch(const double* x, double* out, std::size_t n) {
  exactLogBatch(x, out, n);
}
#else
inline void samplerLogBatch(const double* x, double* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = std::log(x[i]);
}
#endif

}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_SUPPORT_PORTABLE_MATH_BATCH_H
