// The rules every generator obeys, whatever its algorithm: construction
// defaults, empty and split requests, copies, State round trips, refused
// States, assignment through a base, and the precision flag; and, for the
// multi-stream generators, advance, substream jumps and their bounds.
// Every generator of the library's list joins; what is particular to each
// (whether it reads fullPrecision, whether it accepts every record) is what
// its class states in its description.
#include <gtest/gtest.h>

#include <tarn_rng/tarn_rng.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "alloc_failure.h"
#include "support.h"

namespace {

using namespace tarn_rng;
using tarn_rng_test::bitsOf;

template <class G>
constexpr bool isNormal = isNormalGenerator<G>;
template <class G>
constexpr bool isStream = isStreamGenerator<G>;

template <class G>
G make(uint32 seed, bool fullPrecision = true, uint64 stream = 0) {
  if constexpr (isStream<G>) {
    return G(seed, stream, fullPrecision);
  } else {
    (void)stream;
    return G(seed, fullPrecision);
  }
}

// What a generator draws next: uniforms, then normals where it has them.
// Every comparison in this suite goes through it, so both kinds are covered.
template <class G>
std::vector<std::uint64_t> sample(G& g, uint64 n = 24) {
  std::vector<double> out(n);
  g.randu(out.data(), n);
  if constexpr (isNormal<G>) {
    std::vector<double> normals(n);
    g.randn(normals.data(), n);
    out.insert(out.end(), normals.begin(), normals.end());
  }
  return bitsOf(out);
}

template <class G>
std::vector<std::uint64_t> stateBytes(const G& g) {
  typename G::State s;
  g.getState(s);
  std::vector<std::uint64_t> bytes(sizeof s);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(&s);
  for (std::size_t i = 0; i < sizeof s; ++i) bytes[i] = p[i];
  return bytes;
}

template <class G>
class Conformance : public ::testing::Test {};

struct GeneratorName {
  template <class G>
  static std::string GetName(int) {
    return G::NAME;
  }
};

// Every generator of the library's list joins.
template <class... G>
::testing::Types<G...> typesOf(std::tuple<G...>);
template <class... G>
auto allOf(GeneratorList<G...>) -> std::tuple<G...>;
template <class... G>
auto streamsOf(GeneratorList<G...>)
    -> decltype(std::tuple_cat(std::declval<std::conditional_t<isStream<G>, std::tuple<G>, std::tuple<>>>()...));

using AllGenerators = decltype(typesOf(allOf(tarn_rng::Generators{})));
TYPED_TEST_SUITE(Conformance, AllGenerators, GeneratorName);

TYPED_TEST(Conformance, ClassShape) {
  using G = TypeParam;
  static_assert(std::is_copy_constructible<G>::value, "copies by construction");
  static_assert(!std::is_copy_assignable<G>::value, "no assignment");
  static_assert(std::has_virtual_destructor<CoreRNG>::value, "deletes through a base");
  static_assert(std::is_trivially_copyable<typename G::State>::value, "State copies as bytes");
}

TYPED_TEST(Conformance, DefaultConstructionIsSeedZeroWithFullPrecision) {
  using G = TypeParam;
  G byDefault;
  G seeded = make<G>(0, true);
  EXPECT_TRUE(byDefault.getFullPrecision());
  if constexpr (isStream<G>) {
    EXPECT_EQ(byDefault.getStreamIndex(), 0u);
    EXPECT_EQ(byDefault.getSubstreamIndex(), 0u);
  }
  EXPECT_EQ(sample(byDefault), sample(seeded));
}

// getSeed answers the seed of the last reset, which draws, setState and
// copies keep.
TYPED_TEST(Conformance, GetSeedIsTheSeedOfTheLastReset) {
  using G = TypeParam;
  G g = make<G>(0xDEADBEEF);
  EXPECT_EQ(g.getSeed(), 0xDEADBEEFu);
  sample(g);
  const typename G::State other = [] {
    typename G::State s;
    make<G>(4).getState(s);
    return s;
  }();
  ASSERT_EQ(g.setState(other), noError);
  EXPECT_EQ(G(g).getSeed(), 0xDEADBEEFu);
  g.reset(7);
  EXPECT_EQ(g.getSeed(), 7u);
  EXPECT_EQ(G().getSeed(), 0u);
}

TYPED_TEST(Conformance, ZeroCountWritesNothingAndDrawsNothing) {
  using G = TypeParam;
  G g = make<G>(7);
  G twin = make<G>(7);
  const double sentinel = -1234.5;
  double out = sentinel;
  g.randu(&out, 0);
  if constexpr (isNormal<G>) {
    g.randn(&out, 0);
  }
  EXPECT_EQ(bitsOf(out), bitsOf(sentinel));
  EXPECT_EQ(sample(g), sample(twin));
}

TYPED_TEST(Conformance, SplitRequestEqualsOneCall) {
  // Short parts and empty ones land inside a block, a pair or a pending half
  // (philox4x32 keeps half a block, threefry4x64 up to three words); long ones
  // cross block and regeneration ends. Both the values and the State must
  // come out as after one call, in either output format.
  using G = TypeParam;
  const std::vector<std::vector<uint64>> splits = {{5, 3},
                                                   {1, 0},
                                                   {0, 9},
                                                   {1, 999},
                                                   {623, 1377},
                                                   {1, 1, 1, 5},
                                                   {3, 3, 2},
                                                   {2, 6},
                                                   {7, 1},
                                                   {3, 0, 5},
                                                   {1, 201, 3},
                                                   {2, 201, 3},
                                                   {1, 2, 3, 4, 5, 6, 7, 40, 3}};
  for (bool fullPrecision : {true, false}) {
    for (const auto& parts : splits) {
      uint64 n = 0;
      for (uint64 p : parts) n += p;
      SCOPED_TRACE(testing::Message() << "fullPrecision " << fullPrecision << ", " << parts.size()
                                      << " parts, " << n << " values");
      std::vector<double> whole(n), split(n);
      G a = make<G>(11, fullPrecision), b = make<G>(11, fullPrecision);
      a.randu(whole.data(), n);
      uint64 done = 0;
      for (uint64 p : parts) {
        b.randu(split.data() + done, p);
        done += p;
      }
      EXPECT_EQ(bitsOf(whole), bitsOf(split));
      EXPECT_EQ(stateBytes(a), stateBytes(b));
      if constexpr (isNormal<G>) {
        a.randn(whole.data(), n);
        done = 0;
        for (uint64 p : parts) {
          b.randn(split.data() + done, p);
          done += p;
        }
        EXPECT_EQ(bitsOf(whole), bitsOf(split));
        EXPECT_EQ(stateBytes(a), stateBytes(b));
      }
    }
  }
}

TYPED_TEST(Conformance, CopyIsIndependentAndInTheSamePosition) {
  using G = TypeParam;
  G g = make<G>(3, false);
  sample(g, 5);
  G copy(g);
  EXPECT_EQ(copy.getFullPrecision(), g.getFullPrecision());
  G twin(g);
  const auto expected = sample(twin);
  sample(copy, 100);  // drawing from the copy must not move g
  EXPECT_EQ(sample(g), expected);
}

TYPED_TEST(Conformance, StateRestoresThePositionInAnyObject) {
  using G = TypeParam;
  G g = make<G>(42);
  sample(g, 3);
  typename G::State saved;
  g.getState(saved);
  const auto before = stateBytes(g);
  const auto drawn = sample(g);

  ASSERT_EQ(g.setState(saved), noError);
  EXPECT_EQ(stateBytes(g), before);
  EXPECT_EQ(sample(g), drawn);

  G other = make<G>(99);
  ASSERT_EQ(other.setState(saved), noError);
  EXPECT_EQ(sample(other), drawn);
}

// Records one element away from a real position, each element set to all
// zero bits and to all one bits in turn: a generator that refuses some
// records refuses some of these (a word at or above a modulus, a NaN, a
// position past the end, an even word, a zero that stops a recurrence), and
// every refusal leaves the State as it was.
TYPED_TEST(Conformance, RefusedStateChangesNothing) {
  using G = TypeParam;
  using State = typename G::State;
  G g = make<G>(5);
  G twin = make<G>(5);
  sample(g, 2);
  sample(twin, 2);
  State real;
  g.getState(real);
  int refused = 0;
  std::size_t offset = 0;
  for (const StateField& field : G::STATE_LAYOUT) {
    const std::size_t width = detail::elementBytes(field.type);
    for (std::size_t i = 0; i < field.count; ++i, offset += width) {
      for (const unsigned char bits : {0x00, 0xFF}) {
        State patched = real;
        std::memset(reinterpret_cast<unsigned char*>(&patched) + offset, bits, width);
        if (patched == real) continue;
        if (g.setState(patched) == invalidState) {
          ++refused;
          State now;
          g.getState(now);
          ASSERT_EQ(now, real) << field.name << " " << i;
        } else {
          ASSERT_EQ(g.setState(real), noError);
        }
      }
    }
  }
  EXPECT_EQ(refused == 0, G::ACCEPTS_EVERY_RECORD) << refused << " records refused";
  EXPECT_EQ(sample(g), sample(twin));

  if (!G::ACCEPTS_EVERY_RECORD) {
    const State unfilled;
    EXPECT_EQ(g.setState(unfilled), invalidState);
    EXPECT_EQ(sample(g), sample(twin));
  }
}

// The description hosts read says what the class itself does.
TYPED_TEST(Conformance, DescriptionAgreesWithTheClass) {
  using G = TypeParam;
  const GeneratorDescription* d = findGenerator(G::NAME);
  ASSERT_NE(d, nullptr);
  G g = make<G>(12, false, 3);
  EXPECT_EQ(descriptionOf(g), d);
  EXPECT_EQ(d->stateSize, sizeof(typename G::State));
  EXPECT_EQ(d->stateElements, g.NumberElemState());
  EXPECT_EQ(d->hasRandn, isNormal<G>);
  EXPECT_EQ(d->hasStreams, isStream<G>);
  if constexpr (isStream<G>) {
    EXPECT_EQ(d->numStreams, g.getNumStreams());
    EXPECT_EQ(d->numSubstreams, g.getNumSubstreams());
    EXPECT_EQ(d->log2StreamLen, g.getLog2StreamLen());
    EXPECT_EQ(d->log2SubstreamLen, g.getLog2SubstreamLen());
  } else {
    EXPECT_EQ(d->numStreams, 1u);
  }
  EXPECT_EQ(d->seed(g), 12u);

  // make is the constructor; clone a copy; the State bytes round trip.
  std::unique_ptr<CoreRNG> made = d->make(12, isStream<G> ? 3 : 0, false);
  G& same = dynamic_cast<G&>(*made);
  EXPECT_EQ(sample(same), sample(g));
  std::unique_ptr<CoreRNG> copy = d->clone(g);
  EXPECT_EQ(sample(dynamic_cast<G&>(*copy)), sample(g));
  std::vector<unsigned char> mine(d->stateSize), theirs(d->stateSize);
  d->getState(g, mine.data());
  d->getState(*copy, theirs.data());
  EXPECT_TRUE(d->sameState(mine.data(), theirs.data()));
  sample(g, 1);
  d->getState(g, mine.data());
  EXPECT_FALSE(d->sameState(mine.data(), theirs.data()));
  ASSERT_EQ(d->setState(*copy, mine.data()), noError);
  EXPECT_EQ(sample(dynamic_cast<G&>(*copy)), sample(g));

  // Every deviate in the stated range.
  std::vector<double> u(20000);
  g.randu(u.data(), u.size());
  for (double x : u) ASSERT_TRUE(x >= G::RANGE.least && x <= G::RANGE.greatest) << x;
}

TYPED_TEST(Conformance, AssignmentThroughABaseCopiesOnlyBaseFields) {
  using G = TypeParam;
  {
    G target = make<G>(1, true), source = make<G>(2, false), twin = make<G>(1, false);
    static_cast<CoreRNG&>(target) = source;
    EXPECT_FALSE(target.getFullPrecision());
    EXPECT_EQ(sample(target), sample(twin));
  }
  if constexpr (isNormal<G>) {
    G target = make<G>(1, false), source = make<G>(2, true), twin = make<G>(1, true);
    static_cast<CoreNormalRNG&>(target) = source;
    EXPECT_TRUE(target.getFullPrecision());
    EXPECT_EQ(sample(target), sample(twin));
  }
}

TYPED_TEST(Conformance, DrawingAndStateAccessNeverAllocate) {
  using G = TypeParam;
  G g = make<G>(6);
  std::vector<double> out(3000);
  typename G::State s;
  const long allocations = tarn_rng_test::countAllocations([&] {
    g.randu(out.data(), out.size());
    if constexpr (isNormal<G>) {
      g.randn(out.data(), out.size());
    }
    g.getState(s);
    (void)g.setState(s);
  });
  EXPECT_EQ(allocations, 0);
}

TYPED_TEST(Conformance, PrecisionFlagIsStoredAndIgnoredWhereUnused) {
  using G = TypeParam;
  G g = make<G>(8, true);
  G twin = make<G>(8, true);
  g.setFullPrecision(false);
  EXPECT_FALSE(g.getFullPrecision());
  if (!G::READS_FULL_PRECISION) {
    EXPECT_EQ(sample(g), sample(twin));
  }
  g.setFullPrecision(true);
  EXPECT_TRUE(g.getFullPrecision());
}

}  // namespace

namespace {

// Multi-stream generators. Each case runs with both precision flags, since a
// draw of mrg32k3a consumes a different number of steps in each.
template <class G>
class StreamConformance : public ::testing::Test {};
TYPED_TEST_SUITE_P(StreamConformance);

TYPED_TEST_P(StreamConformance, AdvanceEqualsDrawingAndDiscarding) {
  using G = TypeParam;
  const uint64 before[] = {0, 1, 3};  // odd positions inside a block or pair
  const uint64 counts[] = {0, 1, 2, 3, 4, 5, 7, 8, 63, 64, 1001};
  for (bool fullPrecision : {true, false}) {
    for (uint64 pre : before) {
      for (uint64 k : counts) {
        SCOPED_TRACE(testing::Message() << "fullPrecision " << fullPrecision << ", after "
                                        << pre << " draws, advance " << k);
        G skipped = make<G>(13, fullPrecision, 3), drawn = make<G>(13, fullPrecision, 3);
        std::vector<double> scratch(pre + k);
        skipped.randu(scratch.data(), pre);
        drawn.randu(scratch.data(), pre + k);
        EXPECT_EQ(skipped.advance(k), noError);
        EXPECT_EQ(sample(skipped), sample(drawn));
      }
    }
  }
}

TYPED_TEST_P(StreamConformance, JumpPastTheLastSubstreamIsRefused) {
  using G = TypeParam;
  G g = make<G>(21, true, 2), twin = make<G>(21, true, 2);
  ASSERT_EQ(g.jumpToSubstream(4), noError);
  ASSERT_EQ(twin.jumpToSubstream(4), noError);
  sample(g, 3);
  sample(twin, 3);
  for (uint64 k : {g.getNumSubstreams(), ~uint64{0}}) {
    EXPECT_EQ(g.jumpToSubstream(k), invalidSubstream);
    EXPECT_EQ(g.getSubstreamIndex(), 4u);
  }
  EXPECT_EQ(sample(g), sample(twin));
  EXPECT_EQ(g.jumpToSubstream(g.getNumSubstreams() - 1), noError);
  EXPECT_EQ(g.getSubstreamIndex(), g.getNumSubstreams() - 1);
}

TYPED_TEST_P(StreamConformance, JumpsLandOnTheSubstreamStartFromAnyPosition) {
  using G = TypeParam;
  for (bool fullPrecision : {true, false}) {
    SCOPED_TRACE(testing::Message() << "fullPrecision " << fullPrecision);
    G fresh = make<G>(5, fullPrecision, 7);
    const auto start = sample(fresh);

    G g = make<G>(5, fullPrecision, 7);
    sample(g, 9);
    ASSERT_EQ(g.jumpToSubstream(6), noError);  // forward
    const auto six = sample(g);
    EXPECT_NE(six, start);
    ASSERT_EQ(g.jumpToSubstream(0), noError);  // and back
    EXPECT_EQ(g.getSubstreamIndex(), 0u);
    EXPECT_EQ(sample(g), start);

    G h = make<G>(5, fullPrecision, 7);
    ASSERT_EQ(h.jumpToSubstream(2), noError);
    sample(h, 1);
    ASSERT_EQ(h.jumpToSubstream(6), noError);
    EXPECT_EQ(sample(h), six);
  }
}

TYPED_TEST_P(StreamConformance, CopyAfterAJumpKeepsTheSubstream) {
  using G = TypeParam;
  G g = make<G>(9, true, 1);
  ASSERT_EQ(g.jumpToSubstream(3), noError);
  sample(g, 2);
  G copy(g);
  EXPECT_EQ(copy.getStreamIndex(), 1u);
  EXPECT_EQ(copy.getSubstreamIndex(), 3u);
  EXPECT_EQ(sample(copy), sample(g));
}

TYPED_TEST_P(StreamConformance, StreamsDifferAndSetStateKeepsTheIndices) {
  using G = TypeParam;
  G a = make<G>(4, true, 0), b = make<G>(4, true, 1);
  EXPECT_NE(sample(a), sample(b));

  typename G::State s;
  a.getState(s);
  G c = make<G>(4, true, 5);
  ASSERT_EQ(c.jumpToSubstream(2), noError);
  ASSERT_EQ(c.setState(s), noError);
  EXPECT_EQ(c.getStreamIndex(), 5u);
  EXPECT_EQ(c.getSubstreamIndex(), 2u);
  EXPECT_EQ(sample(c), sample(a));
}

TYPED_TEST_P(StreamConformance, AssignmentThroughTheStreamBaseCopiesOnlyItsFields) {
  using G = TypeParam;
  G target = make<G>(1, true, 0), source = make<G>(2, false, 6);
  G twin = make<G>(1, false, 0);
  ASSERT_EQ(source.jumpToSubstream(3), noError);
  static_cast<CoreStreamRNG&>(target) = source;
  EXPECT_FALSE(target.getFullPrecision());
  EXPECT_EQ(target.getStreamIndex(), 6u);
  EXPECT_EQ(target.getSubstreamIndex(), 3u);
  EXPECT_EQ(sample(target), sample(twin));
}

REGISTER_TYPED_TEST_SUITE_P(StreamConformance, AdvanceEqualsDrawingAndDiscarding,
                            JumpPastTheLastSubstreamIsRefused,
                            JumpsLandOnTheSubstreamStartFromAnyPosition,
                            CopyAfterAJumpKeepsTheSubstream,
                            StreamsDifferAndSetStateKeepsTheIndices,
                            AssignmentThroughTheStreamBaseCopiesOnlyItsFields);

using StreamGenerators = decltype(typesOf(streamsOf(tarn_rng::Generators{})));
INSTANTIATE_TYPED_TEST_SUITE_P(Streams, StreamConformance, StreamGenerators, GeneratorName);

}  // namespace
