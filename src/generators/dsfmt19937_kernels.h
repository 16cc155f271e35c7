// The conversion that dominates dsfmt19937::randu besides the library's own
// recursion: block doubles d = 1 + m 2^-52 in [1, 2) to open uniforms
// (m | 1) 2^-52, by setting d's last bit and subtracting 1 (exact). The same
// loop is compiled twice on x86-64, for the baseline and for AVX2, and the
// wider one is taken when the processor has it; the operations are a bit OR
// and an exact subtraction, so both give the very same bits.
#ifndef TARN_RNG_DSFMT19937_KERNELS_H
#define TARN_RNG_DSFMT19937_KERNELS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define TARN_RNG_DSFMT_AVX2 1
#endif

namespace tarn_rng {
namespace detail {

inline std::uint64_t blockBits(const unsigned char* block, std::size_t k) {
  std::uint64_t b;
  std::memcpy(&b, block + 8 * k, sizeof b);
  return b;
}

inline double openUniform(std::uint64_t bits) {
  bits |= 1;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d - 1.0;
}

// n doubles from src (8 bytes each, native order) to out. The first values
// are done one by one until out reaches the vector width, so that the wide
// stores never straddle a cache line.
inline void openUniformsBaseline(const unsigned char* src, double* out, std::size_t n) {
  std::size_t i = 0;
  for (; i < n && (reinterpret_cast<std::uintptr_t>(out + i) & 15) != 0; ++i) {
    out[i] = openUniform(blockBits(src, i));
  }
  for (; i < n; ++i) out[i] = openUniform(blockBits(src, i));
}

#ifdef TARN_RNG_DSFMT_AVX2
// The same loop for 32-byte vectors.
__attribute__((target("avx2"))) inline void openUniformsAvx2(const unsigned char* src,
                                                              double* out, std::size_t n) {
  std::size_t i = 0;
  for (; i < n && (reinterpret_cast<std::uintptr_t>(out + i) & 31) != 0; ++i) {
    out[i] = openUniform(blockBits(src, i));
  }
  for (; i < n; ++i) out[i] = openUniform(blockBits(src, i));
}
#endif

inline void openUniforms(const unsigned char* src, double* out, std::size_t n) {
#ifdef TARN_RNG_DSFMT_AVX2
  if (__builtin_cpu_supports("avx2")) {
    openUniformsAvx2(src, out, n);
    return;
  }
#endif
  openUniformsBaseline(src, out, n);
}

}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_DSFMT19937_KERNELS_H
