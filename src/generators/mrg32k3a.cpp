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
//   Kernels: the step and the scalar loop are in mrg32k3a_kernel.h and
//            mrg32k3a_portable.h; long fills run blocks of steps in vectors,
//            each lane computing its step straight from the three newest
//            values by a row of a power of the step matrix: 24 steps on
//            AVX2, 32 on AVX-512, chosen at run time; the scalar loop
//            finishes the request and serves short ones. Same doubles.
#include "tarn_rng/mrg32k3a.h"

#include <algorithm>

#include "support/mod_matrix.h"
#include "support/simd.h"
#include "generators/mrg32k3a_avx2.h"
#include "generators/mrg32k3a_avx512.h"
#include "generators/mrg32k3a_kernel.h"
#include "generators/mrg32k3a_portable.h"
#include "generators/mrg32k3a_tables.h"

namespace tarn_rng {
namespace {

using detail::Modulus;
using detail::Vec3;
using detail::applyPow2;
using namespace mrg32k3a_tables;

namespace kernel = detail::mrg32k3a_kernel;
using kernel::M1;
using kernel::M2;
constexpr Modulus MOD1 = {M1, 209};
constexpr Modulus MOD2 = {M2, 22853};

// The kernels of the path this process runs, chosen once.
const kernel::Kernels& kernels() {
  static const kernel::Kernels& chosen =
      TARN_RNG_CHOOSE_KERNELS(kernel::PORTABLE, kernel::AVX2, kernel::AVX512);
  return chosen;
}

// Table offsets: POW2_*[j] = A^(2^j).
constexpr int WARM_UP = 8;           // 256 steps
constexpr int SUBSTREAM_SHIFT = 76;  // 2^76 steps per substream
constexpr int STREAM_SHIFT = 127;    // 2^127 steps per stream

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
  ahead.drop();
}

// Values ahead are taken first; a single draw past them computes a new
// block for the draws to come, any other request runs from the position.
void mrg32k3a::randu(double* out, uint64 n) {
  if (n == 1) {
    *out = next();
    return;
  }
  randuGeneral(out, n);
}

// Out of line, so that a single draw does not pay for this one's setup.
[[gnu::noinline]] void mrg32k3a::randuGeneral(double* out, uint64 n) {
  const uint32 given = ahead.takeUpTo(out, n, fullPrecision);
  out += given;
  n -= given;
  if (n == 0) return;
  settle();
  // Short requests run the scalar loop directly.
  if (n >= detail::LONG_FILL) {
    detail::clearUpperVectorState();
    kernels().fill(position.elem, out, n, fullPrecision);
    return;
  }
  kernel::portable::fill(position.elem, out, n, fullPrecision);
}

void mrg32k3a::settle() {
  if (!ahead.any()) return;
  movePastTaken(position.elem);
  ahead.drop();
}

void mrg32k3a::movePastTaken(uint32* w) const {
  if (ahead.taken() == 0) return;
  if (ahead.taken() == ahead.end) {
    std::copy(aheadEndWords, aheadEndWords + 6, w);
    return;
  }
  double drawn[decltype(ahead)::CAPACITY];
  kernel::portable::fill(w, drawn, ahead.taken(), ahead.full);
}

double mrg32k3a::nextFromLibrary() {
  settle();
  std::copy(position.elem, position.elem + 6, aheadEndWords);
  kernels().fill(aheadEndWords, ahead.values, ahead.CAPACITY, fullPrecision);
  ahead.filled(ahead.CAPACITY, fullPrecision);
  return ahead.values[0];
}

errorID mrg32k3a::advance(uint64 n) {
  settle();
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
  ahead.drop();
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

// The position of the next value: the block's start moved on by the values
// taken from it.
void mrg32k3a::getState(State& out) const {
  position.get(out);
  movePastTaken(out.elem);
}

errorID mrg32k3a::setState(const State& in) {
  if (!validTriple(in.x(), M1) || !validTriple(in.y(), M2) ||
      !validTriple(in.startX(), M1) || !validTriple(in.startY(), M2)) {
    return invalidState;
  }
  position = in;
  ahead.drop();
  return noError;
}

}  // namespace tarn_rng
