// mcg16807's kernels on AVX2, four 64-bit lanes each holding one position:
// the kernels of the AVX2 path, with the very doubles of the scalar loops.
#ifndef TARN_RNG_GENERATORS_MCG16807_AVX2_H
#define TARN_RNG_GENERATORS_MCG16807_AVX2_H

#include <cstdint>

#include "support/portable_math_avx2.h"
#include "support/portable_math_batch.h"
#include "support/simd.h"
#include "generators/mcg16807_kernel.h"
#include "generators/mcg16807_portable.h"

#if TARN_RNG_X86_DISPATCH
namespace tarn_rng {
namespace detail {
namespace mcg16807_kernel {
namespace avx2 {

// a * x mod (2^31 - 1) lane by lane, for a and x below 2^31 in the low half
// of each lane: the scalar fold, and r - m taken where it does not wrap
// (r < 2^32, so the 32-bit minimum picks it exactly when r >= m).
TARN_RNG_TARGET_AVX2 inline __m256i mulModAvx2(__m256i a, __m256i x) {
  const __m256i m = _mm256_set1_epi64x(MODULUS);
  const __m256i p = _mm256_mul_epu32(a, x);
  const __m256i r = _mm256_add_epi64(_mm256_and_si256(p, m), _mm256_srli_epi64(p, 31));
  return _mm256_min_epu32(r, _mm256_sub_epi32(r, m));
}

// double(x) * UNIT: x < 2^31 in the mantissa of 2^52, less 2^52, is exact,
// and the multiplication rounds as the scalar one.
TARN_RNG_TARGET_AVX2 inline __m256d toUniformAvx2(__m256i x) {
  const __m256i bias = _mm256_set1_epi64x(0x4330000000000000);
  const __m256d v =
      _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(x, bias)), _mm256_castsi256_pd(bias));
  return _mm256_mul_pd(v, _mm256_set1_pd(UNIT));
}

TARN_RNG_TARGET_AVX2 inline __m256i powersAvx2(int k) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(POWERS.v + k));
}

// Runs of 16 values in four vectors of four consecutive positions, each
// vector moved on by 16807^16 lane by lane: four independent chains. The
// scalar loop finishes the request.
TARN_RNG_TARGET_AVX2 inline uint32_t fill(uint32_t x, double* out, uint64_t n) {
  uint64_t i = 0;
  if (n >= 16) {
    const __m256i start = _mm256_set1_epi64x(x);
    __m256i v[4];
    for (int j = 0; j < 4; ++j) v[j] = mulModAvx2(powersAvx2(4 * j), start);
    const __m256i ahead = _mm256_set1_epi64x(static_cast<long long>(POWERS.v[15]));
    __m256i last = v[3];
    for (; i + 16 <= n; i += 16) {
      for (int j = 0; j < 4; ++j) _mm256_storeu_pd(out + i + 4 * j, toUniformAvx2(v[j]));
      last = v[3];
      for (int j = 0; j < 4; ++j) v[j] = mulModAvx2(v[j], ahead);
    }
    x = static_cast<uint32_t>(_mm256_extract_epi64(last, 3));
  }
  return portable::fill(x, out + i, n - i);
}

// For each mask of four lanes, the 32-bit lane indices that move its set
// lanes, in order, to the front.
struct PackTable {
  alignas(32) uint32_t idx[16][8];
};

constexpr PackTable packTable() {
  PackTable t{};
  for (int m = 0; m < 16; ++m) {
    int k = 0;
    for (int l = 0; l < 4; ++l) {
      if ((m >> l) & 1) {
        t.idx[m][2 * k] = static_cast<uint32_t>(2 * l);
        t.idx[m][2 * k + 1] = static_cast<uint32_t>(2 * l + 1);
        ++k;
      }
    }
  }
  return t;
}

inline constexpr PackTable PACK = packTable();

// Even lanes hold the first word of pairs 4g .. 4g + 3, odd lanes the second.
struct PairPowers {
  uint64_t first[GROUPS][4];
  uint64_t second[GROUPS][4];
};

constexpr PairPowers pairPowers() {
  PairPowers p{};
  for (int g = 0; g < GROUPS; ++g) {
    for (int k = 0; k < 4; ++k) {
      p.first[g][k] = POWERS.v[8 * g + 2 * k];
      p.second[g][k] = POWERS.v[8 * g + 2 * k + 1];
    }
  }
  return p;
}

inline constexpr PairPowers PAIR_POWERS = pairPowers();

// 2u - 1 for the deviate u of each lane's word: u + u doubles the rounded
// product exactly, which is the product by 2 UNIT rounded once, so one
// multiplication gives it.
TARN_RNG_TARGET_AVX2 inline __m256d coordinateAvx2(const uint64_t (&powers)[4], __m256i x) {
  const __m256i w =
      mulModAvx2(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(powers)), x);
  const __m256i bias = _mm256_set1_epi64x(0x4330000000000000);
  const __m256d v =
      _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(w, bias)), _mm256_castsi256_pd(bias));
  return _mm256_sub_pd(_mm256_mul_pd(v, _mm256_set1_pd(2.0 * UNIT)), _mm256_set1_pd(1.0));
}

// Four pairs a vector; the accepted lanes are packed to the front and
// stored at the end of the accepted ones so far.
TARN_RNG_TARGET_AVX2 inline void pairs(uint32_t x, int groups, PairBatch& b) {
  const __m256i start = _mm256_set1_epi64x(x);
  int accepted = 0;
  for (int g = 0; g < groups; ++g) {
    const __m256d a = coordinateAvx2(PAIR_POWERS.first[g], start);
    const __m256d c = coordinateAvx2(PAIR_POWERS.second[g], start);
    const __m256d s = _mm256_add_pd(_mm256_mul_pd(c, c), _mm256_mul_pd(a, a));
    const int mask = _mm256_movemask_pd(_mm256_cmp_pd(s, _mm256_set1_pd(1.0), _CMP_LE_OQ));
    const __m256i pack = _mm256_load_si256(reinterpret_cast<const __m256i*>(PACK.idx[mask]));
    _mm256_storeu_pd(b.first + accepted, _mm256_castps_pd(_mm256_permutevar8x32_ps(
                                             _mm256_castpd_ps(a), pack)));
    _mm256_storeu_pd(b.radius + accepted, _mm256_castps_pd(_mm256_permutevar8x32_ps(
                                              _mm256_castpd_ps(s), pack)));
    b.accepts[g] = static_cast<uint8_t>(mask);
    accepted += __builtin_popcount(static_cast<unsigned>(mask));
  }
  b.accepted = accepted;
}

// sqrt((l * -2) / s) * a on four lanes; t >= 0, so no lane needs sqrt's
// errno.
TARN_RNG_TARGET_AVX2 inline __m256d normalsAvx2(__m256d l, __m256d s, __m256d a) {
  const __m256d t = _mm256_div_pd(_mm256_mul_pd(l, _mm256_set1_pd(-2.0)), s);
  return _mm256_mul_pd(_mm256_sqrt_pd(t), a);
}

#if defined(TARN_RNG_MATH_PORTABLE)
// Each group of four takes its logarithms and goes straight on to its
// divisions and square roots, which then overlap with the next group's
// logarithms.
TARN_RNG_TARGET_AVX2 inline void polar(const PairBatch& b, double* out, int n) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    _mm256_storeu_pd(out + i, normalsAvx2(logFourAvx2(b.radius + i), _mm256_loadu_pd(b.radius + i),
                                          _mm256_loadu_pd(b.first + i)));
  }
  if (i == n) return;
  // The last one to three, padded with radius 0.5, which the fast path of
  // the log answers.
  double radius[4] = {0.5, 0.5, 0.5, 0.5};
  double first[4] = {};
  double normals[4];
  for (int k = 0; i + k < n; ++k) {
    radius[k] = b.radius[i + k];
    first[k] = b.first[i + k];
  }
  _mm256_storeu_pd(normals, normalsAvx2(logFourAvx2(radius), _mm256_loadu_pd(radius),
                                        _mm256_loadu_pd(first)));
  for (int k = 0; i + k < n; ++k) out[i + k] = normals[k];
}
#else
// The platform's log, value by value, then the rest four at a time.
TARN_RNG_TARGET_AVX2 inline void polar(const PairBatch& b, double* out, int n) {
  double logs[PAIRS];
  samplerLogBatch(b.radius, logs, static_cast<std::size_t>(n));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    _mm256_storeu_pd(out + i, normalsAvx2(_mm256_loadu_pd(logs + i), _mm256_loadu_pd(b.radius + i),
                                          _mm256_loadu_pd(b.first + i)));
  }
  portable::finish(logs + i, b.radius + i, b.first + i, out + i, n - i);
}
#endif

}  // namespace avx2

inline constexpr Kernels AVX2 = {avx2::fill, avx2::pairs, avx2::polar};

}  // namespace mcg16807_kernel
}  // namespace detail
}  // namespace tarn_rng
#endif  // TARN_RNG_X86_DISPATCH

#endif  // TARN_RNG_GENERATORS_MCG16807_AVX2_H
