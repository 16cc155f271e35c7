// shr3cong's step, its output conversion and its fill (the table Kernels),
// one unit per path: the scalar loop (shr3cong_portable.h) and, on x86-64,
// a vector fill of eight 32-bit lanes (shr3cong_avx2.h).
//
// Both halves of the step jump cheaply. The xorshift is linear over GF(2),
// so k steps of it are one 32 x 32 bit matrix, whose column b is k steps
// from the word 1 << b; the congruential half is affine, k steps being
// cong <- a^k cong + c_k mod 2^32. The vector fill gives each lane its own
// stretch of the output, CHUNK consecutive values: lane i starts i * CHUNK
// steps ahead and then steps one at a time, and the words of eight steps are
// transposed so that each lane's eight values are stored together.
#ifndef TARN_RNG_GENERATORS_SHR3CONG_KERNEL_H
#define TARN_RNG_GENERATORS_SHR3CONG_KERNEL_H

#include <cstdint>

#include "support/xorshift.h"

namespace tarn_rng {
namespace detail {
namespace shr3cong_kernel {

using std::uint32_t;
using std::uint64_t;

constexpr uint32_t CONG_MULTIPLIER = 69069;
constexpr uint32_t CONG_INCREMENT = 1234567;

// Bits 0x3DEFFFFFFFFFFFFF: 2^-32 - 2^-85, printed 2.328306436538696e-10. With
// 2^-32 itself every nonzero deviate would come out one unit higher.
constexpr double K = 0x1.fffffffffffffp-33;

// The generator's two words packed as its State keeps them in one word:
// cong in the low half, shr3 in the high half.
constexpr uint32_t congOf(uint64_t words) { return static_cast<uint32_t>(words); }
constexpr uint32_t shr3Of(uint64_t words) { return static_cast<uint32_t>(words >> 32); }
constexpr uint64_t packWords(uint32_t cong, uint32_t shr3) {
  return (uint64_t{shr3} << 32) | cong;
}

// Lane layout of the vector fill: eight lanes of CHUNK values, a block of
// BLOCK values per round.
constexpr int LANES = 8;
constexpr uint64_t CHUNK = 32;
constexpr uint64_t BLOCK = LANES * CHUNK;

// A 32 x 32 matrix over GF(2) by its columns: column b is the image of 1 << b.
struct BitMatrix {
  uint32_t column[32];
};

constexpr uint32_t apply(const BitMatrix& m, uint32_t w) {
  uint32_t r = 0;
  for (int b = 0; b < 32; ++b) r ^= ((w >> b) & 1u) ? m.column[b] : 0u;
  return r;
}

constexpr BitMatrix xorshiftPower(uint64_t k) {
  BitMatrix m{};
  for (int b = 0; b < 32; ++b) {
    uint32_t w = uint32_t{1} << b;
    for (uint64_t i = 0; i < k; ++i) w = xorshiftStep(w);
    m.column[b] = w;
  }
  return m;
}

// m1 after m2.
constexpr BitMatrix compose(const BitMatrix& m1, const BitMatrix& m2) {
  BitMatrix m{};
  for (int b = 0; b < 32; ++b) m.column[b] = apply(m1, m2.column[b]);
  return m;
}

// k congruential steps: cong <- multiplier * cong + increment mod 2^32.
struct Affine {
  uint32_t multiplier;
  uint32_t increment;
};

constexpr Affine congPower(uint64_t k) {
  Affine f{1, 0};
  for (uint64_t i = 0; i < k; ++i) {
    f.multiplier *= CONG_MULTIPLIER;
    f.increment = CONG_MULTIPLIER * f.increment + CONG_INCREMENT;
  }
  return f;
}

// Per lane i, the jump of i * CHUNK steps that sets the lanes up from one
// position (column b of lane i in START_COLUMNS[b][i]), and for all lanes
// the jump of (LANES - 1) * CHUNK steps from the end of a lane's chunk to
// its chunk in the next block.
struct LaneJumps {
  uint32_t startColumns[32][LANES];
  uint32_t startMultiplier[LANES];
  uint32_t startIncrement[LANES];
  uint32_t strideColumns[32];
  Affine stride;
  // Steps 1 to 8 of the congruential half, for the eight steps of a tile.
  uint32_t tileMultiplier[8];
  uint32_t tileIncrement[8];
};

constexpr LaneJumps laneJumps() {
  LaneJumps j{};
  const BitMatrix chunk = xorshiftPower(CHUNK);
  BitMatrix lane = xorshiftPower(0);
  for (int i = 0; i < LANES; ++i) {
    for (int b = 0; b < 32; ++b) j.startColumns[b][i] = lane.column[b];
    const Affine f = congPower(i * CHUNK);
    j.startMultiplier[i] = f.multiplier;
    j.startIncrement[i] = f.increment;
    if (i + 1 < LANES) lane = compose(chunk, lane);
  }
  for (int b = 0; b < 32; ++b) j.strideColumns[b] = lane.column[b];  // (LANES - 1) * CHUNK
  j.stride = congPower((LANES - 1) * CHUNK);
  for (int t = 0; t < 8; ++t) {
    const Affine f = congPower(t + 1);
    j.tileMultiplier[t] = f.multiplier;
    j.tileIncrement[t] = f.increment;
  }
  return j;
}

inline constexpr LaneJumps LANE_JUMPS = laneJumps();

// The check that the matrices are the steps they stand for: 1 << b and any
// other word agree, as the map is linear.
static_assert(apply(xorshiftPower(CHUNK), 0x9E3779B9u) ==
                  [] {
                    uint32_t w = 0x9E3779B9u;
                    for (uint64_t i = 0; i < CHUNK; ++i) w = xorshiftStep(w);
                    return w;
                  }(),
              "the xorshift is linear");

struct Kernels {
  // Writes n deviates from the packed words and leaves them where as many
  // steps would.
  void (*fill)(uint64_t& words, double* out, uint64_t n);
};

}  // namespace shr3cong_kernel
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_SHR3CONG_KERNEL_H
