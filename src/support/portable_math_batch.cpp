// exactLog over an array: the scalar function value by value, or four at a
// time by the inline AVX2 path of portable_math_avx2.h.
#include "support/portable_math_batch.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "support/portable_math_avx2.h"

namespace tarn_rng {
namespace detail {
namespace {

using LogBatch = void (*)(const double*, double*, std::size_t);

}  // namespace

void exactLogBatchPortable(const double* x, double* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = exactLog(x[i]);
}

#if TARN_RNG_X86_DISPATCH
TARN_RNG_KERNEL_WARNINGS_OFF
TARN_RNG_TARGET_AVX2 void exactLogBatchAvx2(const double* x, double* out, std::size_t n) {
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) _mm256_storeu_pd(out + i, logFourAvx2(x + i));
  if (i == n) return;
  // The last one to three values, padded with 0.5, which the fast path
  // answers.
  double lanes[4] = {0.5, 0.5, 0.5, 0.5};
  double results[4];
  std::memcpy(lanes, x + i, (n - i) * sizeof(double));
  _mm256_storeu_pd(results, logFourAvx2(lanes));
  std::memcpy(out + i, results, (n - i) * sizeof(double));
}
TARN_RNG_KERNEL_WARNINGS_ON
#endif

void exactLogBatch(const double* x, double* out, std::size_t n) {
#if TARN_RNG_X86_DISPATCH
  static const LogBatch chosen =
      simdLevel() >= Simd::avx2 ? exactLogBatchAvx2 : exactLogBatchPortable;
#else
  static const LogBatch chosen = exactLogBatchPortable;
#endif
  chosen(x, out, n);
}

}  // namespace detail
}  // namespace tarn_rng
