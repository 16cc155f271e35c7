// mcg16807's recurrence as pure functions — the step, the deviate, a jump —
// and its kernels (the table Kernels), one unit per path: the scalar loops
// (mcg16807_portable.h) and, on x86-64, four lanes at a time
// (mcg16807_avx2.h).
//
// Step k from a position x is x * 16807^k mod (2^31 - 1), so the words of a
// run need no step of their own to come first: every lane, and every word
// of a batch of pairs for the polar method, multiplies its position by its
// own power, and each 31 x 31 -> 62 bit product is brought below 2^31 - 1
// by the same fold and conditional subtraction as the scalar step. The
// conversion to a double is exact, and the one rounded multiplication by
// UNIT is the scalar one, so every path gives the very doubles of the
// scalar loop.
#ifndef TARN_RNG_GENERATORS_MCG16807_KERNEL_H
#define TARN_RNG_GENERATORS_MCG16807_KERNEL_H

#include <cstdint>

namespace tarn_rng {
namespace detail {
namespace mcg16807_kernel {

using std::uint32_t;
using std::uint64_t;
using std::uint8_t;

constexpr uint32_t MODULUS = 2147483647;  // 2^31 - 1, prime
constexpr uint64_t MULTIPLIER = 16807;    // 7^5, a primitive root of MODULUS

// Bits 0x3E00000000200000: 2^-31 + 2^-62, the double nearest to 1/(2^31 - 1),
// printed 4.656612875245797e-10.
constexpr double UNIT = 0x1.00000002p-31;

// a * x mod (2^31 - 1), exact, for a and x below 2^31. Since 2^31 = 1 (mod
// 2^31 - 1), the high bits of the 62-bit product fold onto its low 31 bits;
// the sum is at most 2 (2^31 - 1), so one conditional subtraction finishes.
// This is the integer Schrage's decomposition gives, without a division.
inline uint32_t mulMod(uint64_t a, uint32_t x) {
  const uint64_t p = a * x;
  uint32_t r = static_cast<uint32_t>((p & MODULUS) + (p >> 31));
  if (r >= MODULUS) r -= MODULUS;
  return r;
}

inline uint32_t step(uint32_t x) { return mulMod(MULTIPLIER, x); }

inline double toUniform(uint32_t x) { return static_cast<double>(x) * UNIT; }

// x moved k steps on: times 16807^k mod (2^31 - 1), the power by squaring.
inline uint32_t jump(uint32_t x, uint64_t k) {
  uint64_t power = MULTIPLIER;
  for (; k != 0; k >>= 1) {
    if (k & 1) x = mulMod(power, x);
    power = mulMod(power, static_cast<uint32_t>(power));
  }
  return x;
}

// The polar method takes its pairs in batches of at most PAIRS pairs, in
// groups of four pairs (eight words), all computed from the batch's first
// position by POWERS[k] = 16807^(k + 1) mod (2^31 - 1).
constexpr int PAIRS = 128;
constexpr int GROUPS = PAIRS / 4;

struct Powers {
  uint64_t v[2 * PAIRS];
};

constexpr Powers powers() {
  Powers p{};
  uint64_t a = 1;
  for (int k = 0; k < 2 * PAIRS; ++k) {
    a = a * MULTIPLIER % MODULUS;
    p.v[k] = a;
  }
  return p;
}

inline constexpr Powers POWERS = powers();
static_assert(POWERS.v[1] == 282475249 && POWERS.v[3] == 984943658, "the powers of 16807");

// The candidate pairs of one batch: for the accepted ones, in their order,
// the first coordinate a = 2 u1 - 1 and the radius s = a^2 + b^2 <= 1;
// each group's accepted pairs as bits 0-3 of its mask. Three more slots
// than pairs, for vector stores of four past the last accepted pair.
struct PairBatch {
  double first[PAIRS + 3];
  double radius[PAIRS + 3];
  uint8_t accepts[GROUPS];
  int accepted;
};

struct Kernels {
  // Writes n deviates from position x; returns the position after them.
  uint32_t (*fill)(uint32_t x, double* out, uint64_t n);
  // Tests the 4 * groups pairs that follow position x (1 <= groups <=
  // GROUPS) into b.
  void (*pairs)(uint32_t x, int groups, PairBatch& b);
  // The first n accepted pairs' normals, out[i] = sqrt((log(s) * -2) / s) * a
  // with s = b.radius[i], a = b.first[i] and the samplers' log, each
  // operation rounded on its own.
  void (*polar)(const PairBatch& b, double* out, int n);
};

}  // namespace mcg16807_kernel
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_MCG16807_KERNEL_H
