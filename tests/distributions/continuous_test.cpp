// The location-scale and inversion samplers: refusals draw nothing and
// write nothing; a split request equals one call; values stay in their
// supports at the ends of the domains, on the generators whose deviates can
// be 0.0 and on a scripted one that hands out 0.0 and the largest deviate;
// normal(g, mean, stddev) and normalFloat are the ziggurat's values.
// Goodness of fit is cases_continuous.py.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "support.h"
#include "tarn_rng/bits.h"
#include "tarn_rng/distributions.h"
#include "tarn_rng/generators.h"
#include "tarn_rng/samplers.h"

namespace {

using namespace tarn_rng;
using tarn_rng_test::bitsOf;

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double PI = 0x1.921fb54442d18p+1;

struct Case {
  const char* sampler;
  std::vector<double> params;
};

std::string label(const Case& c) {
  std::string s = c.sampler;
  s += "(";
  for (std::size_t i = 0; i < c.params.size(); ++i) {
    if (i) s += ", ";
    s += std::to_string(c.params[i]);
  }
  return s + ")";
}

// Values as doubles (float samplers widened), and the call's result.
errorID draw(CoreRNG& g, const Case& c, std::size_t n, std::vector<double>& values) {
  const SamplerInfo* s = findSampler(c.sampler);
  EXPECT_NE(s, nullptr) << c.sampler;
  EXPECT_EQ(s->paramCount, c.params.size()) << c.sampler;
  ParamValue p[SamplerInfo::MAX_PARAMS];
  for (std::size_t i = 0; i < c.params.size(); ++i) p[i].real = c.params[i];
  values.assign(n, 0.0);
  if (s->type == SampleType::float32) {
    std::vector<float> f(n);
    const errorID e = s->fill(g, p, f.data(), n);
    for (std::size_t i = 0; i < n; ++i) values[i] = f[i];
    return e;
  }
  return s->fill(g, p, values.data(), n);
}

std::vector<double> next(CoreRNG& g, std::size_t n) {
  std::vector<double> v(n);
  g.randu(v.data(), n);
  return v;
}

// ---------------------------------------------------------------------------
// Refusals: each parameter set below is outside the domain (numpy's
// refusals, NaN anywhere, infinite locations and scales, uniform's high <
// low and overflowing width).
TEST(ContinuousRefusals, DrawNothingAndWriteNothing) {
  const double M = DBL_MAX;
  const std::vector<Case> refused = {
      {"uniform", {1.0, 0.0}},        {"uniform", {NaN, 1.0}},     {"uniform", {0.0, NaN}},
      {"uniform", {-INF, 0.0}},       {"uniform", {0.0, INF}},     {"uniform", {-1e308, 1e308}},
      {"uniform", {-M, M}},           {"normal", {0.0, -1.0}},     {"normal", {NaN, 1.0}},
      {"normal", {0.0, NaN}},         {"normal", {INF, 1.0}},      {"normal", {0.0, INF}},
      {"normal", {0.0, -0x1p-1074}},  {"lognormal", {0.0, -1.0}},  {"lognormal", {-INF, 1.0}},
      {"lognormal", {0.0, INF}},      {"lognormal", {NaN, 1.0}},   {"laplace", {0.0, -1.0}},
      {"laplace", {INF, 1.0}},        {"laplace", {0.0, NaN}},     {"logistic", {0.0, -1.0}},
      {"logistic", {NaN, 1.0}},       {"logistic", {0.0, INF}},    {"gumbel", {0.0, -1.0}},
      {"gumbel", {-INF, 1.0}},        {"gumbel", {0.0, NaN}},      {"weibull", {-1.0}},
      {"weibull", {NaN}},             {"weibull", {INF}},          {"rayleigh", {-1.0}},
      {"rayleigh", {INF}},            {"rayleigh", {NaN}},         {"pareto", {0.0}},
      {"pareto", {-1.0}},             {"pareto", {INF}},           {"pareto", {NaN}},
      {"power", {0.0}},               {"power", {-0.0}},           {"power", {INF}},
      {"power", {NaN}},               {"triangular", {0.0, 0.0, 0.0}},
      {"triangular", {1.0, 0.0, 2.0}}, {"triangular", {0.0, 3.0, 2.0}},
      {"triangular", {2.0, 1.0, 0.0}}, {"triangular", {NaN, 0.5, 1.0}},
      {"triangular", {0.0, NaN, 1.0}}, {"triangular", {0.0, 0.5, NaN}},
      {"triangular", {-INF, 0.0, 1.0}}, {"triangular", {0.0, 1.0, INF}},
      {"triangular", {-1e308, 0.0, 1e308}}, {"wald", {0.0, 1.0}},
      {"wald", {1.0, 0.0}},           {"wald", {-1.0, 1.0}},       {"wald", {INF, 1.0}},
      {"wald", {1.0, INF}},           {"wald", {NaN, 1.0}},        {"wald", {1.0, NaN}},
      {"vonMises", {0.0, -1.0}},      {"vonMises", {NaN, 1.0}},    {"vonMises", {0.0, NaN}},
      {"vonMises", {INF, 1.0}},       {"vonMises", {0.0, INF}},
  };
  for (const Case& c : refused) {
    for (std::size_t n : {0, 5}) {
      std::unique_ptr<CoreRNG> g = create("philox4x32", 7);
      std::unique_ptr<CoreRNG> twin = create("philox4x32", 7);
      std::vector<double> out;
      const SamplerInfo* s = findSampler(c.sampler);
      ASSERT_NE(s, nullptr);
      ParamValue p[SamplerInfo::MAX_PARAMS];
      for (std::size_t i = 0; i < c.params.size(); ++i) p[i].real = c.params[i];
      std::vector<double> sentinel(5, 12.5);
      EXPECT_EQ(s->fill(*g, p, sentinel.data(), n), invalidArgument) << label(c) << " n " << n;
      EXPECT_EQ(bitsOf(sentinel), bitsOf(std::vector<double>(5, 12.5))) << label(c);
      EXPECT_EQ(bitsOf(next(*g, 4)), bitsOf(next(*twin, 4))) << label(c) << " moved g";
    }
  }
}

// n = 0 with out = nullptr is accepted and draws nothing.
TEST(ContinuousRefusals, EmptyRequestsWithNullOutput) {
  std::unique_ptr<CoreRNG> g = create("mrg32k3a", 3);
  std::unique_ptr<CoreRNG> twin = create("mrg32k3a", 3);
  EXPECT_EQ(uniform(*g, 0.0, 1.0, nullptr, 0), noError);
  EXPECT_EQ(vonMises(*g, 0.0, 1.0, nullptr, 0), noError);
  EXPECT_EQ(wald(*g, 1.0, 1.0, nullptr, 0), noError);
  EXPECT_EQ(uniformFloat(*g, nullptr, 0), noError);
  EXPECT_EQ(weibull(*g, 0.0, nullptr, 0), noError);
  EXPECT_EQ(bitsOf(next(*g, 3)), bitsOf(next(*twin, 3)));
}

// ---------------------------------------------------------------------------
// Parameter sets at the ends of the domains and around every place a method
// switches (vonMises's envelope at kappa 1 and 2^60, wald's root at h = 1,
// triangular's mode at an end, weibull's point mass at a = 0).
const double TINY = 0x1p-1074;
const double M = DBL_MAX;
const std::vector<Case>& edgeCases() {
  static const std::vector<Case> cases = {
      {"uniform", {0.0, 1.0}},         {"uniform", {-1e308, 7e307}},  {"uniform", {3.0, 3.0}},
      {"uniform", {-TINY, TINY}},      {"uniform", {-M, 0.0}},        {"normal", {0.0, 1.0}},
      {"normal", {M, M}},              {"normal", {-5.0, 0.0}},       {"normal", {0.0, TINY}},
      {"lognormal", {0.0, 1.0}},       {"lognormal", {700.0, 10.0}},  {"lognormal", {-M, M}},
      {"lognormal", {0.0, 0.0}},       {"standardCauchy", {}},        {"laplace", {0.0, 1.0}},
      {"laplace", {M, M}},             {"laplace", {-M, M}},          {"laplace", {1.0, 0.0}},
      {"logistic", {0.0, 1.0}},        {"logistic", {-M, M}},         {"logistic", {2.0, TINY}},
      {"gumbel", {0.0, 1.0}},          {"gumbel", {M, M}},            {"gumbel", {-M, M}},
      {"weibull", {1.0}},              {"weibull", {0.0}},            {"weibull", {TINY}},
      {"weibull", {1e-300}},           {"weibull", {M}},              {"rayleigh", {1.0}},
      {"rayleigh", {M}},               {"rayleigh", {0.0}},           {"pareto", {1.0}},
      {"pareto", {TINY}},              {"pareto", {M}},               {"power", {1.0}},
      {"power", {TINY}},               {"power", {M}},                {"power", {1e-300}},
      {"triangular", {0.0, 0.5, 1.0}}, {"triangular", {0.0, 0.0, 1.0}},
      {"triangular", {0.0, 1.0, 1.0}}, {"triangular", {-M / 2, M / 4, M / 2}},
      {"triangular", {0.0, 0.0, TINY}}, {"triangular", {1.0, 1.0, 1.0 + 0x1p-52}},
      {"wald", {1.0, 1.0}},            {"wald", {M, TINY}},           {"wald", {TINY, M}},
      {"wald", {M, M}},                {"wald", {TINY, TINY}},        {"wald", {1.0, 1e-300}},
      {"wald", {1e-300, 1.0}},         {"wald", {2.0, 1.0}},          {"vonMises", {0.0, 0.0}},
      {"vonMises", {PI, 0.0}},         {"vonMises", {0.0, TINY}},     {"vonMises", {-PI, 1.0}},
      {"vonMises", {PI, std::nextafter(1.0, 2.0)}}, {"vonMises", {1.0, 0x1p60}},
      {"vonMises", {3.0, std::nextafter(0x1p60, 0.0)}}, {"vonMises", {PI, M}},
      {"vonMises", {-M, 5.0}},         {"vonMises", {M, 1e-8}},       {"uniformFloat", {}},
      {"normalFloat", {}},
  };
  return cases;
}

// Whether x lies in the closed support of the case, NaN never.
bool inSupport(const Case& c, double x) {
  if (std::isnan(x)) return false;
  const std::string s = c.sampler;
  const std::vector<double>& p = c.params;
  if (s == "uniform") return p[0] <= x && x <= p[1];
  if (s == "triangular") return p[0] <= x && x <= p[2];
  if (s == "power") return 0.0 <= x && x <= 1.0;
  if (s == "vonMises") return -PI <= x && x <= PI;
  if (s == "uniformFloat") return 0.0 <= x && x < 1.0 && std::ldexp(x, 24) == std::floor(std::ldexp(x, 24));
  if (s == "wald") return x > 0.0;
  if (s == "lognormal" || s == "weibull" || s == "rayleigh" || s == "pareto") return x >= 0.0;
  if (s == "normalFloat") return std::isfinite(x);
  return true;  // the real line, +-inf at extreme parameters
}

// Hands out 0.0, the largest deviate below 1 and other extremes as every
// third deviate, the others from a small LCG, so that every clamp and every
// replacement of 0.0 is reached while rejection loops still end.
class Scripted : public CoreRNG {
 public:
  void reset(uint32) override {
    at_ = 0;
    lcg_ = 1;
  }
  void randu(double* out, uint64 n) override {
    static const double extremes[] = {0.0, 0x1.fffffffffffffp-1, 0x1p-53, 0.5, 0.0, 0x1p-30, 0.25};
    for (uint64 i = 0; i < n; ++i, ++at_) {
      lcg_ = lcg_ * 6364136223846793005u + 1442695040888963407u;
      out[i] = at_ % 3 == 0 ? extremes[(at_ / 3) % 7] : static_cast<double>(lcg_ >> 11) * 0x1p-53;
    }
  }

 private:
  uint64 at_ = 0;
  uint64 lcg_ = 1;
};

TEST(ContinuousSupports, HoldAtTheEndsOfTheDomains) {
  for (const char* name : {"mrg32k3a", "shr3cong", "mlfg6331_64", "mcg16807"}) {
    for (const Case& c : edgeCases()) {
      std::unique_ptr<CoreRNG> g = create(name, 11);
      std::vector<double> v;
      ASSERT_EQ(draw(*g, c, 4000, v), noError) << label(c);
      for (double x : v) ASSERT_TRUE(inSupport(c, x)) << name << " " << label(c) << " gave " << x;
    }
  }
  for (const Case& c : edgeCases()) {
    Scripted g;
    std::vector<double> v;
    ASSERT_EQ(draw(g, c, 240, v), noError) << label(c);
    for (double x : v) ASSERT_TRUE(inSupport(c, x)) << "scripted " << label(c) << " gave " << x;
  }
}

// Ordinary parameters stay finite even on the deviate 0.0, which positive()
// and open() keep away from every logarithm and division.
TEST(ContinuousSupports, ZeroDeviatesGiveFiniteValues) {
  const std::vector<Case> ordinary = {
      {"lognormal", {0.0, 1.0}}, {"standardCauchy", {}},   {"laplace", {0.0, 1.0}},
      {"logistic", {0.0, 1.0}},  {"gumbel", {0.0, 1.0}},   {"weibull", {0.5}},
      {"rayleigh", {1.0}},       {"pareto", {0.5}},        {"power", {0.5}},
      {"wald", {1.0, 1.0}},      {"vonMises", {0.0, 4.0}}, {"normal", {0.0, 1.0}},
  };
  for (const Case& c : ordinary) {
    Scripted g;
    std::vector<double> v;
    ASSERT_EQ(draw(g, c, 240, v), noError) << label(c);
    for (double x : v) EXPECT_TRUE(std::isfinite(x)) << label(c) << " gave " << x;
  }
}

// The mode at the left end makes every value but one come from the right
// branch, whose 1 - u never reaches 0; the largest deviate reaches right's
// end from below. Neither end is crossed.
TEST(ContinuousSupports, TriangularAndUniformKeepTheirEnds) {
  Scripted g;
  double x[12];
  ASSERT_EQ(triangular(g, -3.0, -3.0, 0x1p-60, x, 12), noError);
  EXPECT_EQ(x[0], -3.0);  // u = 0: the left end exactly
  for (double v : x) EXPECT_TRUE(v >= -3.0 && v <= 0x1p-60) << v;
  g.reset(0);
  ASSERT_EQ(uniform(g, 2.0, 2.0, x, 12), noError);
  for (double v : x) EXPECT_EQ(v, 2.0);
}

// ---------------------------------------------------------------------------
// A request split in pieces equals one call, values and position, on the
// generators of every family (block-buffered, 32-bit, zero-including).
TEST(ContinuousSplit, PiecesEqualOneCall) {
  const std::vector<Case> cases = {
      {"uniform", {-1.0, 2.0}},  {"normal", {1.0, 2.0}},          {"lognormal", {0.0, 0.5}},
      {"standardCauchy", {}},    {"laplace", {0.0, 1.0}},         {"logistic", {0.0, 1.0}},
      {"gumbel", {0.0, 1.0}},    {"weibull", {2.0}},              {"weibull", {0.0}},
      {"rayleigh", {1.0}},       {"pareto", {2.0}},               {"power", {3.0}},
      {"triangular", {0.0, 0.3, 1.0}}, {"wald", {1.0, 0.5}},      {"wald", {3.0, 1e-3}},
      {"vonMises", {0.0, 0.5}},  {"vonMises", {1.0, 30.0}},       {"vonMises", {-1.0, 1e20}},
      {"uniformFloat", {}},      {"normalFloat", {}},
  };
  for (const char* name : {"philox4x32", "mt19937ar", "mrg32k3a", "shr3cong", "dsfmt19937"}) {
    for (const Case& c : cases) {
      std::unique_ptr<CoreRNG> whole = create(name, 5);
      std::unique_ptr<CoreRNG> split = create(name, 5);
      std::vector<double> one, a, b, d;
      ASSERT_EQ(draw(*whole, c, 700, one), noError);
      // 1 + 300 + 399: a piece ends inside every buffering block.
      ASSERT_EQ(draw(*split, c, 1, a), noError);
      ASSERT_EQ(draw(*split, c, 300, b), noError);
      ASSERT_EQ(draw(*split, c, 399, d), noError);
      a.insert(a.end(), b.begin(), b.end());
      a.insert(a.end(), d.begin(), d.end());
      EXPECT_EQ(bitsOf(one), bitsOf(a)) << name << " " << label(c);
      EXPECT_EQ(bitsOf(next(*whole, 3)), bitsOf(next(*split, 3))) << name << " " << label(c);
    }
  }
}

// ---------------------------------------------------------------------------
// normal(g, mean, stddev) is mean + stddev z, normalFloat the nearest float
// to z, with z exactly the values of normal(g, out, n) on the same deviates;
// uniformFloat is the leading 24 bits of each deviate's word.
TEST(ContinuousDefinitions, NormalsAreTheZigguratValues) {
  for (const char* name : {"philox4x32", "mcg16807", "mrg32k3a"}) {
    const std::size_t n = 1000;
    std::unique_ptr<CoreRNG> g = create(name, 9), h = create(name, 9), k = create(name, 9);
    std::vector<double> z(n), x(n), expected(n);
    std::vector<float> f(n), expectedF(n);
    normal(*g, z.data(), n);
    ASSERT_EQ(normal(*h, -0.75, 3.5, x.data(), n), noError);
    ASSERT_EQ(normalFloat(*k, f.data(), n), noError);
    for (std::size_t i = 0; i < n; ++i) {
      expected[i] = -0.75 + 3.5 * z[i];
      expectedF[i] = static_cast<float>(z[i]);
    }
    EXPECT_EQ(bitsOf(x), bitsOf(expected)) << name;
    EXPECT_EQ(0, std::memcmp(f.data(), expectedF.data(), n * sizeof(float))) << name;
    const std::vector<double> after = next(*g, 2);
    EXPECT_EQ(bitsOf(after), bitsOf(next(*h, 2))) << name;
    EXPECT_EQ(bitsOf(after), bitsOf(next(*k, 2))) << name;
  }
}

TEST(ContinuousDefinitions, UniformFloatIsTheWordsLeadingBits) {
  std::unique_ptr<CoreRNG> g = create("mt19937ar", 4), h = create("mt19937ar", 4);
  std::vector<float> f(500);
  ASSERT_EQ(uniformFloat(*g, f.data(), f.size()), noError);
  const std::vector<double> u = next(*h, f.size());
  for (std::size_t i = 0; i < f.size(); ++i) {
    EXPECT_EQ(f[i], std::ldexp(static_cast<float>(wordOf(u[i]) >> 8), -24)) << i;
  }
}

}  // namespace
