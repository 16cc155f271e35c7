// mt19937ar: the Mersenne Twister MT19937 of Matsumoto and Nishimura
// (period 2^19937 - 1, 624 words of state), seeded by the reference
// init_genrand recurrence  w[j] = 1812433253 (w[j-1] ^ (w[j-1] >> 30)) + j.
//   Words:   the array is regenerated in one pass every 624 words; each word
//            is tempered on delivery.
//   Uniform: fullPrecision false: (w + 0.5) 2^-32 from one word;
//            fullPrecision true: ((w2 >> 6) + (w1 >> 5) 2^26) 2^-53 from two
//            words, a zero result being drawn again. Both exact.
//   Normal:  the ziggurat sampler on two words per candidate; its wedge and
//            tail uniforms come through the virtual randu.
//   State:   the 624 words, then the index of the next word (624: regenerate).
#include "tarn_rng/mt19937ar.h"

#include <algorithm>
#include <cassert>

#include "framework/ziggurat.h"

namespace tarn_rng {
namespace {

constexpr uint32 N = 624;
constexpr uint32 M = 397;
constexpr uint32 MATRIX_A = 0x9908B0DFu;
constexpr uint32 UPPER_MASK = 0x80000000u;
constexpr uint32 LOWER_MASK = 0x7FFFFFFFu;
constexpr uint32 DEFAULT_SEED = 5489;

// Bits 0x3DF0000000000000, 0x3CA0000000000000, 0x3CB0000000000000 and
// 0x3E00000000000000.
constexpr double TWO_M32 = 0x1p-32;
constexpr double TWO_M53 = 0x1p-53;
constexpr double TWO_M52 = 0x1p-52;
constexpr double TWO_M31 = 0x1p-31;

inline uint32 twist(uint32 upper, uint32 lower, uint32 far) {
  const uint32 y = (upper & UPPER_MASK) | (lower & LOWER_MASK);
  return far ^ (y >> 1) ^ ((y & 1u) ? MATRIX_A : 0u);
}

inline uint32 temper(uint32 y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

inline double toUniform32(uint32 w) { return (static_cast<double>(w) + 0.5) * TWO_M32; }

// 0.0 only when both words' kept bits are zero; the caller then draws again.
inline double toUniform53(uint32 w1, uint32 w2) {
  const uint32 a = w1 >> 5;
  const uint32 b = w2 >> 6;
  return (static_cast<double>(b) + static_cast<double>(a) * 67108864.0) * TWO_M53;
}

}  // namespace

// The sampler's view of the generator: candidates straight from the words,
// wedge and tail uniforms through the virtual randu in the current format,
// one value per wedge test and one call for both values of a tail attempt.
struct mt19937ar::NormalSource {
  mt19937ar& gen;
  bool inTail = false;  // the last candidate came from the base layer
  bool pairPending = false;
  double pair[2] = {};

  void candidate(unsigned& layer, double& v) {
    const uint32 w1 = gen.nextWord();
    const uint32 w2 = gen.nextWord();
    layer = w2 >> 24;
    inTail = layer == 255;
    pairPending = false;
    double u;
    if (gen.fullPrecision) {
      // The low 24 bits of w2, below the layer bits, are the low bits of v.
      u = (static_cast<double>(w1 >> 3) * 16777216.0 + static_cast<double>(w2 & 0xFFFFFFu)) *
          TWO_M52;
    } else {
      u = (static_cast<double>(w1) + 0.5) * TWO_M31;
    }
    v = u - 1.0;
  }

  double uniform() {
    // The base layer's only uniforms are the tail's, asked for in pairs.
    if (inTail) {
      if (pairPending) {
        pairPending = false;
        return pair[1];
      }
      gen.randu(pair, 2);
      pairPending = true;
      return pair[0];
    }
    double u;
    gen.randu(&u, 1);
    return u;
  }
};

mt19937ar::mt19937ar(uint32 seed, bool fullPrecision) : CoreNormalRNG(fullPrecision) {
  reset(seed);
}

mt19937ar::~mt19937ar() = default;

void mt19937ar::reset(uint32 seed) {
  this->seed = seed;
  uint32* w = state.words();
  w[0] = seed != 0 ? seed : DEFAULT_SEED;
  for (uint32 j = 1; j < N; ++j) {
    w[j] = 1812433253u * (w[j - 1] ^ (w[j - 1] >> 30)) + j;
  }
  state.position() = N;
}

// In place and in order, split where (k + 1) and (k + M) wrap: entries 0 to
// 226 read the old entries 397 to 623, entries 227 to 622 the new entries 0 to
// 395, and entry 623 the new entries 0 and 396.
void mt19937ar::regenerate() {
  uint32* w = state.words();
  uint32 k = 0;
  for (; k < N - M; ++k) w[k] = twist(w[k], w[k + 1], w[k + M]);
  for (; k < N - 1; ++k) w[k] = twist(w[k], w[k + 1], w[k + M - N]);
  w[N - 1] = twist(w[N - 1], w[0], w[M - 1]);
  state.position() = 0;
}

inline uint32 mt19937ar::nextWord() {
  if (state.position() >= N) regenerate();
  return temper(state.elem[state.position()++]);
}

void mt19937ar::randu(double* out, uint64 n) {
  uint32* w = state.words();
  uint32 pos = state.position();
  uint64 i = 0;
  if (!fullPrecision) {
    while (i < n) {
      if (pos >= N) {
        regenerate();
        pos = 0;
      }
      const uint32 run = static_cast<uint32>(std::min<uint64>(n - i, N - pos));
      for (uint32 j = 0; j < run; ++j) out[i + j] = toUniform32(temper(w[pos + j]));
      i += run;
      pos += run;
    }
  } else {
    while (i < n) {
      if (pos + 2 <= N) {
        // Whole pairs left in the array: no regeneration check per word. A
        // zero value is overwritten by the next pair.
        const uint32 end = pos + 2 * static_cast<uint32>(std::min<uint64>(n - i, (N - pos) / 2));
        while (pos < end && i < n) {
          const double u = toUniform53(temper(w[pos]), temper(w[pos + 1]));
          pos += 2;
          out[i] = u;
          i += (u != 0.0);
        }
        if (pos < N || i == n) continue;
      }
      // A value whose two words straddle a regeneration.
      state.position() = pos;
      const uint32 w1 = nextWord();
      const uint32 w2 = nextWord();
      pos = state.position();
      const double u = toUniform53(w1, w2);
      out[i] = u;
      i += (u != 0.0);
    }
  }
  state.position() = pos;
}

void mt19937ar::randn(double* out, uint64 n) {
  NormalSource source{*this};
  for (uint64 i = 0; i < n; ++i) out[i] = detail::zigguratNormal(source);
}

void mt19937ar::getState(State& out) const { state.get(out); }

errorID mt19937ar::setState(const State& in) {
  if (in.position() > N) return invalidState;
  // Regeneration never reads the low 31 bits of words[0], so with every
  // other bit zero the recurrence is stuck at zero: only zero words follow,
  // and a full-precision draw would never find an acceptable value.
  if ((in.elem[0] & UPPER_MASK) == 0 &&
      std::all_of(in.elem + 1, in.elem + N, [](uint32 x) { return x == 0; })) {
    return invalidState;
  }
  state.set(in);
  return noError;
}

}  // namespace tarn_rng
