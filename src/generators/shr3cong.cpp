// shr3cong: SHR3 and CONG added mod 2^32, one 32-bit word r per step:
//   shr3 <- xorshift(shr3)              shifts 13 left, 17 right, 5 left
//   cong <- 69069 cong + 1234567 mod 2^32
//   r     = shr3 + cong mod 2^32
// The sum has period (2^32 - 1) 2^32.
//   Uniform: double(r) * K, K the double just below 2^-32: the largest double
//            below r / 2^32 for every r >= 1, and exactly 0 for r = 0.
//   Normal:  Marsaglia and Tsang's 1984 method on 64 strips of equal area:
//            a rectangle accepted at once about 97 times in 100, a wedge, and
//            a tail beyond XN.
//   State:   two words, cong then shr3.
//   Kernels: long uniform fills on AVX2 run eight lanes, each through its
//            own stretch of the output, set up by jumps of both words
//            (shr3cong_kernel.h); the scalar loop (shr3cong_portable.h)
//            finishes them and serves short requests and the other CPUs.
//            Same doubles.
//   Single:  next() and randu(&u, 1) read a block of 512 values computed
//            ahead by the kernels' fill (two vector blocks); the packed words
//            stay at the block's start until a move settles them by running
//            the scalar steps of the values taken.
#include "tarn_rng/shr3cong.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

#include "generators/shr3cong_avx2.h"
#include "generators/shr3cong_kernel.h"
#include "generators/shr3cong_portable.h"
#include "support/portable_math.h"
#include "support/simd.h"
#include "support/xorshift.h"

namespace tarn_rng {
namespace {

namespace kernel = detail::shr3cong_kernel;
using kernel::CONG_INCREMENT;
using kernel::CONG_MULTIPLIER;
using kernel::K;

// The kernels of the path this process runs, chosen once; there is no
// AVX-512 unit of its own, the AVX2 one serves there too.
const kernel::Kernels& kernels() {
  static const kernel::Kernels& chosen =
      TARN_RNG_CHOOSE_KERNELS(kernel::PORTABLE, kernel::AVX2, kernel::AVX2);
  return chosen;
}

constexpr uint32 CONG_START = 362436069;
constexpr uint32 SHR3_START = 521288629;  // the xorshift word for seed 0

// Bits 0x3E00000000000000: 2^-31, so int32(r) * SIGNED_SCALE is exact.
constexpr double SIGNED_SCALE = 0x1p-31;

// A fill this long clears the caller's upper vector state first (see
// support/simd.h), so that every value runs at full speed. A long randu
// does it out of line, reached by a tail call, so that a short fill, a
// single draw above all, saves no registers for it.
using detail::LONG_FILL;

struct Words {
  uint32 cong;
  uint32 shr3;

  explicit Words(uint64 packed)
      : cong(static_cast<uint32>(packed)), shr3(static_cast<uint32>(packed >> 32)) {}
  uint64 packed() const { return (uint64{shr3} << 32) | cong; }

  uint32 step() {
    shr3 = detail::xorshiftStep(shr3);
    cong = CONG_MULTIPLIER * cong + CONG_INCREMENT;
    return shr3 + cong;
  }
};

// r read as a signed word, with the conversion spelled out so that it does
// not depend on how the compiler narrows out-of-range values.
inline double signedValue(uint32 r) {
  return static_cast<double>(static_cast<std::int64_t>(r) -
                             (r >= 0x80000000u ? (std::int64_t{1} << 32) : 0));
}

// In [2^-54, 0.9999999997671694]: never 0 or 1, so its logarithm is finite
// and negative.
inline double openUniform(uint32 r) { return signedValue(r) * K + 0.5; }

// Strip edges: strip k covers |x| < V[k+1] and is accepted at once for
// |x| <= V[k]. Strips 0 to 60 have equal area PC = sqrt(pi/2)/64 under the
// half-density exp(-x^2/2); the four equal last entries make strips 61 to 63
// one base rectangle of three strips' area, so they never reach the wedge.
// These seven-digit values are the method's published table; recomputing it
// from the rule gives slightly different last digits.
constexpr double V[65] = {
    0.340945,  0.4573146, 0.5397793, 0.6062427, 0.6631691, 0.7136975, 0.7596125, 0.8020356,
    0.8417227, 0.8792102, 0.9148948, 0.9490791, 0.9820005, 1.0138492, 1.044781,  1.0749254,
    1.1043917, 1.1332738, 1.161653,  1.189601,  1.2171815, 1.2444516, 1.2714635, 1.298265,
    1.3249008, 1.3514125, 1.3778399, 1.4042211, 1.4305929, 1.4569915, 1.4834527, 1.5100122,
    1.5367061, 1.5635712, 1.5906454, 1.617968,  1.6455802, 1.6735255, 1.7018503, 1.7306045,
    1.7598422, 1.7896223, 1.8200099, 1.851077,  1.8829044, 1.9155831, 1.9492166, 1.9839239,
    2.0198431, 2.0571356, 2.095993,  2.136645,  2.1793713, 2.2245175, 2.2725186, 2.3239338,
    2.3795008, 2.4402218, 2.5075117, 2.5834658, 2.6713916, 2.7769942, 2.7769942, 2.7769942,
    2.7769942};

// The wedge and tail constants of the method, each the double nearest to its
// published decimal.
constexpr double B = 0x1.f39bd90efa6ecp-2;    // 0.4878992
constexpr double C1 = 0x1.f01751555d29ap-1;   // 0.9689279
constexpr double C2 = 0x1.4d1b4fe79ee03p+0;   // 1.301198
constexpr double AA = 0x1.8c070b8cfbfc6p+3;   // 12.37586
constexpr double CC = 0x1.95aa79bbadc0ap+3;   // 12.67706
constexpr double PC = 0x1.40d92e5a05850p-6;   // 0.01958303, the area of one strip
constexpr double XN = 0x1.63748a159817cp+1;   // 2.776994, where the tail starts
                                              // (not the table's 2.7769942)

// One standard normal deviate; consumes one step on the rectangle path, two
// through the wedge, and two more per tail attempt.
double normalDeviate(Words& w) {
  const uint32 r = w.step();
  const unsigned k = r & 63u;
  // Exact product first: the sign is the top bit of r, and all 32 bits of r,
  // the six that chose the strip included, make the magnitude.
  const double x = (signedValue(r) * SIGNED_SCALE) * V[k + 1];
  const double ax = std::fabs(x);
  if (ax <= V[k]) return x;

  // From here |x| > V[k] > 0, so x has a sign.
  const double wpos = (ax - V[k]) / (V[k + 1] - V[k]);
  const double y = openUniform(w.step());
  const double s = y + wpos;
  if (s > C2) return x > 0 ? B - (wpos * B) : (wpos * B) - B;
  if (s <= C1) return x;

  const double q = B - (wpos * B);
  if (y > CC - detail::samplerExp((q * -0.5) * q) * AA) return x > 0 ? q : -q;
  if (detail::samplerExp((x * -0.5) * x) >= detail::samplerExp((V[k + 1] * -0.5) * V[k + 1]) + (y * PC) / V[k + 1]) {
    return x;
  }

  double t;
  double b;
  do {
    const double a = detail::samplerLog(openUniform(w.step()));
    const double y2 = openUniform(w.step());
    t = a / XN;
    b = detail::samplerLog(y2) * -2.0;
  } while (!(t * t < b));
  return x > 0 ? XN - t : t - XN;
}

// The packed words moved on by `steps` steps.
uint64 stepsFrom(uint64 packed, uint32 steps) {
  Words w(packed);
  for (uint32 i = 0; i < steps; ++i) w.step();
  return w.packed();
}

[[gnu::noinline]] void longFillUniform(uint64& packed, double* out, uint64 n) {
  detail::clearUpperVectorState();
  kernels().fill(packed, out, n);
}

}  // namespace

shr3cong::shr3cong(uint32 seed, bool fullPrecision)
    : CoreNormalRNG(fullPrecision), words(0), seed(0) {
  reset(seed);
}

shr3cong::~shr3cong() = default;

void shr3cong::reset(uint32 seed) {
  this->seed = seed;
  words = uint64{CONG_START} | uint64{seed != 0 ? seed : SHR3_START} << 32;
  ahead.drop();
}

// Values ahead are taken first; a single draw past them computes a new
// block for the draws to come, any other request runs from the position.
void shr3cong::randu(double* out, uint64 n) {
  if (n == 1) {
    *out = next();
    return;
  }
  randuGeneral(out, n);
}

// Out of line, so that a single draw does not pay for this one's setup.
[[gnu::noinline]] void shr3cong::randuGeneral(double* out, uint64 n) {
  const uint32 given = ahead.takeUpTo(out, n, ONE_FORMAT);
  out += given;
  n -= given;
  if (n == 0) return;
  settle();
  if (n >= LONG_FILL) {
    longFillUniform(words, out, n);
    return;
  }
  kernel::portable::fill(words, out, n);
}

void shr3cong::settle() {
  if (!ahead.any()) return;
  words = positionPastTaken();
  ahead.drop();
}

uint64 shr3cong::positionPastTaken() const {
  const uint32 k = ahead.taken();
  if (k == 0) return words;
  return k == ahead.end ? aheadEndWords : stepsFrom(words, k);
}

double shr3cong::nextFromLibrary() {
  static_assert(decltype(ahead)::CAPACITY % kernel::BLOCK == 0,
                "the values ahead are whole blocks of the vector fill");
  settle();
  aheadEndWords = words;
  kernels().fill(aheadEndWords, ahead.values, ahead.CAPACITY);
  ahead.filled(ahead.CAPACITY, ONE_FORMAT);
  return ahead.values[0];
}

void shr3cong::randn(double* out, uint64 n) {
  settle();
  if (n >= LONG_FILL) detail::clearUpperVectorState();
  Words w(words);
  for (uint64 i = 0; i < n; ++i) out[i] = normalDeviate(w);
  words = w.packed();
}

void shr3cong::State::get(State& dest) const { dest = *this; }
void shr3cong::State::set(const State& src) { *this = src; }

// The position of the next value: the block's start moved on by the values
// taken from it.
void shr3cong::getState(State& out) const {
  const Words w(positionPastTaken());
  assert(w.shr3 != 0);
  out.elem[0] = w.cong;
  out.elem[1] = w.shr3;
}

errorID shr3cong::setState(const State& in) {
  if (in.elem[1] == 0) return invalidState;
  words = uint64{in.elem[0]} | uint64{in.elem[1]} << 32;
  ahead.drop();
  return noError;
}

}  // namespace tarn_rng
