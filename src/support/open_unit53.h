// The output conversion of the counter-based generators: a 53-bit integer z
// becomes u = z * c + c with c = 2^-53 - 2^-106, the largest double below
// 2^-53. Two rounded operations, in this order; the result is the largest
// double below (z + 1) * 2^-53, so it lies in (0, 1) and never reaches either
// end. The four-lane AVX2 and eight-lane AVX-512 forms give the very same
// doubles; the AVX2 form's exact conversion serves the other kernels' 53-bit
// integers too.
#ifndef TARN_RNG_SUPPORT_OPEN_UNIT53_H
#define TARN_RNG_SUPPORT_OPEN_UNIT53_H

#include <cstdint>

#include "support/simd.h"

namespace tarn_rng {
namespace detail {

constexpr double OPEN_UNIT_SCALE = 0x1.fffffffffffffp-54;  // 0x3C9FFFFFFFFFFFFF

// z < 2^53 converts to a double exactly.
inline double toOpenUnit53(std::uint64_t z) {
  return static_cast<double>(z) * OPEN_UNIT_SCALE + OPEN_UNIT_SCALE;
}

#if TARN_RNG_X86_DISPATCH
// z < 2^53 to double, exactly, for four lanes: AVX2 has no 64-bit integer
// to double conversion. OR-ing z into the bits of 2^52 gives the double
// 2^52 + (z mod 2^52) exactly: bit 52 of z falls on the lowest exponent bit
// of 2^52, which is set already. That is z itself when bit 52 of z is set,
// and z + 2^52 otherwise, where one exact subtraction takes the 2^52 off
// again.
TARN_RNG_TARGET_AVX2 inline __m256d exactDouble53x4(__m256i z) {
  const __m256i biasBits = _mm256_set1_epi64x(0x4330000000000000);  // 2^52
  const __m256i below = _mm256_cmpgt_epi64(_mm256_set1_epi64x(0x0010000000000000), z);
  return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(z, biasBits)),
                       _mm256_castsi256_pd(_mm256_and_si256(below, biasBits)));
}

// toOpenUnit53 on four lanes: the exact conversion, then the same
// multiplication and addition.
TARN_RNG_TARGET_AVX2 inline __m256d toOpenUnit53x4(__m256i z) {
  const __m256d scale = _mm256_set1_pd(OPEN_UNIT_SCALE);
  return _mm256_add_pd(_mm256_mul_pd(exactDouble53x4(z), scale), scale);
}

// AVX-512 DQ converts 64-bit integers directly, exactly below 2^53. The
// multiplication and addition stay two rounded operations: the translation
// unit keeps -ffp-contract=off, which target("avx512f") would otherwise let
// fuse.
TARN_RNG_TARGET_AVX512 inline __m512d toOpenUnit53x8(__m512i z) {
  const __m512d scale = _mm512_set1_pd(OPEN_UNIT_SCALE);
  return _mm512_add_pd(_mm512_mul_pd(_mm512_cvtepu64_pd(z), scale), scale);
}
#endif

}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_SUPPORT_OPEN_UNIT53_H
