// Special values of the correctly rounded exp and log (fast and slow paths),
// and the samplers' wiring: in a portable build the normals are the ones
// exactExp and exactLog make, in a platform build the ones libm makes.
// Known answers are mpmath's values rounded to nearest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "support/portable_math.h"
#include "support/ziggurat.h"
#include "tarn_rng/tarn_rng.h"

namespace {

using tarn_rng::detail::exactExp;
using tarn_rng::detail::exactExpSlow;
using tarn_rng::detail::exactLog;
using tarn_rng::detail::exactLogSlow;

std::uint64_t bits(double d) {
  std::uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NAN_ = std::numeric_limits<double>::quiet_NaN();
constexpr bool PORTABLE = std::char_traits<char>::compare(TARN_RNG_EXPECTED_MATH, "portable", 9) == 0;

// The exp and log the samplers of this build are meant to use.
double modeExp(double x) { return PORTABLE ? exactExp(x) : std::exp(x); }
double modeLog(double x) { return PORTABLE ? exactLog(x) : std::log(x); }

struct Case {
  double x;
  double want;  // compared bit for bit; any NaN matches any NaN
};

void expectCases(const char* name, double (*f)(double), const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const double got = f(c.x);
    if (std::isnan(c.want)) {
      EXPECT_TRUE(std::isnan(got)) << name << "(" << std::hexfloat << c.x << ") = " << got;
    } else {
      EXPECT_EQ(bits(got), bits(c.want))
          << name << "(" << std::hexfloat << c.x << ") = " << got << ", want " << c.want;
    }
  }
}

TEST(PortableMath, ExpSpecialValuesAndThresholds) {
  const std::vector<Case> cases = {
      {0.0, 1.0},
      {-0.0, 1.0},
      {INF, INF},
      {-INF, 0.0},
      {NAN_, NAN_},
      {0x0.0000000000001p-1022, 1.0},  // subnormals
      {-0x0.0000000000001p-1022, 1.0},
      {0x1p-53, 0x1.0000000000001p+0},  // just above the midpoint 1 + 2^-53
      {0x1p-54, 1.0},
      {-0x1p-54, 1.0},                                  // just above the midpoint 1 - 2^-54
      {0x1.62e42fefa39efp+9, 0x1.fffffffffff2ap+1023},  // the largest x with a finite e^x
      {0x1.62e42fefa39f0p+9, INF},
      {0x1.0p+10, INF},
      {-0x1.6232bdd7abcd2p+9, 0x1.000000000007cp-1022},  // about log of the smallest normal
      {-0x1.74385446d71c3p+9, 0x0.0000000000001p-1022},
      {-0x1.74910d52d3051p+9, 0x0.0000000000001p-1022},  // the last x above 0
      {-0x1.74910d52d3052p+9, 0.0},
      {-0x1.0p+10, 0.0},
      {1.0, 0x1.5bf0a8b145769p+1},
      {-1.0, 0x1.78b56362cef38p-2},
  };
  expectCases("exactExp", exactExp, cases);
  expectCases("exactExpSlow", exactExpSlow, cases);
}

TEST(PortableMath, LogSpecialValuesAndThresholds) {
  const std::vector<Case> cases = {
      {0.0, -INF},
      {-0.0, -INF},
      {-1.0, NAN_},
      {-0x0.0000000000001p-1022, NAN_},
      {-INF, NAN_},
      {INF, INF},
      {NAN_, NAN_},
      {1.0, 0.0},  // +0, bit for bit
      {0x0.0000000000001p-1022, -0x1.74385446d71c3p+9},
      {0x1p-1022, -0x1.6232bdd7abcd2p+9},
      {0x1.fffffffffffffp+1023, 0x1.62e42fefa39efp+9},
      {2.0, 0x1.62e42fefa39efp-1},
      {0.5, -0x1.62e42fefa39efp-1},
      {0x1.fffffffffffffp-1, -0x1.0000000000000p-53},
      {0x1.0000000000001p+0, 0x1.fffffffffffffp-53},
  };
  expectCases("exactLog", exactLog, cases);
  expectCases("exactLogSlow", exactLogSlow, cases);
}

TEST(PortableMath, MathModeIsTheBuildOption) {
  EXPECT_STREQ(tarn_rng::mathMode(), TARN_RNG_EXPECTED_MATH);
}

// mcg16807's polar method, from the generator's own uniforms and this
// build's log. In a portable build its normals must be exactLog's even where
// libm's log rounds s the other way.
TEST(PortableMath, Mcg16807NormalsUseTheBuildsLog) {
  constexpr std::size_t N = 200000;
  tarn_rng::mcg16807 gen(2026);
  tarn_rng::mcg16807 uniforms(2026);
  std::vector<double> z(N);
  gen.randn(z.data(), N);
  for (std::size_t i = 0; i < N; ++i) {
    double a;
    double s;
    do {
      double u1;
      double u2;
      uniforms.randu(&u1, 1);
      uniforms.randu(&u2, 1);
      a = (u1 + u1) - 1.0;
      const double b = (u2 + u2) - 1.0;
      s = b * b + a * a;
    } while (s > 1.0);
    const double want = std::sqrt((modeLog(s) * -2.0) / s) * a;
    ASSERT_EQ(bits(z[i]), bits(want)) << "normal " << i;
  }
}

// A ziggurat source that hands out scripted candidates and uniforms.
struct Scripted {
  std::vector<std::pair<unsigned, double>> candidates;
  std::vector<double> uniforms;
  std::size_t nextCandidate = 0;
  std::size_t nextUniform = 0;
  void candidate(unsigned& layer, double& v) {
    layer = candidates.at(nextCandidate).first;
    v = candidates.at(nextCandidate).second;
    ++nextCandidate;
  }
  double uniform() { return uniforms.at(nextUniform++); }
};

using tarn_rng::detail::zigguratF;
using tarn_rng::detail::zigguratX;

// The wedge test exp(-x^2/2) > y, with y set to the lower of libm's and the
// exact value where they differ: the build's exp alone decides whether x is
// returned or the sampler moves on to the next candidate.
TEST(PortableMath, ZigguratWedgeUsesTheBuildsExp) {
  constexpr unsigned LAYER = 100;
  double x = 0.0;
  double arg = 0.0;
  for (int i = 1; i < 2000000 && x == 0.0; ++i) {
    const double v = zigguratX[LAYER] / zigguratX[LAYER + 1] + i * 0x1p-36;
    const double cx = v * zigguratX[LAYER + 1];
    const double a = (cx * -0.5) * cx;
    if (std::exp(a) != exactExp(a)) {
      x = v;
      arg = a;
    }
  }
  if (x == 0.0) GTEST_SKIP() << "libm's exp rounds every searched wedge argument correctly";
  const double low = std::fmin(std::exp(arg), exactExp(arg));
  const double d = zigguratF[LAYER] - zigguratF[LAYER + 1];
  double u = (low - zigguratF[LAYER + 1]) / d;
  for (int k = 0; k < 4096 && d * u + zigguratF[LAYER + 1] != low; ++k) {
    u = std::nextafter(u, d * u + zigguratF[LAYER + 1] < low ? 2.0 : 0.0);
  }
  ASSERT_EQ(d * u + zigguratF[LAYER + 1], low);

  Scripted source;
  source.candidates = {{LAYER, x}, {128, 0.01}};
  source.uniforms = {u};
  const double accepted = x * zigguratX[LAYER + 1];
  const double next = 0.01 * zigguratX[129];
  const double want = modeExp(arg) > low ? accepted : next;
  EXPECT_EQ(bits(tarn_rng::detail::zigguratNormal(source)), bits(want));
}

// The tail's deviate is r - log(u1) / r: where libm's log of u1 differs from
// the exact one, the deviate shows which one the build used.
TEST(PortableMath, ZigguratTailUsesTheBuildsLog) {
  double u1 = 0.0;
  double wantTail = 0.0;
  for (std::uint64_t k = 1; k < 4000000 && u1 == 0.0; ++k) {
    const double u = 0.5 + static_cast<double>(k * 0x9E3779B97F4A7C15u >> 12) * 0x1p-53;
    const double viaLibm = std::log(u) * tarn_rng::detail::ZIGGURAT_INV_R;
    const double viaExact = exactLog(u) * tarn_rng::detail::ZIGGURAT_INV_R;
    if (tarn_rng::detail::ZIGGURAT_R - viaLibm != tarn_rng::detail::ZIGGURAT_R - viaExact) {
      u1 = u;
      wantTail = tarn_rng::detail::ZIGGURAT_R - modeLog(u) * tarn_rng::detail::ZIGGURAT_INV_R;
    }
  }
  if (u1 == 0.0) GTEST_SKIP() << "libm's log rounds every searched tail argument correctly";
  Scripted source;
  source.candidates = {{255, 0.99}};  // beyond zigguratX[255]: the tail, on the + side
  source.uniforms = {u1, 1e-300};     // a tiny u2 accepts the first attempt
  ASSERT_GT(0.99 * zigguratX[256], zigguratX[255]);
  EXPECT_EQ(bits(tarn_rng::detail::zigguratNormal(source)), bits(wantTail));
}

}  // namespace
