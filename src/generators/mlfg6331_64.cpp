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
#include "tarn_rng/mlfg6331_64.h"

#include <cassert>
#include <cstdint>
#include <memory>

#include "generators/mlfg6331_64_arith.h"

namespace tarn_rng {
namespace {

using namespace detail::mlfg6331_64_arith;

constexpr int LAGS = 63;
constexpr int SHORT = 31;
constexpr int EXPONENTS = 63;  // State word of substreamExponents[0]
constexpr int SIGNS = 126;
constexpr int LAG_INDEX = 127;

constexpr uint64 SEED_MODULUS = 0x1FFFFFFFFFFFFFFF;     // 2^61 - 1, prime
constexpr uint64 SEED_MULTIPLIER = 0x1196043E4F1239C6;  // 1267205010812451270
constexpr uint64 SEEDED_SIGNS = 0x6DB6DB6DB6DB6DB6;     // word i negated when i mod 3 != 0
constexpr int ODD_EXPONENT_WORD = 16;

constexpr double HIGH_HALF = 0x1p32;                 // 0x41F0000000000000
constexpr double OUTPUT_SCALE = 0x1p-64;             // 0x3BF0000000000000
constexpr double BELOW_ONE = 0x1.fffffffffffffp-1;   // 0x3FEFFFFFFFFFFFFF, 1 - 2^-53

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

inline double toUniform(uint64 x) {
  const double h = static_cast<double>(static_cast<std::int64_t>(x >> 32)) * HIGH_HALF;
  const double l = static_cast<double>(static_cast<std::int64_t>(x & 0xFFFFFFFF));
  const double u = (h + l) * OUTPUT_SCALE;
  return u == 1.0 ? BELOW_ONE : u;
}

}  // namespace

mlfg6331_64::mlfg6331_64(uint32 seed, uint64 stream, bool fullPrecision)
    : CoreStreamRNG(stream, fullPrecision) {
  reset(seed);
}

mlfg6331_64::~mlfg6331_64() = default;

void mlfg6331_64::reset(uint32 seed) {
  const uint64 s = streamIndex;
  uint64* table = state.elem;
  uint64* exponents = state.elem + EXPONENTS;
  exponents[0] = 0;
  // Not reduced modulo 2^62: below it for every stream in range.
  exponents[1] = 2 * s;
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
}

void mlfg6331_64::randu(double* out, uint64 n) {
  uint64* t = state.elem;
  uint64 newest = state.elem[LAG_INDEX];
  // Runs of slots whose partner 31 steps back sits at a fixed offset: slots
  // 0-30 pair with slot + 32, slots 31-62 with slot - 31 (already renewed in
  // this pass of the ring). Within a run nothing wraps.
  while (n > 0) {
    const uint64 first = newest == LAGS - 1 ? 0 : newest + 1;
    if (first < SHORT) {
      const uint64 m = n < SHORT - first ? n : SHORT - first;
      uint64* slot = t + first;
      for (uint64 k = 0; k < m; ++k) {
        const uint64 x = slot[k] * slot[k + 32];
        slot[k] = x;
        out[k] = toUniform(x);
      }
      newest = first + m - 1;
      n -= m;
      out += m;
    } else {
      const uint64 m = n < LAGS - first ? n : LAGS - first;
      uint64* slot = t + first;
      for (uint64 k = 0; k < m; ++k) {
        const uint64 x = slot[k] * slot[k - SHORT];
        slot[k] = x;
        out[k] = toUniform(x);
      }
      newest = first + m - 1;
      n -= m;
      out += m;
    }
  }
  state.elem[LAG_INDEX] = newest;
}

void mlfg6331_64::getState(State& out) const { state.get(out); }

errorID mlfg6331_64::setState(const State& in) {
  for (int j = 0; j < LAGS; ++j) {
    if ((in.elem[j] & 1) == 0) return invalidState;
  }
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

  for (int j = 0; j < LAGS; ++j) state.elem[j] = in.elem[j];
  state.elem[LAG_INDEX] = in.elem[LAG_INDEX];
  return noError;
}

errorID mlfg6331_64::advance(uint64 n) {
  if (n == 0) return noError;
  std::unique_ptr<uint64[]> E(new uint64[LAGS]);
  std::unique_ptr<uint64[]> S(new uint64[LAGS]);
  const uint64 newest = state.elem[LAG_INDEX];
  for (int j = 0; j < LAGS; ++j) {
    const SignExponent p = discreteLog(state.elem[(newest + 1 + j) % LAGS]);
    S[j] = p.sign;
    E[j] = p.exponent;
  }
  jumpForward(E.get(), S.get(), n, 0);
  // The oldest word lands where n draws would have put it.
  const uint64 oldest = (newest + 1 + n % LAGS) % LAGS;
  for (int j = 0; j < LAGS; ++j) state.elem[(oldest + j) % LAGS] = wordOf(S[j], E[j]);
  state.elem[LAG_INDEX] = (oldest + LAGS - 1) % LAGS;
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

uint64 mlfg6331_64::getNumStreams() const { return uint64{1} << 61; }
uint64 mlfg6331_64::getNumSubstreams() const { return uint64{1} << 51; }
uint64 mlfg6331_64::getLog2StreamLen() const { return 124; }
uint64 mlfg6331_64::getLog2SubstreamLen() const { return 72; }

// The sign-exponent arithmetic of the jumps.
namespace detail {
namespace mlfg6331_64_arith {
namespace {

constexpr int R = 63;             // long lag, and the window length
constexpr int EXTENDED = 2 * R - 1;  // a window and the 62 terms after it
constexpr uint64 SUBSTREAM_LOG2 = 72;
constexpr uint64 TABLED_COUNTS = uint64{1} << 51;  // rows of the tables below

#include "generators/mlfg6331_64_tables.inc"

struct PowerTable {
  uint64 v[62];
};

// v[i] = base^(2^i) mod 2^64.
constexpr PowerTable squarings(uint64 base) {
  PowerTable t{};
  for (int i = 0; i < 62; ++i) {
    t.v[i] = base;
    base *= base;
  }
  return t;
}

constexpr uint64 INVERSE_OF_3 = 0xAAAAAAAAAAAAAAAB;  // 3 * this = 1 mod 2^64
static_assert(INVERSE_OF_3 * 3 == 1, "inverse of 3 modulo 2^64");
constexpr PowerTable POWERS_OF_3 = squarings(3);
constexpr PowerTable INVERSE_POWERS_OF_3 = squarings(INVERSE_OF_3);

enum class Reading { forward, backward };

// z^m for m >= 63 folds by z^63 = z^32 + 1 (mod P) or z^63 = 1 - z^31
// (mod Q); descending order lets a fold landing above z^62 fold again.
void reduce(uint64* c, Reading r) {
  if (r == Reading::forward) {
    for (int m = EXTENDED - 1; m >= R; --m) {
      c[m - 31] += c[m];
      c[m - 63] += c[m];
    }
  } else {
    for (int m = EXTENDED - 1; m >= R; --m) {
      c[m - 32] -= c[m];
      c[m - 63] += c[m];
    }
  }
}

// w[i + j] += a[i] * b[j] for i < N, j < M. Fixed trip counts keep the
// loops free of mispredicted exits.
template <int N, int M>
void multiplyAdd(uint64* w, const uint64* a, const uint64* b) {
  for (int i = 0; i < N; ++i) {
    const uint64 ai = a[i];
    uint64* row = w + i;
    for (int j = 0; j < M; ++j) row[j] += ai * b[j];
  }
}

// g <- g^2 mod the trinomial; w is scratch of EXTENDED words. With g split
// at z^32 and z^16, each cross product is formed once against the doubled
// coefficients d = 2g: 2481 products instead of 3969.
void square(uint64* g, uint64* w, Reading r) {
  uint64 d[R];
  for (int t = 0; t < R; ++t) d[t] = g[t] + g[t];
  for (int m = 0; m < EXTENDED; ++m) w[m] = 0;
  // Low half g[0..31]: its square, from quarters of 16.
  multiplyAdd<16, 16>(w, g, g);
  multiplyAdd<16, 16>(w + 16, g, d + 16);
  multiplyAdd<16, 16>(w + 32, g + 16, g + 16);
  // High half g[32..62]: its square at z^64, from 16 and 15 terms.
  multiplyAdd<16, 16>(w + 64, g + 32, g + 32);
  multiplyAdd<16, 15>(w + 80, g + 32, d + 48);
  multiplyAdd<15, 15>(w + 96, g + 48, g + 48);
  // Twice low times high, at z^32.
  multiplyAdd<32, 31>(w + 32, g, d + 32);
  reduce(w, r);
  for (int t = 0; t < R; ++t) g[t] = w[t];
}

// g <- g * h mod the trinomial; w is scratch of EXTENDED words.
void multiply(uint64* g, const uint64* h, uint64* w, Reading r) {
  for (int m = 0; m < EXTENDED; ++m) w[m] = 0;
  multiplyAdd<R, R>(w, g, h);
  reduce(w, r);
  for (int t = 0; t < R; ++t) g[t] = w[t];
}

void timesZ(uint64* g, Reading r) {
  const uint64 top = g[R - 1];
  for (int t = R - 1; t > 0; --t) g[t] = g[t - 1];
  g[0] = top;
  if (r == Reading::forward) {
    g[32] += top;
  } else {
    g[31] -= top;
  }
}

int bitLength(uint64 v) {
  int n = 0;
  for (; v != 0; v >>= 1) ++n;
  return n;
}

// g <- z^(count * 2^log2Unit) mod the trinomial, count >= 1. Whole
// substreams come from the tables, one product per nonzero two-bit digit of
// count; any other length by square-and-multiply from z.
void powerOfZ(uint64* g, uint64* w, uint64 count, uint64 log2Unit, Reading r) {
  for (int t = 0; t < R; ++t) g[t] = 0;
  if (log2Unit == SUBSTREAM_LOG2 && count < TABLED_COUNTS) {
    const bool fwd = r == Reading::forward;
    const auto& powers = fwd ? FORWARD_SUBSTREAM_POWERS : BACKWARD_SUBSTREAM_POWERS;
    const auto& threes = fwd ? FORWARD_SUBSTREAM_THREES : BACKWARD_SUBSTREAM_THREES;
    bool first = true;
    for (int bit = 0; bit < 51; bit += 2) {
      const uint64 digit = (count >> bit) & 3;  // bit 50 alone in the top digit
      if (digit == 0) continue;
      const uint64* h = digit == 3 ? threes[bit / 2] : powers[bit + (digit == 2 ? 1 : 0)];
      if (first) {
        for (int t = 0; t < R; ++t) g[t] = h[t];
        first = false;
      } else {
        multiply(g, h, w, r);
      }
    }
    return;
  }
  g[1] = 1;
  for (int bit = bitLength(count) - 2; bit >= 0; --bit) {
    square(g, w, r);
    if ((count >> bit) & 1) timesZ(g, r);
  }
  for (uint64 i = 0; i < log2Unit; ++i) square(g, w, r);
}

// The window of 63 terms, oldest first in A and B (forward reading) or newest
// first (backward reading), extended to EXTENDED terms by the recurrence in
// that reading.
void extend(uint64* v, Reading r) {
  if (r == Reading::forward) {
    for (int j = R; j < EXTENDED; ++j) v[j] = v[j - 63] + v[j - 31];
  } else {
    for (int j = R; j < EXTENDED; ++j) v[j] = v[j - 63] - v[j - 32];
  }
}

uint64 dot(const uint64* g, const uint64* v) {
  uint64 sum = 0;
  for (int t = 0; t < R; ++t) sum += g[t] * v[t];
  return sum;
}

void jump(uint64* E, uint64* S, uint64 count, uint64 log2Unit, Reading r) {
  assert(count >= 1);
  // Every work array before the windows change, so a failed allocation
  // leaves them as they were.
  std::unique_ptr<uint64[]> A(new uint64[EXTENDED]);
  std::unique_ptr<uint64[]> B(new uint64[EXTENDED]);
  std::unique_ptr<uint64[]> W(new uint64[EXTENDED]);
  std::unique_ptr<uint64[]> g(new uint64[R]);

  const bool fwd = r == Reading::forward;
  for (int j = 0; j < R; ++j) {
    A[j] = E[fwd ? j : R - 1 - j];
    B[j] = S[fwd ? j : R - 1 - j];
  }
  extend(A.get(), r);
  extend(B.get(), r);
  powerOfZ(g.get(), W.get(), count, log2Unit, r);
  for (int i = 0; i < R; ++i) {
    const int out = fwd ? i : R - 1 - i;
    E[out] = dot(g.get(), A.get() + i) & EXPONENT_MASK;
    S[out] = dot(g.get(), B.get() + i) & 1;
  }
}

}  // namespace

SignExponent discreteLog(uint64 w) {
  assert((w & 1) == 1);
  // The powers of 3 are exactly the odd words that are 1 or 3 mod 8, and
  // negation swaps those with 7 and 5: bit 2 is the sign.
  const uint64 sign = (w >> 2) & 1;
  uint64 y = sign ? 0 - w : w;  // 3^e, which is 1 or 3 mod 8
  // 3 = 3 mod 4 and 3^(2^i) = 1 + 2^(i+2) * odd for i >= 1, so once the
  // lower bits of e are divided out, bit i of e is bit i + 2 of the rest
  // (bit 1 for i = 0).
  // The bits are unpredictable, so the factor is selected, not branched on.
  uint64 e = (y >> 1) & 1;
  y *= e ? INVERSE_POWERS_OF_3.v[0] : 1;
  for (int i = 1; i < 62; ++i) {
    const uint64 bit = (y >> (i + 2)) & 1;
    e |= bit << i;
    y *= bit ? INVERSE_POWERS_OF_3.v[i] : 1;
  }
  assert(y == 1);
  return {sign, e};
}

uint64 wordOf(uint64 sign, uint64 exponent) {
  // Two independent products halve the chain of dependent multiplications.
  uint64 low = 1, high = 1;
  for (int i = 0; i < 31; ++i) {
    low *= ((exponent >> i) & 1) ? POWERS_OF_3.v[i] : 1;
    high *= ((exponent >> (i + 31)) & 1) ? POWERS_OF_3.v[i + 31] : 1;
  }
  const uint64 w = low * high;
  return (sign & 1) ? 0 - w : w;
}

void jumpForward(uint64* E, uint64* S, uint64 count, uint64 log2Unit) {
  jump(E, S, count, log2Unit, Reading::forward);
}

void jumpBackward(uint64* E, uint64* S, uint64 count, uint64 log2Unit) {
  jump(E, S, count, log2Unit, Reading::backward);
}

}  // namespace mlfg6331_64_arith
}  // namespace detail

}  // namespace tarn_rng
