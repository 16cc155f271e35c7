// Special values and edges of the samplers' own functions (support/
// sampler_math.h): signed zeros, infinities, NaN, subnormals, the largest
// doubles and the thresholds where a method switches. Known answers are the
// functions' exact values (IEC 60559 Annex F for pow and atan2) or mpmath's
// rounded to nearest; check_accuracy.py measures the errors over many
// arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "support/sampler_math.h"

namespace {

using namespace tarn_rng::detail;

constexpr double INF = std::numeric_limits<double>::infinity();
// The trailing underscore keeps the name clear of the NAN macro in <cmath>.
constexpr double NAN_ = std::numeric_limits<double>::quiet_NaN();
// The smallest positive subnormal, 2^-1074. BIG below is the largest finite double, so the two
// bound the positive finite range.
constexpr double TINY = 0x0.0000000000001p-1022;
constexpr double BIG = 0x1.fffffffffffffp+1023;

// The integer image lets a comparison tell -0.0 from 0.0, which many rows below depend on.
std::uint64_t bits(double d) {
  std::uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

struct Case {
  const char* name;
  double (*f)(double);
  double x;
  double want;  // bit for bit (any NaN matches any NaN) unless ulps > 0
  // A row that leaves this out demands the exact bits; a row ending in 1 allows an error of one
  // ulp.
  int ulps = 0;
};

// x and y are the function's first and second parameters in that order, so for atan2 x holds the
// ordinate and y the abscissa. want and ulps follow the same rules as in Case.
struct Case2 {
  const char* name;
  double (*f)(double, double);
  double x;
  double y;
  double want;
  int ulps = 0;
};

// Judges one result in one of three ways: a NaN want accepts any NaN, whatever its sign or
// payload; a want of infinity, or ulps of 0, demands equal bits; otherwise the error may reach
// ulps units in the last place of want. x and y serve only the failure message, and y prints as 0
// for functions of one argument.
void expectNear(const char* name, double got, double want, int ulps, double x, double y = 0.0) {
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got)) << name << "(" << std::hexfloat << x << ", " << y << ") = " << got;
  } else if (ulps == 0 || std::isinf(want)) {
    // An infinite want has no finite ulp to measure with, so it is compared by bits even when ulps
    // is above 0.
    EXPECT_EQ(bits(got), bits(want))
        << name << "(" << std::hexfloat << x << ", " << y << ") = " << got << ", want " << want;
  } else {
    // The unit is the gap from |want| to the next double away from zero. For a want of 0.5 that is
    // 2^-53, twice the gap just below 0.5. A NaN result fails the comparison that follows, since
    // no ordering holds for NaN.
    const double ulp = std::nextafter(std::fabs(want), INF) - std::fabs(want);
    EXPECT_LE(std::fabs(got - want), ulps * ulp)
        << name << "(" << std::hexfloat << x << ", " << y << ") = " << got << ", want " << want;
  }
}

TEST(SamplerMath, SpecialValuesOfOneArgument) {
  // Zero rows check the sign too: sinPi(1) is +0 and sinPi(-1) is -0, while cosPi(-0.5) is +0.
  // Beyond 2^52 doubles are integers, so parity alone decides: 2^52 + 1 is odd and gives cosPi -1,
  // BIG is even and gives 1. The tan row takes the double nearest pi/2, which is not pi/2 itself,
  // so the result is large but finite. logGamma goes from finite at 2.55e305 to infinity at
  // 2.6e305, and at -1 it must give NaN, unlike C's lgamma, which gives infinity there.
  const std::vector<Case> cases = {
      {"log1p", portableLog1p, 0.0, 0.0},
      {"log1p", portableLog1p, -0.0, -0.0},
      {"log1p", portableLog1p, TINY, TINY},
      {"log1p", portableLog1p, -TINY, -TINY},
      {"log1p", portableLog1p, -1.0, -INF},
      {"log1p", portableLog1p, -1.5, NAN_},
      {"log1p", portableLog1p, -INF, NAN_},
      {"log1p", portableLog1p, INF, INF},
      {"log1p", portableLog1p, NAN_, NAN_},
      {"log1p", portableLog1p, -0.5, -0x1.62e42fefa39efp-1},
      {"log1p", portableLog1p, 1e308, 0x1.62991d5d62a5ep+9},
      {"log1p", portableLog1p, BIG, 0x1.62e42fefa39efp+9},
      {"expm1", portableExpm1, 0.0, 0.0},
      {"expm1", portableExpm1, -0.0, -0.0},
      {"expm1", portableExpm1, TINY, TINY},
      {"expm1", portableExpm1, -INF, -1.0},
      {"expm1", portableExpm1, -1000.0, -1.0},
      {"expm1", portableExpm1, INF, INF},
      {"expm1", portableExpm1, 710.0, INF},
      {"expm1", portableExpm1, NAN_, NAN_},
      {"expm1", portableExpm1, 1.0, 0x1.b7e151628aed3p+0},
      {"expm1", portableExpm1, -1.0, -0x1.43a54e4e98864p-1},
      {"expm1", portableExpm1, 709.78, 0x1.fe9ce5c4c52b4p+1023},
      {"sin", portableSin, -0.0, -0.0},
      {"sin", portableSin, TINY, TINY},
      {"sin", portableSin, INF, NAN_},
      {"sin", portableSin, NAN_, NAN_},
      {"sin", portableSin, 1e22, -0x1.b453ab76bf397p-1, 1},
      {"sin", portableSin, 0x1p1023, 0x1.205248cbdb760p-1, 1},
      {"cos", portableCos, -0.0, 1.0},
      {"cos", portableCos, -INF, NAN_},
      {"cos", portableCos, 1e300, -0x1.2699022adc4c1p-1, 1},
      {"tan", portableTan, -0.0, -0.0},
      {"tan", portableTan, INF, NAN_},
      {"tan", portableTan, 0x1.921fb54442d18p+0, 0x1.d02967c31cdb5p+53, 1},
      {"atan", portableAtan, -0.0, -0.0},
      {"atan", portableAtan, INF, 0x1.921fb54442d18p+0},
      {"atan", portableAtan, -INF, -0x1.921fb54442d18p+0},
      {"atan", portableAtan, 1.0, 0x1.921fb54442d18p-1},
      {"atan", portableAtan, NAN_, NAN_},
      {"acos", portableAcos, 1.0, 0.0},
      {"acos", portableAcos, -1.0, 0x1.921fb54442d18p+1},
      {"acos", portableAcos, 0.0, 0x1.921fb54442d18p+0},
      {"acos", portableAcos, -0.0, 0x1.921fb54442d18p+0},
      {"acos", portableAcos, 0x1.0000000000001p+0, NAN_},
      {"acos", portableAcos, -INF, NAN_},
      {"acos", portableAcos, NAN_, NAN_},
      {"sinPi", portableSinPi, 0.0, 0.0},
      {"sinPi", portableSinPi, -0.0, -0.0},
      {"sinPi", portableSinPi, 1.0, 0.0},
      {"sinPi", portableSinPi, -1.0, -0.0},
      {"sinPi", portableSinPi, 0.5, 1.0},
      {"sinPi", portableSinPi, -1.5, 1.0},
      {"sinPi", portableSinPi, 0x1p52 + 1.0, 0.0},
      {"sinPi", portableSinPi, 0x1p51 + 1.5, -1.0},  // on the grid of 1/2
      {"sinPi", portableSinPi, 0.25, 0x1.6a09e667f3bcdp-1},
      {"sinPi", portableSinPi, INF, NAN_},
      {"cosPi", portableCosPi, 0.5, 0.0},
      {"cosPi", portableCosPi, -0.5, 0.0},
      {"cosPi", portableCosPi, 1.0, -1.0},
      {"cosPi", portableCosPi, 0x1p52 + 1.0, -1.0},
      {"cosPi", portableCosPi, 0x1p53, 1.0},
      {"cosPi", portableCosPi, BIG, 1.0},
      {"cosPi", portableCosPi, 1.0 / 3.0, 0x1.0000000000000p-1, 1},
      {"cosPi", portableCosPi, NAN_, NAN_},
      {"logGamma", logGamma, 0.0, INF},
      {"logGamma", logGamma, INF, INF},
      {"logGamma", logGamma, -1.0, NAN_},
      {"logGamma", logGamma, NAN_, NAN_},
      {"logGamma", logGamma, 1.0, 0.0},
      {"logGamma", logGamma, 2.0, 0.0},
      {"logGamma", logGamma, 3.0, 0x1.62e42fefa39efp-1, 1},
      {"logGamma", logGamma, 0.5, 0x1.250d048e7a1bdp-1, 1},
      {"logGamma", logGamma, TINY, 0x1.74385446d71c3p+9, 1},
      {"logGamma", logGamma, 1e-300, 0x1.5963447f87fb5p+9, 1},
      {"logGamma", logGamma, 1e300, 0x1.017f38e7a1ab5p+1006, 1},
      {"logGamma", logGamma, 2.55e305, 0x1.fe001fb1fd3afp+1023, 1},
      {"logGamma", logGamma, 2.6e305, INF},
      {"logGamma", logGamma, BIG, INF},
  };
  for (const Case& c : cases) expectNear(c.name, c.f(c.x), c.want, c.ulps, c.x);
}

TEST(SamplerMath, SpecialValuesOfTwoArguments) {
  // PI, PIO2 and PIO4 share one significand because halving a double is exact here. THREE_PIO4 has
  // its own rounded constant.
  const double PI = 0x1.921fb54442d18p+1;
  const double PIO2 = 0x1.921fb54442d18p+0;
  const double PIO4 = 0x1.921fb54442d18p-1;
  const double THREE_PIO4 = 0x1.2d97c7f3321d2p+1;
  // pow gives 1 for an exponent of 0 or a base of 1 even when the other argument is NaN. A
  // negative base needs an integer exponent, whose parity sets the sign: (-2)^3 is -8, while 2^60
  // is even and gives +infinity. 2^-1074 is TINY exactly, but 2^-1076 is a quarter of it and
  // rounds to 0. In atan2 the sign of a zero second argument matters: (0, 0) gives 0 and (0, -0)
  // gives PI, and TINY over BIG underflows to +0.
  const std::vector<Case2> cases = {
      {"pow", portablePow, NAN_, 0.0, 1.0},
      {"pow", portablePow, 1.0, NAN_, 1.0},
      {"pow", portablePow, -1.0, INF, 1.0},
      {"pow", portablePow, NAN_, 1.0, NAN_},
      {"pow", portablePow, -2.0, 0.5, NAN_},
      {"pow", portablePow, -2.0, 3.0, -8.0},
      {"pow", portablePow, -2.0, -3.0, -0.125},
      {"pow", portablePow, -2.0, 0x1p60, INF},
      {"pow", portablePow, -0.0, 3.0, -0.0},
      {"pow", portablePow, -0.0, 2.0, 0.0},
      {"pow", portablePow, -0.0, -3.0, -INF},
      {"pow", portablePow, 0.0, -2.5, INF},
      {"pow", portablePow, -INF, 3.0, -INF},
      {"pow", portablePow, -INF, -3.0, -0.0},
      {"pow", portablePow, -INF, 2.0, INF},
      {"pow", portablePow, INF, -0.5, 0.0},
      {"pow", portablePow, 0.5, INF, 0.0},
      {"pow", portablePow, 0.5, -INF, INF},
      {"pow", portablePow, 2.0, INF, INF},
      {"pow", portablePow, 2.0, -INF, 0.0},
      {"pow", portablePow, 2.0, 1024.0, INF},
      {"pow", portablePow, 2.0, -1074.0, TINY},
      {"pow", portablePow, 2.0, -1076.0, 0.0},
      {"pow", portablePow, 2.0, 0.5, 0x1.6a09e667f3bcdp+0},
      {"pow", portablePow, 10.0, -310.0, 0x0.012688b70e62bp-1022, 1},
      {"pow", portablePow, TINY, 0.5, 0x1p-537},
      {"pow", portablePow, BIG, 0x1p-1000, 1.0, 1},
      {"atan2", portableAtan2, 0.0, 0.0, 0.0},
      {"atan2", portableAtan2, -0.0, 0.0, -0.0},
      {"atan2", portableAtan2, 0.0, -0.0, PI},
      {"atan2", portableAtan2, -0.0, -0.0, -PI},
      {"atan2", portableAtan2, 0.0, -1.0, PI},
      {"atan2", portableAtan2, 1.0, 0.0, PIO2},
      {"atan2", portableAtan2, -1.0, -0.0, -PIO2},
      {"atan2", portableAtan2, INF, INF, PIO4},
      {"atan2", portableAtan2, INF, -INF, THREE_PIO4},
      {"atan2", portableAtan2, -1.0, INF, -0.0},
      {"atan2", portableAtan2, 1.0, -INF, PI},
      {"atan2", portableAtan2, 1.0, 1.0, PIO4},
      {"atan2", portableAtan2, -1.0, -1.0, -THREE_PIO4},
      {"atan2", portableAtan2, TINY, BIG, 0.0},
      {"atan2", portableAtan2, BIG, TINY, PIO2},
      {"atan2", portableAtan2, TINY, TINY, PIO4},
      {"atan2", portableAtan2, NAN_, 1.0, NAN_},
  };
  for (const Case2& c : cases) expectNear(c.name, c.f(c.x, c.y), c.want, c.ulps, c.x, c.y);
}

// Odd and even functions must be so bit for bit: the reductions work on
// |x| and put the sign back, on every path (moderate, huge, tiny).
TEST(SamplerMath, SymmetriesHoldExactly) {
  // The whole numbers in this list also test the sign of zero: sinPi(100) is +0, so sinPi(-100)
  // must be -0 to match the negated value bit for bit.
  const double xs[] = {1e-300, 3e-9, 0.1, 0.7853981633974483, 1.0, 2.5, 100.0, 1e6, 3e7, 1e22, 1e300};
  for (double x : xs) {
    EXPECT_EQ(bits(portableSin(-x)), bits(-portableSin(x))) << x;
    EXPECT_EQ(bits(portableCos(-x)), bits(portableCos(x))) << x;
    EXPECT_EQ(bits(portableTan(-x)), bits(-portableTan(x))) << x;
    EXPECT_EQ(bits(portableAtan(-x)), bits(-portableAtan(x))) << x;
    EXPECT_EQ(bits(portableSinPi(-x)), bits(-portableSinPi(x))) << x;
    EXPECT_EQ(bits(portableCosPi(-x)), bits(portableCosPi(x))) << x;
  }
}

// sinCosPi is the pair of sinPi and cosPi, bit for bit, on every path:
// the multiples of 1/2 and 1/4, tiny, huge and ordinary arguments.
TEST(SamplerMath, SinCosPiIsTheTwoFunctions) {
  // 0x1p-1060 is subnormal. Between 2^50 and 2^51 doubles are 1/4 apart, so 2^50 + 0.75 is exact;
  // between 2^51 and 2^52 they are 1/2 apart, so 2^51 + 1.5 is too; from 2^52 on only integers
  // remain.
  std::vector<double> xs = {0.0, -0.0, 0.25, -0.5, 1.0, 1.5, -2.0, 0x1p-1060, 0x1p-1000, 1e-300, 0x1p50 + 0.75,
                            0x1p51 + 1.5, 0x1p52, BIG, INF, -INF, NAN_};
  std::uint64_t w = 12345;
  for (int k = 0; k < 20000; ++k) {
    // A linear congruential step that wraps modulo 2^64. Starting from a fixed w, it yields the
    // same arguments on every run.
    w = w * 6364136223846793005u + 1442695040888963407u;
    // The shift keeps the top 53 bits, which convert to double without rounding; scaling by 2^-53
    // puts u in [0, 1).
    const double u = static_cast<double>(w >> 11) * 0x1p-53;
    // Even k gives arguments from -4 up to 4, a few periods around zero; odd k spreads them from
    // -500000 up to 500000.
    xs.push_back((u - 0.5) * (k % 2 == 0 ? 8.0 : 1e6));
  }
  for (double x : xs) {
    double s;
    double c;
    portableSinCosPi(x, s, c);
    const double ws = portableSinPi(x);
    const double wc = portableCosPi(x);
    // For a NaN only its presence is checked, in both outputs, because sign and payload may differ
    // between the two routes. Infinite arguments end up here as well.
    if (std::isnan(ws)) {
      EXPECT_TRUE(std::isnan(s) && std::isnan(c)) << x;
    } else {
      // Comparing bits also requires the pair to give its zeros the same sign as the single
      // functions do.
      EXPECT_EQ(bits(s), bits(ws)) << std::hexfloat << x;
      EXPECT_EQ(bits(c), bits(wc)) << std::hexfloat << x;
    }
  }
}

// In a portable build the samplers' functions are the library's own.
TEST(SamplerMath, PortableBuildRoutesToTheLibrarysOwn) {
#if defined(TARN_RNG_MATH_PORTABLE)
  // Each argument lies inside its function's domain: -0.3 is above -1 for log1p, 0.3 is within
  // [-1, 1] for acos, and pow has a positive base. The negative second argument of atan2 selects
  // the second quadrant, so its result lies between pi/2 and pi.
  EXPECT_EQ(bits(samplerLog1p(-0.3)), bits(portableLog1p(-0.3)));
  EXPECT_EQ(bits(samplerExpm1(0.3)), bits(portableExpm1(0.3)));
  EXPECT_EQ(bits(samplerPow(0.3, 1.7)), bits(portablePow(0.3, 1.7)));
  EXPECT_EQ(bits(samplerCos(2.0)), bits(portableCos(2.0)));
  EXPECT_EQ(bits(samplerAcos(0.3)), bits(portableAcos(0.3)));
  EXPECT_EQ(bits(samplerAtan2(0.3, -2.0)), bits(portableAtan2(0.3, -2.0)));
#else
  // Without the macro the sampler functions need not match the portable ones bit for bit, so the
  // test reports a skip instead of a pass.
  GTEST_SKIP() << "platform math mode";
#endif
}

}  // namespace
