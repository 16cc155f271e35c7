// Which vector kernels a fill may use. A kernel of each width gives the very
// bits of the portable code; the widest one the CPU runs is chosen at run
// time, capped by the environment variable TARN_RNG_SIMD (portable, avx2 or
// avx512), read once, so that users and tests can compare the paths.
//
// Every translation unit with a kernel keeps -ffp-contract=off: GCC's
// target("avx512f") enables FMA inside that function, and a fused
// multiply-add would change a conversion's rounding.
#ifndef TARN_RNG_SUPPORT_SIMD_H
#define TARN_RNG_SUPPORT_SIMD_H

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define TARN_RNG_X86_DISPATCH 1
#include <immintrin.h>
#else
#define TARN_RNG_X86_DISPATCH 0
#endif

namespace tarn_rng {
namespace detail {

enum class Simd : int {
  portable = 0,
  avx2 = 1,
  avx512 = 2,  // AVX-512 F, DQ, VL and BW
};

// The widest kernels this CPU can run, whatever TARN_RNG_SIMD says; tests
// use it to know which paths they can compare.
Simd cpuSimd();

// The kernels fills use: cpuSimd() capped by TARN_RNG_SIMD. Constant for the
// life of the process.
Simd simdLevel();

inline bool useAvx2() { return simdLevel() >= Simd::avx2; }
inline bool useAvx512() { return simdLevel() >= Simd::avx512; }

// A caller that leaves the upper halves of the vector registers dirty (AVX
// code without vzeroupper) makes every SSE instruction of the portable
// loops wait on them, several times slower. Long fills call this first; it
// is one vzeroupper where the CPU has AVX, nothing elsewhere.
#if TARN_RNG_X86_DISPATCH
__attribute__((target("avx"))) inline void zeroUpperAvx() { _mm256_zeroupper(); }
inline void clearUpperVectorState() {
  if (cpuSimd() >= Simd::avx2) zeroUpperAvx();
}
#else
inline void clearUpperVectorState() {}
#endif

}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_SUPPORT_SIMD_H
