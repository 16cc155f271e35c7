// mlfg6331_64: multiplicative lagged Fibonacci generator on 64-bit words,
//   x_n = x_(n-63) * x_(n-31) mod 2^64,  all words odd.
//   Output:  x rounded to 53 bits and scaled by 2^-64, computed as
//            (double(x >> 32) * 2^32 + double(x & 0xFFFFFFFF)) * 2^-64 with
//            the addition the only rounding; 1.0 (x >= 2^64 - 1023) becomes
//            1 - 2^-53, so deviates lie in [2^-64, 1 - 2^-53].
//   Seeding: stream s and seed give exponents of 3 through a congruential
//            sequence modulo 2^61 - 1 and a fixed sign pattern; word
//            i = (-1)^(sign i) * 3^(exponent i) mod 2^64.
//   State:   128 words: lagTable[63], the substream start as exponents[63]
//            and a sign mask, lagIndex.
//   Jumps:   every odd word is (-1)^s * 3^e mod 2^64 for one pair with
//            e < 2^62, and the multiplicative recurrence is the additive
//            one on signs (mod 2) and exponents (mod 2^62), both with the
//            characteristic polynomial P(z) = z^63 - z^32 - 1. A jump by m
//            steps applies z^m mod P(z) to the window; backward jumps read
//            the window newest first, with Q(z) = z^63 + z^31 - 1.
//   Kernels: long fills on AVX-512 and AVX2 run the ring unrolled into a
//            linear run in registers, eight or four new words per vector
//            multiply (mlfg6331_64_kernel.h); the ring loop
//            (mlfg6331_64_portable.h) finishes them and serves short
//            requests and the other CPUs. Same doubles.
//   next():  reads a block of 512 values computed ahead by the vector fill;
//            the record keeps the position of the block's first value, with
//            the lag table after its last beside it, and every other move
//            settles (re-running the ring loop over the values taken) or
//            drops the block first.
#include "tarn_rng/mlfg6331_64.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "support/simd.h"
#include "generators/mlfg6331_64_arith.h"
#include "generators/mlfg6331_64_avx2.h"
#include "generators/mlfg6331_64_avx512.h"
#include "generators/mlfg6331_64_kernel.h"
#include "generators/mlfg6331_64_portable.h"

namespace tarn_rng {
namespace {

using namespace detail::mlfg6331_64_arith;

namespace kernel = detail::mlfg6331_64_kernel;
using kernel::LAGS;

// The kernels of the path this process runs, chosen once.
const kernel::Kernels& kernels() {
  static const kernel::Kernels& chosen =
      TARN_RNG_CHOOSE_KERNELS(kernel::PORTABLE, kernel::AVX2, kernel::AVX512);
  return chosen;
}

constexpr int EXPONENTS = 63;  // State word of substreamExponents[0]
constexpr int SIGNS = 126;
constexpr int LAG_INDEX = 127;

constexpr uint64 SEED_MODULUS = 0x1FFFFFFFFFFFFFFF;     // 2^61 - 1, prime
constexpr uint64 SEED_MULTIPLIER = 0x1196043E4F1239C6;  // 1267205010812451270
constexpr uint64 SEEDED_SIGNS = 0x6DB6DB6DB6DB6DB6;     // word i negated when i mod 3 != 0
constexpr int ODD_EXPONENT_WORD = 16;

// (SEED_MULTIPLIER * y + i) mod (2^61 - 1) for y below the modulus, without
// 128-bit arithmetic: with y = yh 2^31 + yl and a = ah 2^31 + al, 2^62 = 2
// and 2^61 = 1 (mod 2^61 - 1) fold the 122-bit product onto four terms that
// sum below 2^64.
uint64 seedStep(uint64 y, uint64 i) {
  constexpr uint64 low31 = (uint64{1} << 31) - 1;
  constexpr uint64 ah = SEED_MULTIPLIER >> 31;
  constexpr uint64 al = SEED_MULTIPLIER & low31;
  const uint64 yh = y >> 31;
  const uint64 yl = y & low31;
  const uint64 c = yl * ah + yh * al;  // below 2^62
  uint64 v = 2 * yh * ah + (c >> 30) + ((c & ((uint64{1} << 30) - 1)) << 31) + yl * al;
  v = (v & SEED_MODULUS) + (v >> 61);
  v += i;
  v = (v & SEED_MODULUS) + (v >> 61);
  if (v >= SEED_MODULUS) v -= SEED_MODULUS;
  return v;
}

}  // namespace

mlfg6331_64::mlfg6331_64(uint32 seed, uint64 stream, bool fullPrecision)
    : CoreStreamRNG(stream, fullPrecision) {
  reset(seed);
}

mlfg6331_64::~mlfg6331_64() = default;

void mlfg6331_64::reset(uint32 seed) {
  this->seed = seed;
  const uint64 s = streamIndex;
  uint64* table = state.elem;
  uint64* exponents = state.elem + EXPONENTS;
  exponents[0] = 0;
  // 3 has order 2^62 modulo 2^64, so reducing changes no word; it keeps the
  // start of a stream beyond getNumStreams() one that setState accepts.
  exponents[1] = (2 * s) & EXPONENT_MASK;
  const uint64 wide = seed;
  uint64 y = (((wide << 29) | wide) + 1) ^ s;
  y %= SEED_MODULUS;
  for (int i = 2; i < LAGS; ++i) {
    y = seedStep(y, static_cast<uint64>(i));
    exponents[i] = 2 * y + (i == ODD_EXPONENT_WORD ? 1 : 0);
  }
  state.elem[SIGNS] = SEEDED_SIGNS;
  for (int i = 0; i < LAGS; ++i) table[i] = wordOf(SEEDED_SIGNS >> i, exponents[i]);
  state.elem[LAG_INDEX] = LAGS - 1;
  substreamIndex = 0;
  ahead.drop();
}

// Values ahead are taken first; a single draw past them computes a new
// block for the draws to come, any other request runs from the position.
void mlfg6331_64::randu(double* out, uint64 n) {
  if (n == 1) {
    *out = next();
    return;
  }
  randuGeneral(out, n);
}

// Out of line, so that a single draw does not pay for this one's setup.
[[gnu::noinline]] void mlfg6331_64::randuGeneral(double* out, uint64 n) {
  const uint32 given = ahead.takeUpTo(out, n, true);
  out += given;
  n -= given;
  if (n == 0) return;
  settle();
  uint64 newest = state.elem[LAG_INDEX];
  // Short requests run the ring loop directly.
  if (n >= detail::LONG_FILL) {
    detail::clearUpperVectorState();
    kernels().fill(state.elem, newest, out, n);
  } else {
    kernel::portable::fill(state.elem, newest, out, n);
  }
  state.elem[LAG_INDEX] = newest;
}

void mlfg6331_64::settle() {
  if (!ahead.any()) return;
  movePastTaken(state.elem);
  ahead.drop();
}

void mlfg6331_64::movePastTaken(uint64* elem) const {
  if (ahead.taken() == 0) return;
  if (ahead.taken() == ahead.end) {
    std::copy(aheadEndTable, aheadEndTable + LAGS, elem);
    elem[LAG_INDEX] = aheadEndIndex;
    return;
  }
  double drawn[decltype(ahead)::CAPACITY];
  uint64 newest = elem[LAG_INDEX];
  kernel::portable::fill(elem, newest, drawn, ahead.taken());
  elem[LAG_INDEX] = newest;
}

double mlfg6331_64::nextFromLibrary() {
  settle();
  std::copy(state.elem, state.elem + LAGS, aheadEndTable);
  aheadEndIndex = state.elem[LAG_INDEX];
  detail::clearUpperVectorState();
  kernels().fill(aheadEndTable, aheadEndIndex, ahead.values, ahead.CAPACITY);
  ahead.filled(ahead.CAPACITY, true);
  return ahead.values[0];
}

// The position of the next value: the block's start moved on by the values
// taken from it.
void mlfg6331_64::getState(State& out) const {
  state.get(out);
  movePastTaken(out.elem);
}

errorID mlfg6331_64::setState(const State& in) {
  // Every word must be odd, and at least one must be +-3^e with e odd (the
  // words 3 and 5 mod 8): the exponents' parities follow the recurrence
  // itself, so a table of even exponents stays even forever, at best halving
  // the period and at worst (all words 1) giving one deviate for ever.
  // Seeding gives one odd exponent and the parity recurrence is invertible,
  // so no position the generator reaches is refused.
  bool anyOddExponent = false;
  for (int j = 0; j < LAGS; ++j) {
    if ((in.elem[j] & 1) == 0) return invalidState;
    const uint64 low3 = in.elem[j] & 7;
    anyOddExponent = anyOddExponent || low3 == 3 || low3 == 5;
  }
  if (!anyOddExponent) return invalidState;
  uint64 anyExponent = 0;
  for (int j = 0; j < LAGS; ++j) {
    const uint64 e = in.elem[EXPONENTS + j];
    if (e > EXPONENT_MASK) return invalidState;
    anyExponent |= e;
  }
  if (anyExponent == 0) return invalidState;
  const uint64 signs = in.elem[SIGNS];
  if (signs == 0 || (signs >> 63) != 0) return invalidState;
  if (in.elem[LAG_INDEX] >= static_cast<uint64>(State::L)) return invalidState;

  state = in;
  ahead.drop();
  return noError;
}

errorID mlfg6331_64::advance(uint64 n) {
  if (n == 0) return noError;
  settle();
  // The last n mod 256 steps are run, not jumped: fewer than 256 steps of
  // the ring loop cost less than the two products of the jump's lowest hex
  // digits.
  const uint64 jumped = n & ~uint64{255};
  if (jumped != 0) {
    std::unique_ptr<uint64[]> E(new uint64[LAGS]);
    std::unique_ptr<uint64[]> S(new uint64[LAGS]);
    const uint64 newest = state.elem[LAG_INDEX];
    uint64 window[LAGS];
    for (int j = 0; j < LAGS; ++j) window[j] = state.elem[(newest + 1 + j) % LAGS];
    discreteLogs(window, LAGS, S.get(), E.get());
    jumpForward(E.get(), S.get(), jumped, 0);
    // The oldest word lands where as many draws would have put it.
    const uint64 oldest = (newest + 1 + jumped % LAGS) % LAGS;
    for (int j = 0; j < LAGS; ++j) state.elem[(oldest + j) % LAGS] = wordOf(S[j], E[j]);
    state.elem[LAG_INDEX] = (oldest + LAGS - 1) % LAGS;
  }
  double drawn[255];
  uint64 newest = state.elem[LAG_INDEX];
  kernel::portable::fill(state.elem, newest, drawn, n & 255);
  state.elem[LAG_INDEX] = newest;
  return noError;
}

errorID mlfg6331_64::jumpToSubstream(uint64 k) {
  if (k > getNumSubstreams() - 1) return invalidSubstream;
  std::unique_ptr<uint64[]> S(new uint64[LAGS]);
  uint64* E = state.elem + EXPONENTS;
  const uint64 signs = state.elem[SIGNS];
  for (int j = 0; j < LAGS; ++j) S[j] = (signs >> j) & 1;
  // From the stored start, not the current words: draws since the last
  // jump or reset do not move where this lands.
  const uint64 current = substreamIndex;
  if (k > current) {
    jumpForward(E, S.get(), k - current, getLog2SubstreamLen());
  } else if (k < current) {
    jumpBackward(E, S.get(), current - k, getLog2SubstreamLen());
  }
  // The jump starts from the stored start, not the position, so the values
  // ahead are dropped only now that nothing can throw.
  ahead.drop();
  uint64 newSigns = 0;
  for (int j = 0; j < LAGS; ++j) {
    state.elem[j] = wordOf(S[j], E[j]);
    newSigns |= S[j] << j;
  }
  state.elem[SIGNS] = newSigns;
  state.elem[LAG_INDEX] = LAGS - 1;
  substreamIndex = k;
  return noError;
}

uint64 mlfg6331_64::getNumStreams() const { return NUM_STREAMS; }
uint64 mlfg6331_64::getNumSubstreams() const { return NUM_SUBSTREAMS; }
uint64 mlfg6331_64::getLog2StreamLen() const { return LOG2_STREAM_LEN; }
uint64 mlfg6331_64::getLog2SubstreamLen() const { return LOG2_SUBSTREAM_LEN; }


}  // namespace tarn_rng
