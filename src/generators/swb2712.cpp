// swb2712: subtract-with-borrow on doubles in [0, 1), lags 27 and 12, in a
// ring of 32 slots, p the slot the next step overwrites:
//   d = (x[p-12] - x[p-27]) - borrow            two rounded subtractions
//   d < 0:  d <- d + 1, borrow <- ULP;  else borrow <- 0
//           (a d + 1 that rounds to 1.0 is stored as 1 - 2^-53)
//   x[p] <- d,  p <- p + 1 mod 32
//   Output:  d with fraction bits 0-31 XORed with mixWord, then mixWord
//            stepped by the xorshift, then bits 32-51 XORed with its low 20
//            bits; sign and exponent untouched, so the deviate stays in the
//            binade of d.
//   Seeding: each ring value is 53 successive bits (bit 19 of the xorshift
//            word after each step, first bit most significant) times 2^-53.
//   State:   the 32 ring values, the borrow, p and mixWord.
//   Kernels: long fills on AVX2 run four steps per vector, the borrows of
//            the four found at once as the carries of one integer sum
//            (swb2712_kernel.h); the scalar loop (swb2712_portable.h)
//            finishes them and serves short requests and the other CPUs.
//            Same doubles.
//   Single:  next() and randu(&u, 1) read a block of 512 values computed
//            ahead by the kernels' fill (two vector rounds); the recorded
//            position stays at the block's start until a move settles it
//            by running the scalar steps of the values taken.
#include "tarn_rng/swb2712.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "generators/swb2712_avx2.h"
#include "generators/swb2712_kernel.h"
#include "generators/swb2712_portable.h"
#include "support/double_bits.h"
#include "support/simd.h"
#include "support/xorshift.h"

namespace tarn_rng {
namespace {

namespace kernel = detail::swb2712_kernel;
using kernel::LONG_LAG;
using kernel::RING;
using kernel::RING_MASK;
using kernel::ULP;

// The kernels of the path this process runs, chosen once; there is no
// AVX-512 unit of its own, the AVX2 one serves there too.
const kernel::Kernels& kernels() {
  static const kernel::Kernels& chosen =
      TARN_RNG_CHOOSE_KERNELS(kernel::PORTABLE, kernel::AVX2, kernel::AVX2);
  return chosen;
}

// Slots p .. p + 4 are rewritten (by the next five steps) before any step
// reads them, since slot p + j is read no earlier than step j + 12; every
// other slot p + j is read by step j - 5 before step j rewrites it.
constexpr uint32 WRITTEN_FIRST = RING - LONG_LAG;

constexpr uint32 SEED_ZERO_WORD = 0x80000000;

// A fill this long clears the caller's upper vector state first (see
// support/simd.h), so that every value runs at full speed.
using detail::LONG_FILL;

using detail::bitsOf;

// A ring value the recurrence can hold: finite, in [0, 1), sign bit clear
// (a -0.0 would make a zero difference come out as -0.0).
inline bool isRingValue(double d) {
  return (bitsOf(d) >> 63) == 0 && d < 1.0;  // NaN fails the comparison
}

}  // namespace

swb2712::swb2712(uint32 seed, bool fullPrecision) : CoreRNG(fullPrecision), seed(0) {
  reset(seed);
}

swb2712::~swb2712() = default;

void swb2712::reset(uint32 seed) {
  this->seed = seed;
  position.borrow = 0.0;
  position.nextIndex = 0;
  const uint32 start = seed != 0 ? seed : SEED_ZERO_WORD;
  uint32 w = start;
  for (double& slot : position.buffer) {
    uint64 m = 0;
    for (int bit = 0; bit < 53; ++bit) {
      w = detail::xorshiftStep(w);
      m = 2 * m + ((w >> 19) & 1u);
    }
    slot = std::ldexp(static_cast<double>(m), -53);  // exact: m < 2^53
  }
  position.mixWord = start;
  ahead.drop();
}

// Values ahead are taken first; a single draw past them computes a new
// block for the draws to come, any other request runs from the position.
void swb2712::randu(double* out, uint64 n) {
  if (n == 1) {
    *out = next();
    return;
  }
  randuGeneral(out, n);
}

// Out of line, so that a single draw does not pay for this one's setup.
[[gnu::noinline]] void swb2712::randuGeneral(double* out, uint64 n) {
  const uint32 given = ahead.takeUpTo(out, n, ONE_FORMAT);
  out += given;
  n -= given;
  if (n == 0) return;
  settle();
  // Short requests run the scalar loop directly.
  if (n >= LONG_FILL) {
    detail::clearUpperVectorState();
    kernels().fill(position, out, n);
    return;
  }
  kernel::portable::fill(position, out, n);
}

void swb2712::settle() {
  if (!ahead.any()) return;
  movePastTaken(position);
  ahead.drop();
}

void swb2712::movePastTaken(State& s) const {
  if (ahead.taken() == 0) return;
  if (ahead.taken() == ahead.end) {
    aheadEnd.get(s);
    return;
  }
  double drawn[decltype(ahead)::CAPACITY];
  kernel::portable::fill(s, drawn, ahead.taken());
}

double swb2712::nextFromLibrary() {
  settle();
  aheadEnd = position;
  kernels().fill(aheadEnd, ahead.values, ahead.CAPACITY);
  ahead.filled(ahead.CAPACITY, ONE_FORMAT);
  return ahead.values[0];
}

void swb2712::State::get(State& dest) const { dest = *this; }
void swb2712::State::set(const State& src) { *this = src; }

// The position of the next value: the block's start moved on by the values
// taken from it.
void swb2712::getState(State& out) const {
  assert(position.nextIndex < RING);
  position.get(out);
  movePastTaken(out);
}

errorID swb2712::setState(const State& in) {
  if (in.nextIndex >= RING) return invalidState;
  if (!(in.borrow == 0.0 || in.borrow == ULP)) return invalidState;
  bool allReadSlotsZero = true;
  for (uint32 j = 0; j < RING; ++j) {
    const double v = in.buffer[j];
    if (!isRingValue(v)) return invalidState;
    const bool writtenFirst = ((j - in.nextIndex) & RING_MASK) < WRITTEN_FIRST;
    if (!writtenFirst && v != 0.0) allReadSlotsZero = false;
  }
  // Borrow 0 and zeros in every slot read before it is rewritten: every
  // difference is 0 and the ring stays at 0 for ever. No step leads into
  // such a record from any other (a zero difference with zero borrow needs
  // both slots read to be 0 already), so getState never writes one.
  if (in.borrow == 0.0 && allReadSlotsZero) return invalidState;

  position.set(in);
  ahead.drop();
  return noError;
}

}  // namespace tarn_rng
