// dsfmt19937's loops on the dSFMT library's own code: its regeneration and
// its bulk fill, and a plain loop of open uniforms; the kernels of the
// portable path.
#ifndef TARN_RNG_GENERATORS_DSFMT19937_PORTABLE_H
#define TARN_RNG_GENERATORS_DSFMT19937_PORTABLE_H

#include <dSFMT.h>

#include <climits>
#include <cstddef>
#include <cstdint>

#include "generators/dsfmt19937_kernel.h"

namespace tarn_rng {
namespace detail {
namespace dsfmt {
namespace portable {

inline void regenerate(unsigned char* state) {
  dsfmt_gen_rand_all(reinterpret_cast<dsfmt_t*>(state));
}

// The first values go one by one until out is 16-byte aligned, so that the
// vector loop the compiler makes of the rest never stores across a cache
// line.
inline void openUniforms(const unsigned char* src, double* out, uint32_t count) {
  // A size_t index, which the compiler's vector loop needs.
  const std::size_t n = count;
  std::size_t i = 0;
  for (; i < n && (reinterpret_cast<std::uintptr_t>(out + i) & 15) != 0; ++i) {
    out[i] = openUniform(bitsAt(src, i));
  }
  for (; i < n; ++i) out[i] = openUniform(bitsAt(src, i));
}

// Into 16-byte aligned output the library's own fill runs the same
// recurrence straight into the caller's array, makes the same open doubles,
// and leaves its state as that many regenerations would, without a second
// pass over the values. It counts its output in an int.
inline void wholeBlocks(unsigned char* state, double* out, uint64_t blocks) {
  constexpr uint64_t MAX_FILL_BLOCKS = INT_MAX / BLOCK;
  dsfmt_t* library = reinterpret_cast<dsfmt_t*>(state);
  if ((reinterpret_cast<std::uintptr_t>(out) & 15) == 0) {
    while (blocks > 0) {
      const uint64_t part = blocks < MAX_FILL_BLOCKS ? blocks : MAX_FILL_BLOCKS;
      dsfmt_fill_array_open_open(library, out, static_cast<int>(part * BLOCK));
      out += part * BLOCK;
      blocks -= part;
    }
    return;
  }
  for (; blocks > 0; --blocks, out += BLOCK) {
    regenerate(state);
    openUniforms(state, out, BLOCK);
  }
}

}  // namespace portable

inline constexpr Kernels PORTABLE = {portable::regenerate, portable::openUniforms,
                                     portable::wholeBlocks};

}  // namespace dsfmt
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_DSFMT19937_PORTABLE_H
