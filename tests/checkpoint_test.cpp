// Checkpoints: the bytes against the layout written out by hand here (CRC-32
// from zlib), restored generators against the saved ones in everything that
// decides their future, and every refusal leaving the generator unchanged.
#include <gtest/gtest.h>
#include <zlib.h>

#include <tarn_rng/tarn_rng.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

#include "support.h"

namespace {

using namespace tarn_rng;
using tarn_rng_test::bitsOf;
using Bytes = std::vector<unsigned char>;

void put(Bytes& b, std::uint64_t v, int width) {
  for (int i = 0; i < width; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// The record's frame around the given State bytes, closed by zlib's CRC-32.
Bytes frame(const std::string& name, unsigned flags, std::uint32_t seed, std::uint64_t stream,
            std::uint64_t substream, const Bytes& state, unsigned version = 1) {
  Bytes b = {'T', 'A', 'R', 'N', 'C', 'K', 'P', 'T'};
  put(b, version, 2);
  put(b, name.size(), 1);
  b.insert(b.end(), name.begin(), name.end());
  put(b, flags, 1);
  put(b, seed, 4);
  put(b, stream, 8);
  put(b, substream, 8);
  put(b, state.size(), 4);
  b.insert(b.end(), state.begin(), state.end());
  put(b, crc32(0, b.data(), static_cast<uInt>(b.size())), 4);
  return b;
}

// A record with a field changed and its CRC made right again.
Bytes patched(Bytes b, std::size_t at, unsigned char value) {
  b[at] = value;
  b.resize(b.size() - 4);
  put(b, crc32(0, b.data(), static_cast<uInt>(b.size())), 4);
  return b;
}

TEST(Checkpoint, BytesFollowTheLayoutInLittleEndianOrder) {
  mcg16807 mcg(2026, false);
  std::vector<double> skip(3);
  mcg.randu(skip.data(), skip.size());
  mcg16807::State m;
  mcg.getState(m);
  Bytes word;
  put(word, m.elem[0], 4);
  EXPECT_EQ(saveCheckpoint(mcg), frame("mcg16807", 0, 2026, 0, 0, word));

  philox4x32 philox(0xA1B2C3D4, 0x0102030405060708);
  ASSERT_EQ(philox.jumpToSubstream(9), noError);
  philox4x32::State p;
  philox.getState(p);
  Bytes words;
  for (uint32 w : p.elem) put(words, w, 4);
  EXPECT_EQ(saveCheckpoint(philox), frame("philox4x32", 1, 0xA1B2C3D4, 0x0102030405060708, 9, words));

  swb2712 swb(5);
  swb2712::State s;
  swb.getState(s);
  Bytes mixed;
  for (double d : s.buffer) put(mixed, tarn_rng_test::bitsOf(d), 8);
  put(mixed, tarn_rng_test::bitsOf(s.borrow), 8);
  put(mixed, s.nextIndex, 4);
  put(mixed, s.mixWord, 4);
  EXPECT_EQ(saveCheckpoint(swb), frame("swb2712", 1, 5, 0, 0, mixed));

  mlfg6331_64 mlfg(1, 2);
  mlfg6331_64::State l;
  mlfg.getState(l);
  Bytes wide;
  for (uint64 w : l.elem) put(wide, w, 8);
  EXPECT_EQ(saveCheckpoint(mlfg), frame("mlfg6331_64", 1, 1, 2, 0, wide));
}

template <class G>
G make(uint32 seed, uint64 stream, bool fullPrecision) {
  if constexpr (isStreamGenerator<G>) {
    return G(seed, stream, fullPrecision);
  } else {
    return G(seed, fullPrecision);
  }
}

// What a generator does next, in both precisions and, for stream
// generators, after advance and after jumps back and forth.
template <class G>
std::vector<std::uint64_t> future(const G& g) {
  std::vector<double> all;
  const auto take = [&all](G& h) {
    std::vector<double> v(33);
    h.randu(v.data(), v.size());
    all.insert(all.end(), v.begin(), v.end());
    if constexpr (isNormalGenerator<G>) {
      h.randn(v.data(), v.size());
      all.insert(all.end(), v.begin(), v.end());
    }
  };
  for (bool fullPrecision : {true, false}) {
    G h(g);
    h.setFullPrecision(fullPrecision);
    take(h);
    if constexpr (isStreamGenerator<G>) {
      EXPECT_EQ(h.advance(1001), noError);
      take(h);
      for (uint64 k : {h.getSubstreamIndex() + 1, uint64{2}, uint64{0}}) {
        EXPECT_EQ(h.jumpToSubstream(k), noError);
        take(h);
      }
    }
  }
  return bitsOf(all);
}

template <class G>
void expectSameGenerator(const CoreRNG& restored, const G& g) {
  ASSERT_EQ(typeid(restored), typeid(G));
  const G& r = static_cast<const G&>(restored);
  EXPECT_EQ(r.getSeed(), g.getSeed());
  EXPECT_EQ(r.getFullPrecision(), g.getFullPrecision());
  if constexpr (isStreamGenerator<G>) {
    EXPECT_EQ(r.getStreamIndex(), g.getStreamIndex());
    EXPECT_EQ(r.getSubstreamIndex(), g.getSubstreamIndex());
  }
  EXPECT_EQ(future(r), future(g));
  EXPECT_EQ(saveCheckpoint(r), saveCheckpoint(g));
}

TEST(Checkpoint, RestoredGeneratorsAreIdenticalInEverythingThatDecidesTheFuture) {
  forEachGenerator([](auto tag) {
    using G = typename decltype(tag)::type;
    SCOPED_TRACE(G::NAME);
    for (bool fullPrecision : {true, false}) {
      G g = make<G>(77, 5, fullPrecision);
      std::vector<double> v(45);
      g.randu(v.data(), v.size());
      if constexpr (isStreamGenerator<G>) {
        ASSERT_EQ(g.jumpToSubstream(6), noError);
        ASSERT_EQ(g.advance(13), noError);
        g.randu(v.data(), 3);
      }
      const Bytes saved = saveCheckpoint(static_cast<const CoreRNG&>(g));
      const std::unique_ptr<CoreRNG> loaded = loadCheckpoint(saved.data(), saved.size());
      ASSERT_TRUE(loaded);
      expectSameGenerator(*loaded, g);

      G other = make<G>(1, 2, !fullPrecision);
      CheckpointProblem problem = CheckpointProblem::malformed;
      ASSERT_EQ(restoreCheckpoint(other, saved.data(), saved.size(), &problem), noError);
      EXPECT_EQ(problem, CheckpointProblem::none);
      expectSameGenerator(other, g);

      if constexpr (isStreamGenerator<G>) {
        // A stored index that is not where the generator stands: jumps count
        // from the recorded start, and the checkpoint keeps both.
        g.setSubstreamIndex(40);
        const Bytes moved = saveCheckpoint(g);
        const std::unique_ptr<CoreRNG> again = loadCheckpoint(moved.data(), moved.size());
        ASSERT_TRUE(again);
        expectSameGenerator(*again, g);
      }
    }
  });
}

TEST(Checkpoint, ARecordCutChangedOrExtendedAnywhereIsRefusedAndChangesNothing) {
  philox4x32 source(3, 4);
  const Bytes good = saveCheckpoint(source);
  mrg32k3a foreign(3, 4);
  mcg16807 zeroWord;
  const Bytes zeroState(4, 0);  // swaps to 0: not a position

  struct Case {
    std::string what;
    Bytes record;
    CheckpointProblem problem;
  };
  std::vector<Case> cases = {
      {"empty", {}, CheckpointProblem::truncated},
      {"not a checkpoint", Bytes(good.size(), 'x'), CheckpointProblem::notACheckpoint},
      {"another generator", saveCheckpoint(foreign), CheckpointProblem::otherGenerator},
      {"version 2", frame("philox4x32", 1, 3, 4, 0, Bytes(28, 0), 2), CheckpointProblem::unknownVersion},
      {"unknown name", patched(good, 11 + 9, '3'), CheckpointProblem::unknownGenerator},
      {"flag bit 1", patched(good, 21, 0x03), CheckpointProblem::malformed},
      {"name length 0", frame("", 1, 3, 4, 0, Bytes(28, 0)), CheckpointProblem::malformed},
      {"State of 24 bytes", frame("philox4x32", 1, 3, 4, 0, Bytes(24, 0)), CheckpointProblem::malformed},
      {"appended byte", good, CheckpointProblem::corrupted},
  };
  cases[8].record.push_back(0);
  for (std::size_t n = 0; n < good.size(); ++n) {
    cases.push_back({"cut to " + std::to_string(n), Bytes(good.begin(), good.begin() + n),
                     CheckpointProblem::truncated});
  }
  for (std::size_t at = 0; at < good.size(); ++at) {
    Bytes b = good;
    b[at] ^= 0x10;
    cases.push_back({"byte " + std::to_string(at) + " changed", b, CheckpointProblem::none});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    philox4x32 g(8, 9);
    std::vector<double> v(3);
    g.randu(v.data(), v.size());
    const Bytes before = saveCheckpoint(g);
    CheckpointProblem problem = CheckpointProblem::none;
    EXPECT_EQ(restoreCheckpoint(g, c.record.data(), c.record.size(), &problem), invalidState);
    EXPECT_NE(problem, CheckpointProblem::none);
    if (c.problem != CheckpointProblem::none) {
      EXPECT_EQ(problem, c.problem) << describe(problem);
    }
    EXPECT_EQ(saveCheckpoint(g), before);
    if (c.problem != CheckpointProblem::otherGenerator) {
      EXPECT_FALSE(loadCheckpoint(c.record.data(), c.record.size()));
    }
  }

  // A frame that is whole but holds a State the generator refuses, and a
  // single-stream generator's record with a stream.
  const Bytes refused = frame("mcg16807", 1, 0, 0, 0, zeroState);
  const Bytes withStream = frame("mcg16807", 1, 0, 7, 0, Bytes{1, 0, 0, 0});
  for (const Bytes* b : {&refused, &withStream}) {
    const Bytes before = saveCheckpoint(zeroWord);
    CheckpointProblem problem = CheckpointProblem::none;
    EXPECT_EQ(restoreCheckpoint(zeroWord, b->data(), b->size(), &problem), invalidState);
    EXPECT_EQ(problem, b == &refused ? CheckpointProblem::refusedState : CheckpointProblem::malformed);
    EXPECT_EQ(saveCheckpoint(zeroWord), before);
    EXPECT_FALSE(loadCheckpoint(b->data(), b->size(), &problem));
  }
  EXPECT_FALSE(loadCheckpoint(nullptr, 10));
}

// A class derived from a generator may hold more than its base: it has no
// checkpoint of its own, and none of its base's is installed in it.
TEST(Checkpoint, AClassOutsideTheListHasNone) {
  struct Derived : mt19937ar {
    int extra = 0;
  };
  Derived d;
  EXPECT_TRUE(saveCheckpoint(d).empty());
  const Bytes b = saveCheckpoint(mt19937ar());
  CheckpointProblem problem = CheckpointProblem::none;
  EXPECT_EQ(restoreCheckpoint(d, b.data(), b.size(), &problem), invalidState);
  EXPECT_EQ(problem, CheckpointProblem::unknownGenerator);
}

// States compare element by element, swb2712's doubles by their bit
// patterns, as a position and a checkpoint hold them: -0.0 is not 0.0, and
// a NaN record equals itself.
TEST(StateEquality, ElementsCompareByBitPattern) {
  swb2712::State a, b;
  swb2712(4).getState(a);
  b = a;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  b.buffer[7] = -0.0;
  a.buffer[7] = 0.0;
  EXPECT_TRUE(a != b);
  a.buffer[7] = b.buffer[7] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(a == b);
  b.mixWord ^= 1;
  EXPECT_TRUE(a != b);

  mrg32k3a::State x, y;
  mrg32k3a(1).getState(x);
  y = x;
  EXPECT_EQ(x, y);
  y.elem[11] ^= 1;  // the substream start counts as much as the position
  EXPECT_NE(x, y);
}

}  // namespace
