// mcg16807: Lehmer's "minimal standard" generator
//   current <- 16807 * current mod (2^31 - 1),  1 <= current <= 2^31 - 2,
// period 2^31 - 2.
//   Uniform: double(current) * c, c = 2^-31 + 2^-62 (the double nearest
//            1/(2^31 - 1)), one rounded multiplication, so 0 and 1 never occur.
//   Normal:  Marsaglia's polar method on pairs of uniforms; one output per
//            accepted pair, taken from the first coordinate. The words of a
//            batch of pairs come from independent jumps of one position,
//            the pairs are tested without a branch, and the logarithm is
//            taken for the accepted ones alone.
//   State:   one word, swapHalves(current).
#include "tarn_rng/mcg16807.h"

#include <cassert>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "support/portable_math.h"
#include "support/simd.h"

namespace tarn_rng {
namespace {

constexpr uint32 MODULUS = 2147483647;  // 2^31 - 1, prime
constexpr uint64 MULTIPLIER = 16807;    // 7^5, a primitive root of MODULUS
constexpr uint32 SEED_ZERO_START = 1144108930;  // 16807^5 mod MODULUS

// Bits 0x3E00000000200000: 2^-31 + 2^-62, the double nearest to 1/(2^31 - 1),
// printed 4.656612875245797e-10.
constexpr double UNIT = 0x1.00000002p-31;

// The stored form of the word: bits 0-14 and 16-30 exchanged, bit 15 kept, an
// involution below 2^31. A record at or above 2^31 never comes from getState;
// its bit 31 is added onto bit 15 (and may carry), and setState judges the
// swapped value like any other.
constexpr uint32 swapHalves(uint32 w) {
  return (w & 0x7FFFu) * 65536u + (w & 0x8000u) + (w >> 16);
}

// a * x mod (2^31 - 1), exact, for a and x below 2^31. Since 2^31 = 1 (mod
// 2^31 - 1), the high bits of the 62-bit product fold onto its low 31 bits;
// the sum is at most 2 (2^31 - 1), so one conditional subtraction finishes.
// This is the integer Schrage's decomposition gives, without a division.
inline uint32 mulMod(uint64 a, uint32 x) {
  const uint64 p = a * x;
  uint32 r = static_cast<uint32>((p & MODULUS) + (p >> 31));
  if (r >= MODULUS) r -= MODULUS;
  return r;
}

inline uint32 step(uint32 x) { return mulMod(MULTIPLIER, x); }

// 16807^2, 16807^3 and 16807^4 mod (2^31 - 1): four successive positions
// computed from one, so the fill loop is not one long chain of dependent
// multiplications.
constexpr uint64 MULTIPLIER_2 = 282475249;
constexpr uint64 MULTIPLIER_3 = 1622650073;
constexpr uint64 MULTIPLIER_4 = 984943658;

inline double toUniform(uint32 x) { return static_cast<double>(x) * UNIT; }

// n deviates from position x to out; returns the position after them.
inline uint32 fillUniform(uint32 x, double* out, uint64 n) {
  uint64 i = 0;
  for (; i + 4 <= n; i += 4) {
    out[i] = toUniform(mulMod(MULTIPLIER, x));
    out[i + 1] = toUniform(mulMod(MULTIPLIER_2, x));
    out[i + 2] = toUniform(mulMod(MULTIPLIER_3, x));
    x = mulMod(MULTIPLIER_4, x);
    out[i + 3] = toUniform(x);
  }
  for (; i < n; ++i) {
    x = step(x);
    out[i] = toUniform(x);
  }
  return x;
}

// The polar method in batches of at most PAIRS pairs of words, the words
// of a batch computed 8 at a time from one position through the powers
// 16807^1 .. 16807^8, so that no multiplication waits on another. A batch is
// sized to the request (about 1.27 pairs per output), so that a short
// request computes few words it will not use; the position moves only past
// the pairs the outputs took, as the one-pair-at-a-time loop would.
constexpr int PAIRS = 32;

struct LehmerPowers {
  uint64 v[8];  // 16807^(k + 1) mod (2^31 - 1)
};

constexpr LehmerPowers lehmerPowers() {
  LehmerPowers p{};
  uint64 a = 1;
  for (int k = 0; k < 8; ++k) {
    a = a * MULTIPLIER % MODULUS;
    p.v[k] = a;
  }
  return p;
}

constexpr LehmerPowers LEHMER_POWERS = lehmerPowers();
static_assert(LEHMER_POWERS.v[1] == MULTIPLIER_2 && LEHMER_POWERS.v[3] == MULTIPLIER_4,
              "the powers of 16807");

// n normal deviates from position x to out; returns the position after the
// last pair they took.
uint32 fillNormal(uint32 x, double* out, uint64 n) {
  uint32 words[2 * PAIRS];
  double first[PAIRS];
  double radius[PAIRS];
  int pairOf[PAIRS];
  while (n > 0) {
    // Whole groups of four pairs (eight words).
    const uint64 wanted = n + n / 4 + 1;
    const int pairs = wanted >= PAIRS ? PAIRS : static_cast<int>((wanted + 3) & ~uint64{3});
    for (int i = 0; i < 2 * pairs; i += 8) {
      for (int k = 0; k < 8; ++k) words[i + k] = mulMod(LEHMER_POWERS.v[k], x);
      x = words[i + 7];
    }
    int accepted = 0;
    for (int p = 0; p < pairs; ++p) {
      const double u1 = toUniform(words[2 * p]);
      const double a = (u1 + u1) - 1.0;
      const double u2 = toUniform(words[2 * p + 1]);
      const double b = (u2 + u2) - 1.0;
      const double s = b * b + a * a;
      first[accepted] = a;
      radius[accepted] = s;
      pairOf[accepted] = p;
      accepted += s <= 1.0 ? 1 : 0;
    }
    const int taken = static_cast<uint64>(accepted) < n ? accepted : static_cast<int>(n);
    // The logarithms first, then the rest: the divisions and square roots
    // of a batch then overlap instead of each waiting on its logarithm.
    // s == 0 would need u = 0.5 exactly, which no recurrence value gives.
    double logs[PAIRS];
    for (int i = 0; i < taken; ++i) logs[i] = detail::samplerLog(radius[i]);
    int i = 0;
#if defined(__SSE2__)
    // Two at a time: IEEE division and square root round each lane as the
    // scalar operations do, and t >= 0, so no lane needs sqrt's errno.
    for (; i + 2 <= taken; i += 2) {
      const __m128d t = _mm_div_pd(_mm_mul_pd(_mm_loadu_pd(logs + i), _mm_set1_pd(-2.0)),
                                   _mm_loadu_pd(radius + i));
      _mm_storeu_pd(out + i, _mm_mul_pd(_mm_sqrt_pd(t), _mm_loadu_pd(first + i)));
    }
#endif
    for (; i < taken; ++i) out[i] = std::sqrt((logs[i] * -2.0) / radius[i]) * first[i];
    out += taken;
    n -= static_cast<uint64>(taken);
    // The last request's position is after its last accepted pair; the
    // rejected pairs after it belong to the next request.
    if (n == 0) x = words[2 * pairOf[taken - 1] + 1];
  }
  return x;
}

// A fill this long clears the caller's upper vector state first (see
// support/simd.h), so that every value runs at full speed. Out of line
// and reached by a tail call, so that a short fill, a single draw above
// all, saves no registers for it.
using detail::LONG_FILL;

[[gnu::noinline]] void longFillUniform(uint32& position, double* out, uint64 n) {
  detail::clearUpperVectorState();
  position = fillUniform(position, out, n);
}

}  // namespace

mcg16807::mcg16807(uint32 seed, bool fullPrecision)
    : CoreNormalRNG(fullPrecision), current(0) {
  mcg16807::reset(seed);  // seeding, without a virtual call from the constructor
}

mcg16807::~mcg16807() = default;

void mcg16807::reset(uint32 seed) {
  this->seed = seed;
  const uint32 s = swapHalves(seed);
  if (s == 0) {
    current = SEED_ZERO_START;
  } else {
    current = s < MAXSEED ? s : MAXSEED;
  }
}

void mcg16807::randu(double* out, uint64 n) {
  if (n >= LONG_FILL) {
    longFillUniform(current, out, n);
    return;
  }
  current = fillUniform(current, out, n);
}

double mcg16807::next() {
  current = step(current);
  return toUniform(current);
}

void mcg16807::randn(double* out, uint64 n) {
  if (n >= LONG_FILL) detail::clearUpperVectorState();
  current = fillNormal(current, out, n);
}

void mcg16807::getState(State& out) const {
  assert(current >= 1 && current <= MAXSEED);
  out.elem[0] = swapHalves(current);
}

errorID mcg16807::setState(const State& in) {
  const uint32 v = swapHalves(in.elem[0]);
  if (v < 1 || v > MAXSEED) return invalidState;
  current = v;
  return noError;
}

}  // namespace tarn_rng
