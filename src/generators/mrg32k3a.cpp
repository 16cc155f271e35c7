// mrg32k3a: L'Ecuyer's MRG32k3a, two recurrences of order 3
//   x_n = (1403580 x_{n-2} - 810728 x_{n-3}) mod m1,  m1 = 2^32 - 209,
//   y_n = (527612 y_{n-1} - 1370589 y_{n-3}) mod m2,  m2 = 2^32 - 22853,
// combined as z_n = (x_n - y_n) mod m1, period about 2^191.
//   Uniform: fullPrecision off, z * c with c the double nearest 1/(m1 + 1);
//            on, z1 * c + (z2 * c) * 2^-24 from two steps, less 1.0 when the
//            sum reaches 1.0. Both formats lie in [0, 1) and can give 0.0.
//   Streams: stream s starts 2^127 s steps after the seeded state, substream k
//            of it 2^76 k steps further; every jump multiplies each triple by
//            a power of its step matrix (tables in mrg32k3a_tables.h).
//   State:   x0 x1 x2 y0 y1 y2 of the current position, then the same six
//            words at the start of the current substream.
//   Kernels: long fills run blocks of steps in vectors (mrg32k3a_kernel.h),
//            each lane computing its step straight from the three newest
//            values by a row of a power of the step matrix: 24 steps on
//            AVX2, 32 on AVX-512, chosen at run time; the scalar loop
//            finishes the request and serves short ones. Same doubles.
#include "tarn_rng/mrg32k3a.h"

#include "support/mod_matrix.h"
#include "support/simd.h"
#include "generators/mrg32k3a_kernel.h"
#include "generators/mrg32k3a_tables.h"

namespace tarn_rng {
namespace {

using detail::Modulus;
using detail::Vec3;
using detail::applyPow2;
using namespace mrg32k3a_tables;

constexpr uint32 M1 = 4294967087;  // 2^32 - 209, prime
constexpr uint32 M2 = 4294944443;  // 2^32 - 22853, prime
constexpr Modulus MOD1 = {M1, 209};
constexpr Modulus MOD2 = {M2, 22853};

// Bits 0x3DF000000D00000B: the double nearest 1/(m1 + 1) = 1/4294967088,
// printed 2.328306549295728e-10.
constexpr double NORM = 0x1.000000d00000bp-32;
// 2^-24, bits 0x3E70000000000000: moves the second step's value below the
// first's last bits.
constexpr double LOW_SCALE = 0x1p-24;

// Table offsets: POW2_*[j] = A^(2^j).
constexpr int WARM_UP = 8;           // 256 steps
constexpr int SUBSTREAM_SHIFT = 76;  // 2^76 steps per substream
constexpr int STREAM_SHIFT = 127;    // 2^127 steps per stream

constexpr uint32 LOW32 = 0xFFFFFFFFu;

// One step of the first component from the values three and two steps back.
// 810729 m1 added in keeps the sum non-negative and below 2^54; two folds with
// 2^32 = 209 (mod m1) bring it below 2^32, one subtraction below m1.
inline uint32 stepFirst(uint32 x0, uint32 x1) {
  uint64 t = uint64{1403580} * x1 + (uint64{810729} * M1 - uint64{810728} * x0);
  t = (t & LOW32) + (t >> 32) * 209;
  t = (t & LOW32) + (t >> 32) * 209;
  return static_cast<uint32>(t >= M1 ? t - M1 : t);
}

// The second component from the values three and one steps back: below 2^53
// with 1370590 m2 added; after two folds with 2^32 = 22853 (mod m2) the value
// is below 2^32 + 12 * 22853, which one subtraction brings below m2.
inline uint32 stepSecond(uint32 y0, uint32 y2) {
  uint64 t = uint64{527612} * y2 + (uint64{1370590} * M2 - uint64{1370589} * y0);
  t = (t & LOW32) + (t >> 32) * 22853;
  t = (t & LOW32) + (t >> 32) * 22853;
  return static_cast<uint32>(t >= M2 ? t - M2 : t);
}

// (p1 - p2) mod m1 in [0, m1): equal values give 0, never m1.
inline uint32 combine(uint32 p1, uint32 p2) {
  return p1 - p2 + (p1 < p2 ? M1 : 0u);
}

// Both components' triples, advanced together.
struct Position {
  uint32 x0, x1, x2, y0, y1, y2;

  uint32 step() {
    const uint32 p1 = stepFirst(x0, x1);
    const uint32 p2 = stepSecond(y0, y2);
    x0 = x1;
    x1 = x2;
    x2 = p1;
    y0 = y1;
    y1 = y2;
    y2 = p2;
    return combine(p1, p2);
  }
};

Position load(const uint32* w) { return {w[0], w[1], w[2], w[3], w[4], w[5]}; }

void store(const Position& p, uint32* w) {
  w[0] = p.x0;
  w[1] = p.x1;
  w[2] = p.x2;
  w[3] = p.y0;
  w[4] = p.y1;
  w[5] = p.y2;
}

Vec3 triple(const uint32* w) { return {{w[0], w[1], w[2]}}; }

void storeTriple(const Vec3& t, uint32* w) {
  w[0] = t.v[0];
  w[1] = t.v[1];
  w[2] = t.v[2];
}

inline uint32 reduceSeed(uint32 c, uint32 m) { return c >= m ? c - m : c; }

bool validTriple(const uint32* w, uint32 m) {
  return w[0] < m && w[1] < m && w[2] < m && (w[0] | w[1] | w[2]) != 0;
}

}  // namespace

mrg32k3a::mrg32k3a(uint32 seed, uint64 stream, bool fullPrecision)
    : CoreStreamRNG(stream, fullPrecision) {
  reset(seed);
}

mrg32k3a::~mrg32k3a() = default;

void mrg32k3a::reset(uint32 seed) {
  this->seed = seed;
  const uint32 c[3] = {seed, seed + 1u, seed + 2u};  // wraps in 32 bits
  Vec3 x = {{reduceSeed(c[0], M1), reduceSeed(c[1], M1), reduceSeed(c[2], M1)}};
  Vec3 y = {{reduceSeed(c[0], M2), reduceSeed(c[1], M2), reduceSeed(c[2], M2)}};
  x = detail::matVec(POW2_1[WARM_UP], x, MOD1);
  y = detail::matVec(POW2_2[WARM_UP], y, MOD2);
  x = applyPow2(POW2_1 + STREAM_SHIFT, streamIndex, x, MOD1);
  y = applyPow2(POW2_2 + STREAM_SHIFT, streamIndex, y, MOD2);
  storeTriple(x, position.x());
  storeTriple(y, position.y());
  storeTriple(x, position.startX());
  storeTriple(y, position.startY());
  substreamIndex = 0;
}

void mrg32k3a::randu(double* out, uint64 n) {
  // Short requests (single draws above all) go straight to the scalar
  // loop on the stored words: copying them through a local array costs a
  // failed store-to-load forwarding per call.
  if (n >= 16) {
    detail::clearUpperVectorState();
    uint32 words[6] = {position.elem[0], position.elem[1], position.elem[2],
                       position.elem[3], position.elem[4], position.elem[5]};
    const uint64 done = detail::mrg32k3a_kernel::fillVector(words, out, n, fullPrecision);
    for (int i = 0; i < 6; ++i) position.elem[i] = words[i];
    out += done;
    n -= done;
  }
  Position p = load(position.elem);
  if (fullPrecision) {
    for (uint64 i = 0; i < n; ++i) {
      const double h = static_cast<double>(p.step()) * NORM;
      const double l = (static_cast<double>(p.step()) * NORM) * LOW_SCALE;
      double u = l + h;
      // A sum that rounds up to 1.0 keeps only its excess, so 1.0 never
      // comes out.
      if (u >= 1.0) u -= 1.0;
      out[i] = u;
    }
  } else {
    for (uint64 i = 0; i < n; ++i) out[i] = static_cast<double>(p.step()) * NORM;
  }
  store(p, position.elem);
}

errorID mrg32k3a::advance(uint64 n) {
  // Two steps per deviate: A^(2n) is applied as the powers 2^(j+1) for the set
  // bits j of n, so the step count never has to fit in 64 bits.
  const int shift = fullPrecision ? 1 : 0;
  const Vec3 x = applyPow2(POW2_1 + shift, n, triple(position.x()), MOD1);
  const Vec3 y = applyPow2(POW2_2 + shift, n, triple(position.y()), MOD2);
  storeTriple(x, position.x());
  storeTriple(y, position.y());
  return noError;
}

errorID mrg32k3a::jumpToSubstream(uint64 k) {
  if (k > getNumSubstreams() - 1) return invalidSubstream;
  // The stored index is not validated, so the distance may need every bit of
  // a 64-bit word; the tables cover them all.
  const uint64 from = substreamIndex;
  Vec3 x = triple(position.startX());
  Vec3 y = triple(position.startY());
  if (k >= from) {
    x = applyPow2(POW2_1 + SUBSTREAM_SHIFT, k - from, x, MOD1);
    y = applyPow2(POW2_2 + SUBSTREAM_SHIFT, k - from, y, MOD2);
  } else {
    x = applyPow2(BACK_1, from - k, x, MOD1);
    y = applyPow2(BACK_2, from - k, y, MOD2);
  }
  storeTriple(x, position.x());
  storeTriple(y, position.y());
  storeTriple(x, position.startX());
  storeTriple(y, position.startY());
  substreamIndex = k;
  return noError;
}

uint64 mrg32k3a::getNumStreams() const { return NUM_STREAMS; }
uint64 mrg32k3a::getNumSubstreams() const { return NUM_SUBSTREAMS; }
uint64 mrg32k3a::getLog2StreamLen() const { return LOG2_STREAM_LEN; }
uint64 mrg32k3a::getLog2SubstreamLen() const { return LOG2_SUBSTREAM_LEN; }

void mrg32k3a::getState(State& out) const { position.get(out); }

errorID mrg32k3a::setState(const State& in) {
  if (!validTriple(in.x(), M1) || !validTriple(in.y(), M2) ||
      !validTriple(in.startX(), M1) || !validTriple(in.startY(), M2)) {
    return invalidState;
  }
  position = in;
  return noError;
}

}  // namespace tarn_rng
