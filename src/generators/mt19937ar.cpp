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
// Kernels (mt19937ar_kernel.h, one unit per path: mt19937ar_portable.h,
// mt19937ar_avx2.h, mt19937ar_avx512.h): regeneration, tempering and both
// conversions run as AVX2 or AVX-512 loops where the CPU has them
// (TARN_RNG_SIMD caps the choice), with the very bits of the portable loops. Normals take the
// same route: a vector pass tempers the words left in the array and
// computes the candidates ahead, a scalar loop runs the sampler's fast
// test on them and hands out the accepted ones in order, and a rejected
// candidate or one that straddles a regeneration goes through the whole
// sampler from the same position.
#include "tarn_rng/mt19937ar.h"

#include <algorithm>
#include <cassert>
#include <typeinfo>

#include "support/simd.h"
#include "support/ziggurat.h"
#include "generators/mt19937ar_avx2.h"
#include "generators/mt19937ar_avx512.h"
#include "generators/mt19937ar_kernel.h"
#include "generators/mt19937ar_portable.h"

namespace tarn_rng {
namespace {

using detail::mt::M;
using detail::mt::N;
using detail::mt::toUniform53;
using detail::mt::UPPER_MASK;
using detail::LONG_FILL;
using detail::mt::Kernels;
namespace portable = detail::mt::portable;
constexpr uint32 DEFAULT_SEED = 5489;

// Runs shorter than a vector of words stay in the portable loops, called
// directly, so that short requests do not pay for the kernels' table.
constexpr uint32 MIN_VECTOR_RUN = 16;

// The kernels of the path this process runs, chosen once.
const Kernels& kernels() {
  static const Kernels& chosen =
      TARN_RNG_CHOOSE_KERNELS(detail::mt::PORTABLE, detail::mt::AVX2, detail::mt::AVX512);
  return chosen;
}

// The array and the position as a fill works on them; the position is stored
// back once at the end. Counts its regenerations, so that the normals' fast
// path knows when the candidates it computed went stale.
struct Twister {
  uint32* w;
  uint32 pos;
  const Kernels& k = kernels();
  uint64 regenerations = 0;

  void regenerate() {
    k.regenerate(w);
    pos = 0;
    ++regenerations;
  }

  uint32 nextWord() {
    if (pos >= N) regenerate();
    return detail::mt::temper(w[pos++]);
  }

  void uniforms(bool fullPrecision, double* out, uint64 n);
};

void Twister::uniforms(bool fullPrecision, double* out, uint64 n) {
  uint64 i = 0;
  if (!fullPrecision) {
    while (i < n) {
      if (pos >= N && n - i >= N) {
        // A whole new array of values: regenerated and converted in one pass.
        ++regenerations;
        k.regenerateUniforms32(w, out + i);
        i += N;
        continue;
      }
      if (pos >= N) regenerate();
      const uint32 run = static_cast<uint32>(std::min<uint64>(n - i, N - pos));
      if (run >= MIN_VECTOR_RUN) {
        k.uniforms32(w + pos, out + i, run);
      } else {
        portable::uniforms32(w + pos, out + i, run);
      }
      i += run;
      pos += run;
    }
    return;
  }
  while (i < n) {
    if (pos >= N && n - i >= N / 2) {
      // A whole new array of values: regenerated and converted in one pass.
      ++regenerations;
      if (k.regenerateUniforms53(w, out + i)) {
        i += N / 2;
        continue;
      }
      // A zero value: those before it stand, its pair is dropped.
      const uint32 done = portable::uniforms53(w, out + i, N / 2);
      i += done;
      pos = 2 * done + 2;
      continue;
    }
    if (pos >= N) regenerate();
    if (pos + 2 <= N) {
      // Whole pairs left in the array: no regeneration check per word. A
      // pair whose value is zero is drawn and dropped.
      const uint32 pairs = static_cast<uint32>(std::min<uint64>(n - i, (N - pos) / 2));
      const uint32 done = pairs >= MIN_VECTOR_RUN / 2 ? k.uniforms53(w + pos, out + i, pairs)
                                                      : portable::uniforms53(w + pos, out + i, pairs);
      pos += 2 * done;
      i += done;
      if (done < pairs) pos += 2;
      continue;
    }
    // A value whose two words straddle a regeneration (pos is N - 1).
    const uint32 w1 = nextWord();
    const uint32 w2 = nextWord();
    const double u = toUniform53(w1, w2);
    out[i] = u;
    i += (u != 0.0);
  }
}

// The sampler's view of the generator: candidates straight from the words,
// wedge and tail uniforms in the current format, one value per wedge test
// and one call for both values of a tail attempt. Draw supplies the words
// and the uniforms.
template <class Draw>
struct SamplerSource {
  Draw draw;
  bool fullPrecision;
  bool inTail = false;  // the last candidate came from the base layer
  bool pairPending = false;
  double pair[2] = {};

  void candidate(unsigned& layer, double& v) {
    const uint32 w1 = draw.word();
    const uint32 w2 = draw.word();
    detail::mt::candidate(w1, w2, fullPrecision, layer, v);
    inTail = layer == 255;
    pairPending = false;
  }

  double uniform() {
    // The base layer's only uniforms are the tail's, asked for in pairs.
    if (inTail) {
      if (pairPending) {
        pairPending = false;
        return pair[1];
      }
      draw.uniforms(pair, 2);
      pairPending = true;
      return pair[0];
    }
    double u;
    draw.uniforms(&u, 1);
    return u;
  }
};

// The fast path's draws: the array itself, and the uniforms randu would give.
struct TwisterDraw {
  Twister& twister;
  bool fullPrecision;

  uint32 word() { return twister.nextWord(); }
  void uniforms(double* out, uint64 n) { twister.uniforms(fullPrecision, out, n); }
};

// The accepted candidates at p, p + 2, ... below limit, at most room of them,
// to out; returns how many, p moved past them. Kept small, so that its few
// values stay in registers.
inline uint64 acceptRun(const uint32* t, const double* v, uint32& p, uint32 limit, double* out,
                        uint64 room) {
  const uint64 pairs = (limit - p + 1) / 2;
  const uint64 count = pairs < room ? pairs : room;
  uint32 q = p;
  uint64 k = 0;
  for (; k < count; ++k, q += 2) {
    double x;
    if (!detail::zigguratFastDeviate(t[q + 1] >> 24, v[q], x)) break;
    out[k] = x;
  }
  p = q;
  return k;
}

// n normals, the same as the sampler run on each in turn. The candidates
// from the position on are computed ahead (tempered words t and values v, by
// absolute position; 53-bit ones at the position's parity only); accepted
// ones are handed out until a rejection, where the whole sampler runs from
// that position, and the hand-out goes on from wherever it left the
// position, until the array is regenerated.
void fastNormals(Twister& twister, bool fullPrecision, double* out, uint64 n) {
  uint32 t[N];
  double v[N];
  uint64 i = 0;
  while (i < n) {
    if (twister.pos >= N) twister.regenerate();
    const uint32 start = twister.pos;
    // A short request computes only about as many candidates as it needs.
    const uint32 words =
        static_cast<uint32>(std::min<uint64>(N - start, 2 * (n - i) + LONG_FILL));
    if (words < 2) {
      // The candidate straddles a regeneration.
      SamplerSource<TwisterDraw> source{{twister, fullPrecision}, fullPrecision};
      out[i++] = detail::zigguratNormal(source);
      continue;
    }
    twister.k.candidates(twister.w + start, fullPrecision, t + start, v + start, words);
    const uint32 limit = start + words - 1;  // candidates at positions below
    const uint64 regenerations = twister.regenerations;
    uint32 p = start;
    for (;;) {
      if (p < limit) i += acceptRun(t, v, p, limit, out + i, n - i);
      twister.pos = p;
      if (i == n || p >= limit) break;
      SamplerSource<TwisterDraw> source{{twister, fullPrecision}, fullPrecision};
      out[i++] = detail::zigguratNormal(source);
      // 53-bit candidates were computed at the start's parity only. Short of
      // a regeneration, every 53-bit draw takes an even number of words, so
      // the parity holds; the check keeps the candidates right regardless.
      if (twister.regenerations != regenerations ||
          (fullPrecision && ((twister.pos - start) & 1) != 0)) {
        break;
      }
      p = twister.pos;
    }
  }
}

}  // namespace

// The general path's draws: words through the generator, uniforms through
// the virtual randu.
struct mt19937ar::NormalSource {
  mt19937ar& gen;

  uint32 word() { return gen.nextWord(); }
  void uniforms(double* out, uint64 n) { gen.randu(out, n); }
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
  dropConverted();
}

void mt19937ar::regenerate() {
  dropConverted();
  kernels().regenerate(state.words());
  state.position() = 0;
}

inline uint32 mt19937ar::nextWord() {
  dropConverted();
  if (state.position() >= N) regenerate();
  return detail::mt::temper(state.elem[state.position()++]);
}

void mt19937ar::randu(double* out, uint64 n) {
  if (n == 1) {
    *out = next();
    return;
  }
  randuGeneral(out, n);
}

// Out of line, so that a single draw does not pay for this one's setup.
[[gnu::noinline]] void mt19937ar::randuGeneral(double* out, uint64 n) {
  dropConverted();
  if (n >= LONG_FILL) detail::clearUpperVectorState();
  Twister twister{state.words(), state.position()};
  twister.uniforms(fullPrecision, out, n);
  state.position() = twister.pos;
}

// The rest of the array converted in one pass, so that next() reads its
// values one load each; a whole array of single draws pays one vector
// conversion, as a fill does.
double mt19937ar::nextFromLibrary() {
  uint32& pos = state.position();
  if (pos >= N) regenerate();
  uint32* w = state.words();
  if (fullPrecision) {
    const uint32 pairs = (N - pos) / 2;
    if (pairs > 0) {
      // The pairs keep the position's parity, so pair (p, p + 1) lands at
      // p >> 1 for each p reached from here by whole pairs.
      const uint32 valid = kernels().uniforms53(w + pos, converted + pos / 2, pairs);
      convertedEnd[0] = 0;
      convertedEnd[1] = pos + 2 * valid;
      if (valid > 0) {
        const uint32 p = pos;
        pos = p + 2;
        return converted[p >> 1];
      }
    }
  } else {
    kernels().uniforms32(w + pos, converted + pos, N - pos);
    convertedEnd[1] = 0;
    convertedEnd[0] = N;
    return converted[pos++];
  }
  // A pair straddling a regeneration, or a zero value, which is drawn again.
  double u;
  randuGeneral(&u, 1);
  return u;
}

void mt19937ar::randn(double* out, uint64 n) {
  dropConverted();
  if (n >= LONG_FILL) detail::clearUpperVectorState();
  // The fast path draws its uniforms as this class's randu does, so a class
  // that draws them otherwise keeps the sampler on the virtual randu. It
  // pays where the candidates are computed in vectors.
  if (&kernels() != &detail::mt::PORTABLE && typeid(*this) == typeid(mt19937ar)) {
    Twister twister{state.words(), state.position()};
    fastNormals(twister, fullPrecision, out, n);
    state.position() = twister.pos;
    return;
  }
  SamplerSource<NormalSource> source{{*this}, fullPrecision};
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
  dropConverted();
  return noError;
}

}  // namespace tarn_rng
