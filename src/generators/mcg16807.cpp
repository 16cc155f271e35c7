// mcg16807: Lehmer's "minimal standard" generator
//   current <- 16807 * current mod (2^31 - 1),  1 <= current <= 2^31 - 2,
// period 2^31 - 2.
//   Uniform: double(current) * c, c = 2^-31 + 2^-62 (the double nearest
//            1/(2^31 - 1)), one rounded multiplication, so 0 and 1 never occur.
//   Normal:  Marsaglia's polar method on pairs of uniforms; one output per
//            accepted pair, taken from the first coordinate. The words of a
//            batch of pairs come from independent jumps of one position,
//            the pairs are tested without a branch, and the logarithms are
//            taken for the accepted ones alone, together.
//   State:   one word, swapHalves(current).
//   Kernels: mcg16807_portable.h holds the scalar loops, mcg16807_avx2.h
//            four lanes at a time (the fill, the pairs, and with the
//            library's log the normals, through its vector path), chosen
//            at run time. Same doubles.
//   next():  reads a block of the next 256 deviates, computed ahead by the
//            fill; current stays the position of the block's first value,
//            and the position of the next one is current times 16807^k for
//            the k values taken, a jump every other move makes first.
#include "tarn_rng/mcg16807.h"

#include <algorithm>
#include <cassert>

#include "support/simd.h"
#include "generators/mcg16807_avx2.h"
#include "generators/mcg16807_kernel.h"
#include "generators/mcg16807_portable.h"

namespace tarn_rng {
namespace {

namespace kernel = detail::mcg16807_kernel;
using kernel::MODULUS;
using kernel::PairBatch;

constexpr uint32 SEED_ZERO_START = 1144108930;  // 16807^5 mod MODULUS

// The stored form of the word: bits 0-14 and 16-30 exchanged, bit 15 kept, an
// involution below 2^31. A record at or above 2^31 never comes from getState;
// its bit 31 is added onto bit 15 (and may carry), and setState judges the
// swapped value like any other.
constexpr uint32 swapHalves(uint32 w) {
  return (w & 0x7FFFu) * 65536u + (w & 0x8000u) + (w >> 16);
}

// The kernels of the path this process runs, chosen once.
const kernel::Kernels& kernels() {
  static const kernel::Kernels& chosen =
      TARN_RNG_CHOOSE_KERNELS(kernel::PORTABLE, kernel::AVX2, kernel::AVX2);
  return chosen;
}

// The pair that gives the k-th accepted one of a batch (k >= 1).
int pairOfAccepted(const PairBatch& b, int k) {
  for (int g = 0;; ++g) {
    const unsigned mask = b.accepts[g];
    const int here = __builtin_popcount(mask);
    if (k > here) {
      k -= here;
      continue;
    }
    for (int lane = 0;; ++lane) {
      if (((mask >> lane) & 1) && --k == 0) return 4 * g + lane;
    }
  }
}

// n normal deviates from position x to out; returns the position after the
// last pair they took. A batch is sized to the request (about 1.27 pairs
// per output), so that a short request computes few words it will not use;
// the position moves only past the pairs the outputs took, as the
// one-pair-at-a-time loop would.
uint32 fillNormal(const kernel::Kernels& k, uint32 x, double* out, uint64 n) {
  PairBatch batch;
  while (n > 0) {
    const uint64 wanted = n + n / 4 + 1;
    const int groups =
        wanted >= kernel::PAIRS ? kernel::GROUPS : static_cast<int>((wanted + 3) / 4);
    k.pairs(x, groups, batch);
    const int taken =
        static_cast<uint64>(batch.accepted) < n ? batch.accepted : static_cast<int>(n);
    // s == 0 would need u = 0.5 exactly, which no recurrence value gives.
    k.polar(batch, out, taken);
    out += taken;
    n -= static_cast<uint64>(taken);
    // The last request's position is after its last accepted pair; the
    // rejected pairs after it belong to the next request.
    const int pairsUsed = n == 0 ? pairOfAccepted(batch, taken) + 1 : 4 * groups;
    x = kernel::mulMod(kernel::POWERS.v[2 * pairsUsed - 1], x);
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
  position = kernels().fill(position, out, n);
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
  ahead.drop();
}

// Values ahead are taken first; a single draw past them computes a new
// block for the draws to come, any other request runs from the position.
void mcg16807::randu(double* out, uint64 n) {
  if (n == 1) {
    *out = next();
    return;
  }
  randuGeneral(out, n);
}

// Out of line, so that a single draw does not pay for this one's setup.
[[gnu::noinline]] void mcg16807::randuGeneral(double* out, uint64 n) {
  const uint32 given = ahead.takeUpTo(out, n, true);
  out += given;
  n -= given;
  if (n == 0) return;
  settle();
  if (n >= LONG_FILL) {
    longFillUniform(current, out, n);
    return;
  }
  current = kernel::portable::fill(current, out, n);
}

void mcg16807::settle() {
  if (!ahead.any()) return;
  current = positionPastTaken();
  ahead.drop();
}

uint32 mcg16807::positionPastTaken() const {
  const uint32 k = ahead.taken();
  if (k == 0) return current;
  return k == ahead.end ? aheadEnd : kernel::jump(current, k);
}

double mcg16807::nextFromLibrary() {
  settle();
  aheadEnd = kernels().fill(current, ahead.values, ahead.CAPACITY);
  ahead.filled(ahead.CAPACITY, true);
  return ahead.values[0];
}

void mcg16807::randn(double* out, uint64 n) {
  settle();
  if (n >= LONG_FILL) detail::clearUpperVectorState();
  current = fillNormal(kernels(), current, out, n);
}

// The position of the next value: the block's start moved on by the values
// taken from it.
void mcg16807::getState(State& out) const {
  assert(current >= 1 && current <= MAXSEED);
  out.elem[0] = swapHalves(positionPastTaken());
}

errorID mcg16807::setState(const State& in) {
  const uint32 v = swapHalves(in.elem[0]);
  if (v < 1 || v > MAXSEED) return invalidState;
  current = v;
  ahead.drop();
  return noError;
}

}  // namespace tarn_rng
