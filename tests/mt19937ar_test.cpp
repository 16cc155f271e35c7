// mt19937ar against std::mt19937, which runs the same twister with the same
// init_genrand seeding, and against the published known answers. The
// full-precision oracle is the well-known genrand_res53 construction on the
// std::mt19937 words; the normal oracle runs the shared ziggurat sampler on
// those words, so these cases check which words each value consumes.
#include <gtest/gtest.h>

#include <tarn_rng/mt19937ar.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "support/ziggurat.h"
#include "support.h"

namespace {

using tarn_rng::mt19937ar;
using tarn_rng::uint32;
using tarn_rng_test::bitsOf;

std::mt19937 oracleEngine(uint32 seed) { return std::mt19937(seed != 0 ? seed : 5489u); }

double res32(std::mt19937& e) { return (static_cast<double>(e()) + 0.5) * 0x1p-32; }

// genrand_res53: (a 2^26 + b) / 2^53 from a = w1 >> 5, b = w2 >> 6; a zero is
// drawn again, since the generator never delivers 0.
double res53(std::mt19937& e) {
  for (;;) {
    const uint32 a = static_cast<uint32>(e()) >> 5;
    const uint32 b = static_cast<uint32>(e()) >> 6;
    const double u = (a * 67108864.0 + b) / 9007199254740992.0;
    if (u != 0.0) return u;
  }
}

// Candidates from two oracle words, uniforms in randu's current format.
struct OracleSource {
  std::mt19937& e;
  const bool& fullPrecision;

  void candidate(unsigned& layer, double& v) {
    const uint32 w1 = static_cast<uint32>(e());
    const uint32 w2 = static_cast<uint32>(e());
    layer = w2 >> 24;
    const double u = fullPrecision ? ((w1 >> 3) * 16777216.0 + (w2 & 0xFFFFFFu)) * 0x1p-52
                                   : (w1 + 0.5) * 0x1p-31;
    v = u - 1.0;
  }
  double uniform() { return fullPrecision ? res53(e) : res32(e); }
};

std::vector<double> uniforms(mt19937ar& g, std::size_t n) {
  std::vector<double> v(n);
  g.randu(v.data(), n);
  return v;
}

std::vector<double> normals(mt19937ar& g, std::size_t n) {
  std::vector<double> v(n);
  g.randn(v.data(), n);
  return v;
}

const uint32 kSeeds[] = {0, 1, 5489, 4357, 0x12345678, 0xFFFFFFFF};

TEST(Mt19937ar, UniformsInBothFormatsMatchTheOracleWords) {
  for (uint32 seed : kSeeds) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (bool fullPrecision : {false, true}) {
      std::mt19937 e = oracleEngine(seed);
      std::vector<double> expected(2000);
      for (double& d : expected) d = fullPrecision ? res53(e) : res32(e);
      mt19937ar g(seed, fullPrecision);
      EXPECT_EQ(bitsOf(uniforms(g, 2000)), bitsOf(expected)) << "fullPrecision " << fullPrecision;
      g.reset(seed);
      EXPECT_EQ(bitsOf(uniforms(g, 2000)), bitsOf(expected)) << "after reset";
    }
  }
}

TEST(Mt19937ar, PublishedWords) {
  // Seed 0 stands for 5489, whose words the C++ standard also fixes (its
  // 10000th word is 4123659995). One-word uniforms give the words back exactly.
  for (uint32 seed : {0u, 5489u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    mt19937ar g(seed, false);
    const std::vector<double> u = uniforms(g, 10000);
    const auto word = [&](std::size_t k) { return u[k - 1] * 0x1p32 - 0.5; };
    EXPECT_EQ(word(1), 3499211612.0);
    EXPECT_EQ(word(2), 581869302.0);
    EXPECT_EQ(word(3), 3890346734.0);
    EXPECT_EQ(word(10000), 4123659995.0);
  }
}

TEST(Mt19937ar, PublishedDeviates) {
  struct Case {
    bool fullPrecision;
    double u[3];
    double z[3];
  };
  const Case cases[] = {
      {false,
       {0.81472369201947, 0.13547700422350317, 0.9057919342303649},
       {0.537667139165479, 1.8338850150185104, -2.2588468549989598}},
      {true,
       {0.8147236863931789, 0.9057919370756192, 0.12698681629350606},
       {0.5376671395461, 1.8338850145950865, -2.258846861003648}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fullPrecision " << c.fullPrecision);
    mt19937ar gu(0, c.fullPrecision), gn(0, c.fullPrecision);
    EXPECT_EQ(bitsOf(uniforms(gu, 3)), bitsOf(std::vector<double>(c.u, c.u + 3)));
    EXPECT_EQ(bitsOf(normals(gn, 3)), bitsOf(std::vector<double>(c.z, c.z + 3)));
  }
}

TEST(Mt19937ar, NormalsRunTheSamplerOnTheSameWords) {
  // 20000 normals take several hundred wedge tests and a few tails; every
  // rejected candidate must be replaced by two fresh words.
  for (bool fullPrecision : {false, true}) {
    SCOPED_TRACE(testing::Message() << "fullPrecision " << fullPrecision);
    std::mt19937 e = oracleEngine(99);
    OracleSource source{e, fullPrecision};
    std::vector<double> expected(20000);
    int tails = 0;
    for (double& d : expected) {
      d = tarn_rng::detail::zigguratNormal(source);
      tails += std::fabs(d) > tarn_rng::detail::ZIGGURAT_R;
    }
    ASSERT_GT(tails, 0);
    mt19937ar g(99, fullPrecision);
    EXPECT_EQ(bitsOf(normals(g, 20000)), bitsOf(expected));
  }
}

// Records the size of every randu call the sampler makes through the
// virtual operation, and forwards it.
class RecordingTwister : public mt19937ar {
 public:
  using mt19937ar::mt19937ar;
  void randu(double* out, tarn_rng::uint64 n) override {
    calls.push_back(n);
    mt19937ar::randu(out, n);
  }
  std::vector<tarn_rng::uint64> calls;
};

TEST(Mt19937ar, WedgeAndTailUniformsComeThroughTheVirtualRandu) {
  // One call of 1 value per wedge test, one call of 2 per tail attempt.
  RecordingTwister g(99);
  mt19937ar plain(99);
  EXPECT_EQ(bitsOf(normals(g, 20000)), bitsOf(normals(plain, 20000)));
  std::size_t ones = 0, twos = 0;
  for (tarn_rng::uint64 n : g.calls) {
    ones += n == 1;
    twos += n == 2;
  }
  EXPECT_EQ(ones + twos, g.calls.size());
  EXPECT_GT(ones, 100u);
  EXPECT_GT(twos, 0u);
}

TEST(Mt19937ar, FormatSwitchesKeepTheWordSequence) {
  // One 32-bit value leaves the position odd, so the 312th 53-bit value takes
  // word 623 and, after the regeneration, word 0 of the next array.
  struct Step {
    bool fullPrecision;
    bool normal;
    std::size_t n;
  };
  const Step steps[] = {{false, false, 1}, {true, false, 700}, {false, false, 3},
                        {true, true, 400}, {false, true, 400}, {true, false, 1000}};
  std::mt19937 e = oracleEngine(2026);
  bool oracleFlag = true;
  OracleSource source{e, oracleFlag};
  mt19937ar g(2026);
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.n << (s.normal ? " normals" : " uniforms")
                                    << ", fullPrecision " << s.fullPrecision);
    oracleFlag = s.fullPrecision;
    g.setFullPrecision(s.fullPrecision);
    std::vector<double> expected(s.n);
    for (double& d : expected) {
      d = s.normal ? tarn_rng::detail::zigguratNormal(source) : source.uniform();
    }
    EXPECT_EQ(bitsOf(s.normal ? normals(g, s.n) : uniforms(g, s.n)), bitsOf(expected));
  }
}

TEST(Mt19937ar, ZeroFullPrecisionValueIsDrawnAgain) {
  // Two zero words temper to zero, so the pair at 100 makes the value 0.0:
  // it must be dropped, and the value taken from the words at 102 and 103.
  mt19937ar g(17);
  uniforms(g, 1);
  mt19937ar::State zeroPair;
  g.getState(zeroPair);
  zeroPair.words()[100] = 0;
  zeroPair.words()[101] = 0;
  mt19937ar::State after = zeroPair;
  zeroPair.position() = 100;
  after.position() = 102;
  for (std::size_t n : {1, 5}) {
    SCOPED_TRACE(testing::Message() << n << " values");
    mt19937ar skipping, reference;
    ASSERT_EQ(skipping.setState(zeroPair), tarn_rng::noError);
    ASSERT_EQ(reference.setState(after), tarn_rng::noError);
    EXPECT_EQ(bitsOf(uniforms(skipping, n)), bitsOf(uniforms(reference, n)));
  }
  // next() reaches it from values converted ahead of it, or starts on it.
  for (tarn_rng::uint32 start : {96u, 100u}) {
    SCOPED_TRACE(testing::Message() << "next() from " << start);
    mt19937ar::State from = zeroPair;
    from.position() = start;
    mt19937ar one, bulk;
    ASSERT_EQ(one.setState(from), tarn_rng::noError);
    ASSERT_EQ(bulk.setState(from), tarn_rng::noError);
    std::vector<double> got(5);
    for (double& u : got) u = one.next();
    EXPECT_EQ(bitsOf(got), bitsOf(uniforms(bulk, 5)));
    mt19937ar::State a, b;
    one.getState(a);
    bulk.getState(b);
    EXPECT_EQ(a, b);
  }
}

TEST(Mt19937ar, PositionCountsWordsTaken) {
  mt19937ar g;
  mt19937ar::State s;
  g.getState(s);
  EXPECT_EQ(s.position(), 624u);  // regenerate before the first word
  uniforms(g, 10);
  g.getState(s);
  EXPECT_EQ(s.position(), 20u);  // two words per full-precision value
  g.setFullPrecision(false);
  uniforms(g, 5);
  g.getState(s);
  EXPECT_EQ(s.position(), 25u);
}

TEST(Mt19937ar, SetStateChecksPositionAndAZeroRecurrence) {
  // A State taken after one regeneration's worth of one-word values; its
  // words are then the array the last 624 values came from.
  mt19937ar source(31, false);
  const std::vector<double> drawn = uniforms(source, 624);
  mt19937ar::State full;
  source.getState(full);
  ASSERT_EQ(full.position(), 624u);

  struct Case {
    const char* what;
    uint32 position;
    int word;  // index of the only non-zero word, -1: keep the saved words
    uint32 value;
    bool accepted;
  };
  const Case cases[] = {
      {"position 0 replays the array", 0, -1, 0, true},
      {"position 624 regenerates first", 624, -1, 0, true},
      {"position 625", 625, -1, 0, false},
      {"position 0xFFFFFFFF", 0xFFFFFFFF, -1, 0, false},
      {"all words zero", 0, 0, 0, false},
      {"all words zero at 624", 624, 0, 0, false},
      {"only the unread low bits of words[0]", 624, 0, 0x7FFFFFFF, false},
      {"only the low bits of words[0], mid-array", 3, 0, 0x7FFFFFFF, false},
      {"the top bit of words[0]", 624, 0, 0x80000000, true},
      {"one bit of the last word", 624, 623, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mt19937ar::State s = full;
    if (c.word >= 0) {
      for (uint32 k = 0; k < 624; ++k) s.words()[k] = 0;
      s.words()[c.word] = c.value;
    }
    s.position() = c.position;

    mt19937ar g(5, false), twin(5, false);
    uniforms(g, 7);
    uniforms(twin, 7);
    if (!c.accepted) {
      EXPECT_EQ(g.setState(s), tarn_rng::invalidState);
      EXPECT_EQ(bitsOf(uniforms(g, 700)), bitsOf(uniforms(twin, 700)));
      continue;
    }
    ASSERT_EQ(g.setState(s), tarn_rng::noError);
    mt19937ar::State back;
    g.getState(back);
    for (uint32 k = 0; k < 625; ++k) ASSERT_EQ(back.elem[k], s.elem[k]) << "element " << k;
    if (c.word < 0 && c.position == 0) {
      EXPECT_EQ(bitsOf(uniforms(g, 624)), bitsOf(drawn));
    }
    if (c.word < 0 && c.position == 624) {
      EXPECT_EQ(bitsOf(uniforms(g, 700)), bitsOf(uniforms(source, 700)));
    }
    // A sparse but live recurrence still yields 53-bit values: no endless loop.
    g.setFullPrecision(true);
    const std::vector<double> u = uniforms(g, 2000);
    EXPECT_GT(u.back(), 0.0);
  }

  EXPECT_EQ(mt19937ar().setState(mt19937ar::State()), tarn_rng::invalidState);
}

}  // namespace
