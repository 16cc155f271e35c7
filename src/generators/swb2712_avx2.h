// swb2712's fill on AVX2: four steps per vector (see swb2712_kernel.h), the
// scrambling words of a round computed ahead by the xorshift lanes of
// shr3cong's vector fill (the same xorshift), with the very doubles of the
// scalar loop.
#ifndef TARN_RNG_GENERATORS_SWB2712_AVX2_H
#define TARN_RNG_GENERATORS_SWB2712_AVX2_H

#include <cstdint>
#include <cstring>

#include "support/double_bits.h"
#include "support/simd.h"
#include "generators/shr3cong_avx2.h"
#include "generators/shr3cong_kernel.h"
#include "generators/swb2712_kernel.h"
#include "generators/swb2712_portable.h"

#if TARN_RNG_X86_DISPATCH
TARN_RNG_KERNEL_WARNINGS_OFF

namespace tarn_rng {
namespace detail {
namespace swb2712_kernel {
namespace avx2 {

namespace lanes = shr3cong_kernel;

// Steps per round: one block of the xorshift lanes, eight lanes of 32 words.
constexpr uint64_t CHUNK = lanes::BLOCK;
static_assert(CHUNK % RING == 0, "a round leaves the slot index where it was");

// Lane masks by the bits of a group's four steps: lane j all ones when bit j
// is set.
struct LaneMasks {
  uint64_t lane[16][4];
};

constexpr LaneMasks laneMasks() {
  LaneMasks m{};
  for (int bits = 0; bits < 16; ++bits) {
    for (int j = 0; j < 4; ++j) m.lane[bits][j] = ((bits >> j) & 1) != 0 ? ~uint64_t{0} : 0;
  }
  return m;
}

inline constexpr LaneMasks LANE_MASKS = laneMasks();

#define TARN_RNG_SWB2712_INLINE TARN_RNG_TARGET_AVX2 __attribute__((always_inline)) inline

TARN_RNG_SWB2712_INLINE __m256d laneMask(uint64_t bits) {
  return _mm256_loadu_pd(reinterpret_cast<const double*>(LANE_MASKS.lane[bits]));
}

// words[k] = the scrambling word k steps after `first`, for k = 0 .. CHUNK:
// lane i starts 32 i steps ahead, and the words of eight steps are
// transposed so that each lane's eight words are stored together.
TARN_RNG_SWB2712_INLINE void scramblingWords(uint32_t first, uint32_t* words) {
  const lanes::LaneJumps& j = lanes::LANE_JUMPS;
  __m256i w = lanes::avx2::applyColumns(j.startColumns, _mm256_set1_epi32(static_cast<int>(first)));
  for (uint64_t tile = 0; tile < lanes::CHUNK; tile += 8) {
    __m256i r[8];
    for (int t = 0; t < 8; ++t) {
      r[t] = w;
      w = lanes::avx2::xorshift(w);
    }
    lanes::avx2::transpose(r);
    for (int i = 0; i < lanes::LANES; ++i) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(words + i * lanes::CHUNK + tile), r[i]);
    }
  }
  // The last lane now holds the word CHUNK steps on.
  words[CHUNK] = static_cast<uint32_t>(_mm256_extract_epi32(w, 7));
}

// count rounds of CHUNK steps. The ring is laid out in age order in x, so
// that the four values a group reads sit side by side whatever the slot
// index.
TARN_RNG_TARGET_AVX2 inline void rounds(swb2712::State& s, double* out, uint64_t count) {
  double x[RING + CHUNK];  // x[k]: the value of the step k - 32 from the round's start
  uint32_t words[CHUNK + 1];
  const uint32_t p = s.nextIndex;
  uint32_t mix = s.mixWord;
  uint64_t borrowing = s.borrow != 0.0 ? 1 : 0;  // as in the scalar loop
  const __m256d ulp = _mm256_set1_pd(ULP);
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256i oneBits = _mm256_set1_epi64x(static_cast<long long>(ONE_BITS));
  const __m256i highMask = _mm256_set1_epi64x(HIGH_MIX_MASK);
  for (uint32_t k = 0; k < RING; ++k) x[k] = s.buffer[(p + k) & RING_MASK];
  // The last twelve values, oldest first, which the next three groups read
  // at the short lag: held in registers, so that the chain from a value to
  // the step twelve later does not pass through memory.
  __m256d lag0 = _mm256_loadu_pd(x + RING - SHORT_LAG);
  __m256d lag1 = _mm256_loadu_pd(x + RING - SHORT_LAG + 4);
  __m256d lag2 = _mm256_loadu_pd(x + RING - SHORT_LAG + 8);
  static_assert(SHORT_LAG == 12, "three groups of four at the short lag");
  for (uint64_t round = 0; round < count; ++round) {
    scramblingWords(mix, words);
    for (uint64_t g = 0; g < CHUNK; g += 4) {
      double* const to = x + RING + g;
      const __m256d diff = _mm256_sub_pd(lag0, _mm256_loadu_pd(to - LONG_LAG));
      const __m256d lessBorrow = _mm256_sub_pd(diff, ulp);
      // Bit j of carries: the borrow into step j; bit 4: out of step 3.
      const uint64_t negative = static_cast<uint64_t>(_mm256_movemask_pd(diff));
      const uint64_t negativeLess = static_cast<uint64_t>(_mm256_movemask_pd(lessBorrow));
      const uint64_t carries = (negative + negativeLess + borrowing) ^ negative ^ negativeLess;
      borrowing = carries >> 4;
      const __m256d in = laneMask(carries & 15);
      const __m256d outOf = laneMask(carries >> 1);
      const __m256d raw = _mm256_blendv_pd(diff, lessBorrow, in);
      const __m256d rawPlusOne =
          _mm256_blendv_pd(_mm256_add_pd(diff, one), _mm256_add_pd(lessBorrow, one), in);
      __m256i d = _mm256_castpd_si256(_mm256_blendv_pd(raw, rawPlusOne, outOf));
      d = _mm256_add_epi64(d, _mm256_cmpeq_epi64(d, oneBits));  // 1.0 becomes 1 - 2^-53
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), d);
      lag0 = lag1;
      lag1 = lag2;
      lag2 = _mm256_castsi256_pd(d);

      const __m256i low = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words + g)));
      const __m256i high =
          _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words + g + 1)));
      const __m256i scramble = _mm256_or_si256(low, _mm256_slli_epi64(_mm256_and_si256(high, highMask), 32));
      _mm256_storeu_pd(out + g, _mm256_castsi256_pd(_mm256_xor_si256(d, scramble)));
    }
    mix = words[CHUNK];
    std::memcpy(x, x + CHUNK, RING * sizeof x[0]);
    out += CHUNK;
  }
  for (uint32_t k = 0; k < RING; ++k) s.buffer[(p + k) & RING_MASK] = x[k];
  s.borrow = doubleOf(bitsOf(ULP) & (uint64_t{0} - borrowing));
  s.mixWord = mix;
}

#undef TARN_RNG_SWB2712_INLINE

// Whole rounds for requests of one round or more; the scalar loop finishes
// them and serves shorter ones.
inline void fill(swb2712::State& s, double* out, uint64_t n) {
  if (n >= CHUNK) {
    const uint64_t count = n / CHUNK;
    rounds(s, out, count);
    out += count * CHUNK;
    n -= count * CHUNK;
  }
  portable::fill(s, out, n);
}

}  // namespace avx2

inline constexpr Kernels AVX2 = {avx2::fill};

}  // namespace swb2712_kernel
}  // namespace detail
}  // namespace tarn_rng

TARN_RNG_KERNEL_WARNINGS_ON
#endif  // TARN_RNG_X86_DISPATCH

#endif  // TARN_RNG_GENERATORS_SWB2712_AVX2_H
