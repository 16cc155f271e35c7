// threefry4x64 against the published Threefry4x64-20 known answers and the
// Random123 reference headers: block by block, and as whole sequences of
// doubles from every way of reaching a position.
#include <gtest/gtest.h>

#include <tarn_rng/threefry4x64.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "generators/threefry4x64_kernel.h"
#include "random123.h"
#include "support.h"

namespace {

using tarn_rng::noError;
using tarn_rng::threefry4x64;
using tarn_rng::uint32;
using tarn_rng::uint64;
using tarn_rng_test::bitsOf;
using tarn_rng_test::singles;
using tarn_rng_test::smallRequests;
using tarn_rng_test::largestBelow;
using tarn_rng_test::uint128;
namespace kernel = tarn_rng::detail::threefry;

// All 64 bits set, 2^64 - 1. A counter word holding it turns to 0 on the next increment and
// carries into the word above.
constexpr uint64 ONES = ~uint64{0};

// Both arrays list word 0 first, and counter word 0 is the least significant. The key comes first
// here and in kernel::block, while Random123 takes the counter first.
struct Block {
  uint64 key[4];
  uint64 counter[4];
};

// oracle() builds its expected doubles on these blocks, so the counter must go in as c and the key
// as k, in that order.
std::vector<uint64> reference(const Block& b) {
  r123::Threefry4x64 threefry;
  const r123::Threefry4x64::ctr_type c = {{b.counter[0], b.counter[1], b.counter[2], b.counter[3]}};
  const r123::Threefry4x64::key_type k = {{b.key[0], b.key[1], b.key[2], b.key[3]}};
  const auto o = threefry(c, k);
  return {o.v[0], o.v[1], o.v[2], o.v[3]};
}

std::vector<uint64> ours(const Block& b) {
  uint64 o[4];
  kernel::block(b.key, b.counter, o);
  return {o[0], o[1], o[2], o[3]};
}

TEST(Threefry4x64, BlockReproducesThePublishedKnownAnswers) {
  struct Case {
    Block in;
    uint64 out[4];
  };
  const Case cases[] = {
      {{{0, 0, 0, 0}, {0, 0, 0, 0}},
       {0x09218ebde6c85537, 0x55941f5266d86105, 0x4bd25e16282434dc, 0xee29ec846bd2e40b}},
      {{{ONES, ONES, ONES, ONES}, {ONES, ONES, ONES, ONES}},
       {0x29c24097942bba1b, 0x0371bbfb0f6f4e11, 0x3c231ffa33f83a1c, 0xcd29113fde32d168}},
      // The first block of a default generator.
      {{{0, 0, 0, 0}, {0x0000000100000000, 0x0000000300000002, 0x0000000500000004, 0x0000000700000006}},
       {0x5D2C211AA798BB92, 0x8AC5EEC1CDDE4BCD, 0xA77F2855E5025289, 0xBE5AADD030C79E65}},
  };
  for (const Case& c : cases) {
    const std::vector<uint64> expected(c.out, c.out + 4);
    // Each literal is checked against both implementations. reference() supplies the expected
    // values of the later tests, so it is pinned here too: two implementations that agreed on a
    // wrong answer would fail.
    EXPECT_EQ(ours(c.in), expected);
    EXPECT_EQ(reference(c.in), expected);
  }
}

TEST(Threefry4x64, BlockAgreesWithRandom123) {
  // In the fifth case key word 0 equals the constant that Threefry XORs with the four key words to
  // form its fifth schedule word, so that word becomes 0.
  const Block cases[] = {
      {{0x452821e638d01377, 0xbe5466cf34e90c6c, 0xc0ac29b7c97c50dd, 0x3f84d5b5b5470917},
       {0x243f6a8885a308d3, 0x13198a2e03707344, 0xa4093822299f31d0, 0x082efa98ec4e6c89}},
      {{1, 0, 0, 0}, {0, 0, 0, 0}},
      {{ONES, 0, 0, 0}, {ONES, 0, ONES, 0}},
      {{0, ONES, 0, ONES}, {0, ONES, 0, ONES}},
      {{0x1BD11BDAA9FC1A22, 0, 0, 0}, {1, 2, 3, 4}},  // ks4 = 0
      {{0xdeadbeefcafef00d, 0x8000000000000000, 0x7fffffffffffffff, 1},
       {ONES, ONES, 0xfffffffffffffffe, 0x8000000000000000}},
  };
  for (const Block& b : cases) EXPECT_EQ(ours(b), reference(b));
}

// 256-bit counter of the test's own: two 128-bit halves.
struct Counter256 {
  // low holds counter words 0 and 1, high holds words 2 and 3, the lower-numbered word being the
  // less significant in each.
  uint128 low, high;
  void increment() {
    // low is 0 after the increment just when it was 2^128 - 1, which is when the carry is due.
    // high then wraps by itself, so 2^256 - 1 is followed by 0.
    if (++low == 0) ++high;
  }
  // i must be 0 to 3. word(1) is low shifted down by 64 and word(3) is high shifted down by 64;
  // the cast drops whatever lies above the wanted word.
  uint64 word(int i) const {
    return static_cast<uint64>(i < 2 ? low >> (64 * i) : high >> (64 * (i - 2)));
  }
};

// A State keeps each 64-bit word as two 32-bit elements, high half first. Elements 8 and 9 of the
// default state are 1 and 0 and pack to 0x0000000100000000. The high half is widened before the
// shift, since shifting a 32-bit value by 32 is undefined.
uint64 pack(const threefry4x64::State& s, int first) {
  return (uint64{s.elem[first]} << 32) | s.elem[first + 1];
}

// The counter words c0 to c3 start at elements 8, 10, 12 and 14, the layout makeState() writes.
Counter256 counterOf(const threefry4x64::State& s) {
  return {(uint128{pack(s, 10)} << 64) | pack(s, 8), (uint128{pack(s, 14)} << 64) | pack(s, 12)};
}

// The doubles a generator at State s delivers next, from Random123 blocks and
// the largest-double-below rule.
std::vector<double> oracle(const threefry4x64::State& s, std::size_t n) {
  Counter256 ctr = counterOf(s);
  std::vector<double> out;
  // The doubles of the current block that were already delivered. The mask matches setState, which
  // keeps the low two bits of word 16.
  uint32 skip = s.usedWords() & 3;
  while (out.size() < n) {
    const Block b = {{pack(s, 0), pack(s, 2), pack(s, 4), pack(s, 6)},
                     {ctr.word(0), ctr.word(1), ctr.word(2), ctr.word(3)}};
    const auto o = reference(b);
    // The top 53 bits k of each block word give one double. The default generator's first word
    // 0x5D2C211AA798BB92 has the listed double 0x3FD74B0846A9E62F, the one just below (k + 1)
    // 2^-53.
    for (uint32 i = skip; i < 4 && out.size() < n; ++i) out.push_back(largestBelow(o[i] >> 11));
    // Later blocks are read from their first word; the block at the starting position is the one
    // that may be partly used.
    skip = 0;
    ctr.increment();
  }
  return out;
}

threefry4x64::State state(const threefry4x64& g) {
  threefry4x64::State s;
  g.getState(s);
  return s;
}

// Eight key elements, eight counter elements and the used words, as a vector so that EXPECT_EQ
// compares and prints them all.
std::vector<uint32> words(const threefry4x64::State& s) {
  return std::vector<uint32>(s.elem, s.elem + 17);
}

// A single request for all n doubles, the bulk path, in contrast to singles() and smallRequests().
// n may be 0.
std::vector<double> draw(threefry4x64& g, std::size_t n) {
  std::vector<double> v(n);
  g.randu(v.data(), n);
  return v;
}

// The inverse of pack() and counterOf(). used goes into word 16 unreduced, so a caller comparing
// the result with a saved state must pass 0 to 3.
threefry4x64::State makeState(const uint64 (&key)[4], const uint64 (&counter)[4], uint32 used) {
  threefry4x64::State s;
  for (int i = 0; i < 4; ++i) {
    s.elem[2 * i] = static_cast<uint32>(key[i] >> 32);
    s.elem[2 * i + 1] = static_cast<uint32>(key[i]);
    s.elem[8 + 2 * i] = static_cast<uint32>(counter[i] >> 32);
    s.elem[9 + 2 * i] = static_cast<uint32>(counter[i]);
  }
  s.elem[16] = used;
  return s;
}

TEST(Threefry4x64, DefaultGeneratorListedValues) {
  threefry4x64 g;
  // The counter's 32-bit halves are 0 to 7 from the least significant up, but a State lists the
  // high half of each pair first, hence 1, 0, 3, 2 and so on. The last 0 is the used words.
  EXPECT_EQ(words(state(g)),
            (std::vector<uint32>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 3, 2, 5, 4, 7, 6, 0}));
  EXPECT_EQ(g.NumberElemState(), 17u);
  EXPECT_EQ(threefry4x64::State().NumElems(), 17u);
  EXPECT_EQ(bitsOf(draw(g, 4)), (std::vector<std::uint64_t>{0x3FD74B0846A9E62F, 0x3FE158BDD839BBC9,
                                                             0x3FE4EFE50ABCA04A, 0x3FE7CB55BA0618F3}));
}

TEST(Threefry4x64, GeometryQueries) {
  const threefry4x64 g;
  // 2^64 - 2 streams, and 2^63 substreams, so the largest substream index a jump accepts is 2^63 -
  // 1.
  EXPECT_EQ(g.getNumStreams(), 18446744073709551614u);
  EXPECT_EQ(g.getNumSubstreams(), 9223372036854775808u);
  EXPECT_EQ(g.getLog2StreamLen(), 128u);
  EXPECT_EQ(g.getLog2SubstreamLen(), 64u);
}

TEST(Threefry4x64, KeyAndCounterFormation) {
  struct Case {
    uint32 seed;
    uint64 stream, substream;
    uint64 counter[4];
  };
  // Numbered from the least significant, 32-bit half i of the counter is seed + i modulo 2^32; the
  // substream is then added to c2 as one 64-bit number. In the second case c2 starts as
  // 0x00000000FFFFFFFF and adding 2 gives 0x0000000100000001.
  const Case cases[] = {
      {0, 0x0123456789ABCDEF, 0,
       {0x0000000100000000, 0x0000000300000002, 0x0000000500000004, 0x0000000700000006}},
      // Every 32-bit word wraps by itself.
      {0xFFFFFFFB, ONES, 2,
       {0xFFFFFFFCFFFFFFFB, 0xFFFFFFFEFFFFFFFD, 0x0000000100000001, 0x0000000200000001}},
      // The low half of c2 overflows: the high half takes the carry, c3 none.
      {0, 7, 0xFFFFFFFF, {0x0000000100000000, 0x0000000300000002, 0x0000000600000003, 0x0000000700000006}},
      // c2 itself wraps at 2^64, still no carry into c3.
      {0xFFFFFFF9, 7, 0x7FFFFFFFFFFFFFFF,
       {0xFFFFFFFAFFFFFFF9, 0xFFFFFFFCFFFFFFFB, 0x7FFFFFFEFFFFFFFC, 0x00000000FFFFFFFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << " substream " << c.substream);
    const uint64 key[4] = {c.stream, 0, 0, 0};
    const auto expected = makeState(key, c.counter, 0);
    threefry4x64 jumped(c.seed, c.stream);
    ASSERT_EQ(jumped.jumpToSubstream(c.substream), noError);
    EXPECT_EQ(words(state(jumped)), words(expected));

    // The second route to the same position starts from another seed and stream, so anything left
    // over from construction would show. reset() comes last, once both indices are set.
    threefry4x64 reseeded(99, 3);
    reseeded.setStreamIndex(c.stream);
    reseeded.setSubstreamIndex(c.substream);
    reseeded.reset(c.seed);
    EXPECT_EQ(words(state(reseeded)), words(expected));
    EXPECT_EQ(bitsOf(draw(reseeded, 37)), bitsOf(oracle(expected, 37)));
  }
}

TEST(Threefry4x64, LongRequestsMatchTheReference) {
  // Odd lengths, used words at the start, and counters whose c0, or c0 and
  // c1, or all four words are about to carry: every path of the fill loops.
  struct Case {
    uint64 counter[4];
    uint32 used;
    std::size_t n;
  };
  // The second case reaches c0 = 0 after 1 + 9 * 4 = 37 doubles, the third c0 = c1 = 0 after 3 +
  // 20 * 4 = 83, and the fourth the all-zero counter after 2 + 3 * 4 = 14. Each request is long
  // enough to go on well past its carry.
  const Case cases[] = {
      {{0, 1, 2, 3}, 0, 1001},
      {{ONES - 9, 0, 5, 0}, 3, 161},
      {{ONES - 20, ONES, 5, 0}, 1, 131},
      {{ONES - 3, ONES, ONES, ONES}, 2, 67},
  };
  const uint64 key[4] = {0xA5A5A5A5A5A5A5A5, 1, ONES, 0};
  for (const Case& c : cases) {
    const auto s = makeState(key, c.counter, c.used);
    threefry4x64 g;
    ASSERT_EQ(g.setState(s), noError);
    EXPECT_EQ(bitsOf(draw(g, c.n)), bitsOf(oracle(s, c.n)));
  }
}

TEST(Threefry4x64, CounterCarriesIntoTheSubstreamWordAndWraps) {
  struct Case {
    uint64 before[4];
    uint64 after[4];
  };
  const Case cases[] = {
      {{ONES, ONES, 5, 9}, {0, 0, 6, 9}},
      {{ONES, ONES, ONES, 9}, {0, 0, 0, 10}},
      {{ONES, ONES, ONES, ONES}, {0, 0, 0, 0}},
  };
  const uint64 key[4] = {3, 0, 0, 0};
  for (const Case& c : cases) {
    const auto s = makeState(key, c.before, 0);
    threefry4x64 g;
    ASSERT_EQ(g.setState(s), noError);
    // Seven doubles span the carry: four use up the block at before, three come from the block at
    // after.
    const auto expected = oracle(s, 7);
    EXPECT_EQ(bitsOf(draw(g, 4)), bitsOf(std::vector<double>(expected.begin(), expected.begin() + 4)));
    // A block used to its end must be reported as the next counter with 0 used words, not as the
    // old counter with 4.
    EXPECT_EQ(words(state(g)), words(makeState(key, c.after, 0)));
    EXPECT_EQ(bitsOf(draw(g, 3)), bitsOf(std::vector<double>(expected.begin() + 4, expected.end())));
  }
}

TEST(Threefry4x64, AdvanceFromEveryUsedWordsValueForSmallAndHugeCounts) {
  std::vector<uint64> counts;
  // Up to three whole blocks, and each remainder, from each starting offset.
  for (uint64 k = 0; k <= 12; ++k) counts.push_back(k);
  for (uint64 k : {uint64{0x123456789ABCD}, uint64{1} << 63, ONES - 1, ONES}) counts.push_back(k);
  const uint64 key[4] = {1, 2, 3, 4};
  // Six blocks on, c0 wraps, and since c1 and c2 are full the carry runs up into c3, turning 8
  // into 9. Counts up to 12 move at most three blocks and stop short of it; the four large ones
  // cross it.
  const uint64 start[4] = {ONES - 5, ONES, ONES, 8};
  for (uint32 used = 0; used < 4; ++used) {
    for (uint64 n : counts) {
      SCOPED_TRACE(testing::Message() << "usedWords " << used << ", advance " << n);
      const auto s = makeState(key, start, used);
      threefry4x64 g;
      ASSERT_EQ(g.setState(s), noError);
      EXPECT_EQ(g.advance(n), noError);

      // The position 4 counter + usedWords moves on by n: the counter by a
      // quarter of usedWords + n, usedWords to its low two bits.
      const uint128 words4 = uint128{used} + n;
      Counter256 ctr = counterOf(s);
      const uint128 low = ctr.low;
      ctr.low += words4 >> 2;
      // An unsigned sum smaller than the value it started from has wrapped.
      if (ctr.low < low) ++ctr.high;
      const uint64 expectedCounter[4] = {ctr.word(0), ctr.word(1), ctr.word(2), ctr.word(3)};
      const auto expected = makeState(key, expectedCounter, static_cast<uint32>(words4 & 3));
      EXPECT_EQ(words(state(g)), words(expected));
      // Counts small enough to draw outright also check that advancing by n ends where drawing n
      // doubles ends.
      if (n <= 12) {
        threefry4x64 drawn;
        ASSERT_EQ(drawn.setState(s), noError);
        draw(drawn, n);
        EXPECT_EQ(words(state(drawn)), words(expected));
      }
      EXPECT_EQ(bitsOf(draw(g, 6)), bitsOf(oracle(expected, 6)));
    }
  }
}

// The all-zero record is key 0 at counter 0, a position drawing reaches: a
// record that lands there, and the one getState then writes, must restore.
TEST(Threefry4x64, AllZeroPositionIsAcceptedAndItsRecordRestores) {
  const uint64 key[4] = {0, 0, 0, 0};
  const uint64 last[4] = {ONES, ONES, ONES, ONES};
  struct Route {
    const char* what;
    threefry4x64::State record;
    std::size_t drawsToZero;
  };
  threefry4x64::State fourUsed;
  fourUsed.elem[16] = 4;  // reduces to 0 used words of counter 0
  const Route routes[] = {
      {"seventeen zero words", threefry4x64::State(), 0},
      {"word 16 = 4, the rest zero", fourUsed, 0},
      {"counter 2^256 - 1, one block drawn", makeState(key, last, 0), 4},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.what);
    // Another seed and stream, so the zero state checked below has to come from the record and the
    // draws.
    threefry4x64 g(8, 2);
    ASSERT_EQ(g.setState(r.record), noError);
    draw(g, r.drawsToZero);
    const threefry4x64::State zeros;
    ASSERT_EQ(words(state(g)), words(zeros));
    threefry4x64 restored(1, 1);
    // The record is taken before g draws again; taken later, it would stand nine doubles further
    // on and the last comparison would fail.
    ASSERT_EQ(restored.setState(state(g)), noError);
    const auto next = draw(g, 9);
    EXPECT_EQ(bitsOf(next), bitsOf(oracle(zeros, 9)));
    EXPECT_EQ(bitsOf(draw(restored, 9)), bitsOf(next));
  }
}

TEST(Threefry4x64, SetStateAcceptsEveryRecordAndKeepsTheLowBitsOfWord16) {
  for (int w = 0; w < 17; ++w) {
    SCOPED_TRACE(testing::Message() << "word " << w);
    threefry4x64::State s;
    s.elem[w] = 0x80000004;  // a multiple of 4, so word 16 loads as 0
    threefry4x64 h;
    EXPECT_EQ(h.setState(s), noError);
    // What should be read back: the record as loaded, with word 16 reduced. For the other values
    // of w this element is 0 already.
    s.elem[16] = 0;
    EXPECT_EQ(words(state(h)), words(s));
  }
  struct Case {
    uint32 word16, loaded;
  };
  // The low two bits remain: 4 gives 0, 7 gives 3 and 0xFFFFFFFE gives 2.
  for (const Case& c : {Case{4, 0}, Case{7, 3}, Case{0xFFFFFFFE, 2}}) {
    threefry4x64::State s;
    s.elem[16] = c.word16;
    threefry4x64 h;
    EXPECT_EQ(h.setState(s), noError);
    EXPECT_EQ(state(h).usedWords(), c.loaded);
  }
}

TEST(Threefry4x64, JumpKeepsALoadedKeyAndUsesTheStoredSeed) {
  const threefry4x64 source(0, 0x0000000A0000000B);
  threefry4x64 g(40, 2);
  // Loading a record replaces the key and counter but not the seed 40 and stream index 2 given at
  // construction, which the checks below rely on.
  ASSERT_EQ(g.setState(state(source)), noError);
  ASSERT_EQ(g.jumpToSubstream(3), noError);
  const uint64 key[4] = {0x0000000A0000000B, 0, 0, 0};
  // Seed 40 is 0x28, so the halves run from 0x28 to 0x2F. c2 is 0x0000002D0000002C before the
  // substream 3 is added.
  const uint64 counter[4] = {0x0000002900000028, 0x0000002B0000002A, 0x0000002D0000002F,
                             0x0000002F0000002E};
  EXPECT_EQ(words(state(g)), words(makeState(key, counter, 0)));
  EXPECT_EQ(g.getStreamIndex(), 2u);
}

TEST(Threefry4x64, RefusedJumpChangesNothing) {
  threefry4x64 g(5, 6);
  // 2^63 - 1 is the last index accepted; the loop below starts with 2^63, the first one refused.
  ASSERT_EQ(g.jumpToSubstream(9223372036854775807u), noError);
  draw(g, 3);  // leaves three used words
  const auto before = words(state(g));
  for (uint64 k : {uint64{9223372036854775808u}, ONES}) {
    EXPECT_EQ(g.jumpToSubstream(k), tarn_rng::invalidSubstream);
    EXPECT_EQ(g.getSubstreamIndex(), 9223372036854775807u);
    EXPECT_EQ(words(state(g)), before);
  }
}

TEST(Threefry4x64, StreamIndexGoesToTheFirstKeyWordHighHalfFirst) {
  const threefry4x64 g(0, 0x0123456789ABCDEF);
  const auto s = state(g);
  EXPECT_EQ(s.elem[0], 0x01234567u);
  EXPECT_EQ(s.elem[1], 0x89ABCDEFu);
}

// Key and counter words of a State, to edit a record in place.
void setPair(threefry4x64::State& s, int first, uint64 value) {
  s.elem[first] = static_cast<uint32>(value >> 32);
  s.elem[first + 1] = static_cast<uint32>(value);
}

// Every operation that moves the position, applied to a generator whose
// buffer holds the blocks it was drawing: what it draws next, one value at a
// time or in small requests, is what the reference says the new position
// gives. A buffer that outlived its position would show here.
TEST(Threefry4x64, SingleDrawsAfterEveryRepositioningMatchTheReference) {
  struct Case {
    const char* what;
    std::function<void(threefry4x64&)> move;
  };
  const Case cases[] = {
      {"nothing", [](threefry4x64&) {}},
      {"setState: another key word 0, the same counter and used words",
       [](threefry4x64& g) {
         auto s = state(g);
         // The low half of key word 0. The counter stays the same, so buffered blocks matched by
         // counter alone would be taken for current.
         s.elem[1] ^= 1;
         ASSERT_EQ(g.setState(s), noError);
       }},
      {"setState: another key word 3, the same counter and used words",
       [](threefry4x64& g) {
         auto s = state(g);
         s.elem[6] ^= 0x80000000;
         ASSERT_EQ(g.setState(s), noError);
       }},
      {"setState: other used words of the same block",
       [](threefry4x64& g) {
         auto s = state(g);
         // The mask keeps the value in 0 to 3. From 3 it goes back to 0, so doubles of this block
         // that were already drawn are due again.
         s.usedWords() = (s.usedWords() + 1) & 3;
         ASSERT_EQ(g.setState(s), noError);
       }},
      {"setState: a block further on in the buffered run",
       [](threefry4x64& g) {
         auto s = state(g);
         // With seed 7, c0 starts at 0x0000000800000007, far from wrapping, so neither this step
         // nor the one back in the next case needs a carry into c1.
         setPair(s, 8, pack(s, 8) + 3);
         ASSERT_EQ(g.setState(s), noError);
       }},
      {"setState: a block before the buffered run",
       [](threefry4x64& g) {
         auto s = state(g);
         setPair(s, 8, pack(s, 8) - 1);
         ASSERT_EQ(g.setState(s), noError);
       }},
      {"setState: another high counter word",
       [](threefry4x64& g) {
         auto s = state(g);
         setPair(s, 14, pack(s, 14) ^ 0x100);
         ASSERT_EQ(g.setState(s), noError);
       }},
      {"setState: the high words equal, c0 below a run that carried",
       [](threefry4x64& g) {
         auto s = state(g);
         setPair(s, 8, ONES - 2);
         // One double is left in block 2^64 - 3, so the first single draw takes it and the second
         // opens block 2^64 - 2.
         s.usedWords() = 3;
         ASSERT_EQ(g.setState(s), noError);
         singles(g, 2);  // buffers a run from c0 = 2^64 - 2 across the carry
         // s was not read again from g, so it still holds c1 to c3 from before the carry.
         setPair(s, 8, 1);  // block (c1..c3, 1), not the buffered (c1..c3 + 1, 1)
         s.usedWords() = 0;
         ASSERT_EQ(g.setState(s), noError);
       }},
      {"setState: a record from another generator",
       [](threefry4x64& g) { ASSERT_EQ(g.setState(state(threefry4x64(99, 8))), noError); }},
      {"advance 0", [](threefry4x64& g) { ASSERT_EQ(g.advance(0), noError); }},
      {"advance 1", [](threefry4x64& g) { ASSERT_EQ(g.advance(1), noError); }},
      {"advance 7", [](threefry4x64& g) { ASSERT_EQ(g.advance(7), noError); }},
      {"advance 33", [](threefry4x64& g) { ASSERT_EQ(g.advance(33), noError); }},
      {"advance 2^63 + 1", [](threefry4x64& g) { ASSERT_EQ(g.advance((uint64{1} << 63) + 1), noError); }},
      {"advance 2^64 - 1", [](threefry4x64& g) { ASSERT_EQ(g.advance(ONES), noError); }},
      {"jump to the current substream",
       [](threefry4x64& g) { ASSERT_EQ(g.jumpToSubstream(g.getSubstreamIndex()), noError); }},
      {"jump to another substream", [](threefry4x64& g) { ASSERT_EQ(g.jumpToSubstream(5), noError); }},
      {"reset, the same seed", [](threefry4x64& g) { g.reset(g.getSeed()); }},
      {"reset, another seed", [](threefry4x64& g) { g.reset(g.getSeed() + 1); }},
      {"setStreamIndex and reset: another key, the same counter",
       [](threefry4x64& g) {
         g.setStreamIndex(g.getStreamIndex() + 1);
         g.reset(g.getSeed());
       }},
      {"setSubstreamIndex and reset",
       [](threefry4x64& g) {
         g.setSubstreamIndex(2);
         g.reset(g.getSeed());
       }},
  };
  for (const Case& c : cases) {
    // 0 moves a generator that has drawn nothing, 1 to 6 stop at each offset in a block and go on
    // into the second, and 64 ends exactly on a block boundary.
    for (std::size_t warm : {0, 1, 2, 3, 4, 5, 6, 64}) {
      SCOPED_TRACE(testing::Message() << c.what << ", after " << warm << " single draws");
      threefry4x64 g(7, 3);
      singles(g, warm);
      c.move(g);
      // The expected doubles start from the state reported after the move, so this checks that the
      // output follows the reported position. Whether the position itself is right is left to the
      // tests of each operation.
      const auto at = state(g);
      // Copied before g draws, so single draws and small requests start from the same position.
      threefry4x64 h(g);
      EXPECT_EQ(bitsOf(singles(g, 150)), bitsOf(oracle(at, 150)));
      EXPECT_EQ(bitsOf(smallRequests(h, 150)), bitsOf(oracle(at, 150)));
    }
  }
}

TEST(Threefry4x64, SingleDrawsLeaveTheStateThatBulkDrawsLeave) {
  // Counts within a block, at its end, and on both sides of 32 and 64.
  for (std::size_t n : {1, 2, 3, 4, 5, 31, 32, 33, 64, 65, 200}) {
    threefry4x64 one(11, 2), bulk(11, 2);
    singles(one, n);
    draw(bulk, n);
    EXPECT_EQ(words(state(one)), words(state(bulk))) << n << " draws";
  }
}

TEST(Threefry4x64, CopiesDrawingSinglyStayIndependent) {
  threefry4x64 g(5, 1);
  singles(g, 6);  // inside a block, and the next blocks buffered
  threefry4x64 copy(g);
  const auto at = state(g);
  // The copy moves on by one before either object draws. If the two shared a position or buffer,
  // g's doubles or the copy's would come out shifted.
  ASSERT_EQ(copy.advance(1), noError);
  EXPECT_EQ(bitsOf(singles(g, 70)), bitsOf(oracle(at, 70)));
  // One double more than either draws: the copy's 70 are this sequence without its first.
  const auto expected = oracle(at, 71);
  EXPECT_EQ(bitsOf(singles(copy, 70)), bitsOf(std::vector<double>(expected.begin() + 1, expected.end())));
}

}  // namespace
