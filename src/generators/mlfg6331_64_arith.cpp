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
constexpr uint64 TABLED_SUBSTREAMS = uint64{1} << 51;  // counts the substream tables cover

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
constexpr PowerTable INVERSE_POWERS_OF_3 = squarings(INVERSE_OF_3);
constexpr PowerTable POWERS_OF_3 = squarings(3);

// The discrete logarithm's bits 2 .. 61 come four at a time. With the
// bits of e below i divided out, y = 3^(m 2^i) and 3^(2^i) = 1 + 2^(i+2) u
// for an odd u; for i >= 2 the binomial terms past the first are multiples
// of 2^(2i+4), so bits i+2 .. i+5 of y are m u mod 16, and m mod 16, the
// next four bits of e, is those bits times u^-1 (= u^3, mod 16). Entry t of
// step k (i = 2 + 4k) holds that digit for the bits t and the factor
// 3^(-digit 2^i) that divides it out.
constexpr int LOG_DIGIT_STEPS = 15;  // bits 2 .. 61
struct LogDigitStep {
  uint64 digit[16];
  uint64 factor[16];
};
struct LogDigitTable {
  LogDigitStep step[LOG_DIGIT_STEPS];
};

constexpr LogDigitTable logDigits() {
  LogDigitTable table{};
  for (int k = 0; k < LOG_DIGIT_STEPS; ++k) {
    const int i = 2 + 4 * k;
    const uint64 u = ((POWERS_OF_3.v[i] - 1) >> (i + 2)) & 15;
    const uint64 uInverse = (u * u * u) & 15;
    for (uint64 t = 0; t < 16; ++t) {
      const uint64 d = (t * uInverse) & 15;
      uint64 factor = 1;
      for (int b = 0; b < 4; ++b) {
        if ((d >> b) & 1) factor *= INVERSE_POWERS_OF_3.v[i + b];
      }
      table.step[k].digit[t] = d;
      table.step[k].factor[t] = factor;
    }
  }
  return table;
}

constexpr LogDigitTable LOG_DIGITS = logDigits();

// v[i][d] = 3^(d * 16^i) mod 2^64: the powers of 3 for each four-bit digit
// of an exponent below 2^64 (the top digit of one below 2^62 stays below 4).
struct DigitPowerTable {
  uint64 v[16][16];
};

constexpr DigitPowerTable digitPowers() {
  DigitPowerTable t{};
  uint64 base = 3;  // 3^(16^i)
  for (int i = 0; i < 16; ++i) {
    uint64 p = 1;
    for (int d = 0; d < 16; ++d) {
      t.v[i][d] = p;
      p *= base;
    }
    base = p;  // base^16
  }
  return t;
}

constexpr DigitPowerTable DIGIT_POWERS_OF_3 = digitPowers();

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

// Products of polynomials of PADDED coefficients (the 63 of a residue and a
// zero), by Karatsuba's splitting: the ring of words modulo 2^64 has no
// division, and needs none. Three levels down to 8 x 8 blocks take 1728
// multiplications for a product instead of 3969, and a square 972.
constexpr int PADDED = 64;
constexpr int PRODUCT = 2 * PADDED - 1;  // coefficients of a padded product
constexpr int BASE = 4;

// w[0 .. 2N - 2] = a * b, or a^2 when square (b then unused).
template <int N, bool square>
void karatsuba(uint64* w, const uint64* a, const uint64* b) {
  if constexpr (N <= BASE) {
    for (int m = 0; m < 2 * N - 1; ++m) w[m] = 0;
    if constexpr (square) {
      // Each cross product once, doubled.
      for (int i = 0; i < N; ++i) {
        const uint64 ai = a[i];
        const uint64 di = ai + ai;
        w[2 * i] += ai * ai;
        for (int j = i + 1; j < N; ++j) w[i + j] += di * a[j];
      }
    } else {
      for (int i = 0; i < N; ++i) {
        const uint64 ai = a[i];
        for (int j = 0; j < N; ++j) w[i + j] += ai * b[j];
      }
    }
  } else {
    constexpr int H = N / 2;
    // Low product at z^0, high at z^N; (a0 + a1)(b0 + b1) less both is the
    // middle term at z^H.
    karatsuba<H, square>(w, a, b);
    w[N - 1] = 0;
    karatsuba<H, square>(w + N, a + H, square ? a + H : b + H);
    uint64 sa[H];
    uint64 sb[H];
    for (int i = 0; i < H; ++i) sa[i] = a[i] + a[i + H];
    if constexpr (!square) {
      for (int i = 0; i < H; ++i) sb[i] = b[i] + b[i + H];
    }
    uint64 middle[N - 1];
    karatsuba<H, square>(middle, sa, square ? sa : sb);
    // All of the middle first: it overlaps both halves it subtracts.
    for (int m = 0; m < N - 1; ++m) middle[m] -= w[m] + w[N + m];
    for (int m = 0; m < N - 1; ++m) w[H + m] += middle[m];
  }
}

// g <- g^2 mod the trinomial; w is scratch of PRODUCT words.
void square(uint64* g, uint64* w, Reading r) {
  uint64 a[PADDED];
  for (int t = 0; t < R; ++t) a[t] = g[t];
  a[R] = 0;
  karatsuba<PADDED, true>(w, a, a);
  reduce(w, r);
  for (int t = 0; t < R; ++t) g[t] = w[t];
}

// g <- g * h mod the trinomial; w is scratch of PRODUCT words.
void multiply(uint64* g, const uint64* h, uint64* w, Reading r) {
  uint64 a[PADDED];
  uint64 b[PADDED];
  for (int t = 0; t < R; ++t) {
    a[t] = g[t];
    b[t] = h[t];
  }
  a[R] = 0;
  b[R] = 0;
  karatsuba<PADDED, false>(w, a, b);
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

// g <- the product of one row per nonzero hex digit of count >= 1, row
// 15 i + d - 1 of `rows` holding the power of z for digit d at position i.
void productOfDigits(uint64* g, uint64* w, uint64 count, const uint64 (*rows)[R], Reading r) {
  bool first = true;
  for (int i = 0; count != 0; ++i, count >>= 4) {
    const uint64 d = count & 15;
    if (d == 0) continue;
    const uint64* h = rows[15 * i + d - 1];
    if (first) {
      for (int t = 0; t < R; ++t) g[t] = h[t];
      first = false;
    } else {
      multiply(g, h, w, r);
    }
  }
}

// g <- z^(count * 2^log2Unit) mod the trinomial, count >= 1. Forward steps
// and whole substreams come from the tables, at most one product per hex
// digit of count; any other length by square-and-multiply from z.
void powerOfZ(uint64* g, uint64* w, uint64 count, uint64 log2Unit, Reading r) {
  const bool fwd = r == Reading::forward;
  if (log2Unit == SUBSTREAM_LOG2 && count < TABLED_SUBSTREAMS) {
    productOfDigits(g, w, count, fwd ? FORWARD_SUBSTREAM_DIGITS : BACKWARD_SUBSTREAM_DIGITS, r);
    return;
  }
  if (log2Unit == 0 && fwd) {
    productOfDigits(g, w, count, ADVANCE_DIGITS, r);
    return;
  }
  for (int t = 0; t < R; ++t) g[t] = 0;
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

// The signs' dot product modulo 2 only needs each coefficient's lowest bit:
// with those bits of g as a mask and the signs of the extended window as
// another, it is the parity of the bits both have, window term i + t in bit
// t of the word read from bit i on.
uint64 lowBits(const uint64* v, int n) {
  uint64 m = 0;
  for (int t = 0; t < n; ++t) m |= (v[t] & 1) << t;
  return m;
}


void jump(uint64* E, uint64* S, uint64 count, uint64 log2Unit, Reading r) {
  assert(count >= 1);
  // Every work array before the windows change, so a failed allocation
  // leaves them as they were.
  std::unique_ptr<uint64[]> A(new uint64[EXTENDED]);
  std::unique_ptr<uint64[]> B(new uint64[EXTENDED]);
  std::unique_ptr<uint64[]> W(new uint64[PRODUCT]);
  std::unique_ptr<uint64[]> g(new uint64[R]);

  const bool fwd = r == Reading::forward;
  for (int j = 0; j < R; ++j) {
    A[j] = E[fwd ? j : R - 1 - j];
    B[j] = S[fwd ? j : R - 1 - j];
  }
  extend(A.get(), r);
  extend(B.get(), r);
  powerOfZ(g.get(), W.get(), count, log2Unit, r);
  const uint64 gBits = lowBits(g.get(), R);
  const uint64 signsLow = lowBits(B.get(), 64);       // terms 0 .. 63
  const uint64 signsHigh = lowBits(B.get() + 64, R - 2);  // terms 64 .. 124
  // The exponents' dot products sum_t g[t] A[i + t] are coefficients
  // 62 .. 124 of the product of g reversed with A, taken in two halves of A.
  uint64 reversed[PADDED];
  uint64 half[PADDED];
  uint64 low[PRODUCT];
  uint64 high[PRODUCT];
  for (int t = 0; t < R; ++t) reversed[t] = g[R - 1 - t];
  reversed[R] = 0;
  karatsuba<PADDED, false>(low, reversed, A.get());
  for (int t = 0; t < PADDED; ++t) half[t] = t + PADDED < EXTENDED ? A[t + PADDED] : 0;
  karatsuba<PADDED, false>(high, reversed, half);
  for (int i = 0; i < R; ++i) {
    const int out = fwd ? i : R - 1 - i;
    const int k = i + R - 1;
    E[out] = (low[k] + (k >= PADDED ? high[k - PADDED] : 0)) & EXPONENT_MASK;
    // Terms i .. i + 62 of the extended signs, term i in bit 0.
    const uint64 window = i == 0 ? signsLow : (signsLow >> i) | (signsHigh << (64 - i));
    S[out] = static_cast<uint64>(__builtin_parityll(gBits & window));
  }
}

}  // namespace

void discreteLogs(const uint64* words, int n, uint64* signs, uint64* exponents) {
  assert(n >= 1 && n <= R);
  // The powers of 3 are exactly the odd words that are 1 or 3 mod 8, and
  // negation swaps those with 7 and 5: bit 2 is the sign.
  // 3 = 3 mod 4 and 3^2 = 1 + 2^3 * odd, so bit 0 of e is bit 1 of 3^e,
  // and once it is divided out bit 1 of e is bit 3 of the rest; then four
  // bits at a time (LOG_DIGITS).
  // The words go through each step together, so that their chains of
  // dependent multiplications overlap, and no step branches on a bit.
  uint64 y[R];
  uint64 e[R];
  for (int j = 0; j < n; ++j) {
    assert((words[j] & 1) == 1);
    signs[j] = (words[j] >> 2) & 1;
    uint64 power = signs[j] ? 0 - words[j] : words[j];  // 3^e, 1 or 3 mod 8
    const uint64 bit0 = (power >> 1) & 1;
    power *= 1 + ((INVERSE_POWERS_OF_3.v[0] - 1) & (0 - bit0));
    const uint64 bit1 = (power >> 3) & 1;
    power *= 1 + ((INVERSE_POWERS_OF_3.v[1] - 1) & (0 - bit1));
    e[j] = bit0 | bit1 << 1;
    y[j] = power;
  }
  for (int k = 0; k < LOG_DIGIT_STEPS; ++k) {
    const int i = 2 + 4 * k;
    const LogDigitStep& step = LOG_DIGITS.step[k];
    for (int j = 0; j < n; ++j) {
      const uint64 t = (y[j] >> (i + 2)) & 15;
      e[j] |= step.digit[t] << i;
      y[j] *= step.factor[t];
    }
  }
  for (int j = 0; j < n; ++j) {
    assert(y[j] == 1);
    exponents[j] = e[j];
  }
}

SignExponent discreteLog(uint64 w) {
  SignExponent p;
  discreteLogs(&w, 1, &p.sign, &p.exponent);
  return p;
}

uint64 wordOf(uint64 sign, uint64 exponent) {
  // One table entry per four bits of the exponent, in two independent
  // products so that the chain of dependent multiplications is short.
  uint64 low = 1, high = 1;
  for (int i = 0; i < 8; ++i) {
    low *= DIGIT_POWERS_OF_3.v[i][(exponent >> (4 * i)) & 15];
    high *= DIGIT_POWERS_OF_3.v[i + 8][(exponent >> (4 * i + 32)) & 15];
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
