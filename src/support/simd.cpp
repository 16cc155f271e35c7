/*
 * Settles the vector path once per process: the CPU's widest level, lowered by the environment's
 * cap, is kept in function statics that later calls only read.
 */
#include "support/simd.h"

#include <cstdlib>
#include <cstring>


namespace tarn_rng {
namespace detail {

namespace {

Simd detect() {
#if TARN_RNG_X86_DISPATCH
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
      __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw")) {
    return Simd::avx512;
  }
  if (__builtin_cpu_supports("avx2")) return Simd::avx2;
#endif
  return Simd::portable;
}

// The cap TARN_RNG_SIMD names; an unknown or missing value caps nothing.
Simd cap() {
  const char* v = std::getenv("TARN_RNG_SIMD");
  if (v == nullptr) return Simd::avx512;
  if (std::strcmp(v, "portable") == 0) return Simd::portable;
  if (std::strcmp(v, "avx2") == 0) return Simd::avx2;
  return Simd::avx512;
}

}  // namespace

Simd cpuSimd() {
  static const Simd level = detect();
  return level;
}

Simd simdLevel() {
  // The enumerators rise with width, so the smaller value wins: an AVX2 CPU without a cap compares
  // 1 with 2 and stays at avx2.
  static const Simd level = cpuSimd() < cap() ? cpuSimd() : cap();
  return level;
}

}  // namespace detail
}  // namespace tarn_rng
