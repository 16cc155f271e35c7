// exactLog four values at a time on AVX2, inline, for kernels that take
// logarithms among other vector work (and for exactLogBatch): the fast path
// of portable_math.cpp (the table row of the top 9 mantissa bits, the exact
// reduced argument t, the polynomial and the rounding test) written lane by
// lane with the same IEEE operations in the same order, no fused
// multiply-add. What the scalar code computes in 64-bit integers, the
// product of the mantissa and the row's c, is computed exactly in doubles
// (see logFastAvx2). A lane the fast path does not answer (not a positive
// normal, or a rounding test that cannot decide) takes exactLog itself, so
// every result is exactLog's.
#ifndef TARN_RNG_SUPPORT_PORTABLE_MATH_AVX2_H
#define TARN_RNG_SUPPORT_PORTABLE_MATH_AVX2_H

#include "support/simd.h"

#if TARN_RNG_X86_DISPATCH
#include "support/double_bits.h"
#include "support/portable_math.h"
#include "support/portable_math_tables.h"

namespace tarn_rng {
namespace detail {

TARN_RNG_KERNEL_WARNINGS_OFF

// logTable's rows with c as a double, one aligned 32-byte row each, so that
// a row is one load and four rows one transpose.
struct VectorLogRow {
  alignas(32) double c;
  double head;
  double tail;
  double unused;
};

struct VectorLogTable {
  VectorLogRow row[512];
};

constexpr VectorLogTable vectorLogTable() {
  VectorLogTable t{};
  for (int j = 0; j < 512; ++j) {
    t.row[j] = {static_cast<double>(logTable[j].c), logTable[j].head, logTable[j].tail, 0.0};
  }
  return t;
}

inline constexpr VectorLogTable VECTOR_LOG_TABLE = vectorLogTable();

// The rows of the four values at x, by scalar loads, which the indices' own scalar arithmetic feeds sooner than a
// gather.
TARN_RNG_TARGET_AVX2 inline void rowsAvx2(const double* x, __m256d& c, __m256d& head,
                                          __m256d& tail) {
  __m256d r[4];
  for (int k = 0; k < 4; ++k) {
    r[k] = _mm256_load_pd(&VECTOR_LOG_TABLE.row[(bitsOf(x[k]) >> 43) & 511].c);
  }
  const __m256d lo01 = _mm256_unpacklo_pd(r[0], r[1]);  // c0 c1 tail0 tail1
  const __m256d lo23 = _mm256_unpacklo_pd(r[2], r[3]);
  const __m256d hi01 = _mm256_unpackhi_pd(r[0], r[1]);  // head0 head1 - -
  const __m256d hi23 = _mm256_unpackhi_pd(r[2], r[3]);
  c = _mm256_permute2f128_pd(lo01, lo23, 0x20);
  tail = _mm256_permute2f128_pd(lo01, lo23, 0x31);
  head = _mm256_permute2f128_pd(hi01, hi23, 0x20);
}

// The fast path on the four values at x; returns the mask of the lanes it
// answered.
TARN_RNG_TARGET_AVX2 inline int logFastAvx2(const double* x, __m256d& y) {
  const __m256i u = _mm256_castpd_si256(_mm256_loadu_pd(x));
  const __m256i valid = _mm256_and_si256(
      _mm256_cmpgt_epi64(u, _mm256_set1_epi64x(0x000FFFFFFFFFFFFF)),
      _mm256_cmpgt_epi64(_mm256_set1_epi64x(0x7FF0000000000000), u));

  __m256d c, head, tail;
  rowsAvx2(x, c, head, tail);

  // The scalar path's integer d = m c 2^52 - 2^62, m the mantissa in
  // [1, 2), exactly, in doubles: m = mh + ml with mh its top 26 bits, so
  // that mh c and ml c are exact (at most 37 and 38 bits); mh c - 1024 is
  // exact (the two lie within a factor of 2), and so is adding ml c, since
  // the sum m c - 1024 = d 2^-52 is a double (|d| <= 2^53).
  const __m256d m = _mm256_castsi256_pd(
      _mm256_or_si256(_mm256_and_si256(u, _mm256_set1_epi64x(0xFFFFFFFFFFFFF)),
                      _mm256_set1_epi64x(0x3FF0000000000000)));
  const __m256d mh = _mm256_and_pd(m, _mm256_castsi256_pd(_mm256_set1_epi64x(~0x7FFFFFFll)));
  const __m256d ml = _mm256_sub_pd(m, mh);
  const __m256d mc = _mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(mh, c), _mm256_set1_pd(1024.0)),
                                   _mm256_mul_pd(ml, c));
  const __m256d d = _mm256_mul_pd(mc, _mm256_set1_pd(0x1p52));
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

// log of the four values at x, each exactLog's.
TARN_RNG_TARGET_AVX2 inline __m256d logFourAvx2(const double* x) {
  __m256d y;
  const int answered = logFastAvx2(x, y);
  if (answered == 15) return y;
  alignas(32) double results[4];
  _mm256_store_pd(results, y);
  for (int k = 0; k < 4; ++k) {
    if (!((answered >> k) & 1)) results[k] = exactLog(x[k]);
  }
  return _mm256_load_pd(results);
}

TARN_RNG_KERNEL_WARNINGS_ON

}  // namespace detail
}  // namespace tarn_rng
#endif  // TARN_RNG_X86_DISPATCH

#endif  // TARN_RNG_SUPPORT_PORTABLE_MATH_AVX2_H
