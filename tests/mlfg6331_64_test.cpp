// mlfg6331_64: the published known answers, seeding against a 128-bit
// recomputation, the output conversion at its ends, State checks, discrete
// logs against exponentiation, jumps against explicit stepping of the
// additive recurrences, advance against drawing, and allocation failure.
#include <gtest/gtest.h>

#include <tarn_rng/mlfg6331_64.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "alloc_failure.h"
#include "generators/mlfg6331_64_arith.h"
#include "support.h"

namespace {

using namespace tarn_rng;
namespace arith = tarn_rng::detail::mlfg6331_64_arith;
using tarn_rng_test::bitsOf;
using tarn_rng_test::doubleOf;

using Words = std::vector<std::uint64_t>;

constexpr uint64 kBelowOne = 0x3FEFFFFFFFFFFFFF;  // 1 - 2^-53
constexpr uint64 kExponentMask = (uint64{1} << 62) - 1;

// 3^e mod 2^64 by plain square-and-multiply, negated for sign 1.
uint64 wordByExponentiation(uint64 sign, uint64 e) {
  uint64 result = 1, base = 3;
  for (; e != 0; e >>= 1) {
    if (e & 1) result *= base;
    base *= base;
  }
  return sign ? 0 - result : result;
}

std::vector<double> draw(mlfg6331_64& g, std::size_t n) {
  std::vector<double> v(n);
  g.randu(v.data(), n);
  return v;
}

Words stateWords(const mlfg6331_64& g) {
  mlfg6331_64::State s;
  g.getState(s);
  return Words(s.elem, s.elem + 128);
}

// Words 0-62 and 127: what draws and advance move.
Words position(const mlfg6331_64& g) {
  Words w = stateWords(g);
  Words p(w.begin(), w.begin() + 63);
  p.push_back(w[127]);
  return p;
}

TEST(Mlfg6331_64, PublishedValuesOfTheDefaultGenerator) {
  mlfg6331_64 g;
  const Words s = stateWords(g);
  EXPECT_EQ(s[0], 1u);
  EXPECT_EQ(s[1], 0xFFFFFFFFFFFFFFFFu);
  EXPECT_EQ(s[2], 0x8CA9EC0E6C9392BFu);
  EXPECT_EQ(s[63], 0u);
  EXPECT_EQ(s[64], 0u);
  EXPECT_EQ(s[65], 0x232C087C9E247390u);
  EXPECT_EQ(s[126], 0x6DB6DB6DB6DB6DB6u);
  EXPECT_EQ(s[127], 62u);

  EXPECT_EQ(bitsOf(draw(g, 3)),
            (Words{0x3FE65AAB1E3F4FA5, 0x3FE7B857A090210B, 0x3FDB215AF51AB4C6}));
  EXPECT_EQ(stateWords(g)[0], 0xB2D558F1FA7D2577u);
}

TEST(Mlfg6331_64, PublishedFirstDeviatesOfOtherSeedsAndStreams) {
  struct Case {
    uint32 seed;
    uint64 stream;
    double first;
  };
  const Case cases[] = {{1, 0, 0.8787442358593266}, {0, 1, 0.34003721893426103}};
  for (const Case& c : cases) {
    mlfg6331_64 g(c.seed, c.stream);
    EXPECT_EQ(bitsOf(draw(g, 1)[0]), bitsOf(c.first)) << c.seed << ", " << c.stream;
  }
  mlfg6331_64 g(0, 1);
  const Words s = stateWords(g);
  EXPECT_EQ(s[1], 0 - uint64{9});   // -3^2
  EXPECT_EQ(s[2], 0 - uint64{81});  // -3^4
}

// The seed table recomputed with 128-bit products and exponentiation.
TEST(Mlfg6331_64, SeedTableMatchesAWideRecomputation) {
  __extension__ typedef unsigned __int128 u128;
  const uint64 M = (uint64{1} << 61) - 1;
  const uint64 a = 1267205010812451270u;
  struct Case {
    uint32 seed;
    uint64 stream;
  };
  const Case cases[] = {
      {0, 0},          {1, 0},           {0xFFFFFFFF, 0},  // bits 29-31 overlap
      {0xE0000000, 7}, {123456789, 99},  {0, M},           // seed XOR stream >= M
      {42, (uint64{1} << 61) - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", stream " << c.stream);
    Words e(63);
    e[0] = 0;
    e[1] = 2 * c.stream;
    u128 y = ((((uint64{c.seed} << 29) | c.seed) + 1) ^ c.stream) % M;
    for (uint64 i = 2; i < 63; ++i) {
      y = (y * a + i) % M;
      e[i] = 2 * static_cast<uint64>(y) + (i == 16 ? 1 : 0);
    }
    mlfg6331_64 g(c.seed, c.stream);
    const Words s = stateWords(g);
    for (int i = 0; i < 63; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(s[63 + i], e[i]);
      EXPECT_EQ(s[i], wordByExponentiation(i % 3 != 0, e[i]));
    }
    g.reset(c.seed);  // reset rebuilds the same table
    EXPECT_EQ(stateWords(g), s);
  }
}

// A State whose next word is x: slot 0 holds x and its partner, slot 32,
// holds 1; slot 1 holds 3, so the table has a word of odd exponent; the
// start words come from a real generator.
mlfg6331_64::State nextWordIs(uint64 x) {
  mlfg6331_64 g;
  mlfg6331_64::State s;
  g.getState(s);
  for (int i = 0; i < 63; ++i) s.elem[i] = 1;
  s.elem[0] = x;
  s.elem[1] = 3;
  s.elem[127] = 62;
  return s;
}

TEST(Mlfg6331_64, OutputRoundsToNearestEvenAndNeverReachesOne) {
  struct Case {
    uint64 x;
    uint64 bits;
  };
  const uint64 top = 0;  // 2^64 wraps to 0
  const Case cases[] = {
      {1, 0x3BF0000000000000},                   // 2^-64, the smallest deviate
      {3, 0x3C08000000000000},                   // 3 * 2^-64
      {(uint64{1} << 53) + 1, 0x3F40000000000000},  // tie, to even: 2^53
      {(uint64{1} << 53) + 3, 0x3F40000000000002},  // tie, to even: 2^53 + 4
      {top - 1, kBelowOne},                      // rounds to 1.0, replaced
      {top - 1023, kBelowOne},                   // the last word that rounds to 1.0
      {top - 1025, kBelowOne},                   // rounds down to 2^64 - 2048 itself
      {top - 3073, 0x3FEFFFFFFFFFFFFE},          // rounds down to 2^64 - 4096
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "x = 0x" << c.x);
    mlfg6331_64 g;
    ASSERT_EQ(g.setState(nextWordIs(c.x)), noError);
    EXPECT_EQ(bitsOf(draw(g, 1)[0]), c.bits);
  }
  // Every odd word that rounds to 1.0 is replaced.
  for (uint64 x = 0 - uint64{1023}; x != 1; x += 2) {
    mlfg6331_64 g;
    ASSERT_EQ(g.setState(nextWordIs(x)), noError);
    ASSERT_EQ(bitsOf(draw(g, 1)[0]), kBelowOne) << std::hex << "x = 0x" << x;
  }
}

TEST(Mlfg6331_64, LagIndexRunsRoundTheRing) {
  struct Case {
    std::size_t draws;
    uint64 lagIndex;
  };
  for (const Case& c : {Case{63, 62}, Case{64, 0}, Case{31, 30}, Case{32, 31}, Case{126, 62}}) {
    mlfg6331_64 g(5);
    draw(g, c.draws);
    EXPECT_EQ(stateWords(g)[127], c.lagIndex) << c.draws << " draws";
  }
}

TEST(Mlfg6331_64, SetStateChecksEveryWordAndInstallsTheWholeRecord) {
  struct Case {
    const char* what;
    int word;
    uint64 value;
    bool accepted;
  };
  const Case cases[] = {
      {"even table word", 17, 0x1234, false},
      {"even table word 0", 0, 0, false},
      {"exponent 2^62", 63, uint64{1} << 62, false},
      {"exponent 2^62 last", 125, uint64{1} << 62, false},
      {"exponent 2^62 - 1", 100, kExponentMask, true},
      {"signs 0", 126, 0, false},
      {"signs bit 63", 126, uint64{1} << 63, false},
      {"signs 2^62", 126, uint64{1} << 62, true},
      {"lagIndex 63", 127, 63, false},
      {"lagIndex 0", 127, 0, true},
  };
  mlfg6331_64 source(7, 3);
  draw(source, 10);
  mlfg6331_64::State base;
  source.getState(base);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mlfg6331_64::State s = base;
    s.elem[c.word] = c.value;
    mlfg6331_64 g(1, 2), twin(1, 2);
    ASSERT_EQ(g.jumpToSubstream(3), noError);
    ASSERT_EQ(twin.jumpToSubstream(3), noError);
    const Words own = stateWords(g);
    EXPECT_EQ(g.setState(s), c.accepted ? noError : invalidState);
    if (!c.accepted) {
      EXPECT_EQ(stateWords(g), own);
      continue;
    }
    const Words after = stateWords(g);
    for (int i = 0; i < 128; ++i) EXPECT_EQ(after[i], s.elem[i]) << "word " << i;
    EXPECT_EQ(g.getSubstreamIndex(), 3u);
    EXPECT_EQ(g.getStreamIndex(), 2u);
  }

  // Exponents: all zero is refused, a single nonzero one accepted.
  mlfg6331_64::State s = base;
  for (int i = 63; i < 126; ++i) s.elem[i] = 0;
  mlfg6331_64 g;
  EXPECT_EQ(g.setState(s), invalidState);
  s.elem[88] = 1;
  EXPECT_EQ(g.setState(s), noError);
}

TEST(Mlfg6331_64, SetStateRefusesATableWithoutAnOddExponent) {
  // Odd words are +-3^e; those 3 or 5 mod 8 are the ones with e odd.
  struct Case {
    const char* what;
    uint64 fill, oddOne;  // every table word is fill, but word 40 is oddOne
    bool accepted;
  };
  const Case cases[] = {
      {"all words 1", 1, 1, false},
      {"all words -1", 0 - uint64{1}, 0 - uint64{1}, false},
      {"words 1 and 9 (3^2)", 1, 9, false},
      {"words 7 and 15", 7, 15, false},
      {"words 1, one 3", 1, 3, true},
      {"words 1, one 5 (-3)", 1, 0 - uint64{3}, true},
      {"words 1, one 27 (3^3)", 1, 27, true},
      {"words 1, one 2^64 - 11", 1, 0 - uint64{11}, true},
  };
  mlfg6331_64 source(4, 1);
  mlfg6331_64::State base;
  source.getState(base);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mlfg6331_64::State s = base;
    for (int i = 0; i < 63; ++i) s.elem[i] = c.fill;
    s.elem[40] = c.oddOne;
    mlfg6331_64 g(2, 5), twin(2, 5);
    EXPECT_EQ(g.setState(s), c.accepted ? noError : invalidState);
    if (!c.accepted) {
      EXPECT_EQ(stateWords(g), stateWords(twin));
      EXPECT_EQ(bitsOf(draw(g, 70)), bitsOf(draw(twin, 70)));
    }
  }
}

// Seeding gives one odd exponent and the recurrence keeps one, so every
// record the generator writes restores: after draws, jumps and advance, on
// streams in the range and beyond it.
TEST(Mlfg6331_64, EveryRecordItWritesRestores) {
  const uint64 streams[] = {0, 1, 12345, (uint64{1} << 61) - 1, uint64{1} << 61,
                            (uint64{1} << 63) - 1, 0 - uint64{1}};
  std::mt19937 pick(11);
  for (uint64 stream : streams) {
    for (uint32 seed : {0u, 1u, 0xFFFFFFFFu, 0x9E3779B9u}) {
      SCOPED_TRACE(testing::Message() << "stream " << stream << " seed " << seed);
      mlfg6331_64 g(seed, stream);
      for (int step = 0; step < 6; ++step) {
        switch (step % 3) {
          case 0: draw(g, pick() % 200); break;
          case 1: ASSERT_EQ(g.jumpToSubstream(pick() % 1000), noError); break;
          case 2: ASSERT_EQ(g.advance((uint64{pick()} << 32) | pick()), noError); break;
        }
        mlfg6331_64::State s;
        g.getState(s);
        mlfg6331_64 restored;
        ASSERT_EQ(restored.setState(s), noError);
        mlfg6331_64 copy(g);
        EXPECT_EQ(bitsOf(draw(restored, 100)), bitsOf(draw(copy, 100)));
      }
    }
  }
}

TEST(Mlfg6331_64, StreamsBeyondTheRangeStartFromTheSameWords) {
  // 3 has order 2^62 mod 2^64, so the start exponent 2 * stream is reduced
  // modulo 2^62 without changing any word.
  for (uint64 stream : {uint64{1} << 61, (uint64{1} << 62) + 7, 0 - uint64{1}}) {
    mlfg6331_64 g(3, stream);
    mlfg6331_64::State s;
    g.getState(s);
    EXPECT_EQ(s.elem[64], (2 * stream) & kExponentMask);
    EXPECT_EQ(s.elem[1], wordByExponentiation(1, 2 * stream));  // word 1 is negated
    mlfg6331_64 h;
    EXPECT_EQ(h.setState(s), noError);
  }
}

// A plain model of the recurrence, oldest word first, against requests that
// start at every slot of the ring and cross both runs of slots.
TEST(Mlfg6331_64, DrawsFollowTheRecurrenceFromEverySlot) {
  for (std::size_t skip = 0; skip < 63; ++skip) {
    mlfg6331_64 g(21, 8);
    draw(g, skip);
    const Words s = stateWords(g);
    Words x;
    for (uint64 j = 0; j < 63; ++j) x.push_back(s[(s[127] + 1 + j) % 63]);
    std::vector<double> expected;
    for (std::size_t n = 0; n < 200; ++n) {
      const uint64 w = x[x.size() - 63] * x[x.size() - 31];
      x.push_back(w);
      const double u = static_cast<double>(w) * 0x1p-64;  // one rounding, as the output rule
      expected.push_back(u == 1.0 ? doubleOf(kBelowOne) : u);
    }
    std::vector<double> got;
    for (std::size_t n : {1, 30, 1, 32, 33, 63, 40}) {
      const auto part = draw(g, n);
      got.insert(got.end(), part.begin(), part.end());
    }
    ASSERT_EQ(bitsOf(got), bitsOf(expected)) << "after " << skip << " draws";
  }
}

// next() reads a block computed ahead; the State it reports, and the draws
// after it, are those of one request of as many values, at the block's ends
// and inside it.
TEST(Mlfg6331_64, NextAcrossTheBlockKeepsTheExactPosition) {
  for (std::size_t count : {1, 300, 511, 512, 513, 1024, 1100}) {
    SCOPED_TRACE(testing::Message() << count << " values by next()");
    mlfg6331_64 single(6, 2), bulk(6, 2);
    std::vector<double> got(count);
    for (double& u : got) u = single.next();
    EXPECT_EQ(bitsOf(got), bitsOf(draw(bulk, count)));
    EXPECT_EQ(stateWords(single), stateWords(bulk));
    mlfg6331_64 copy(single);
    EXPECT_EQ(bitsOf(draw(copy, 70)), bitsOf(draw(bulk, 70)));
    ASSERT_EQ(copy.advance(5), noError);
    ASSERT_EQ(bulk.advance(5), noError);
    EXPECT_EQ(stateWords(copy), stateWords(bulk));
  }
}

TEST(Mlfg6331_64, DiscreteLogInvertsExponentiation) {
  struct Known {
    uint64 w, sign, exponent;
  };
  const Known known[] = {
      {1, 0, 0},
      {0 - uint64{1}, 1, 0},
      {3, 0, 1},
      {0 - uint64{3}, 1, 1},
      {0x8000000000000001, 0, uint64{1} << 61},  // 3^(2^61), of order 2
  };
  std::vector<uint64> words = {0 - uint64{1023}};
  for (const Known& k : known) words.push_back(k.w);
  std::mt19937_64 oracle(20261230);
  for (int i = 0; i < 200; ++i) words.push_back(oracle() | 1);
  for (uint64 w : words) {
    SCOPED_TRACE(testing::Message() << std::hex << "w = 0x" << w);
    const arith::SignExponent p = arith::discreteLog(w);
    EXPECT_LE(p.sign, 1u);
    EXPECT_LE(p.exponent, kExponentMask);
    EXPECT_EQ(wordByExponentiation(p.sign, p.exponent), w);
    EXPECT_EQ(arith::wordOf(p.sign, p.exponent), w);
  }
  for (const Known& k : known) {
    const arith::SignExponent p = arith::discreteLog(k.w);
    EXPECT_EQ(p.sign, k.sign);
    EXPECT_EQ(p.exponent, k.exponent);
  }
  // Exponents 2^62 apart name one word.
  EXPECT_EQ(arith::wordOf(0, 5 + (uint64{1} << 62)), 243u);
}

// Windows of 63 exponents and signs, oldest first, and the windows the
// additive recurrences reach in explicit single steps.
struct Windows {
  Words E, S;
};

Windows randomWindows(std::uint64_t seed) {
  std::mt19937_64 r(seed);
  Windows w{Words(63), Words(63)};
  for (int i = 0; i < 63; ++i) {
    w.E[i] = r() & kExponentMask;
    w.S[i] = r() & 1;
  }
  return w;
}

Windows stepForward(Windows w, uint64 steps) {
  for (uint64 n = 0; n < steps; ++n) {
    const uint64 e = (w.E[0] + w.E[32]) & kExponentMask;  // e_(n-63) + e_(n-31)
    const uint64 s = w.S[0] ^ w.S[32];
    w.E.erase(w.E.begin());
    w.S.erase(w.S.begin());
    w.E.push_back(e);
    w.S.push_back(s);
  }
  return w;
}

Windows stepBackward(Windows w, uint64 steps) {
  for (uint64 n = 0; n < steps; ++n) {
    // e_(n-63) = e_n - e_(n-31), with e_n the newest.
    const uint64 e = (w.E[62] - w.E[31]) & kExponentMask;
    const uint64 s = w.S[62] ^ w.S[31];
    w.E.pop_back();
    w.S.pop_back();
    w.E.insert(w.E.begin(), e);
    w.S.insert(w.S.begin(), s);
  }
  return w;
}

TEST(Mlfg6331_64, JumpsMatchExplicitSteps) {
  const uint64 counts[] = {1, 2, 3, 5, 31, 32, 63, 64, 100};
  const uint64 units[] = {0, 1, 4};
  for (uint64 c : counts) {
    for (uint64 b : units) {
      SCOPED_TRACE(testing::Message() << c << " * 2^" << b);
      const Windows start = randomWindows(c * 17 + b);
      const uint64 steps = c << b;

      Windows w = start;
      arith::jumpForward(w.E.data(), w.S.data(), c, b);
      const Windows ahead = stepForward(start, steps);
      EXPECT_EQ(w.E, ahead.E);
      EXPECT_EQ(w.S, ahead.S);

      arith::jumpBackward(w.E.data(), w.S.data(), c, b);
      EXPECT_EQ(w.E, start.E);
      EXPECT_EQ(w.S, start.S);

      arith::jumpBackward(w.E.data(), w.S.data(), c, b);
      const Windows behind = stepBackward(start, steps);
      EXPECT_EQ(w.E, behind.E);
      EXPECT_EQ(w.S, behind.S);
    }
  }
}

// Whole substreams use the constant tables; the same length written as
// (count * 2^10) * 2^62 goes through square-and-multiply, which the test
// above checks against stepping.
TEST(Mlfg6331_64, SubstreamTablesAgreeWithSquaring) {
  // Digits of every value: 1s, 2s, 3s, the top bit alone, and a mix.
  const uint64 counts[] = {1, 2, 3, 0x5555555555555, 0x2AAAAAAAAAAAA, (uint64{1} << 51) - 1,
                           (uint64{1} << 50), 0x4D2C3B1A09876};
  for (uint64 c : counts) {
    SCOPED_TRACE(testing::Message() << "count " << c);
    const Windows start = randomWindows(c);
    for (bool forward : {true, false}) {
      Windows tabled = start, squared = start;
      auto jump = forward ? arith::jumpForward : arith::jumpBackward;
      jump(tabled.E.data(), tabled.S.data(), c, 72);
      jump(squared.E.data(), squared.S.data(), c << 10, 62);
      EXPECT_EQ(tabled.E, squared.E);
      EXPECT_EQ(tabled.S, squared.S);
      EXPECT_NE(tabled.E, start.E);
    }
  }
}

// Forward steps of any count use the hex-digit tables; half the count in
// units of two steps (and one explicit step for an odd count) goes through
// square-and-multiply, which JumpsMatchExplicitSteps checks against
// stepping.
TEST(Mlfg6331_64, StepTablesAgreeWithSquaring) {
  const uint64 counts[] = {~uint64{0},          ~uint64{0} - 1,     uint64{1} << 63,
                           0xAAAAAAAAAAAAAAAA, 0x5555555555555555, 0x123456789ABCDEF1,
                           0xF0F0F0F00F0F0F0F, 0x10001,            257};
  for (uint64 c : counts) {
    SCOPED_TRACE(testing::Message() << std::hex << "count 0x" << c);
    const Windows start = randomWindows(c);
    Windows tabled = start, squared = start;
    arith::jumpForward(tabled.E.data(), tabled.S.data(), c, 0);
    arith::jumpForward(squared.E.data(), squared.S.data(), c >> 1, 1);
    squared = stepForward(squared, c & 1);
    EXPECT_EQ(tabled.E, squared.E);
    EXPECT_EQ(tabled.S, squared.S);
  }
}

// advance(a) then advance(b) lands where advance(a + b) does.
TEST(Mlfg6331_64, AdvancesCompose) {
  struct Case {
    uint64 a, b;
  };
  const Case cases[] = {{1, ~uint64{0} - 1}, {0xFFFF, 1},   {(uint64{1} << 32) + 5, (uint64{1} << 40) - 7},
                        {255, 1},            {256, 255},    {0x8000000000000000, 0x7FFFFFFFFFFFFF00}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
    mlfg6331_64 twice(8, 5), once(8, 5);
    draw(twice, 7);
    draw(once, 7);
    ASSERT_EQ(twice.advance(c.a), noError);
    ASSERT_EQ(twice.advance(c.b), noError);
    ASSERT_EQ(once.advance(c.a + c.b), noError);
    EXPECT_EQ(stateWords(twice), stateWords(once));
  }
}

TEST(Mlfg6331_64, AdvanceEqualsDrawingFromEveryLagIndex) {
  const std::size_t before[] = {0, 3, 10, 62};
  const uint64 counts[] = {1, 5, 63, 100, 1000};
  for (std::size_t pre : before) {
    for (uint64 n : counts) {
      SCOPED_TRACE(testing::Message() << pre << " draws, then advance " << n);
      mlfg6331_64 skipped(9, 4), drawn(9, 4);
      draw(skipped, pre);
      draw(drawn, pre + n);
      const Words start = stateWords(skipped);
      ASSERT_EQ(skipped.advance(n), noError);
      EXPECT_EQ(position(skipped), position(drawn));
      const Words after = stateWords(skipped);
      EXPECT_EQ(Words(after.begin() + 63, after.begin() + 127),
                Words(start.begin() + 63, start.begin() + 127));
    }
  }
  mlfg6331_64 g;
  const Words fresh = stateWords(g);
  ASSERT_EQ(g.advance(0), noError);
  EXPECT_EQ(stateWords(g), fresh);
  ASSERT_EQ(g.advance(63), noError);
  EXPECT_EQ(stateWords(g)[127], 62u);
}

TEST(Mlfg6331_64, PublishedDeviatesAfterAdvance) {
  struct Case {
    uint64 n;
    double next;
  };
  for (const Case& c : {Case{2, 0.4239108460995563}, Case{1000, 0.8163073546918553}}) {
    mlfg6331_64 g;
    ASSERT_EQ(g.advance(c.n), noError);
    EXPECT_EQ(bitsOf(draw(g, 1)[0]), bitsOf(c.next)) << "advance " << c.n;
  }
}

// 256 advances of 2^64 steps reach the start of substream 1: the discrete
// logs and squarings of advance against the tables of jumpToSubstream.
TEST(Mlfg6331_64, AdvanceByWholeSubstreamsMeetsTheJump) {
  mlfg6331_64 advanced(11, 6), jumped(11, 6);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(advanced.advance(~uint64{0}), noError);
    ASSERT_EQ(advanced.advance(1), noError);
  }
  ASSERT_EQ(jumped.jumpToSubstream(1), noError);
  EXPECT_EQ(bitsOf(draw(advanced, 200)), bitsOf(draw(jumped, 200)));
}

TEST(Mlfg6331_64, PublishedValuesOfSubstreamOne) {
  mlfg6331_64 g;
  ASSERT_EQ(g.jumpToSubstream(1), noError);
  EXPECT_EQ(g.getSubstreamIndex(), 1u);
  const Words s = stateWords(g);
  EXPECT_EQ(s[126], 0x005F5B6DB6DBDB6Du);
  EXPECT_EQ(s[127], 62u);
  EXPECT_EQ(bitsOf(draw(g, 2)), bitsOf(std::vector<double>{0.9229681071289106, 0.24886717035825426}));
}

TEST(Mlfg6331_64, JumpsCountFromTheStoredSubstream) {
  mlfg6331_64 fresh(2, 8);
  const Words seeded = stateWords(fresh);

  mlfg6331_64 g(2, 8);
  ASSERT_EQ(g.jumpToSubstream(1), noError);
  draw(g, 70);
  ASSERT_EQ(g.jumpToSubstream(0), noError);
  EXPECT_EQ(stateWords(g), seeded);

  mlfg6331_64 direct(2, 8);
  ASSERT_EQ(direct.jumpToSubstream(5), noError);
  const Words five = stateWords(direct);
  for (uint64 via : {2u, 9u, 5u}) {
    mlfg6331_64 h(2, 8);
    ASSERT_EQ(h.jumpToSubstream(via), noError);
    draw(h, 3);
    ASSERT_EQ(h.jumpToSubstream(5), noError);
    EXPECT_EQ(stateWords(h), five) << "via " << via;
  }

  // A stored index of 5 moves the next jump's origin, not the generator.
  mlfg6331_64 relabelled(2, 8), two(2, 8);
  relabelled.setSubstreamIndex(5);
  ASSERT_EQ(relabelled.jumpToSubstream(7), noError);
  EXPECT_EQ(relabelled.getSubstreamIndex(), 7u);
  ASSERT_EQ(two.jumpToSubstream(2), noError);
  EXPECT_EQ(bitsOf(draw(relabelled, 50)), bitsOf(draw(two, 50)));
}

// Jump lengths beyond the tables (a stored index set past the last
// substream) take the squaring path.
TEST(Mlfg6331_64, JumpsFromAStoredIndexBeyondTheTables) {
  const uint64 tabled = uint64{1} << 51;
  mlfg6331_64 once(4), twice(4);
  once.setSubstreamIndex(tabled);
  ASSERT_EQ(once.jumpToSubstream(0), noError);  // back by 2^51, untabled
  twice.setSubstreamIndex(tabled - 1);
  ASSERT_EQ(twice.jumpToSubstream(0), noError);
  twice.setSubstreamIndex(1);
  ASSERT_EQ(twice.jumpToSubstream(0), noError);
  EXPECT_EQ(stateWords(once), stateWords(twice));

  mlfg6331_64 far(4);
  far.setSubstreamIndex(~uint64{0});
  ASSERT_EQ(far.jumpToSubstream(0), noError);
  ASSERT_EQ(far.jumpToSubstream(tabled - 1), noError);  // forward, tabled
  mlfg6331_64 check(4);
  check.setSubstreamIndex(~uint64{0});
  ASSERT_EQ(check.jumpToSubstream(tabled - 1), noError);
  EXPECT_EQ(stateWords(far), stateWords(check));
}

TEST(Mlfg6331_64, GeometryQueries) {
  const mlfg6331_64 g;
  EXPECT_EQ(g.getNumStreams(), uint64{1} << 61);
  EXPECT_EQ(g.getNumSubstreams(), uint64{1} << 51);
  EXPECT_EQ(g.getLog2StreamLen(), 124u);
  EXPECT_EQ(g.getLog2SubstreamLen(), 72u);
  EXPECT_EQ(g.NumberElemState(), 128u);
}

// Each allocation the operation makes, failing in turn, lets bad_alloc out
// and leaves the generator exactly as it was.
TEST(Mlfg6331_64, AllocationFailureLeavesTheGeneratorUnchanged) {
  struct Op {
    const char* what;
    errorID (*run)(mlfg6331_64&);
  };
  const Op ops[] = {
      {"advance", [](mlfg6331_64& g) { return g.advance(12345); }},
      {"jump forward", [](mlfg6331_64& g) { return g.jumpToSubstream(9); }},
      {"jump back", [](mlfg6331_64& g) { return g.jumpToSubstream(1); }},
  };
  for (const Op& op : ops) {
    SCOPED_TRACE(op.what);
    mlfg6331_64 probe(3, 1);
    ASSERT_EQ(probe.jumpToSubstream(4), noError);
    const long made = tarn_rng_test::countAllocations([&] { op.run(probe); });
    ASSERT_GT(made, 0);
    for (long k = 1; k <= made; ++k) {
      mlfg6331_64 g(3, 1);
      ASSERT_EQ(g.jumpToSubstream(4), noError);
      draw(g, 5);
      const Words before = stateWords(g);
      bool thrown = false;
      {
        tarn_rng_test::AllocationFailure failing(k);
        try {
          op.run(g);
        } catch (const std::bad_alloc&) {
          thrown = true;
        }
      }
      EXPECT_TRUE(thrown) << "allocation " << k;
      EXPECT_EQ(stateWords(g), before) << "allocation " << k;
      EXPECT_EQ(g.getSubstreamIndex(), 4u);
    }
  }
}

}  // namespace
