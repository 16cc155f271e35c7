// The exponential and gamma families: refusals draw nothing, a split request
// equals one call on every generator, values stay in their supports at the
// ends of the parameter domain (deviates of 0.0 included), and the expected
// deviates per value stay within the bounds docs/distributions.md states.
// Goodness of fit is cases_gamma.py's.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support.h"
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

// philox4x32's deviates, counted; and optionally every third one read as
// 0.0, the value some generators' ranges are closed at.
class Counting : public CoreRNG {
 public:
  explicit Counting(uint32 seed, bool zeroEveryThird = false)
      : inner_(seed), zeros_(zeroEveryThird) {}
  void reset(uint32 seed) override { inner_.reset(seed); }
  void randu(double* out, uint64 n) override {
    inner_.randu(out, n);
    if (zeros_) {
      for (uint64 i = 0; i < n; ++i) {
        if ((drawn_ + i) % 3 == 2) out[i] = 0.0;
      }
    }
    drawn_ += n;
  }
  uint64 drawn() const { return drawn_; }

 private:
  philox4x32 inner_;
  bool zeros_;
  uint64 drawn_ = 0;
};

struct Refusal {
  std::string what;
  Fill fill;
};

std::vector<Refusal> refusals() {
  std::vector<Refusal> r;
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
  }
  return r;
}

TEST(GammaFamilies, RefusedParametersDrawNothingAndWriteNothing) {
  for (const Refusal& r : refusals()) {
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
std::vector<Refusal> accepted() {
  std::vector<Refusal> r;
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
  return r;
}

TEST(GammaFamilies, EmptyRequestsAreAcceptedWithNullOutput) {
  for (const Refusal& r : accepted()) {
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
  const std::vector<Refusal> fills = accepted();
  forEachGenerator([&](auto tag) {
    using G = typename decltype(tag)::type;
    for (const Refusal& f : fills) {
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
  for (const Refusal& r : accepted()) {
    const bool exponentialFamily = r.what.rfind("exp", 0) == 0 || r.what == "standardExponential";
    s.push_back({r.what, r.fill, exponentialFamily ? 0.0 : TINY, INF});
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
  };
  for (const Bound& b : bounds) {
    SCOPED_TRACE(b.what);
    Counting g(8);
    std::vector<double> v(200000);
    ASSERT_EQ(b.fill(g, v.data(), v.size()), noError);
    EXPECT_LE(static_cast<double>(g.drawn()) / v.size(), b.bound);
  }
}

}  // namespace
