// shr3cong against its published deviates, against std's engine for its
// congruential half, and against tools/reference_shr3cong_swb2712.py, an
// independent Python implementation run once (its output is tabled here).
// The sampler's rarer paths each start from a State found by that script.
#include <gtest/gtest.h>

#include <tarn_rng/shr3cong.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bit_hash.h"
#include "support.h"

namespace {

using tarn_rng::shr3cong;
using tarn_rng::uint32;
using tarn_rng::uint64;
using tarn_rng_test::bitsOf;
using tarn_rng_test::fnv1a;

std::vector<double> uniforms(shr3cong& g, std::size_t n) {
  std::vector<double> v(n);
  g.randu(v.data(), n);
  return v;
}

std::vector<double> normals(shr3cong& g, std::size_t n) {
  std::vector<double> v(n);
  g.randn(v.data(), n);
  return v;
}

shr3cong::State words(uint32 cong, uint32 shr3) {
  shr3cong::State s;
  s.congState() = cong;
  s.shr3State() = shr3;
  return s;
}

shr3cong at(uint32 cong, uint32 shr3) {
  shr3cong g;
  EXPECT_EQ(g.setState(words(cong, shr3)), tarn_rng::noError);
  return g;
}

struct Words {
  uint32 cong, shr3;
};

Words wordsOf(const shr3cong& g) {
  shr3cong::State s;
  g.getState(s);
  return {s.congState(), s.shr3State()};
}

TEST(Shr3cong, PublishedDeviatesAndFirstStep) {
  shr3cong g;
  const auto u = uniforms(g, 3);
  EXPECT_EQ(bitsOf(u), bitsOf(std::vector<double>{0.8041615074034779, 0.6500139066483824,
                                                   0.027575639309361574}));

  shr3cong one;
  uniforms(one, 1);
  const Words w = wordsOf(one);
  EXPECT_EQ(w.cong, 2028683240u);
  EXPECT_EQ(w.shr3, 1425164135u);

  // The first three normals come from the rectangles of strips 15, 55 and
  // 53, one step each: they leave the words where three uniforms do.
  shr3cong n;
  EXPECT_EQ(bitsOf(normals(n, 3)), bitsOf(std::vector<double>{-0.4325648115282207,
                                                              -1.665584378238097,
                                                              0.12533230647483068}));
  EXPECT_EQ(wordsOf(n).cong, wordsOf(g).cong);
  EXPECT_EQ(wordsOf(n).shr3, wordsOf(g).shr3);
}

TEST(Shr3cong, LongRunsMatchTheReference) {
  // From tools/reference_shr3cong_swb2712.py: deviate 99999 and the FNV-1a
  // hash of the first 100000, uniforms and normals drawn from fresh
  // generators. 100000 normals take some hundreds of wedge and tail
  // samples. Seed 521288629 is the start seed 0 stands for.
  struct Case {
    uint32 seed;
    std::uint64_t lastUniform, uniformHash, lastNormal, normalHash;
  };
  const Case cases[] = {
      {0, 0x3FD008C02F3FFFFF, 0xA8DF7EB754B5EB49, 0x3FD1162919CDBC92, 0x09C76C83B5C5EB11},
      {521288629, 0x3FD008C02F3FFFFF, 0xA8DF7EB754B5EB49, 0x3FD1162919CDBC92,
       0x09C76C83B5C5EB11},
      {1, 0x3FC84052E0FFFFFF, 0xFA3BB7659DA5395A, 0x3FB3188629A10F66, 0xB900986CDD24F3D0},
      {2026, 0x3FC73995CF7FFFFF, 0x3763DAAC2B1FC91A, 0xBFCC7B236D70060D, 0x27D8C088F4B27B9B},
      {0xFFFFFFFF, 0x3FDCF7057CBFFFFF, 0x22F3787CB9B26EAF, 0x3FF1209008EA7979,
       0x556B808EFA067A30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed);
    shr3cong g(c.seed);
    const auto u = uniforms(g, 100000);
    EXPECT_EQ(bitsOf(u.back()), c.lastUniform);
    EXPECT_EQ(fnv1a(u), c.uniformHash);

    g.reset(c.seed);
    const auto z = normals(g, 100000);
    EXPECT_EQ(bitsOf(z.back()), c.lastNormal);
    EXPECT_EQ(fnv1a(z), c.normalHash);
  }
}

TEST(Shr3cong, CongruentialWordFollowsTheStandardEngine) {
  // std's linear_congruential_engine with modulus 0 runs mod 2^32.
  std::linear_congruential_engine<std::uint32_t, 69069, 1234567, 0> cong(362436069);
  cong.discard(999);
  const uint32 expected = cong();  // the word after 1000 steps
  shr3cong g(99);
  uniforms(g, 1000);
  EXPECT_EQ(wordsOf(g).cong, expected);
}

TEST(Shr3cong, UniformRangeEnds) {
  // States whose next r is 0 and 2^32 - 1: with the xorshift word 1 (next
  // 0x42021), the congruential word is (r - 0x42021 - 1234567) / 69069
  // mod 2^32, solved in the reference script.
  struct Case {
    uint32 cong;
    std::uint64_t expected;
  };
  const Case cases[] = {
      {4233467576u, 0x0000000000000000},  // 0.0
      {1450373043u, 0x3FEFFFFFFFDFFFFF},  // (2^32 - 1) K = 0.9999999997671692
  };
  for (const Case& c : cases) {
    shr3cong g = at(c.cong, 1);
    EXPECT_EQ(bitsOf(uniforms(g, 1)[0]), c.expected);
  }
  EXPECT_EQ(bitsOf(0.9999999997671692), std::uint64_t{0x3FEFFFFFFFDFFFFF});
}

struct PathCase {
  const char* path;
  uint32 cong, shr3;          // the State before the deviate
  std::uint64_t expected;     // its bits
  uint32 congAfter, shr3After;  // the State after: how many steps it took
};

void checkPaths(const std::vector<PathCase>& cases) {
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.path);
    shr3cong g = at(c.cong, c.shr3);
    EXPECT_EQ(bitsOf(normals(g, 1)[0]), c.expected);
    const Words after = wordsOf(g);
    EXPECT_EQ(after.cong, c.congAfter);
    EXPECT_EQ(after.shr3, c.shr3After);
  }
}

TEST(Shr3cong, NormalEndsOfTheBaseRectangle) {
  // Strips 61 to 63 are one rectangle of half-width 2.7769942: always
  // accepted at once. States solved for the given next r as above.
  checkPaths({
      // r = 0x8000003F, int32 -2^31 + 63: the most negative value of strip 63
      {"r 0x8000003F", 1327280371u, 1, 0xC0063748B1423E49 /* -2.776994118532262 */,
       2147213342u, 270369u},
      // r = 0x7FFFFFFF: (1 - 2^-31) times the edge
      {"r 0x7FFFFFFF", 3597856691u, 1, 0x40063748BC050585 /* 2.7769941987068614 */,
       2147213278u, 270369u},
      {"r 0x0000003D", 2203542249u, 1, 0x3E752CB1535F22A5 /* 7.888146033510565e-08 */,
       4294696988u, 270369u},
      {"r 0xFFFFFFFE", 2962245806u, 1, 0xBE263748BC317416 /* -2.586277388036251e-09 */,
       4294696925u, 270369u},
  });
}

TEST(Shr3cong, NormalRarePaths) {
  // Found by the reference script: the smallest xorshift words, with the
  // congruential word at its seeded 362436069, whose first deviate takes
  // each path; a sign-dependent path once with each sign, the tail once
  // with one attempt and once with two. Each wedge path takes two steps;
  // each tail attempt two more.
  checkPaths({
      {"wedge, s > C2, x > 0", 362436069u, 25, 0x3FB99BEAFF0EEC90 /* 0.10003536917695244 */,
       110873423u, 1687056986u},
      {"wedge, s > C2, x < 0", 362436069u, 448, 0xBF7E8FB6B29D9900 /* -0.007461274779279714 */,
       110873423u, 235206341u},
      {"wedge, s <= C1", 362436069u, 31, 0x3FE858723765FA3A /* 0.760796650123502 */,
       110873423u, 2089805404u},
      {"wedge, under the q curve, x > 0", 362436069u, 126,
       0x3FC05435D2B5A1B0 /* 0.12756989277410247 */, 110873423u, 4220451255u},
      {"wedge, under the q curve, x < 0", 362436069u, 505,
       0xBFBAF64B972BB47C /* -0.10532066765490983 */, 110873423u, 3951168569u},
      {"wedge, under the density", 362436069u, 363, 0x3FE8022171F7535B /* 0.7502600885296532 */,
       110873423u, 2802181872u},
      {"tail, x > 0, one attempt", 362436069u, 29, 0x400C2274ED219C47 /* 3.516824581707201 */,
       1080456521u, 1216590563u},
      {"tail, x < 0, one attempt", 362436069u, 485, 0xC0095E428C1F777E /* -3.1710253665068526 */,
       1080456521u, 3617232935u},
      {"tail, x > 0, two attempts", 362436069u, 157, 0x4008967215BA61E2 /* 3.0734597871307736 */,
       2988763731u, 2476570654u},
      {"tail, x < 0, two attempts", 362436069u, 494, 0xC00B3FC4BF3AE4D4 /* -3.406136983856962 */,
       2988763731u, 1235731213u},
  });
}

TEST(Shr3cong, SetStateRefusesOnlyAZeroXorshiftWord) {
  struct Case {
    uint32 cong, shr3;
    bool accepted;
  };
  const Case cases[] = {
      {5, 0, false}, {0, 0, false}, {0xFFFFFFFF, 0, false},
      {0, 1, true},  {0xFFFFFFFF, 0xFFFFFFFF, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "words " << c.cong << ", " << c.shr3);
    shr3cong g(77), twin(77);
    const auto result = g.setState(words(c.cong, c.shr3));
    if (c.accepted) {
      EXPECT_EQ(result, tarn_rng::noError);
      EXPECT_EQ(wordsOf(g).cong, c.cong);
      EXPECT_EQ(wordsOf(g).shr3, c.shr3);
    } else {
      EXPECT_EQ(result, tarn_rng::invalidState);
      EXPECT_EQ(bitsOf(uniforms(g, 20)), bitsOf(uniforms(twin, 20)));
    }
  }
  const shr3cong::State unfilled;
  EXPECT_EQ(unfilled.elem[0], 0u);
  EXPECT_EQ(unfilled.elem[1], 0u);
}

}  // namespace
