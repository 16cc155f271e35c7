// philox4x32's fill on AVX-512, eight blocks per vector and 32 in flight:
// the kernel of the AVX-512 path, with the very doubles of
// philox4x32_portable.h. The loop is philox4x32_lanes8.inc; here each of its
// operations is one intrinsic, so that the tests' plain C++ operations check
// the loop itself on machines without AVX-512.
#ifndef TARN_RNG_GENERATORS_PHILOX4X32_AVX512_H
#define TARN_RNG_GENERATORS_PHILOX4X32_AVX512_H

#include <cstdint>

#include "support/counter.h"
#include "support/open_unit53.h"
#include "support/simd.h"
#include "generators/philox4x32_kernel.h"
#include "generators/philox4x32_portable.h"

#if TARN_RNG_X86_DISPATCH
TARN_RNG_KERNEL_WARNINGS_OFF

namespace tarn_rng {
namespace detail {
namespace philox {
namespace avx512 {

struct Ops {
  using I = __m512i;
  using D = __m512d;

  TARN_RNG_TARGET_AVX512 static I set1Epi64(uint64_t a) {
    return _mm512_set1_epi64(static_cast<long long>(a));
  }
  TARN_RNG_TARGET_AVX512 static I loaduEpi64(const uint64_t* p) { return _mm512_loadu_si512(p); }
  TARN_RNG_TARGET_AVX512 static I addEpi64(I a, I b) { return _mm512_add_epi64(a, b); }
  TARN_RNG_TARGET_AVX512 static I mulEpu32(I a, I b) { return _mm512_mul_epu32(a, b); }
  TARN_RNG_TARGET_AVX512 static I srli32Epi64(I a) { return _mm512_srli_epi64(a, 32); }
  template <int IMM>
  TARN_RNG_TARGET_AVX512 static I ternarylogicEpi64(I a, I b, I c) {
    return _mm512_ternarylogic_epi64(a, b, c, IMM);
  }
  TARN_RNG_TARGET_AVX512 static D toOpenUnit53(I z) { return toOpenUnit53x8(z); }
  TARN_RNG_TARGET_AVX512 static D unpackloPd(D a, D b) { return _mm512_unpacklo_pd(a, b); }
  TARN_RNG_TARGET_AVX512 static D unpackhiPd(D a, D b) { return _mm512_unpackhi_pd(a, b); }
  TARN_RNG_TARGET_AVX512 static void storeuPd(double* p, D a) { _mm512_storeu_pd(p, a); }
};

#define TARN_RNG_LANES8_TARGET TARN_RNG_TARGET_AVX512
#include "generators/philox4x32_lanes8.inc"
#undef TARN_RNG_LANES8_TARGET

}  // namespace avx512

inline constexpr Kernels AVX512 = {avx512::lanes8Fill<avx512::Ops>};

}  // namespace philox
}  // namespace detail
}  // namespace tarn_rng

TARN_RNG_KERNEL_WARNINGS_ON
#endif  // TARN_RNG_X86_DISPATCH

#endif  // TARN_RNG_GENERATORS_PHILOX4X32_AVX512_H
