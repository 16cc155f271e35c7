// mcg16807: Lehmer's "minimal standard" generator
//   current <- 16807 * current mod (2^31 - 1),  1 <= current <= 2^31 - 2,
// period 2^31 - 2.
//   Uniform: double(current) * c, c = 2^-31 + 2^-62 (the double nearest
//            1/(2^31 - 1)), one rounded multiplication, so 0 and 1 never occur.
//   Normal:  Marsaglia's polar method on pairs of uniforms; one output per
//            accepted pair, taken from the first coordinate.
//   State:   one word, swapHalves(current).
#include "tarn_rng/mcg16807.h"

#include <cassert>
#include <cmath>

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
  uint32 x = current;
  for (uint64 i = 0; i < n; ++i) {
    double a;
    double s;
    do {
      x = step(x);
      const double u1 = toUniform(x);
      a = (u1 + u1) - 1.0;
      x = step(x);
      const double u2 = toUniform(x);
      const double b = (u2 + u2) - 1.0;
      s = b * b + a * a;
    } while (s > 1.0);
    // s == 0 would need u = 0.5 exactly, which no recurrence value gives.
    const double t = (detail::samplerLog(s) * -2.0) / s;
    out[i] = std::sqrt(t) * a;
  }
  current = x;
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
