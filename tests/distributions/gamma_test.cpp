// The exponential and gamma families: refusals draw nothing, a split request
// equals one call on every generator, values stay in their supports at the
// ends of the parameter domain (deviates of 0.0 included), and the expected
// deviates per value stay within the bounds docs/distributions.md states.
// Goodness of fit is cases_gamma.py's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "counting.h"
#include "distributions/exponential_ziggurat_tables.h"
#include "support.h"
#include "support/sampler_math.h"
#include "tarn_rng/distributions.h"
#include "tarn_rng/generators.h"

namespace {

using namespace tarn_rng;
using tarn_rng_test::bitsOf;

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double TINY = 0x1p-1074;  // the smallest positive double

// A sampler call with its parameters bound: fills out[0..n-1].
using Fill = std::function<errorID(CoreRNG&, double*, uint64)>;

using test::Counting;

// A sampler call with its label.
struct Call {
  std::string what;
  Fill fill;
};

std::vector<Call> refusals() {
  std::vector<Call> r;
  for (double bad : {0.0, -0.0, -1.0, -INF, INF, NaN, -TINY}) {
    const std::string v = std::to_string(bad);
    r.push_back({"exponential " + v, [=](CoreRNG& g, double* o, uint64 n) {
                   return exponential(g, bad, o, n);
                 }});
    r.push_back({"standardGamma " + v, [=](CoreRNG& g, double* o, uint64 n) {
                   return standardGamma(g, bad, o, n);
                 }});
    r.push_back({"gamma shape " + v, [=](CoreRNG& g, double* o, uint64 n) {
                   return gamma(g, bad, 1.0, o, n);
                 }});
    r.push_back({"gamma scale " + v, [=](CoreRNG& g, double* o, uint64 n) {
                   return gamma(g, 2.0, bad, o, n);
                 }});
    r.push_back({"chiSquare " + v, [=](CoreRNG& g, double* o, uint64 n) {
                   return chiSquare(g, bad, o, n);
                 }});
    r.push_back({"beta a " + v, [=](CoreRNG& g, double* o, uint64 n) {
                   return beta(g, bad, 0.5, o, n);
                 }});
    r.push_back({"beta b " + v, [=](CoreRNG& g, double* o, uint64 n) {
                   return beta(g, 2.0, bad, o, n);
                 }});
    r.push_back({"studentT " + v, [=](CoreRNG& g, double* o, uint64 n) {
                   return studentT(g, bad, o, n);
                 }});
    r.push_back({"fisherF dfnum " + v, [=](CoreRNG& g, double* o, uint64 n) {
                   return fisherF(g, bad, 3.0, o, n);
                 }});
    r.push_back({"fisherF dfden " + v, [=](CoreRNG& g, double* o, uint64 n) {
                   return fisherF(g, 3.0, bad, o, n);
                 }});
    // Rows of k = 3 (n values are n / 3 rows), the bad alpha last.
    r.push_back({"dirichlet " + v, [=](CoreRNG& g, double* o, uint64 n) {
                   const double alpha[] = {1.0, 0.5, bad};
                   return dirichlet(g, alpha, 3, o, n / 3);
                 }});
  }
  const double alpha[] = {1.0, 2.0};
  r.push_back({"dirichlet k = 0", [=](CoreRNG& g, double* o, uint64 n) {
                 return dirichlet(g, alpha, 0, o, n);
               }});
  r.push_back({"dirichlet null alpha", [](CoreRNG& g, double* o, uint64 n) {
                 return dirichlet(g, nullptr, 2, o, n / 2);
               }});
  r.push_back({"dirichlet rows * k beyond 2^64", [=](CoreRNG& g, double* o, uint64) {
                 return dirichlet(g, alpha, 2, o, (uint64{1} << 63) + 1);
               }});
  return r;
}

TEST(GammaFamilies, RefusedParametersDrawNothingAndWriteNothing) {
  for (const Call& r : refusals()) {
    SCOPED_TRACE(r.what);
    philox4x32 g(5, 2);
    const philox4x32 before = g;
    std::vector<double> out(4, 42.0);
    EXPECT_EQ(r.fill(g, out.data(), out.size()), invalidArgument);
    EXPECT_EQ(r.fill(g, nullptr, 0), invalidArgument);
    for (double x : out) EXPECT_EQ(x, 42.0);
    philox4x32 copy = before;
    double a, b;
    g.randu(&a, 1);
    copy.randu(&b, 1);
    EXPECT_EQ(bitsOf(a), bitsOf(b));
  }
}

// Every sampler of the family at parameters that take each of its branches.
std::vector<Call> accepted() {
  std::vector<Call> r;
  r.push_back({"standardExponential", [](CoreRNG& g, double* o, uint64 n) {
                 return standardExponential(g, o, n);
               }});
  r.push_back({"exponential 3", [](CoreRNG& g, double* o, uint64 n) {
                 return exponential(g, 3.0, o, n);
               }});
  for (double a : {TINY, 1e-300, 0.001, 0.5, 1.0, 2.5, 1e15, DBL_MAX}) {
    r.push_back({"standardGamma " + std::to_string(a), [=](CoreRNG& g, double* o, uint64 n) {
                   return standardGamma(g, a, o, n);
                 }});
  }
  r.push_back({"gamma 0.3 1e-300", [](CoreRNG& g, double* o, uint64 n) {
                 return gamma(g, 0.3, 1e-300, o, n);
               }});
  r.push_back({"chiSquare 1", [](CoreRNG& g, double* o, uint64 n) {
                 return chiSquare(g, 1.0, o, n);
               }});
  r.push_back({"chiSquare 2", [](CoreRNG& g, double* o, uint64 n) {
                 return chiSquare(g, 2.0, o, n);
               }});
  // Johnk's method down to shapes whose powers underflow, then two gammas.
  for (const auto& ab : std::vector<std::pair<double, double>>{
           {1.0, 1.0}, {0.3, 0.7}, {1e-3, 1e-3}, {1e-300, 1e-300}, {TINY, TINY}, {TINY, 1.0},
           {0.5, 2.0}, {3.0, 4.0}, {1e-300, 5.0}, {DBL_MAX, DBL_MAX}, {DBL_MAX, TINY}}) {
    r.push_back({"beta " + std::to_string(ab.first) + " " + std::to_string(ab.second),
                 [=](CoreRNG& g, double* o, uint64 n) { return beta(g, ab.first, ab.second, o, n); }});
  }
  for (double df : {TINY, 1e-300, 1e-3, 1.0, 2.0, 7.5, 1e300, DBL_MAX}) {
    r.push_back({"studentT " + std::to_string(df), [=](CoreRNG& g, double* o, uint64 n) {
                   return studentT(g, df, o, n);
                 }});
  }
  for (const auto& d : std::vector<std::pair<double, double>>{
           {1.0, 1.0}, {5.0, 2.0}, {1e-300, 3.0}, {3.0, 1e-300}, {TINY, TINY}, {DBL_MAX, TINY},
           {TINY, DBL_MAX}, {DBL_MAX, DBL_MAX}}) {
    r.push_back({"fisherF " + std::to_string(d.first) + " " + std::to_string(d.second),
                 [=](CoreRNG& g, double* o, uint64 n) { return fisherF(g, d.first, d.second, o, n); }});
  }
  return r;
}

TEST(GammaFamilies, EmptyRequestsAreAcceptedWithNullOutput) {
  for (const Call& r : accepted()) {
    SCOPED_TRACE(r.what);
    philox4x32 g(5);
    const philox4x32 before = g;
    EXPECT_EQ(r.fill(g, nullptr, 0), noError);
    philox4x32 copy = before;
    double a, b;
    g.randu(&a, 1);
    copy.randu(&b, 1);
    EXPECT_EQ(bitsOf(a), bitsOf(b));
  }
}

// One call against pieces of every size that crosses a block of deviates,
// then one deviate more from each: the same values, the same position.
void expectSplitEqualsOneCall(CoreRNG& whole, CoreRNG& split, const Fill& fill) {
  std::vector<double> one(1500), parts(1500);
  ASSERT_EQ(fill(whole, one.data(), one.size()), noError);
  std::size_t done = 0;
  for (std::size_t n : {0, 1, 2, 127, 1, 300, 1069}) {
    ASSERT_EQ(fill(split, parts.data() + done, n), noError);
    done += n;
  }
  ASSERT_EQ(done, parts.size());
  EXPECT_EQ(bitsOf(parts), bitsOf(one));
  double a, b;
  whole.randu(&a, 1);
  split.randu(&b, 1);
  EXPECT_EQ(bitsOf(a), bitsOf(b)) << "the split request left the generator elsewhere";
}

TEST(GammaFamilies, SplitRequestEqualsOneCallOnEveryGenerator) {
  const std::vector<Call> fills = accepted();
  forEachGenerator([&](auto tag) {
    using G = typename decltype(tag)::type;
    for (const Call& f : fills) {
      SCOPED_TRACE(std::string(G::NAME) + " " + f.what);
      G whole(99), split(99);
      expectSplitEqualsOneCall(whole, split, f.fill);
    }
  });
}

struct Support {
  std::string what;
  Fill fill;
  double low;  // the values lie in [low, high]
  double high;
};

std::vector<Support> supports() {
  std::vector<Support> s;
  for (const Call& r : accepted()) {
    const std::string& w = r.what;
    if (w.rfind("beta", 0) == 0) {
      s.push_back({w, r.fill, 0.0, 1.0});
    } else if (w.rfind("studentT", 0) == 0) {
      s.push_back({w, r.fill, -INF, INF});
    } else if (w.rfind("fisherF", 0) == 0) {
      s.push_back({w, r.fill, 0.0, INF});
    } else {
      const bool exponentialFamily = w.rfind("exp", 0) == 0 || w == "standardExponential";
      s.push_back({w, r.fill, exponentialFamily ? 0.0 : TINY, INF});
    }
  }
  return s;
}

TEST(GammaFamilies, ValuesStayInTheSupportOnEveryGeneratorAndWithZeroDeviates) {
  const std::vector<Support> cases = supports();
  const auto check = [](CoreRNG& g, const Support& c) {
    std::vector<double> v(20000);
    ASSERT_EQ(c.fill(g, v.data(), v.size()), noError);
    for (double x : v) {
      ASSERT_FALSE(std::isnan(x));
      ASSERT_GE(x, c.low);
      ASSERT_LE(x, c.high);
    }
  };
  forEachGenerator([&](auto tag) {
    using G = typename decltype(tag)::type;
    for (const Support& c : cases) {
      SCOPED_TRACE(std::string(G::NAME) + " " + c.what);
      G g(2027);
      check(g, c);
    }
  });
  for (const Support& c : cases) {
    SCOPED_TRACE("every third deviate 0.0: " + c.what);
    Counting g(11, true);
    check(g, c);
  }
}

TEST(GammaFamilies, UnderflowGivesTheSmallestPositiveDouble) {
  philox4x32 g(3);
  std::vector<double> v(1000);
  ASSERT_EQ(standardGamma(g, 1e-300, v.data(), v.size()), noError);
  for (double x : v) EXPECT_EQ(x, TINY);
  ASSERT_EQ(chiSquare(g, TINY, v.data(), v.size()), noError);
  for (double x : v) EXPECT_EQ(x, 2 * TINY);
}

// Expected deviates per value: the bounds the docs state, with the sampled
// mean of 2e5 values (its relative error below 1%).
TEST(GammaFamilies, ExpectedDeviatesPerValueWithinTheStatedBounds) {
  struct Bound {
    std::string what;
    Fill fill;
    double bound;
  };
  const std::vector<Bound> bounds = {
      {"standardExponential", [](CoreRNG& g, double* o, uint64 n) {
         return standardExponential(g, o, n);
       }, 1.034},
      {"standardGamma 1", [](CoreRNG& g, double* o, uint64 n) {
         return standardGamma(g, 1.0, o, n);
       }, 1.034},
      {"standardGamma 1.0000001", [](CoreRNG& g, double* o, uint64 n) {
         return standardGamma(g, 1.0000001, o, n);
       }, 2.13},
      {"standardGamma 0.999", [](CoreRNG& g, double* o, uint64 n) {
         return standardGamma(g, 0.999, o, n);
       }, 3.13},
      {"standardGamma 1e-300", [](CoreRNG& g, double* o, uint64 n) {
         return standardGamma(g, 1e-300, o, n);
       }, 3.13},
      {"standardGamma 1e300", [](CoreRNG& g, double* o, uint64 n) {
         return standardGamma(g, 1e300, o, n);
       }, 2.13},
      // A normal and a gamma of shape 1 (an attempt at shape 1 + 2^-52).
      {"studentT 2.0000000000000004", [](CoreRNG& g, double* o, uint64 n) {
         return studentT(g, 2.0000000000000004, o, n);
       }, 3.16},
      // Johnk's worst case: acceptance 1/2, two deviates an attempt.
      {"beta 1 1", [](CoreRNG& g, double* o, uint64 n) { return beta(g, 1.0, 1.0, o, n); }, 4.03},
  };
  for (const Bound& b : bounds) {
    SCOPED_TRACE(b.what);
    Counting g(8);
    std::vector<double> v(200000);
    ASSERT_EQ(b.fill(g, v.data(), v.size()), noError);
    EXPECT_LE(static_cast<double>(g.drawn()) / v.size(), b.bound);
  }
}

// Deviates given in order, for values known from outside: a deviate of
// 100.5 / 256 makes the ziggurat normal 0 exactly (layer 100, v = 0).
class Scripted : public CoreRNG {
 public:
  explicit Scripted(std::vector<double> deviates) : deviates_(std::move(deviates)) {}
  void reset(uint32) override { next_ = 0; }
  void randu(double* out, uint64 n) override {
    for (uint64 i = 0; i < n; ++i) {
      ASSERT_LT(next_, deviates_.size()) << "drew more deviates than scripted";
      out[i] = deviates_[next_++];
    }
  }
  std::size_t used() const { return next_; }

 private:
  std::vector<double> deviates_;
  std::size_t next_ = 0;
};

constexpr double NORMAL_ZERO = 100.5 / 256;

// Boosted gammas with z = 0, so y = d = (shape + 1) - 1/3 accepted by the
// squeeze at u = 0, then U = 1 - u3: the value is d U^(1/shape). mpmath,
// from the same double d: shape 0.1, U = 0.75 gives 0.043173694610595719;
// shape 0.00098, U = 0.5 gives 4.4779755895468105e-308 (the exponent
// log U / shape is -707, so the value is made from logarithms).
TEST(GammaFamilies, BoostedGammaKnownAnswers) {
  struct Case {
    double shape, u3, expected;
  };
  for (const Case& c : {Case{0.1, 0.25, 0.043173694610595719189},
                        Case{0.00098, 0.5, 4.4779755895468105092e-308}}) {
    SCOPED_TRACE(c.shape);
    Scripted g({NORMAL_ZERO, 0.0, c.u3});
    double x;
    ASSERT_EQ(standardGamma(g, c.shape, &x, 1), noError);
    EXPECT_EQ(g.used(), 3u);
    EXPECT_NEAR(x / c.expected, 1.0, 1e-12);
  }
}

// Johnk's beta where both powers underflow (a = b = 1e-4, U = 0.5,
// V = 1 - 0.49995): the share from logarithms, 1 / (1 + V^(1/b) / U^(1/a))
// = 0.26895125142491120 by mpmath.
TEST(GammaFamilies, JohnkBetaFromLogarithmsKnownAnswer) {
  Scripted g({0.5, 0.49995});
  double x;
  ASSERT_EQ(beta(g, 1e-4, 1e-4, &x, 1), noError);
  EXPECT_EQ(g.used(), 2u);
  EXPECT_NEAR(x, 0.26895125142491120197, 1e-9);
}

// Kolmogorov-Smirnov distance of sorted values from a cdf.
double ksDistance(std::vector<double> v, const std::function<double(double)>& cdf) {
  std::sort(v.begin(), v.end());
  const double n = static_cast<double>(v.size());
  double d = 0.0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const double f = cdf(v[i]);
    d = std::max({d, f - i / n, (i + 1) / n - f});
  }
  return d;
}

std::vector<double> dirichletRows(CoreRNG& g, const std::vector<double>& alpha, uint64 rows) {
  std::vector<double> out(rows * alpha.size());
  EXPECT_EQ(dirichlet(g, alpha.data(), alpha.size(), out.data(), rows), noError);
  return out;
}

// Rows lie on the simplex; the first component of Dirichlet(alpha) is
// Beta(alpha_0, sum of the rest), whose cdf is x^a where the rest sums to
// 1: checked by KS (p = 1e-4: distance below 1.95 / sqrt(n)) with all
// alphas 0.05 (the small-shape boost) and with 2.5 beside 1.
TEST(Dirichlet, RowsOnTheSimplexWithBetaMarginals) {
  struct Case {
    std::vector<double> alpha;
    double a;
  };
  const std::vector<Case> cases = {{std::vector<double>(21, 0.05), 0.05}, {{2.5, 0.25, 0.75}, 2.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    philox4x32 g(404);
    const uint64 rows = 40000;
    const std::vector<double> x = dirichletRows(g, c.alpha, rows);
    std::vector<double> first;
    for (uint64 r = 0; r < rows; ++r) {
      double sum = 0.0;
      for (std::size_t i = 0; i < c.alpha.size(); ++i) {
        const double v = x[r * c.alpha.size() + i];
        ASSERT_GE(v, 0.0);
        ASSERT_LE(v, 1.0);
        sum += v;
      }
      ASSERT_NEAR(sum, 1.0, 1e-13);
      first.push_back(x[r * c.alpha.size()]);
    }
    const double a = c.a;
    EXPECT_LT(ksDistance(first, [a](double v) { return std::pow(v, a); }), 1.95 / std::sqrt(rows));
  }
}

// Where every gamma underflows (alphas 1e-5 and below), a row is all but
// one-hot and component i is the largest with probability
// alpha_i / sum(alpha) (the exponentials -log U_i / alpha_i race): 1/6,
// 2/6, 3/6, within the O(alpha) of the limit. The same where the logarithms
// themselves are -inf (alphas 1e-310). Chi-square on 2 degrees of freedom
// below 18.4 (p = 1e-4); normalised gammas would give NaN or thirds.
TEST(Dirichlet, TinyAlphasPickTheLargestComponentInProportion) {
  for (double scale : {1e-5, 1e-310}) {
    SCOPED_TRACE(scale);
    const std::vector<double> alpha = {scale, 2 * scale, 3 * scale};
    Counting g(77);
    const uint64 rows = 60000;
    const std::vector<double> x = dirichletRows(g, alpha, rows);
    double counts[3] = {0, 0, 0};
    for (uint64 r = 0; r < rows; ++r) {
      const double* row = &x[r * 3];
      ASSERT_FALSE(std::isnan(row[0] + row[1] + row[2]));
      ASSERT_NEAR(row[0] + row[1] + row[2], 1.0, 1e-15);
      counts[std::max_element(row, row + 3) - row] += 1;
    }
    double chi2 = 0.0;
    for (int i = 0; i < 3; ++i) {
      const double expected = rows * (i + 1) / 6.0;
      chi2 += (counts[i] - expected) * (counts[i] - expected) / expected;
    }
    EXPECT_LT(chi2, 18.4);
  }
}

TEST(Dirichlet, SplitRowsEqualOneCallOnEveryGenerator) {
  const std::vector<double> alpha = {0.3, 1.0, 4.0, 1e-4};
  forEachGenerator([&](auto tag) {
    using G = typename decltype(tag)::type;
    SCOPED_TRACE(G::NAME);
    G whole(5), split(5);
    const std::vector<double> one = dirichletRows(whole, alpha, 300);
    std::vector<double> parts;
    for (uint64 rows : {0, 1, 2, 97, 200}) {
      const std::vector<double> p = dirichletRows(split, alpha, rows);
      parts.insert(parts.end(), p.begin(), p.end());
    }
    EXPECT_EQ(bitsOf(parts), bitsOf(one));
    double a, b;
    whole.randu(&a, 1);
    split.randu(&b, 1);
    EXPECT_EQ(bitsOf(a), bitsOf(b));
  });
}

// The exponential and the gamma as docs/distributions.md states them, one
// deviate at a time from a twin generator (the normal by normal(g, &z, 1),
// which takes exactly one normal's deviates): the samplers must give these
// bits and leave the generator where the model leaves its twin.
double next(CoreRNG& g) {
  double u;
  g.randu(&u, 1);
  return u;
}

double modelExponential(CoreRNG& g) {
  using detail::exponentialF;
  using detail::exponentialX;
  double offset = 0.0;
  bool tail = false;
  for (;;) {
    const double s = next(g) * 256;
    const unsigned layer = static_cast<unsigned>(s);
    const double x = (s - layer) * exponentialX[layer + 1];
    if (exponentialX[layer] >= x) return tail ? offset + x : x;
    if (layer == 255) {
      offset += detail::EXPONENTIAL_R;
      tail = true;
      continue;
    }
    const double y = (exponentialF[layer] - exponentialF[layer + 1]) * next(g) + exponentialF[layer + 1];
    if (detail::samplerExp(-x) > y) return tail ? offset + x : x;
  }
}

double modelGamma(CoreRNG& g, double shape) {
  if (shape == 1.0) {
    const double x = modelExponential(g);
    return x > 0 ? x : TINY;
  }
  const double a = shape < 1 ? shape + 1 : shape;
  const double d = a - 0x1.5555555555555p-2;
  const double c = 1 / (3 * std::sqrt(d));
  double y;
  for (;;) {
    double x;
    normal(g, &x, 1);
    const double t = c * x;
    if (!(t > -1)) continue;
    const double s = 1 + t;
    const double v = (s * s) * s;
    const double u = next(g);
    const double x2 = x * x;
    if (u < 1 - 0.0331 * (x2 * x2) ||
        detail::samplerLog(u) < 0.5 * x2 + d * ((1 - v) + detail::samplerLog(v))) {
      y = d * v;
      break;
    }
  }
  if (shape >= 1) return y;
  const double e = detail::samplerLog(1 - next(g)) / shape;
  if (e == 0) return y;
  const double value = e >= -700 ? y * detail::samplerExp(e) : detail::samplerExp(detail::samplerLog(y) + e);
  return value > 0 ? value : TINY;
}

TEST(GammaFamilies, ExponentialAndGammaEqualTheirDefinition) {
  for (double shape : {0.0 /* the exponential */, 1.0, 0.4, 0.01, 3.5, 1e10}) {
    SCOPED_TRACE(shape);
    // shr3cong's deviates can be 0.0; 400000 exponentials reach the tail
    // about 180 times.
    shr3cong g(123), twin(123);
    std::vector<double> values(shape == 0.0 ? 400000 : 20000);
    if (shape == 0.0) {
      ASSERT_EQ(standardExponential(g, values.data(), values.size()), noError);
    } else {
      ASSERT_EQ(standardGamma(g, shape, values.data(), values.size()), noError);
    }
    std::vector<double> expected;
    for (std::size_t i = 0; i < values.size(); ++i) {
      expected.push_back(shape == 0.0 ? modelExponential(twin) : modelGamma(twin, shape));
    }
    EXPECT_EQ(bitsOf(values), bitsOf(expected));
    EXPECT_EQ(bitsOf(next(g)), bitsOf(next(twin)));
  }
}

}  // namespace
