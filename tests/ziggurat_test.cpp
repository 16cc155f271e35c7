// The ziggurat sampler's stored tables and its exact comparisons. The
// sampler runs here on a scripted source, so each case states exactly which
// candidates and uniforms a draw consumes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <utility>

#include "support/ziggurat.h"
#include "support.h"

namespace {

using tarn_rng::detail::ZIGGURAT_INV_R;
using tarn_rng::detail::ZIGGURAT_R;
using tarn_rng::detail::zigguratF;
using tarn_rng::detail::zigguratNormal;
using tarn_rng::detail::zigguratX;
using tarn_rng_test::bitsOf;

TEST(ZigguratTables, PublishedRowsAndConstantsBitForBit) {
  struct Row {
    int i;
    std::uint64_t x, f;
  };
  const Row rows[] = {
      {0, 0x0000000000000000, 0x3FF0000000000000},
      {1, 0x3FCB8D0BE3FDF611, 0x3FEF446AC979F094},
      {2, 0x3FD250AF3C2C5B75, 0x3FEEB7545B6CA921},
      {3, 0x3FD57CB938443B37, 0x3FEE3F11E027F07A},
      {128, 0x3FF890C35F47F71C, 0x3FD3B1507CF143AD},
      {253, 0x400A8FDC78947763, 0x3F708A1F03B0B210},
      {254, 0x400B981F3878FDAD, 0x3F655F9F43C1B069},
      {255, 0x400D3BB48209AD36, 0x3F54A605B6B9F718},
      {256, 0x400F493B7815D98B, 0x3F3F4A946F138412},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "row " << r.i);
    EXPECT_EQ(bitsOf(zigguratX[r.i]), r.x);
    EXPECT_EQ(bitsOf(zigguratF[r.i]), r.f);
  }
  EXPECT_EQ(bitsOf(ZIGGURAT_R), 0x400D3BB48209AD36u);
  EXPECT_EQ(bitsOf(ZIGGURAT_INV_R), 0x3FD183AA6C20E8BCu);
  // The stored 1/r, 0.273661237329758, is three units below the quotient.
  EXPECT_EQ(bitsOf(1.0 / ZIGGURAT_R), 0x3FD183AA6C20E8BFu);
}

TEST(ZigguratTables, StrictlyMonotoneAndFOfX) {
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(testing::Message() << "row " << i);
    EXPECT_LT(zigguratX[i], zigguratX[i + 1]);
    EXPECT_GT(zigguratF[i], zigguratF[i + 1]);
    if (i == 0) continue;
    // Each F row is f of its X row to about the last stored digit.
    const double f = std::exp(-0.5 * zigguratX[i] * zigguratX[i]);
    EXPECT_NEAR(zigguratF[i] / f, 1.0, 3e-14);
  }
}

// Hands out scripted candidates and uniforms, and fails the test when the
// sampler asks for more than the script holds.
struct ScriptedSource {
  std::deque<std::pair<unsigned, double>> candidates;
  std::deque<double> uniforms;

  void candidate(unsigned& layer, double& v) {
    if (candidates.empty()) {
      ADD_FAILURE() << "candidate beyond the script";
      layer = 0;
      v = 0.0;
      return;
    }
    layer = candidates.front().first;
    v = candidates.front().second;
    candidates.pop_front();
  }
  double uniform() {
    if (uniforms.empty()) {
      ADD_FAILURE() << "uniform beyond the script";
      return 0.5;
    }
    const double u = uniforms.front();
    uniforms.pop_front();
    return u;
  }
  bool used() const { return candidates.empty() && uniforms.empty(); }
};

// A v with v * zigguratX[i+1] == zigguratX[i] exactly, searched among the
// doubles around the quotient (every layer has one); 0 when none hits it.
double vOnTheEdge(unsigned i) {
  double v = zigguratX[i] / zigguratX[i + 1];
  for (int k = 0; k < 8; ++k) v = std::nextafter(v, 0.0);
  for (int k = 0; k < 16; ++k, v = std::nextafter(v, 2.0)) {
    if (v * zigguratX[i + 1] == zigguratX[i]) return v;
  }
  return 0.0;
}

TEST(ZigguratSampler, FastTestAcceptsEquality) {
  for (unsigned i = 0; i < 256; ++i) {
    SCOPED_TRACE(testing::Message() << "layer " << i);
    const double v = vOnTheEdge(i);  // layer 0: v = 0
    ASSERT_TRUE(i == 0 || v != 0.0) << "no product hits the edge exactly";
    for (double sign : {1.0, -1.0}) {
      ScriptedSource s{{{i, sign * v}}, {}};
      EXPECT_EQ(bitsOf(zigguratNormal(s)), bitsOf(sign * v * zigguratX[i + 1]));
      EXPECT_TRUE(s.used());
    }
    // The next product further out goes on to the wedge (or, in the base
    // layer, the tail) and, accepted there, still gives x.
    double beyond = std::nextafter(v, 2.0);
    while (beyond * zigguratX[i + 1] == zigguratX[i]) beyond = std::nextafter(beyond, 2.0);
    if (i < 255) {
      ScriptedSource s{{{i, beyond}}, {0.25}};  // y well under f(x)
      EXPECT_EQ(bitsOf(zigguratNormal(s)), bitsOf(beyond * zigguratX[i + 1]));
      EXPECT_TRUE(s.used());
    } else {
      ScriptedSource s{{{i, beyond}}, {0.9, 0.5}};  // a^2 < b at once
      EXPECT_GT(zigguratNormal(s), ZIGGURAT_R);
      EXPECT_TRUE(s.used());
    }
  }
}

TEST(ZigguratSampler, WedgeRejectsEqualityAndDrawsAFreshCandidate) {
  // Layer 100, halfway into the wedge; u chosen so that y == exp(-x^2/2).
  const unsigned i = 100;
  const double v = -(zigguratX[i] + zigguratX[i + 1]) / (2.0 * zigguratX[i + 1]);
  const double x = v * zigguratX[i + 1];
  const double e = std::exp((x * -0.5) * x);
  const double d = zigguratF[i] - zigguratF[i + 1];
  double u = (e - zigguratF[i + 1]) / d;
  for (int k = 0; k < 64 && d * u + zigguratF[i + 1] != e; ++k) {
    u = std::nextafter(u, d * u + zigguratF[i + 1] < e ? 2.0 : 0.0);
  }
  ASSERT_EQ(d * u + zigguratF[i + 1], e);
  ASSERT_GT(u, 0.0);
  ASSERT_LT(u, 1.0);

  ScriptedSource rejected{{{i, v}, {7, 0.0}}, {u}};
  EXPECT_EQ(bitsOf(zigguratNormal(rejected)), bitsOf(0.0));  // the second candidate
  EXPECT_TRUE(rejected.used());

  // The next uniform below lowers y under the curve: accepted, sign of v.
  double below = u;
  while (d * below + zigguratF[i + 1] >= e) below = std::nextafter(below, 0.0);
  ScriptedSource accepted{{{i, v}}, {below}};
  EXPECT_EQ(bitsOf(zigguratNormal(accepted)), bitsOf(x));
  EXPECT_TRUE(accepted.used());
}

TEST(ZigguratSampler, TailRepeatsEqualityAndTakesTheSignOfX) {
  // An attempt (u1, u2) with a * a == b exactly, found near u2 = exp(-a^2/2).
  double u1 = 0.3, u2 = 0.0;
  for (int tries = 0; tries < 200 && u2 == 0.0; ++tries, u1 = std::nextafter(u1, 1.0)) {
    const double a = std::log(u1) * ZIGGURAT_INV_R;
    double w = std::exp(a * a / -2.0);
    for (int k = 0; k < 8; ++k) w = std::nextafter(w, 0.0);
    for (int k = 0; k < 16; ++k, w = std::nextafter(w, 1.0)) {
      if (std::log(w) * -2.0 == a * a) {
        u2 = w;
        break;
      }
    }
  }
  ASSERT_NE(u2, 0.0) << "no exact tail tie found";

  // The accepted attempt that follows: a = log(0.9) / r, b = -2 log(0.5).
  const double a = std::log(0.9) * ZIGGURAT_INV_R;
  for (double v : {-0.99, 0.99}) {
    SCOPED_TRACE(testing::Message() << "v " << v);
    ScriptedSource s{{{255, v}}, {u1, u2, 0.9, 0.5}};
    const double z = zigguratNormal(s);
    EXPECT_TRUE(s.used());  // the tied attempt was repeated, not accepted
    EXPECT_EQ(bitsOf(z), bitsOf(v < 0.0 ? a - ZIGGURAT_R : ZIGGURAT_R - a));
    EXPECT_GT(std::fabs(z), ZIGGURAT_R);
  }
}

}  // namespace
