// Sign-exponent arithmetic of mlfg6331_64's jumps: discrete logarithms to
// base 3 modulo 2^64, and jumps of the additive recurrences on exponents and
// signs by polynomial products modulo P(z) = z^63 - z^32 - 1 (forward) or
// Q(z) = z^63 + z^31 - 1 (backward). Internal to the library; the tests
// compile this file themselves.
#include "generators/mlfg6331_64_arith.h"

#include <cassert>
#include <cstdint>
#include <memory>

namespace tarn_rng {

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
