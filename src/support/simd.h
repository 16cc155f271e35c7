// Which vector kernels a fill may use. A kernel of each width gives the very
// bits of the portable code; the widest one the CPU runs is chosen at run
// time, capped by the environment variable TARN_RNG_SIMD (portable, avx2 or
// avx512), read once, so that users and tests can compare the paths.
//
// Each generator with vector kernels has one unit of them per path: a
// portable one, and on x86-64 an AVX2 and an AVX-512 one, all with the same
// functions, gathered in a table of function pointers of one type per
// generator. The generator takes the table of its path from
// TARN_RNG_CHOOSE_KERNELS once, into a function's static reference, and
// calls its kernels through that table alone.
//
// Every translation unit with a kernel keeps -ffp-contract=off: GCC's
// target("avx512f") enables FMA inside that function, and a fused
// multiply-add would change a conversion's rounding.
#ifndef TARN_RNG_SUPPORT_SIMD_H
#define TARN_RNG_SUPPORT_SIMD_H

#include <cstdint>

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

// Fills at least this long clear the upper vector state first (below);
// where a generator has kernels, shorter fills run its portable unit
// directly, so that short requests pay for neither the clearing nor the
// table.
constexpr std::uint64_t LONG_FILL = 16;

#if TARN_RNG_X86_DISPATCH
// The kernels of the path simdLevel() allows, from a generator's three
// tables; a generator without kernels of its own for a path passes the
// narrower path's table again.
template <class Kernels>
const Kernels& chooseKernels(const Kernels& portable, const Kernels& avx2, const Kernels& avx512) {
  switch (simdLevel()) {
    case Simd::avx512:
      return avx512;
    case Simd::avx2:
      return avx2;
    default:
      return portable;
  }
}

// Used once per generator, as the initializer of a function's static
// reference; off x86-64 the vector tables do not exist and are not named.
#define TARN_RNG_CHOOSE_KERNELS(portable, avx2, avx512) \
  ::tarn_rng::detail::chooseKernels(portable, avx2, avx512)

// The instruction sets of the kernels, one attribute per path.
#define TARN_RNG_TARGET_AVX2 __attribute__((target("avx2")))
#define TARN_RNG_TARGET_AVX512 __attribute__((target("avx512f,avx512dq,avx512vl,avx512bw")))

// GCC 12's vector shifts, conversions and extractions start from an
// undefined vector it then warns about once they are inlined into a kernel;
// a kernel unit sits between these two.
#if defined(__GNUC__) && !defined(__clang__)
#define TARN_RNG_KERNEL_WARNINGS_OFF                            \
  _Pragma("GCC diagnostic push")                                \
  _Pragma("GCC diagnostic ignored \"-Wuninitialized\"")         \
  _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")
#define TARN_RNG_KERNEL_WARNINGS_ON _Pragma("GCC diagnostic pop")
#else
#define TARN_RNG_KERNEL_WARNINGS_OFF
#define TARN_RNG_KERNEL_WARNINGS_ON
#endif
#else
#define TARN_RNG_CHOOSE_KERNELS(portable, avx2, avx512) (portable)
#endif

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
