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
//   Single:  next() and randu(&u, 1) read a block of 64 values computed
//            ahead; the recorded position stays at the block's start until
//            a move settles it by running the steps of the values taken.
#include "tarn_rng/swb2712.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "support/double_bits.h"
#include "support/simd.h"
#include "support/xorshift.h"

namespace tarn_rng {
namespace {

constexpr uint32 RING = 32;
constexpr uint32 RING_MASK = RING - 1;
constexpr uint32 SHORT_LAG = 12;
constexpr uint32 LONG_LAG = 27;
// Slots p .. p + 4 are rewritten (by the next five steps) before any step
// reads them, since slot p + j is read no earlier than step j + 12; every
// other slot p + j is read by step j - 5 before step j rewrites it.
constexpr uint32 WRITTEN_FIRST = RING - LONG_LAG;

constexpr uint32 SEED_ZERO_WORD = 0x80000000;

// A fill this long clears the caller's upper vector state first (see
// support/simd.h), so that every value runs at full speed.
using detail::LONG_FILL;


// When d + 1 rounds to exactly 1.0 (d in [-2^-54, 0), which ULP > 2^-53
// makes possible), 1 - 2^-53, the largest double below 1, one unit lower in
// the bit pattern, is stored and delivered instead, so the ring stays in
// [0, 1) and every deviate below 1.
constexpr uint64 ONE_BITS = 0x3FF0000000000000;  // 1.0

using detail::bitsOf;
using detail::doubleOf;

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

void swb2712::fill(State& s, double* out, uint64 n) {
  uint32 p = s.nextIndex;
  uint32 mix = s.mixWord;
  double* const ring = s.buffer;
  // The borrow as a bit. A difference of two ring values is never -0.0, so
  // a zero borrow of either sign leaves it unchanged; and no candidate below
  // is -0.0 or NaN, so its sign bit says whether it is negative.
  uint64 borrowing = s.borrow != 0.0 ? 1 : 0;
  for (uint64 i = 0; i < n; ++i) {
    const double diff = ring[(p - SHORT_LAG) & RING_MASK] - ring[(p - LONG_LAG) & RING_MASK];
    const double lessBorrow = diff - ULP;
    // Every outcome is computed before the borrow is known and then chosen
    // by masks: the sign of a difference is a coin toss, which as a branch
    // would be mispredicted every other step, and the chain from one step's
    // borrow to the next stays a few integer operations long.
    const uint64 before = uint64{0} - borrowing;
    const uint64 raw = (bitsOf(lessBorrow) & before) | (bitsOf(diff) & ~before);
    const uint64 rawPlusOne =
        (bitsOf(lessBorrow + 1.0) & before) | (bitsOf(diff + 1.0) & ~before);
    borrowing = raw >> 63;
    const uint64 after = uint64{0} - borrowing;
    uint64 d = (rawPlusOne & after) | (raw & ~after);
    d -= d == ONE_BITS ? 1 : 0;  // a correction that rounded to 1.0 becomes 1 - 2^-53
    ring[p] = doubleOf(d);
    p = (p + 1) & RING_MASK;

    d ^= mix;
    mix = detail::xorshiftStep(mix);
    d ^= static_cast<uint64>(mix & 0xFFFFFu) << 32;
    out[i] = doubleOf(d);
  }
  s.nextIndex = p;
  // ULP or +0.0, chosen by a mask: as a branch, a coin toss per call, which
  // made single draws pay for a misprediction every other call.
  s.borrow = doubleOf(bitsOf(ULP) & (uint64{0} - borrowing));
  s.mixWord = mix;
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
  if (ahead.ready(ONE_FORMAT)) {
    const uint32 take = static_cast<uint32>(std::min<uint64>(n, ahead.end - ahead.nextIndex));
    std::copy(ahead.values + ahead.nextIndex, ahead.values + ahead.nextIndex + take, out);
    ahead.nextIndex += take;
    out += take;
    n -= take;
  }
  if (n == 0) return;
  settle();
  if (n >= LONG_FILL) detail::clearUpperVectorState();
  fill(position, out, n);
}

void swb2712::settle() {
  if (!ahead.any()) return;
  if (ahead.taken() == ahead.end) {
    position = aheadEnd;
  } else if (ahead.taken() > 0) {
    double drawn[ahead.CAPACITY];
    fill(position, drawn, ahead.taken());
  }
  ahead.drop();
}

double swb2712::nextFromLibrary() {
  settle();
  aheadEnd = position;
  fill(aheadEnd, ahead.values, ahead.CAPACITY);
  ahead.filled(ahead.CAPACITY, ONE_FORMAT);
  return ahead.values[0];
}

void swb2712::State::get(State& dest) const { dest = *this; }
void swb2712::State::set(const State& src) { *this = src; }

// The position of the next value: the block's start moved on by the values
// taken from it.
void swb2712::getState(State& out) const {
  assert(position.nextIndex < RING);
  if (ahead.taken() == 0) {
    position.get(out);
  } else if (ahead.taken() == ahead.end) {
    aheadEnd.get(out);
  } else {
    position.get(out);
    double drawn[ahead.CAPACITY];
    fill(out, drawn, ahead.taken());
  }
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
