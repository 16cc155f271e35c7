// mrg32k3a against a plainly written reference: L'Ecuyer's recurrence
// stepped with % on signed integers, and matrix powers formed by the
// reference arithmetic of mod_reference.h from the one-step matrices. The
// published values (seed-0 state and deviates, the jump matrices) are
// checked as literals.
#include <gtest/gtest.h>

#include <tarn_rng/mrg32k3a.h>

#include <cstdint>
#include <iterator>
#include <ostream>
#include <vector>

#include "generators/mrg32k3a_tables.h"
#include "mod_reference.h"
#include "support.h"

namespace {

using namespace tarn_rng;
using tarn_rng_test::bitsOf;
using tarn_rng_test::doubleOf;
namespace ref = tarn_rng_test::ref;

// Compares the generator's state words, deviates and constant tables with a slow model of the same
// recurrence. Words holds a model position, moved by step() for small counts and by times() with a
// matrix power for counts too large to loop over. Generator positions are read through getState
// and planted through setState, so both sides meet as the same six numbers. The literal matrices
// are themselves checked against powers of the one-step matrices, and the stream and substream
// tests then use them to compute expected positions. Deviates are compared by bit pattern, with no
// tolerance.
constexpr std::int64_t kM1 = 4294967087;  // 2^32 - 209
constexpr std::int64_t kM2 = 4294944443;  // 2^32 - 22853
// Set by bit pattern, so the model multiplies by exactly this double. The largest z, m1 - 1, gives
// 0x3FEFFFFFFFC00001, still below 1.0.
const double kNorm = doubleOf(0x3DF000000D00000B);
const double kLowScale = doubleOf(0x3E70000000000000);  // 2^-24

// The first two rows shift the triple and the last forms the new word. Entries are unsigned, so
// the coefficient -810728 is stored as its residue m1 - 810728.
const ref::Mat kA1 = {{{0, 1, 0}, {0, 0, 1}, {kM1 - 810728, 1403580, 0}}};
// Here the new word uses y0 and y2, not y1, so the middle entry of the last row is the zero one.
const ref::Mat kA2 = {{{0, 1, 0}, {0, 0, 1}, {kM2 - 1370589, 0, 527612}}};

// Published matrices, row by row.
const ref::Mat kA1Pow256 = {
    {{1170096663, 49135452, 3441537107}, {1857945175, 1649398389, 49135452},
     {333002869, 3109147376, 1649398389}}};
const ref::Mat kA2Pow256 = {
    {{1463826069, 300842059, 3313769518}, {1799677538, 1463826069, 3174861078},
     {1882279394, 1799677538, 3509975160}}};
// One stream move: the step matrix raised to 2^127. Its k-th power leads from stream 0 to stream
// k.
const ref::Mat kStream1 = {
    {{2427906178, 3580155704, 949770784}, {226153695, 1230515664, 3580155704},
     {1988835001, 986791581, 1230515664}}};
const ref::Mat kStream2 = {
    {{1464411153, 277697599, 1610723613}, {32183930, 1464411153, 1022607788},
     {2824425944, 32183930, 2093834863}}};
// One substream move: the step matrix raised to 2^76.
const ref::Mat kForward1 = {
    {{82758667, 1871391091, 4127413238}, {3672831523, 69195019, 1871391091},
     {3672091415, 3528743235, 69195019}}};
const ref::Mat kForward2 = {
    {{1511326704, 3759209742, 1610795712}, {4292754251, 1511326704, 3889917532},
     {3859662829, 4292754251, 3708466080}}};
// The inverse of kForward1 modulo m1, which moves one substream back.
const ref::Mat kBackward1 = {
    {{2585822061, 2346541846, 600781890}, {42385315, 4257896290, 2346541846},
     {1248824805, 2390631828, 4257896290}}};
const ref::Mat kBackward2 = {
    {{855407695, 4134906251, 112088500}, {2897599610, 855407695, 1987588141},
     {854109890, 2897599610, 1099731892}}};

ref::Mat toRef(const detail::Mat3& a) {
  ref::Mat r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = a.e[i][j];
  return r;
}

// The six words of a position: x0 x1 x2 y0 y1 y2.
struct Words {
  // Signed, so that the subtractions in step() can go below zero before they are brought back into
  // range.
  std::int64_t x[3], y[3];

  bool operator==(const Words& o) const {
    for (int i = 0; i < 3; ++i)
      if (x[i] != o.x[i] || y[i] != o.y[i]) return false;
    return true;
  }

  // One step of the published recurrence; returns z in [0, m1).
  std::int64_t step() {
    // Both products stay below 2^53 in size, so 64 bits are ample. In C++ the remainder takes the
    // sign of the dividend: x = (1, 0, 0) gives -810728, and adding m1 makes it 4294156359.
    std::int64_t p1 = (1403580 * x[1] - 810728 * x[0]) % kM1;
    if (p1 < 0) p1 += kM1;
    std::int64_t p2 = (527612 * y[2] - 1370589 * y[0]) % kM2;
    if (p2 < 0) p2 += kM2;
    // The words must shift from the oldest up; writing x[2] first would lose the value that x[1]
    // needs.
    x[0] = x[1], x[1] = x[2], x[2] = p1;
    y[0] = y[1], y[1] = y[2], y[2] = p2;
    const std::int64_t z = p1 - p2;
    // Equal p1 and p2 give 0, not m1. With p1 = 0 and p2 = 5 the result is m1 - 5 = 4294967082.
    return z < 0 ? z + kM1 : z;
  }

  // Applies a1 to x modulo m1 and a2 to y modulo m2, and returns the new position without changing
  // this one. Calls can be chained: two calls with the stream matrices move two streams on.
  Words times(const ref::Mat& a1, const ref::Mat& a2) const {
    const ref::Vec nx = ref::apply(a1, {vx(0), vx(1), vx(2)}, kM1);
    const ref::Vec ny = ref::apply(a2, {vy(0), vy(1), vy(2)}, kM2);
    Words w;
    for (int i = 0; i < 3; ++i) {
      w.x[i] = static_cast<std::int64_t>(nx[i]);
      w.y[i] = static_cast<std::int64_t>(ny[i]);
    }
    return w;
  }

  // The explicit cast is needed because times() builds a ref::Vec in braces, where a signed to
  // unsigned conversion of a variable is a narrowing error. Words must not be negative here.
  std::uint64_t vx(int i) const { return static_cast<std::uint64_t>(x[i]); }
  std::uint64_t vy(int i) const { return static_cast<std::uint64_t>(y[i]); }
};

// GoogleTest prints Words through this operator when a comparison fails; without it the message
// would show raw bytes.
std::ostream& operator<<(std::ostream& os, const Words& w) {
  return os << "x (" << w.x[0] << ", " << w.x[1] << ", " << w.x[2] << ") y (" << w.y[0] << ", "
            << w.y[1] << ", " << w.y[2] << ")";
}

// Elements 0 to 5 of a state record are the current position, x words first.
Words current(const mrg32k3a& g) {
  mrg32k3a::State s;
  g.getState(s);
  return {{s.elem[0], s.elem[1], s.elem[2]}, {s.elem[3], s.elem[4], s.elem[5]}};
}

// Elements 6 to 11 hold the start of the current substream in the same order, the point from which
// jumpToSubstream counts.
Words substreamStart(const mrg32k3a& g) {
  mrg32k3a::State s;
  g.getState(s);
  return {{s.elem[6], s.elem[7], s.elem[8]}, {s.elem[9], s.elem[10], s.elem[11]}};
}

// The reverse of current() and substreamStart(). The casts lose nothing as long as each word is a
// residue, since both moduli are below 2^32.
mrg32k3a::State stateOf(const Words& now, const Words& start) {
  mrg32k3a::State s;
  for (int i = 0; i < 3; ++i) {
    s.elem[i] = static_cast<uint32>(now.x[i]);
    s.elem[3 + i] = static_cast<uint32>(now.y[i]);
    s.elem[6 + i] = static_cast<uint32>(start.x[i]);
    s.elem[9 + i] = static_cast<uint32>(start.y[i]);
  }
  return s;
}

// A generator standing at `w`.
mrg32k3a at(const Words& w, bool fullPrecision) {
  mrg32k3a g(0, 0, fullPrecision);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns one. The record uses w as the substream start too.
  EXPECT_EQ(g.setState(stateOf(w, w)), noError);
  return g;
}

// Takes the generator by reference, so it moves on by n deviates and a second call continues the
// sequence.
std::vector<double> draw(mrg32k3a& g, std::size_t n) {
  std::vector<double> v(n);
  g.randu(v.data(), n);
  return v;
}

// The deviates both formats make from the reference's steps.
std::vector<double> referenceDeviates(Words w, std::size_t n, bool fullPrecision) {
  std::vector<double> v(n);
  for (double& d : v) {
    // The first step always supplies the high part; the coarse format stops here and uses one step
    // per deviate.
    const double h = static_cast<double>(w.step()) * kNorm;
    if (!fullPrecision) {
      d = h;
      continue;
    }
    // A second step supplies the low part. Swapping the two steps would change every
    // full-precision value. Scaling by 2^-24 is exact, so the only roundings are in the kNorm
    // products and the sum.
    const double l = (static_cast<double>(w.step()) * kNorm) * kLowScale;
    d = l + h;
    // The sum can reach 1.0 or pass it when the high part is at its largest, so 1.0 is taken off
    // to stay in [0, 1). A sum of exactly 1.0 becomes 0.0.
    if (d >= 1.0) d -= 1.0;
  }
  return v;
}

// Where the seeded state of `seed` stands before any stream move: the seed
// triples and 256 reference steps.
Words seeded(uint32 seed) {
  Words w;
  for (int k = 0; k < 3; ++k) {
    // The sum wraps at 2^32 before it is reduced. Seed 4294967295 gives 4294967295, 0, 1, hence x
    // = (208, 0, 1) and y = (22852, 0, 1).
    const std::int64_t c = static_cast<uint32>(seed + static_cast<uint32>(k));
    w.x[k] = c % kM1;
    w.y[k] = c % kM2;
  }
  for (int i = 0; i < 256; ++i) w.step();
  return w;
}

// Walks one step at a time on its own copy, so it suits only small counts; large distances go
// through times().
Words stepped(Words w, std::uint64_t steps) {
  for (std::uint64_t i = 0; i < steps; ++i) w.step();
  return w;
}

// ---------------------------------------------------------------------------
// The constant matrices.

TEST(Mrg32k3a, PublishedMatricesArePowersOfTheStepMatrices) {
  struct Case {
    const char* name;
    const ref::Mat& a;
    std::uint64_t m;
    int log2;  // the matrix is a^(2^log2)
    const ref::Mat& published;
  };
  const Case cases[] = {
      {"A1^256", kA1, kM1, 8, kA1Pow256},        {"A2^256", kA2, kM2, 8, kA2Pow256},
      {"A1^(2^76)", kA1, kM1, 76, kForward1},    {"A2^(2^76)", kA2, kM2, 76, kForward2},
      {"A1^(2^127)", kA1, kM1, 127, kStream1},   {"A2^(2^127)", kA2, kM2, 127, kStream2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The exponent is passed as a number of squarings because 2^76 and 2^127 do not fit the 64-bit
    // exponent of ref::pow.
    EXPECT_EQ(ref::pow2(c.a, c.log2, c.m), c.published);
  }
  // A substream forward and one back must cancel in either order, which ties the backward literals
  // to the forward ones already checked.
  EXPECT_EQ(ref::mul(kForward1, kBackward1, kM1), ref::identity());
  EXPECT_EQ(ref::mul(kBackward1, kForward1, kM1), ref::identity());
  EXPECT_EQ(ref::mul(kForward2, kBackward2, kM2), ref::identity());
  EXPECT_EQ(ref::mul(kBackward2, kForward2, kM2), ref::identity());
}

TEST(Mrg32k3a, GeneratedTablesHoldTheRightPowers) {
  struct Component {
    const ref::Mat& a;
    std::uint64_t m;
    // A pointer drops the array's length, so the count is kept beside it and checked before any
    // indexing.
    const detail::Mat3* pow2;
    std::size_t pow2Count;
    const detail::Mat3* back;
    std::size_t backCount;
    const ref::Mat& forward76;
    const ref::Mat& backward76;
  };
  const Component components[] = {
      {kA1, kM1, mrg32k3a_tables::POW2_1, std::size(mrg32k3a_tables::POW2_1),
       mrg32k3a_tables::BACK_1, std::size(mrg32k3a_tables::BACK_1), kForward1, kBackward1},
      {kA2, kM2, mrg32k3a_tables::POW2_2, std::size(mrg32k3a_tables::POW2_2),
       mrg32k3a_tables::BACK_2, std::size(mrg32k3a_tables::BACK_2), kForward2, kBackward2},
  };
  for (const Component& c : components) {
    SCOPED_TRACE(testing::Message() << "m = " << c.m);
    // Streams reach A^(2^(127 + 63)); any 64-bit backward distance needs 64.
    ASSERT_EQ(c.pow2Count, 191u);
    ASSERT_EQ(c.backCount, 64u);
    // p is a^(2^j) at the top of each pass. It is squared by the reference alone, so a wrong table
    // entry cannot spread into later expected values.
    ref::Mat p = c.a;
    for (std::size_t j = 0; j < c.pow2Count; ++j) {
      ASSERT_EQ(toRef(c.pow2[j]), p) << "A^(2^" << j << ")";
      p = ref::mul(p, p, c.m);
    }
    EXPECT_EQ(toRef(c.pow2[76]), c.forward76);
    ref::Mat b = c.backward76;
    for (std::size_t j = 0; j < c.backCount; ++j) {
      ASSERT_EQ(toRef(c.back[j]), b) << "A^(-2^" << 76 + j << ")";
      // Each backward entry must also cancel its forward partner. The highest index used is 76 +
      // 63 = 139, inside the 191 entries.
      ASSERT_EQ(ref::mul(toRef(c.back[j]), toRef(c.pow2[76 + j]), c.m), ref::identity());
      b = ref::mul(b, b, c.m);
    }
  }
}

// ---------------------------------------------------------------------------
// Seeding and output.

TEST(Mrg32k3a, SeedZeroKnownAnswers) {
  const Words expected = {{2637242579, 1747669293, 2112977067}, {2633436652, 3518603782, 229738972}};
  // A default-constructed generator must equal one seeded with 0 on stream 0, at full precision.
  mrg32k3a g;
  EXPECT_EQ(current(g), expected);
  EXPECT_EQ(substreamStart(g), expected);
  EXPECT_EQ(seeded(0), expected);  // the reference agrees with the published state

  EXPECT_EQ(bitsOf(draw(g, 2)),
            bitsOf(std::vector<double>{0.7270117580184173, 0.4521840663444572}));
  // The coarse values are the parts of the full ones: 0.72701174... + 0.27452392... * 2^-24 gives
  // 0.72701175..., the first deviate above.
  mrg32k3a coarse(0, 0, false);
  EXPECT_EQ(bitsOf(draw(coarse, 3)),
            bitsOf(std::vector<double>{0.7270117416555161, 0.2745239290178235,
                                       0.45218405943696494}));
}

TEST(Mrg32k3a, SeedsGiveTheWarmedUpSeedTriples) {
  struct Case {
    uint32 seed;
    std::int64_t x[3], y[3];  // seed triples worked out by hand
  };
  const Case cases[] = {
      {0, {0, 1, 2}, {0, 1, 2}},
      {12345, {12345, 12346, 12347}, {12345, 12346, 12347}},
      {4294944442u, {4294944442, 4294944443, 4294944444}, {4294944442, 0, 1}},
      {4294967086u, {4294967086, 0, 1}, {22643, 22644, 22645}},
      {4294967294u, {207, 208, 0}, {22851, 22852, 0}},
      {4294967295u, {208, 0, 1}, {22852, 0, 1}},  // seed + 1 and + 2 wrap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed);
    Words w;
    // Starting from the hand-worked triples checks seeded() itself, so its wrapping and reduction
    // are not merely assumed right.
    for (int k = 0; k < 3; ++k) w.x[k] = c.x[k], w.y[k] = c.y[k];
    const Words expected = stepped(w, 256);
    EXPECT_EQ(seeded(c.seed), expected);
    for (bool fullPrecision : {true, false}) {
      mrg32k3a g(c.seed, 0, fullPrecision);
      EXPECT_EQ(current(g), expected);
      EXPECT_EQ(bitsOf(draw(g, 500)), bitsOf(referenceDeviates(expected, 500, fullPrecision)));
      // The generator has drawn 500 deviates by now, so matching the expected position again shows
      // that reset really goes back.
      g.reset(c.seed);
      EXPECT_EQ(current(g), expected);
    }
  }
}

TEST(Mrg32k3a, StreamsStartAtMultiplesOfTwoTo127Steps) {
  // The seeded position is where stream 0 begins; every expected position below is this one times
  // a power of the stream matrices.
  const Words start = seeded(99);
  struct Case {
    uint64 stream;
    Words expected;
  };
  const Case cases[] = {
      {1, start.times(kStream1, kStream2)},
      {2, start.times(kStream1, kStream2).times(kStream1, kStream2)},
      {3, start.times(ref::pow(kStream1, 3, kM1), ref::pow(kStream2, 3, kM2))},
      {0x123456789ABCDEFull,
       start.times(ref::pow(kStream1, 0x123456789ABCDEFull, kM1),
                   ref::pow(kStream2, 0x123456789ABCDEFull, kM2))},
      // Indices at and past getNumStreams() are powers like any other.
      {uint64{1} << 63,
       start.times(ref::pow(kStream1, uint64{1} << 63, kM1), ref::pow(kStream2, uint64{1} << 63, kM2))},
      {~uint64{0}, start.times(ref::pow(kStream1, ~uint64{0}, kM1), ref::pow(kStream2, ~uint64{0}, kM2))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stream " << c.stream);
    mrg32k3a g(99, c.stream);
    EXPECT_EQ(current(g), c.expected);
    EXPECT_EQ(substreamStart(g), c.expected);
    EXPECT_EQ(g.getStreamIndex(), c.stream);

    // A stored stream index takes effect at the next reset, and the reset
    // lands on substream 0.
    mrg32k3a h(99);
    h.setStreamIndex(c.stream);
    EXPECT_EQ(current(h), start);
    // Moving to substream 4 first makes the later check for index 0 meaningful, since a fresh
    // generator already has index 0.
    ASSERT_EQ(h.jumpToSubstream(4), noError);
    h.reset(99);
    EXPECT_EQ(current(h), c.expected);
    EXPECT_EQ(h.getSubstreamIndex(), 0u);
  }
}

// A position whose next two steps give (p1, p2) = (a1, a2), then (b1, b2):
// with x0 = y0 = 0 the first step is 1403580 x1 and 527612 y2, and x2 and y1
// then fix the second. Residue inverses by Fermat, the moduli being prime.
Words positionGiving(std::int64_t a1, std::int64_t a2, std::int64_t b1, std::int64_t b2) {
  auto inv = [](std::int64_t v, std::int64_t m) {
    return static_cast<std::int64_t>(ref::powMod(static_cast<std::uint64_t>(v),
                                                 static_cast<std::uint64_t>(m - 2),
                                                 static_cast<std::uint64_t>(m)));
  };
  // The product of two residues can exceed 2^63 but stays below 2^64, so it is formed in unsigned
  // arithmetic.
  auto mulMod = [](std::int64_t a, std::int64_t b, std::int64_t m) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b) %
                                     static_cast<std::uint64_t>(m));
  };
  Words w;
  w.x[0] = 0;
  w.x[1] = mulMod(a1, inv(1403580, kM1), kM1);
  // Solves b1 = 1403580 * x2 - 810728 * x1 for x2; after the first step, x1 has moved into the
  // oldest place.
  w.x[2] = mulMod((b1 + mulMod(810728, w.x[1], kM1)) % kM1, inv(1403580, kM1), kM1);
  w.y[0] = 0;
  w.y[2] = mulMod(a2, inv(527612, kM2), kM2);
  // Solves b2 = 527612 * a2 - 1370589 * y1 for y1. Adding m2 before the remainder keeps the
  // difference from going negative.
  w.y[1] = mulMod((mulMod(527612, a2, kM2) - b2 + kM2) % kM2, inv(1370589, kM2), kM2);
  return w;
}

TEST(Mrg32k3a, OutputFormatsAtTheEndsOfTheRange) {
  // p2 = 5 throughout; a z is p1 - p2 mod m1, so p1 = z + 5 mod m1.
  auto z = [](std::int64_t v) { return (v + 5) % kM1; };
  struct Case {
    const char* what;
    // The z values of two consecutive steps. Coarse output uses only z1, though both are checked.
    std::int64_t z1, z2;
    bool fullPrecision;
    std::uint64_t expected;  // bits
  };
  // Full-precision values: h + l computed in Python's IEEE doubles,
  //   h = (m1 - 1) * 0x3DF000000D00000B = 0x3FEFFFFFFFC00001,
  //   l = (z2 * 0x3DF000000D00000B) * 2^-24, u = h + l, less 1.0 if u >= 1.0.
  const Case cases[] = {
      {"p1 = p2 gives 0.0", 0, 1, false, 0},
      {"largest coarse deviate", kM1 - 1, 0, false, 0x3FEFFFFFFFC00001},
      {"both steps p1 = p2", 0, 0, true, 0},
      {"largest sum below 1.0", kM1 - 1, 33554418, true, 0x3FEFFFFFFFFFFFFF},
      {"sum rounding to 1.0 comes out 0.0", kM1 - 1, 33554419, true, 0},
      {"sum past 1.0 keeps its excess", kM1 - 1, kM1 - 1, true, 0x3E6FC00000000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Words w = positionGiving(z(c.z1), 5, z(c.z2), 5);
    // step() changes its object, so a copy confirms that the solved position yields z1 and z2
    // before w goes to the generator.
    Words check = w;
    ASSERT_EQ(check.step(), c.z1);
    ASSERT_EQ(check.step(), c.z2);
    mrg32k3a g = at(w, c.fullPrecision);
    // Comparing bits also tells 0.0 from -0.0, which == on doubles would not.
    EXPECT_EQ(bitsOf(draw(g, 1)[0]), c.expected);
  }
}

// ---------------------------------------------------------------------------
// State records.

TEST(Mrg32k3a, SetStateChecksEveryWordAndInstallsTheCurrentPosition) {
  const uint32 m1 = 4294967087u, m2 = 4294944443u;
  struct Case {
    int word;
    uint32 value;
    bool accepted;
  };
  // The limit depends on the component: words 0 to 2 and 6 to 8 must be below m1, the others below
  // m2. The value m2 is therefore accepted in word 0 and refused in word 3.
  const Case cases[] = {
      {0, m1, false},     {2, m1, false},      {6, m1, false},     {8, m1, false},
      {3, m2, false},     {5, m2, false},      {9, m2, false},     {11, m2, false},
      {4, 0xFFFFFFFFu, false},
      {0, m1 - 1, true},  {0, m2, true},       {7, m2, true},      {3, m2 - 1, true},
      {10, m2 - 1, true},
  };
  mrg32k3a source(31);
  mrg32k3a::State base;
  source.getState(base);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "word " << c.word << " = " << c.value);
    mrg32k3a::State s = base;
    s.elem[c.word] = c.value;
    // The twin never sees the record, so equal draws show that a refused setState left the
    // generator's position alone.
    mrg32k3a g(8), twin(8);
    EXPECT_EQ(g.setState(s), c.accepted ? noError : invalidState);
    if (!c.accepted) {
      EXPECT_EQ(bitsOf(draw(g, 10)), bitsOf(draw(twin, 10)));
    }
  }

  // Zero triples: two zero words pass, three are refused in every place.
  for (int triple = 0; triple < 4; ++triple) {
    SCOPED_TRACE(testing::Message() << "triple " << triple);
    mrg32k3a::State s = base;
    s.elem[3 * triple] = 0;
    s.elem[3 * triple + 1] = 0;
    mrg32k3a g(8);
    EXPECT_EQ(g.setState(s), noError);
    s.elem[3 * triple + 2] = 0;
    EXPECT_EQ(g.setState(s), invalidState);
  }

  // A default-made record is all zeros, so passing one that getState never filled is refused.
  const mrg32k3a::State unfilled;
  for (uint32 w : unfilled.elem) EXPECT_EQ(w, 0u);
  mrg32k3a g(8);
  EXPECT_EQ(g.setState(unfilled), invalidState);
}

TEST(Mrg32k3a, SetStateInstallsTheWholeRecordAndKeepsTheIndices) {
  mrg32k3a source(1, 2);
  ASSERT_EQ(source.jumpToSubstream(9), noError);
  // Drawing moves the current position off the substream start, so a setState that mixed up the
  // two halves of the record would show.
  draw(source, 7);
  mrg32k3a::State s;
  source.getState(s);

  mrg32k3a g(5, 3, false);
  ASSERT_EQ(g.jumpToSubstream(4), noError);
  ASSERT_EQ(g.setState(s), noError);
  EXPECT_EQ(current(g), current(source));
  EXPECT_EQ(substreamStart(g), substreamStart(source));
  EXPECT_EQ(g.getStreamIndex(), 3u);
  EXPECT_EQ(g.getSubstreamIndex(), 4u);
  EXPECT_FALSE(g.getFullPrecision());

  // The next jump counts from the installed substream start, which the
  // record says is substream 9's, by the receiver's index 4: two
  // substreams on from substream 9 for a jump to 6.
  ASSERT_EQ(g.jumpToSubstream(6), noError);
  ASSERT_EQ(source.jumpToSubstream(11), noError);
  EXPECT_EQ(current(g), current(source));
}

// ---------------------------------------------------------------------------
// advance and jumpToSubstream.

TEST(Mrg32k3a, AdvanceMovesOneOrTwoStepsPerDeviate) {
  const Words start = seeded(17);
  for (bool fullPrecision : {false, true}) {
    // The counts include 0, which must not move, and values on both sides of a power of two.
    for (uint64 n : {0, 1, 2, 3, 10, 255, 256, 1000, 4097}) {
      SCOPED_TRACE(testing::Message() << "fullPrecision " << fullPrecision << ", n " << n);
      mrg32k3a g(17, 0, fullPrecision);
      EXPECT_EQ(g.advance(n), noError);
      EXPECT_EQ(current(g), stepped(start, fullPrecision ? 2 * n : n));
      EXPECT_EQ(substreamStart(g), start);
    }
  }
}

TEST(Mrg32k3a, AdvanceByLargeCountsMatchesTheMatrixPower) {
  const Words start = seeded(17);
  const uint64 counts[] = {uint64{1} << 32, (uint64{1} << 40) + 12345, uint64{1} << 63,
                           ~uint64{0}};
  for (bool fullPrecision : {false, true}) {
    for (uint64 n : counts) {
      SCOPED_TRACE(testing::Message() << "fullPrecision " << fullPrecision << ", n " << n);
      ref::Mat p1 = ref::pow(kA1, n, kM1), p2 = ref::pow(kA2, n, kM2);
      // Two steps per deviate need the power 2n, which would overflow 64 bits for n = 2^63, so the
      // n-th power is squared instead.
      if (fullPrecision) p1 = ref::mul(p1, p1, kM1), p2 = ref::mul(p2, p2, kM2);
      mrg32k3a g(17, 0, fullPrecision);
      ASSERT_EQ(g.advance(n), noError);
      EXPECT_EQ(current(g), start.times(p1, p2));
    }
  }
  // 2^65 - 2 steps, split into two counts that fit.
  mrg32k3a whole(17), split(17);
  ASSERT_EQ(whole.advance(~uint64{0}), noError);
  ASSERT_EQ(split.advance(uint64{1} << 63), noError);
  ASSERT_EQ(split.advance((uint64{1} << 63) - 1), noError);
  EXPECT_EQ(current(whole), current(split));
}

TEST(Mrg32k3a, GeometryQueries) {
  // The counts are 2^63 streams and 2^51 substreams; 51 + 76 = 127, so the substreams exactly fill
  // a stream.
  const mrg32k3a g;
  EXPECT_EQ(g.getNumStreams(), 9223372036854775808ull);
  EXPECT_EQ(g.getNumSubstreams(), 2251799813685248ull);
  EXPECT_EQ(g.getLog2StreamLen(), 127u);
  EXPECT_EQ(g.getLog2SubstreamLen(), 76u);
}

TEST(Mrg32k3a, SubstreamsStartAtMultiplesOfTwoTo76Steps) {
  mrg32k3a origin(3, 5);
  const Words start = current(origin);
  // 2^51 - 1 is the last substream a jump accepts.
  for (uint64 k : {uint64{0}, uint64{1}, uint64{2}, uint64{1000}, (uint64{1} << 51) - 1}) {
    SCOPED_TRACE(testing::Message() << "substream " << k);
    const Words expected = start.times(ref::pow(kForward1, k, kM1), ref::pow(kForward2, k, kM2));
    mrg32k3a g(3, 5);
    draw(g, 3);  // the jump counts from the substream start, not from here
    ASSERT_EQ(g.jumpToSubstream(k), noError);
    EXPECT_EQ(current(g), expected);
    EXPECT_EQ(substreamStart(g), expected);
    EXPECT_EQ(g.getSubstreamIndex(), k);
  }
}

TEST(Mrg32k3a, BackwardJumpsAndStoredSubstreamIndices) {
  const Words start = current(mrg32k3a(3, 5));
  auto substream = [&](uint64 k) {  // start of substream k, forward only
    return start.times(ref::pow(kForward1, k, kM1), ref::pow(kForward2, k, kM2));
  };

  mrg32k3a g(3, 5);
  ASSERT_EQ(g.jumpToSubstream(10), noError);
  // Going from 10 to 3 is a backward move of 7 substreams and must land exactly where a forward
  // move from 0 would.
  ASSERT_EQ(g.jumpToSubstream(3), noError);
  EXPECT_EQ(current(g), substream(3));
  EXPECT_EQ(g.getSubstreamIndex(), 3u);

  // A stored index is the base the next jump counts from.
  mrg32k3a h(3, 5);
  // Storing an index does not move the generator. It still stands at substream 0, so a jump from
  // index 5 to 7 goes two on, to substream 2.
  h.setSubstreamIndex(5);
  ASSERT_EQ(h.jumpToSubstream(7), noError);
  EXPECT_EQ(current(h), substream(2));

  // A stored index far past the last substream needs backward powers of
  // every bit of the distance: 2^63 - 1 substreams back from the start.
  mrg32k3a far(3, 5);
  far.setSubstreamIndex(uint64{1} << 63);
  ASSERT_EQ(far.jumpToSubstream(1), noError);
  const uint64 d = (uint64{1} << 63) - 1;
  EXPECT_EQ(current(far), start.times(ref::pow(kBackward1, d, kM1), ref::pow(kBackward2, d, kM2)));

  // A refused jump changes neither position nor substream start.
  mrg32k3a r(3, 5);
  ASSERT_EQ(r.jumpToSubstream(8), noError);
  // Leaves the position five deviates past the substream start, so the checks below can tell the
  // two apart.
  draw(r, 5);
  const Words before = current(r);
  // 2^51 is the first index past the end.
  EXPECT_EQ(r.jumpToSubstream(uint64{1} << 51), invalidSubstream);
  EXPECT_EQ(current(r), before);
  EXPECT_EQ(substreamStart(r), substream(8));
  EXPECT_EQ(r.getSubstreamIndex(), 8u);
}

TEST(Mrg32k3a, JumpToTheCurrentSubstreamRewindsIt) {
  for (bool fullPrecision : {true, false}) {
    SCOPED_TRACE(testing::Message() << "fullPrecision " << fullPrecision);
    mrg32k3a g(4, 1, fullPrecision);
    const Words fresh = current(g);
    // A jump over distance 0 on an untouched generator must leave it where it is.
    ASSERT_EQ(g.jumpToSubstream(0), noError);
    EXPECT_EQ(current(g), fresh);

    ASSERT_EQ(g.jumpToSubstream(12), noError);
    const auto first = draw(g, 20);
    ASSERT_EQ(g.advance(1000), noError);
    // The distance is again 0, but the position has moved on by 1020 deviates, so the jump must
    // restore the substream start and not skip the work.
    ASSERT_EQ(g.jumpToSubstream(12), noError);
    EXPECT_EQ(bitsOf(draw(g, 20)), bitsOf(first));
  }
}

}  // namespace
