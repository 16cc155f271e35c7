// philox4x32 against the published Philox4x32-10 known answers and the
// Random123 reference headers: block by block, and as whole sequences of
// doubles from every way of reaching a position.
#include <gtest/gtest.h>

#include <tarn_rng/philox4x32.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "generators/philox4x32_kernel.h"
#include "random123.h"
#include "support.h"

namespace {

using tarn_rng::errorID;
using tarn_rng::noError;
using tarn_rng::philox4x32;
using tarn_rng::uint32;
using tarn_rng::uint64;
using tarn_rng_test::bitsOf;
using tarn_rng_test::singles;
using tarn_rng_test::smallRequests;
using tarn_rng_test::largestBelow;
using tarn_rng_test::uint128;
namespace kernel = tarn_rng::detail::philox;

// Index 0 is the least significant word in both arrays: oracle() puts c0 in counter[0] and c3 in
// counter[3].
struct Block {
  uint32 key[2];
  uint32 counter[4];
};

// Random123 takes the counter first and the key second, the reverse of kernel::block, so the
// arguments change places here.
r123::Philox4x32::ctr_type reference(const Block& b) {
  r123::Philox4x32 philox;
  const r123::Philox4x32::ctr_type c = {{b.counter[0], b.counter[1], b.counter[2], b.counter[3]}};
  const r123::Philox4x32::key_type k = {{b.key[0], b.key[1]}};
  return philox(c, k);
}

// The words come back as a vector so that one EXPECT_EQ compares a whole block and prints all of
// it on a mismatch.
std::vector<uint32> ours(const Block& b) {
  uint32 o[4];
  kernel::block(b.key, b.counter, o);
  return {o[0], o[1], o[2], o[3]};
}

// Both implementations are held to the same published words. That anchors the reference too, which
// matters because oracle() builds its expected doubles on reference().
TEST(Philox4x32, BlockReproducesThePublishedKnownAnswers) {
  struct Case {
    Block in;
    uint32 out[4];
  };
  const Case cases[] = {
      {{{0, 0}, {0, 0, 0, 0}}, {0x6627e8d5, 0xe169c58d, 0xbc57ac4c, 0x9b00dbd8}},
      {{{0xffffffff, 0xffffffff}, {0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff}},
       {0x408f276d, 0x41c83b0e, 0xa20bc7c6, 0x6d5451fd}},
      {{{0xa4093822, 0x299f31d0}, {0x243f6a88, 0x85a308d3, 0x13198a2e, 0x03707344}},
       {0xd16cfe09, 0x94fdcceb, 0x5001e420, 0x24126ea1}},
      // The first block of a default generator.
      {{{0, 0}, {0, 1, 2, 3}}, {0x5D940E0D, 0xA2B00D17, 0xB28F2140, 0x67392736}},
  };
  for (const Case& c : cases) {
    const std::vector<uint32> expected(c.out, c.out + 4);
    EXPECT_EQ(ours(c.in), expected);
    const auto r = reference(c.in);
    EXPECT_EQ(std::vector<uint32>(r.v, r.v + 4), expected);
  }
}

// Lopsided inputs, such as key {1, 0} against {0, 1}, make exchanged key or counter words visible;
// the all-equal known answers could not show that.
TEST(Philox4x32, BlockAgreesWithRandom123) {
  const Block cases[] = {
      {{1, 0}, {0, 0, 0, 0}},
      {{0, 1}, {1, 0, 0, 0}},
      {{0xffffffff, 0}, {0, 0, 0, 0xffffffff}},
      {{0, 0xffffffff}, {0xffffffff, 0, 0xffffffff, 0}},
      {{0x12345678, 0x9abcdef0}, {0xffffffff, 0xffffffff, 0, 0}},
      {{0xdeadbeef, 0xcafef00d}, {0x80000000, 0x7fffffff, 0x00000001, 0xfffffffe}},
      {{0xfffffffe, 0xfffffffd}, {0xfffffffc, 0xfffffffd, 0xfffffffe, 0xffffffff}},
  };
  for (const Block& b : cases) {
    const auto r = reference(b);
    EXPECT_EQ(ours(b), std::vector<uint32>(r.v, r.v + 4));
  }
}

// The doubles a generator at (key, counter, pendingHalf) delivers next,
// from Random123 blocks, a 128-bit counter of the test's own and the
// largest-double-below rule.
std::vector<double> oracle(const philox4x32::State& s, std::size_t n) {
  // Each word is widened before its shift, since shifting a 32-bit value by 32 or more is
  // undefined. Held as one integer, the counter carries between words by itself when ++ctr runs,
  // independently of the carry code under test.
  uint128 ctr = (uint128{s.c3()} << 96) | (uint128{s.c2()} << 64) | (uint128{s.c1()} << 32) |
                s.c0();
  std::vector<double> out;
  // A pending half means that the first double of the current block was already delivered. It
  // applies to the first block alone, so the flag is cleared after one pass.
  bool skipFirst = (s.pendingHalf() & 1) != 0;
  while (out.size() < n) {
    const Block b = {{s.k0(), s.k1()},
                     {static_cast<uint32>(ctr), static_cast<uint32>(ctr >> 32),
                      static_cast<uint32>(ctr >> 64), static_cast<uint32>(ctr >> 96)}};
    const auto o = reference(b);
    // Two words make one 53-bit integer: the first fills bits 21 to 52, the second bits 0 to 31,
    // and they are XORed where they overlap in bits 21 to 31. The first word therefore sets the
    // leading digits: 0x5D940E0D from the default generator's first block gives about 0.3655, the
    // double 0x3FD76502C6201A2F.
    const double pair[2] = {largestBelow((uint64{o.v[0]} << 21) ^ o.v[1]),
                            largestBelow((uint64{o.v[2]} << 21) ^ o.v[3])};
    // The size check inside the loop lets an odd request end after the first half of a block.
    for (int i = skipFirst ? 1 : 0; i < 2 && out.size() < n; ++i) out.push_back(pair[i]);
    skipFirst = false;
    ++ctr;
  }
  return out;
}

// Returns a separate record, so a position saved with it stays as it was while the generator goes
// on drawing.
philox4x32::State state(const philox4x32& g) {
  philox4x32::State s;
  g.getState(s);
  return s;
}

// The order is k0, k1, c0, c1, c2, c3, pendingHalf, which is how to read the seven-element lists
// in the tests below.
std::vector<uint32> words(const philox4x32::State& s) {
  return std::vector<uint32>(s.elem, s.elem + 7);
}

// Makes one randu request for all n values, in contrast to singles() and smallRequests(), which
// reach the same positions in smaller steps.
std::vector<double> draw(philox4x32& g, std::size_t n) {
  std::vector<double> v(n);
  g.randu(v.data(), n);
  return v;
}

// A default generator and a default State differ: the generator starts at counter {0, 1, 2, 3},
// while the State is all zeros. The two listed doubles are the two halves of the last block in the
// known-answer test.
TEST(Philox4x32, DefaultGeneratorListedValues) {
  philox4x32 g;
  EXPECT_EQ(words(state(g)), (std::vector<uint32>{0, 0, 0, 1, 2, 3, 0}));
  EXPECT_EQ(g.NumberElemState(), 7u);
  EXPECT_EQ(philox4x32::State().NumElems(), 7u);
  EXPECT_EQ(words(philox4x32::State()), std::vector<uint32>(7, 0));
  EXPECT_EQ(bitsOf(draw(g, 2)), (std::vector<std::uint64_t>{0x3FD76502C6201A2F, 0x3FE651E44F392736}));
}

// The counts are 2^64 - 2 streams and 2^63 substreams, so the highest substream index is 2^63 - 1,
// the one RefusedJumpChangesNothing still jumps to.
TEST(Philox4x32, GeometryQueries) {
  const philox4x32 g;
  EXPECT_EQ(g.getNumStreams(), 18446744073709551614u);
  EXPECT_EQ(g.getNumSubstreams(), 9223372036854775808u);
  EXPECT_EQ(g.getLog2StreamLen(), 128u);
  EXPECT_EQ(g.getLog2SubstreamLen(), 64u);
}

// The key is the stream index, low word first. For seed s and substream K the counter is s, s + 1,
// s + 2 + low(K), s + 3 + high(K), each modulo 2^32 with no carry between words. Seed 7 with K = 5
// gives 7, 8, 14, 10.
TEST(Philox4x32, KeyAndCounterFormation) {
  struct Case {
    uint32 seed;
    uint64 stream, substream;
    uint32 expected[7];
  };
  const Case cases[] = {
      {0, 0x0123456789ABCDEF, 0, {0x89ABCDEF, 0x01234567, 0, 1, 2, 3, 0}},
      {7, ~uint64{0}, 5, {0xFFFFFFFF, 0xFFFFFFFF, 7, 8, 14, 10, 0}},
      // c2 wraps by itself; c3 is still s + 3 + high(K).
      {0xFFFFFFF0, 1, 0x0000000200000020, {1, 0, 0xFFFFFFF0, 0xFFFFFFF1, 0x12, 0xFFFFFFF5, 0}},
      {0xFFFFFFFE, 0, 0x7FFFFFFFFFFFFFFF, {0, 0, 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFF, 0x80000000, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << " substream " << c.substream);
    const std::vector<uint32> expected(c.expected, c.expected + 7);
    philox4x32 jumped(c.seed, c.stream);
    ASSERT_EQ(jumped.jumpToSubstream(c.substream), noError);
    EXPECT_EQ(words(state(jumped)), expected);

    // The second route to the same position: indices are set first and reset() applies them.
    // Starting from another seed and stream makes anything left over from the old position show in
    // the comparison.
    philox4x32 reseeded(99, 3);
    reseeded.setStreamIndex(c.stream);
    reseeded.setSubstreamIndex(c.substream);
    reseeded.reset(c.seed);
    EXPECT_EQ(words(state(reseeded)), expected);
    EXPECT_EQ(bitsOf(draw(reseeded, 37)), bitsOf(oracle(state(jumped), 37)));
  }
}

TEST(Philox4x32, LongRequestsMatchTheReference) {
  // Odd lengths, a pending half at the start, and counters whose c0 or all
  // four words are about to carry: every path of the fill loops.
  struct Case {
    uint32 elem[7];
    std::size_t n;
  };
  // In the second case the pending half and the six blocks after it give 13 doubles before c0
  // carries into c1. The third wraps the whole counter after 5 blocks, or 10 doubles. The fourth
  // carries through c1 into c2 after 31 doubles.
  const Case cases[] = {
      {{3, 4, 0, 1, 2, 3, 0}, 1001},
      {{3, 4, 0xFFFFFFF9, 1, 2, 3, 1}, 77},
      {{3, 4, 0xFFFFFFFB, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0}, 99},
      {{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFF0, 0xFFFFFFFF, 7, 0, 1}, 64},
  };
  for (const Case& c : cases) {
    philox4x32::State s;
    for (int i = 0; i < 7; ++i) s.elem[i] = c.elem[i];
    philox4x32 g;
    ASSERT_EQ(g.setState(s), noError);
    EXPECT_EQ(bitsOf(draw(g, c.n)), bitsOf(oracle(s, c.n)));
  }
}

// Two draws from a block boundary use exactly one block, so the saved state shows the carry
// directly. The three draws that follow must continue the same oracle sequence, which proves that
// the carried counter is also the one used next.
TEST(Philox4x32, CounterCarriesIntoTheSubstreamWordsAndWraps) {
  struct Case {
    uint32 before[4];
    uint32 after[4];
  };
  const Case cases[] = {
      {{0xFFFFFFFF, 0xFFFFFFFF, 5, 9}, {0, 0, 6, 9}},
      {{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 9}, {0, 0, 0, 10}},
      {{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    philox4x32::State s;
    s.k0() = 11;
    for (int i = 0; i < 4; ++i) s.elem[2 + i] = c.before[i];
    philox4x32 g;
    ASSERT_EQ(g.setState(s), noError);
    const auto expected = oracle(s, 5);
    EXPECT_EQ(bitsOf(draw(g, 2)), bitsOf(std::vector<double>(expected.begin(), expected.begin() + 2)));
    const auto after = state(g);
    EXPECT_EQ(words(after), (std::vector<uint32>{11, 0, c.after[0], c.after[1], c.after[2], c.after[3], 0}));
    EXPECT_EQ(bitsOf(draw(g, 3)), bitsOf(std::vector<double>(expected.begin() + 2, expected.end())));
  }
}

// The counter starts at 2^128 - 16, so the small counts stay below the wrap and the huge ones pass
// it. With pendingHalf 1, advancing by 17 gives 18 halves: 9 blocks on, c0 = 0xFFFFFFF9 and no
// pending half.
TEST(Philox4x32, AdvanceFromEitherHalfForSmallAndHugeCounts) {
  const uint64 counts[] = {0, 1, 2, 3, 4, 17, 0x123456789, uint64{1} << 63, ~uint64{0}};
  for (uint32 pending : {0u, 1u}) {
    for (uint64 n : counts) {
      SCOPED_TRACE(testing::Message() << "pendingHalf " << pending << ", advance " << n);
      philox4x32::State s;
      s.k0() = 5;
      s.k1() = 6;
      s.c0() = 0xFFFFFFF0;
      s.c1() = 0xFFFFFFFF;
      s.c2() = 0xFFFFFFFF;
      s.c3() = 0xFFFFFFFF;
      s.pendingHalf() = pending;
      philox4x32 g;
      ASSERT_EQ(g.setState(s), noError);
      EXPECT_EQ(g.advance(n), noError);

      // The position 2 counter + pendingHalf moves on by n: the counter by
      // half of pendingHalf + n (mod 2^128), the half by its low bit.
      const uint128 counter = (uint128{s.c3()} << 96) | (uint128{s.c2()} << 64) |
                              (uint128{s.c1()} << 32) | s.c0();
      // The sum needs more than 64 bits: pendingHalf 1 plus 2^64 - 1 is 2^64 halves, or 2^63
      // blocks, where a 64-bit sum would be 0.
      const uint128 halves = uint128{pending} + n;
      const uint128 newCounter = counter + (halves >> 1);
      const auto after = state(g);
      EXPECT_EQ(after.pendingHalf(), static_cast<uint32>(halves & 1));
      EXPECT_EQ(after.c0(), static_cast<uint32>(newCounter));
      EXPECT_EQ(after.c1(), static_cast<uint32>(newCounter >> 32));
      EXPECT_EQ(after.c2(), static_cast<uint32>(newCounter >> 64));
      EXPECT_EQ(after.c3(), static_cast<uint32>(newCounter >> 96));
      // Small counts are also checked by really drawing them; the limit is there because draw()
      // allocates n doubles.
      if (n <= 17) {
        philox4x32 drawn;
        ASSERT_EQ(drawn.setState(s), noError);
        draw(drawn, n);
        EXPECT_EQ(words(state(drawn)), words(after));
      }
      EXPECT_EQ(bitsOf(draw(g, 5)), bitsOf(oracle(after, 5)));
    }
  }
}

TEST(Philox4x32, DrawingReachesTheAllZeroPositionAndItRestores) {
  // Seed 2^32 - 4 on substream 1 starts at counter 2^128 - 0x200000004;
  // that many blocks later the counter wraps to 0, with key 0 for stream 0.
  philox4x32 g(0xFFFFFFFC, 0);
  ASSERT_EQ(g.jumpToSubstream(1), noError);
  EXPECT_EQ(words(state(g)), (std::vector<uint32>{0, 0, 0xFFFFFFFC, 0xFFFFFFFD, 0xFFFFFFFF, 0xFFFFFFFF, 0}));
  // advance() counts doubles, two to a block, so the 0x200000004 blocks to the wrap take
  // 0x400000008.
  ASSERT_EQ(g.advance(0x400000008), noError);
  const philox4x32::State zeros;
  EXPECT_EQ(words(state(g)), words(zeros));

  // All zeros is a position that drawing can reach, so setState must accept it. The unrelated seed
  // and stream ensure that the values drawn afterwards come from the loaded record.
  philox4x32 restored(1234, 9);
  EXPECT_EQ(restored.setState(zeros), noError);
  const auto next = draw(g, 9);
  EXPECT_EQ(bitsOf(next), bitsOf(oracle(zeros, 9)));
  EXPECT_EQ(bitsOf(draw(restored, 9)), bitsOf(next));
}

TEST(Philox4x32, SetStateAcceptsEveryRecordAndKeepsOnlyTheLowBitOfWord6) {
  for (int w = 0; w < 7; ++w) {
    SCOPED_TRACE(testing::Message() << "word " << w);
    philox4x32::State s;
    s.elem[w] = 0x80000002;  // even, so word 6 loads as 0
    philox4x32 g(3, 4);
    EXPECT_EQ(g.setState(s), noError);
    // Brings the expected record to what the generator reports when word 6 was the one set; for
    // the other words it is already 0.
    s.elem[6] = 0;
    EXPECT_EQ(words(state(g)), words(s));
  }
  struct Case {
    uint32 word6, loaded;
  };
  for (const Case& c : {Case{2, 0}, Case{3, 1}, Case{0xFFFFFFFF, 1}}) {
    philox4x32::State s;
    s.elem[6] = c.word6;
    philox4x32 g;
    EXPECT_EQ(g.setState(s), noError);
    EXPECT_EQ(state(g).pendingHalf(), c.loaded);
  }
}

// Loading a state replaces the key but not the stored seed or stream index. The jump therefore
// rebuilds the counter from seed 40, with c2 = 40 + 2 + 3 = 45, keeps the loaded key {0xB, 0xA},
// and getStreamIndex() still answers 2.
TEST(Philox4x32, JumpKeepsALoadedKeyAndUsesTheStoredSeed) {
  philox4x32 source(0, 0x0000000A0000000B);
  philox4x32 g(40, 2);
  ASSERT_EQ(g.setState(state(source)), noError);
  ASSERT_EQ(g.jumpToSubstream(3), noError);
  EXPECT_EQ(words(state(g)), (std::vector<uint32>{0xB, 0xA, 40, 41, 45, 43, 0}));
  EXPECT_EQ(g.getStreamIndex(), 2u);
}

// The pending half matters here: a refused jump that had already begun to rebuild the position
// would clear it or move the counter, and the saved words would differ.
TEST(Philox4x32, RefusedJumpChangesNothing) {
  philox4x32 g(5, 6);
  ASSERT_EQ(g.jumpToSubstream(9223372036854775807u), noError);
  draw(g, 3);  // leaves a pending half
  const auto before = words(state(g));
  for (uint64 k : {uint64{9223372036854775808u}, ~uint64{0}}) {
    EXPECT_EQ(g.jumpToSubstream(k), tarn_rng::invalidSubstream);
    EXPECT_EQ(g.getSubstreamIndex(), 9223372036854775807u);
    EXPECT_EQ(words(state(g)), before);
  }
}

// Every operation that moves the position, applied to a generator whose
// buffer holds the blocks it was drawing: what it draws next, one value at a
// time or in small requests, is what the reference says the new position
// gives. A buffer that outlived its position would show here.
TEST(Philox4x32, SingleDrawsAfterEveryRepositioningMatchTheReference) {
  struct Case {
    const char* what;
    // An ASSERT that fails inside one of these functions returns from that function alone; the
    // test still goes on to its draws.
    std::function<void(philox4x32&)> move;
  };
  const Case cases[] = {
      {"nothing", [](philox4x32&) {}},
      {"setState: another key, the same counter and half",
       [](philox4x32& g) {
         auto s = state(g);
         // With the counter untouched, buffered blocks can be told from the right ones by their
         // key alone.
         s.k0() ^= 1;
         ASSERT_EQ(g.setState(s), noError);
       }},
      {"setState: the other half of the same block",
       [](philox4x32& g) {
         auto s = state(g);
         s.pendingHalf() ^= 1;
         ASSERT_EQ(g.setState(s), noError);
       }},
      {"setState: a block further on in the buffered run",
       [](philox4x32& g) {
         auto s = state(g);
         s.c0() += 5;
         ASSERT_EQ(g.setState(s), noError);
       }},
      {"setState: a block before the buffered run",
       [](philox4x32& g) {
         auto s = state(g);
         s.c0() -= 1;
         ASSERT_EQ(g.setState(s), noError);
       }},
      {"setState: another high counter word",
       [](philox4x32& g) {
         auto s = state(g);
         s.c3() ^= 0x100;
         ASSERT_EQ(g.setState(s), noError);
       }},
      {"setState: the high words equal, c0 below a run that carried",
       [](philox4x32& g) {
         auto s = state(g);
         s.c0() = 0xFFFFFFF9;
         s.pendingHalf() = 1;
         ASSERT_EQ(g.setState(s), noError);
         singles(g, 2);  // buffers a run from c0 = 0xFFFFFFFA across the carry
         // s still holds c1 to c3 from before the carry. Modulo 2^32, 3 is 9 past 0xFFFFFFFA, so a
         // check of c0 alone would take this for a block inside the buffered run.
         s.c0() = 3;     // block (c1..c3, 3), not the buffered (c1..c3 + 1, 3)
         s.pendingHalf() = 0;
         ASSERT_EQ(g.setState(s), noError);
       }},
      {"setState: a record from another generator",
       [](philox4x32& g) { ASSERT_EQ(g.setState(state(philox4x32(99, 8))), noError); }},
      {"advance 0", [](philox4x32& g) { ASSERT_EQ(g.advance(0), noError); }},
      {"advance 1", [](philox4x32& g) { ASSERT_EQ(g.advance(1), noError); }},
      {"advance 7", [](philox4x32& g) { ASSERT_EQ(g.advance(7), noError); }},
      {"advance 33", [](philox4x32& g) { ASSERT_EQ(g.advance(33), noError); }},
      {"advance 2^63 + 1", [](philox4x32& g) { ASSERT_EQ(g.advance((uint64{1} << 63) + 1), noError); }},
      {"advance 2^64 - 1", [](philox4x32& g) { ASSERT_EQ(g.advance(~uint64{0}), noError); }},
      {"jump to the current substream",
       [](philox4x32& g) { ASSERT_EQ(g.jumpToSubstream(g.getSubstreamIndex()), noError); }},
      {"jump to another substream", [](philox4x32& g) { ASSERT_EQ(g.jumpToSubstream(5), noError); }},
      {"reset, the same seed", [](philox4x32& g) { g.reset(g.getSeed()); }},
      {"reset, another seed", [](philox4x32& g) { g.reset(g.getSeed() + 1); }},
      {"setStreamIndex and reset: another key, the same counter",
       [](philox4x32& g) {
         g.setStreamIndex(g.getStreamIndex() + 1);
         g.reset(g.getSeed());
       }},
      {"setSubstreamIndex and reset",
       [](philox4x32& g) {
         g.setSubstreamIndex(2);
         g.reset(g.getSeed());
       }},
  };
  for (const Case& c : cases) {
    // Odd counts leave a pending half, even ones stop at a block boundary, and 0 applies the move
    // before anything has been drawn.
    for (std::size_t warm : {0, 1, 2, 3, 64}) {
      SCOPED_TRACE(testing::Message() << c.what << ", after " << warm << " single draws");
      philox4x32 g(7, 3);
      singles(g, warm);
      c.move(g);
      // Read after the move, so this test checks that the draws agree with the position the
      // generator reports. Whether the move went to the right place is left to the tests of
      // advance, jumps and resets.
      const auto at = state(g);
      // Must be copied before g draws, so that both ways of drawing start from the same position
      // and the same buffer contents.
      philox4x32 h(g);
      EXPECT_EQ(bitsOf(singles(g, 150)), bitsOf(oracle(at, 150)));
      EXPECT_EQ(bitsOf(smallRequests(h, 150)), bitsOf(oracle(at, 150)));
    }
  }
}

// The state has to count the values delivered, not the blocks computed ahead. After 33 draws from
// seed 11, 16 blocks are used up and half of the next, so c0 is 27 and pendingHalf is 1.
TEST(Philox4x32, SingleDrawsLeaveTheStateThatBulkDrawsLeave) {
  for (std::size_t n : {1, 2, 3, 31, 32, 33, 64, 65, 200}) {
    philox4x32 one(11, 2), bulk(11, 2);
    singles(one, n);
    draw(bulk, n);
    EXPECT_EQ(words(state(one)), words(state(bulk))) << n << " draws";
  }
}

TEST(Philox4x32, CopiesDrawingSinglyStayIndependent) {
  philox4x32 g(5, 1);
  singles(g, 3);  // a pending half, and the next blocks buffered
  philox4x32 copy(g);
  const auto at = state(g);
  // Moves the copy from the second half of block c0 = 6 to the start of block 7, one double ahead
  // of g. Drawing from g first then shows whether either generator disturbs the other's buffer or
  // position.
  ASSERT_EQ(copy.advance(1), noError);
  EXPECT_EQ(bitsOf(singles(g, 70)), bitsOf(oracle(at, 70)));
  // One value more than is drawn, because the copy's sequence is g's without its first value.
  const auto expected = oracle(at, 71);
  EXPECT_EQ(bitsOf(singles(copy, 70)), bitsOf(std::vector<double>(expected.begin() + 1, expected.end())));
}

}  // namespace
