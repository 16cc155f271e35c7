// exactLog four values at a time: the fast path of portable_math.cpp (the
// table row of the top 9 mantissa bits, the exact reduced argument t, the
// polynomial and the rounding test) written lane by lane with the same IEEE
// operations in the same order, no fused multiply-add. The products and the
// conversions that the scalar code does in 64-bit integers are exact here
// too: a * c as two 32 x 32 -> 64 bit products, and the difference, below
// 2^54 in magnitude, converted in two exact halves whose sum rounds once.
// A lane the fast path does not answer (not a positive normal, or a
// rounding test that cannot decide) takes exactLog itself, so every result
// is exactLog's.
#include "support/portable_math_batch.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "support/double_bits.h"
#include "support/portable_math_tables.h"

namespace tarn_rng {
namespace detail {
namespace {

using LogBatch = void (*)(const double*, double*, std::size_t);

#if TARN_RNG_X86_DISPATCH
TARN_RNG_KERNEL_WARNINGS_OFF

static_assert(sizeof(LogRow) == 24 && offsetof(LogRow, head) == 8 && offsetof(LogRow, tail) == 16,
              "rows of three 8-byte fields, gathered with one index");

TARN_RNG_TARGET_AVX2 inline __m256d int64ToDouble(__m256i v) {
  const __m256i bias = _mm256_set1_epi64x(0x4330000000000000);  // 2^52
  const __m256d low = _mm256_sub_pd(
      _mm256_castsi256_pd(_mm256_or_si256(_mm256_and_si256(v, _mm256_set1_epi64x(0xFFFFFFFF)), bias)),
      _mm256_castsi256_pd(bias));
  const __m256i highWords = _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(1, 3, 5, 7, 1, 3, 5, 7));
  const __m256d high = _mm256_cvtepi32_pd(_mm256_castsi256_si128(highWords));
  return _mm256_add_pd(_mm256_mul_pd(high, _mm256_set1_pd(0x1p32)), low);
}

// The table rows of four values with bit patterns bits[0..3], by scalar
// loads, which the indices' own scalar arithmetic feeds sooner than a
// gather: c and head of a row are one 16-byte load.
TARN_RNG_TARGET_AVX2 inline void rowsAvx2(const std::uint64_t* bits, __m256i& c, __m256d& head,
                                          __m256d& tail) {
  const LogRow* r[4];
  for (int k = 0; k < 4; ++k) r[k] = &logTable[(bits[k] >> 43) & 511];
  const auto pair = [](const LogRow* row) {
    return _mm_loadu_pd(reinterpret_cast<const double*>(&row->c));
  };
  const __m256d even = _mm256_insertf128_pd(_mm256_castpd128_pd256(pair(r[0])), pair(r[2]), 1);
  const __m256d odd = _mm256_insertf128_pd(_mm256_castpd128_pd256(pair(r[1])), pair(r[3]), 1);
  c = _mm256_castpd_si256(_mm256_unpacklo_pd(even, odd));
  head = _mm256_unpackhi_pd(even, odd);
  tail = _mm256_setr_pd(r[0]->tail, r[1]->tail, r[2]->tail, r[3]->tail);
}

// The fast path on the four values at x; returns the mask of the lanes it
// answered.
TARN_RNG_TARGET_AVX2 inline int logFastAvx2(const double* x, __m256d& y) {
  std::uint64_t bits[4];
  std::memcpy(bits, x, sizeof bits);
  const __m256i u = _mm256_castpd_si256(_mm256_loadu_pd(x));
  const __m256i valid = _mm256_and_si256(
      _mm256_cmpgt_epi64(u, _mm256_set1_epi64x(0x000FFFFFFFFFFFFF)),
      _mm256_cmpgt_epi64(_mm256_set1_epi64x(0x7FF0000000000000), u));

  __m256i c;
  __m256d head, tail;
  rowsAvx2(bits, c, head, tail);

  const __m256i a = _mm256_or_si256(_mm256_and_si256(u, _mm256_set1_epi64x(0xFFFFFFFFFFFFF)),
                                    _mm256_set1_epi64x(0x10000000000000));
  const __m256i ac = _mm256_add_epi64(_mm256_mul_epu32(a, c),
                                      _mm256_slli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(a, 32), c), 32));
  const __m256d d = int64ToDouble(_mm256_sub_epi64(ac, _mm256_set1_epi64x(0x4000000000000000)));
  const __m256d t = _mm256_mul_pd(d, _mm256_set1_pd(0x1p-62));

  const __m256i bias = _mm256_set1_epi64x(0x4330000000000000);
  const __m256d ed = _mm256_sub_pd(
      _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(_mm256_srli_epi64(u, 52), bias)),
                    _mm256_castsi256_pd(bias)),
      _mm256_set1_pd(1023.0));
  const __m256d s = _mm256_add_pd(_mm256_mul_pd(ed, _mm256_set1_pd(LOG_LN2_HI)), head);
  const __m256d hi = _mm256_add_pd(s, t);
  const __m256d e1 = _mm256_sub_pd(t, _mm256_sub_pd(hi, s));
  const __m256d t2 = _mm256_mul_pd(t, t);
  const __m256d qa = _mm256_add_pd(_mm256_set1_pd(-0.5), _mm256_mul_pd(_mm256_set1_pd(LOG_P0 * 0x1p-62), d));
  const __m256d qb = _mm256_add_pd(_mm256_set1_pd(LOG_P1), _mm256_mul_pd(_mm256_set1_pd(LOG_P2 * 0x1p-62), d));
  const __m256d qc = _mm256_add_pd(_mm256_set1_pd(LOG_P3), _mm256_mul_pd(_mm256_set1_pd(LOG_P4 * 0x1p-62), d));
  const __m256d q = _mm256_mul_pd(
      t2, _mm256_add_pd(qa, _mm256_mul_pd(t2, _mm256_add_pd(qb, _mm256_mul_pd(t2, qc)))));
  const __m256d small = _mm256_add_pd(tail, _mm256_mul_pd(ed, _mm256_set1_pd(LOG_LN2_LO)));
  const __m256d lo = _mm256_add_pd(_mm256_add_pd(e1, small), q);
  const __m256d err = _mm256_add_pd(_mm256_mul_pd(t2, _mm256_set1_pd(LOG_ERROR_T2)),
                                    _mm256_set1_pd(LOG_ERROR_ABS));
  const __m256d up = _mm256_add_pd(hi, _mm256_add_pd(lo, err));
  const __m256d down = _mm256_add_pd(hi, _mm256_sub_pd(lo, err));
  y = up;
  const __m256d decided = _mm256_and_pd(_mm256_cmp_pd(up, down, _CMP_EQ_OQ), _mm256_castsi256_pd(valid));
  return _mm256_movemask_pd(decided);
}

TARN_RNG_KERNEL_WARNINGS_ON
#endif

}  // namespace

void exactLogBatchPortable(const double* x, double* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = exactLog(x[i]);
}

#if TARN_RNG_X86_DISPATCH
TARN_RNG_KERNEL_WARNINGS_OFF
// Four values from x to out; lanes the fast path leaves take exactLog.
TARN_RNG_TARGET_AVX2 inline void logFourAvx2(const double* x, double* out) {
  __m256d y;
  const int answered = logFastAvx2(x, y);
  if (answered == 15) {
    _mm256_storeu_pd(out, y);
    return;
  }
  alignas(32) double results[4];
  _mm256_store_pd(results, y);
  for (int k = 0; k < 4; ++k) {
    if (!((answered >> k) & 1)) results[k] = exactLog(x[k]);
  }
  std::memcpy(out, results, sizeof results);
}

TARN_RNG_TARGET_AVX2 void exactLogBatchAvx2(const double* x, double* out, std::size_t n) {
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) logFourAvx2(x + i, out + i);
  if (i == n) return;
  // The last one to three values, padded with 0.5, which the fast path
  // answers.
  double lanes[4] = {0.5, 0.5, 0.5, 0.5};
  double results[4];
  std::memcpy(lanes, x + i, (n - i) * sizeof(double));
  logFourAvx2(lanes, results);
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
