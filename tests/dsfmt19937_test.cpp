// dsfmt19937 against the dSFMT library called directly: the same seed must
// give the same uniforms, through the library's one-by-one and its bulk
// interface, the normals of the ziggurat written out here on the library's
// doubles, and a State that is the library's structure word for word. Then
// the records setState refuses and the heap block's allocation.
#include <gtest/gtest.h>

#include <tarn_rng/dsfmt19937.h>

#include <dSFMT.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "alloc_failure.h"
#include "support/ziggurat_tables.h"
#include "support.h"

namespace {

using tarn_rng::dsfmt19937;
using tarn_rng::invalidState;
using tarn_rng::noError;
using tarn_rng::uint32;
using tarn_rng::uint64;
using tarn_rng_test::bitsOf;
using tarn_rng_test::doubleOf;

constexpr uint32 kBlock = 382;

// The library's own state, on the 16-byte boundary its SIMD code needs.
// normal() is the ziggurat written out on the library's doubles with the
// stored tables: a candidate is two doubles, the layer bits 24-31 of the
// first one's pattern and v = (d2 + d2) - 3 from the second; wedge and tail
// uniforms are the library's own open-interval doubles.
struct alignas(16) Reference {
  explicit Reference(uint32 seed) { dsfmt_init_gen_rand(&s, seed); }
  double openOpen() { return dsfmt_genrand_open_open(&s); }

  double normal() {
    using tarn_rng::detail::zigguratF;
    using tarn_rng::detail::zigguratX;
    for (;;) {
      const double d1 = dsfmt_genrand_close1_open2(&s);
      const double d2 = dsfmt_genrand_close1_open2(&s);
      const unsigned i = static_cast<unsigned>((bitsOf(d1) & 0xFFFFFFFF) >> 24);
      const double x = ((d2 + d2) - 3.0) * zigguratX[i + 1];
      if (zigguratX[i] >= std::fabs(x)) return x;
      if (i == 255) {
        ++tails;
        double a, b;
        do {
          const double u1 = openOpen();
          const double u2 = openOpen();
          a = std::log(u1) * 0.273661237329758;
          b = std::log(u2) * -2.0;
        } while (a * a >= b);
        return x < 0.0 ? a - 3.65415288536101 : 3.65415288536101 - a;
      }
      ++wedges;
      const double y = (zigguratF[i] - zigguratF[i + 1]) * openOpen() + zigguratF[i + 1];
      if (std::exp((x * -0.5) * x) > y) return x;
    }
  }

  dsfmt_t s;
  long wedges = 0;
  long tails = 0;
};

std::vector<double> referenceUniforms(uint32 seed, std::size_t n) {
  auto r = std::make_unique<Reference>(seed);
  std::vector<double> v(n);
  for (double& d : v) d = r->openOpen();
  return v;
}

std::vector<double> uniforms(dsfmt19937& g, std::size_t n) {
  std::vector<double> v(n);
  g.randu(v.data(), n);
  return v;
}

dsfmt19937::State stateOf(const dsfmt19937& g) {
  dsfmt19937::State s;
  g.getState(s);
  return s;
}

// Double k of a State's blocks as its bit pattern.
std::uint64_t doubleBits(const dsfmt19937::State& s, uint32 k) {
  std::uint64_t b;
  std::memcpy(&b, &s.elem[2 * k], sizeof b);
  return b;
}

void setDoubleBits(dsfmt19937::State& s, uint32 k, std::uint64_t b) {
  std::memcpy(&s.elem[2 * k], &b, sizeof b);
}

TEST(Dsfmt19937, UniformsAreTheLibrarysOpenOpenDoubles) {
  // Seed 0 included: it must reach the library unchanged.
  for (uint32 seed : {0u, 1u, 4357u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const auto expected = bitsOf(referenceUniforms(seed, 3000));
    dsfmt19937 g(seed);
    EXPECT_EQ(bitsOf(uniforms(g, 3000)), expected);
    g.reset(seed);
    EXPECT_EQ(bitsOf(uniforms(g, 3000)), expected);
  }
}

TEST(Dsfmt19937, RunsOfAnySizeMatchTheLibrarysBulkFill) {
  // The library's bulk fill in [1, 2), made open by hand; the calls below
  // start, end and straddle block boundaries in every way.
  const std::size_t total = 6 * kBlock;
  auto r = std::make_unique<Reference>(2026);
  std::vector<double> closed(total);
  dsfmt_fill_array_close1_open2(&r->s, closed.data(), static_cast<ptrdiff_t>(total));
  std::vector<std::uint64_t> expected;
  for (double d : closed) expected.push_back(bitsOf(doubleOf(bitsOf(d) | 1) - 1.0));

  const std::vector<std::vector<uint64>> callSizes = {
      {total},         {kBlock, 1, kBlock - 1, 2 * kBlock},
      {kBlock + 1},    {2 * kBlock, 2 * kBlock + 1},
      {1, kBlock - 1}, {100, 282, 0, 383, 381, 764},
      {765, 0, 1},
  };
  // Whole blocks into 16-byte aligned output go through the library's bulk
  // fill, the rest through the block: offset 1 puts every block boundary
  // off the 16-byte grid.
  for (std::size_t offset : {0u, 1u}) {
    for (const auto& sizes : callSizes) {
      SCOPED_TRACE(testing::Message() << "offset " << offset << ", first call of " << sizes.front());
      dsfmt19937 g(2026);
      std::vector<double> buffer(total + offset);
      double* got = buffer.data() + offset;
      uint64 done = 0;
      for (uint64 n : sizes) {
        g.randu(got + done, n);
        done += n;
      }
      EXPECT_EQ(bitsOf(std::vector<double>(got, got + done)),
                std::vector<std::uint64_t>(expected.begin(), expected.begin() + done));
    }
  }
}

TEST(Dsfmt19937, NormalsAndUniformsInterleavedFollowTheLibrarysDoubles) {
  // Runs of normals and uniforms of odd lengths, so that candidates straddle
  // block ends and regenerations fall between a candidate's two doubles.
  struct Run {
    bool normal;
    uint64 n;
  };
  const Run runs[] = {{true, 20000}, {false, 1},    {true, 7},     {false, 381},
                      {true, 1},     {false, 0},    {true, 0},     {false, 764},
                      {true, 3001},  {false, 383},  {true, 20000}};
  for (uint32 seed : {0u, 1u, 0xDEADBEEFu}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    auto r = std::make_unique<Reference>(seed);
    dsfmt19937 g(seed);
    for (const Run& run : runs) {
      SCOPED_TRACE(testing::Message() << (run.normal ? "randn " : "randu ") << run.n);
      std::vector<double> expected(run.n), got(run.n);
      for (double& d : expected) d = run.normal ? r->normal() : r->openOpen();
      if (run.normal) {
        g.randn(got.data(), run.n);
      } else {
        g.randu(got.data(), run.n);
      }
      ASSERT_EQ(bitsOf(got), bitsOf(expected));
    }
    // The comparison covered rejected wedges and the tail, not only the
    // fast test.
    EXPECT_GT(r->wedges, 100);
    EXPECT_GT(r->tails, 0);
  }
}

TEST(Dsfmt19937, ShortRunsAtAnyAlignmentWriteExactlyTheirValues) {
  // The copy goes one by one until the output is aligned, then by vectors,
  // then one by one again: every short length, at both 8-byte offsets, must
  // give the library's values and leave the element after the run alone.
  const auto expected = bitsOf(referenceUniforms(31, 400));
  for (std::size_t offset : {0u, 1u}) {
    for (uint64 n = 1; n <= 12; ++n) {
      SCOPED_TRACE(testing::Message() << "offset " << offset << ", n " << n);
      dsfmt19937 g(31);
      std::vector<double> buffer(400 + offset + 1, -7.0);
      uint64 done = 0;
      while (done + n <= 400) {
        g.randu(buffer.data() + offset + done, n);
        done += n;
        ASSERT_EQ(bitsOf(buffer[offset + done]), bitsOf(-7.0)) << "wrote past the run";
      }
      const std::vector<double> got(buffer.begin() + offset, buffer.begin() + offset + done);
      EXPECT_EQ(bitsOf(got), std::vector<std::uint64_t>(expected.begin(), expected.begin() + done));
    }
  }
}

TEST(Dsfmt19937, StateIsTheLibrarysStructureAfterTheSameDraws) {
  // The library regenerates only when a value is due; ours must too, so after
  // a call that ends on a block's last value the block is still that one.
  for (uint32 drawn : {0u, 1u, 100u, 381u, 382u, 383u, 764u, 765u}) {
    SCOPED_TRACE(testing::Message() << drawn << " values drawn");
    auto r = std::make_unique<Reference>(99);
    for (uint32 i = 0; i < drawn; ++i) r->openOpen();
    dsfmt19937 g(99);
    uniforms(g, drawn);
    const dsfmt19937::State s = stateOf(g);

    std::vector<uint32> library(769);
    std::memcpy(library.data(), &r->s, 768 * sizeof(uint32));
    std::memcpy(&library[768], &r->s.idx, sizeof(uint32));
    EXPECT_EQ(std::vector<uint32>(s.elem, s.elem + 769), library);
    EXPECT_EQ(s.elem[768], drawn == 0 ? kBlock : (drawn - 1) % kBlock + 1);
    EXPECT_EQ(std::vector<uint32>(s.elem + 769, s.elem + 776), std::vector<uint32>(7, 0));
  }
}

TEST(Dsfmt19937, UniformsAreOddMultiplesOfTheUlpStrictlyInside) {
  dsfmt19937 g(5);
  for (double d : uniforms(g, 20000)) {
    ASSERT_GT(d, 0.0);
    ASSERT_LT(d, 1.0);
    const double scaled = d * 0x1p52;  // exact: d is a multiple of 2^-52
    ASSERT_EQ(static_cast<std::uint64_t>(scaled) % 2, 1u) << d;
  }
}

// setState on a record derived from a real one, with one kind of damage.
TEST(Dsfmt19937, SetStateRefusesWhatCouldNotBeDrawnFrom) {
  dsfmt19937 source(8);
  uniforms(source, 200);
  const dsfmt19937::State good = stateOf(source);

  struct Case {
    const char* what;
    void (*damage)(dsfmt19937::State&);
    bool accepted;
  };
  const Case cases[] = {
      {"index 0", [](dsfmt19937::State& s) { s.elem[768] = 0; }, true},
      {"index 382", [](dsfmt19937::State& s) { s.elem[768] = 382; }, true},
      {"index 383", [](dsfmt19937::State& s) { s.elem[768] = 383; }, false},
      {"index -1", [](dsfmt19937::State& s) { s.elem[768] = 0xFFFFFFFF; }, false},
      {"index INT_MIN", [](dsfmt19937::State& s) { s.elem[768] = 0x80000000; }, false},
      {"double 0 is 2.0",
       [](dsfmt19937::State& s) { setDoubleBits(s, 0, 0x4000000000000000); }, false},
      {"double 381 negative",
       [](dsfmt19937::State& s) { setDoubleBits(s, 381, doubleBits(s, 381) | (1ull << 63)); },
       false},
      {"double 100 below 1",
       [](dsfmt19937::State& s) {
         setDoubleBits(s, 100, (doubleBits(s, 100) & 0x000FFFFFFFFFFFFF) | 0x3FE0000000000000);
       },
       false},
      {"extra block is not a double",
       [](dsfmt19937::State& s) {
         setDoubleBits(s, 382, 0xFFFFFFFFFFFFFFFF);
         setDoubleBits(s, 383, 0);
       },
       true},
      {"reserved and filler words",
       [](dsfmt19937::State& s) {
         for (std::size_t i = 769; i < 776; ++i) s.elem[i] = 0xA5A5A5A5;
       },
       true},
      {"block of 1.0s, zero extra block",
       [](dsfmt19937::State& s) {
         for (uint32 k = 0; k < 382; ++k) setDoubleBits(s, k, 0x3FF0000000000000);
         setDoubleBits(s, 382, 0);
         setDoubleBits(s, 383, 0);
       },
       false},
      {"one mantissa bit",
       [](dsfmt19937::State& s) {
         for (uint32 k = 0; k < 382; ++k) setDoubleBits(s, k, 0x3FF0000000000000);
         setDoubleBits(s, 7, 0x3FF0000000000001);
         setDoubleBits(s, 382, 0);
         setDoubleBits(s, 383, 0);
       },
       true},
      {"one bit of the extra block",
       [](dsfmt19937::State& s) {
         for (uint32 k = 0; k < 382; ++k) setDoubleBits(s, k, 0x3FF0000000000000);
         setDoubleBits(s, 382, 0);
         setDoubleBits(s, 383, 1ull << 63);
       },
       true},
      {"all zero", [](dsfmt19937::State& s) { s = dsfmt19937::State(); }, false},
      {"only the last filler word",
       [](dsfmt19937::State& s) {
         s = dsfmt19937::State();
         s.elem[775] = 1;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dsfmt19937::State s = good;
    c.damage(s);
    dsfmt19937 g(3), twin(3);
    uniforms(g, 10);
    uniforms(twin, 10);
    if (c.accepted) {
      ASSERT_EQ(g.setState(s), noError);
      const dsfmt19937::State back = stateOf(g);
      EXPECT_EQ(std::memcmp(&back, &s, sizeof s), 0) << "all 776 words are installed";
      uniforms(g, 1000);  // must stay inside the block and end
    } else {
      EXPECT_EQ(g.setState(s), invalidState);
      EXPECT_EQ(bitsOf(uniforms(g, 500)), bitsOf(uniforms(twin, 500)));
    }
  }
}

TEST(Dsfmt19937, AFreshBlockFollowsARestoredIndex) {
  // A State saved at the end of a block resumes with a regeneration.
  dsfmt19937 g(17);
  uniforms(g, kBlock);
  const dsfmt19937::State atEnd = stateOf(g);
  ASSERT_EQ(atEnd.elem[768], kBlock);
  const auto expected = bitsOf(referenceUniforms(17, 2 * kBlock));

  dsfmt19937 other(1);
  ASSERT_EQ(other.setState(atEnd), noError);
  EXPECT_EQ(bitsOf(uniforms(other, kBlock)),
            std::vector<std::uint64_t>(expected.begin() + kBlock, expected.end()));
}

TEST(Dsfmt19937, FailedAllocationLeavesNothingBehind) {
  // Every allocation of each constructor is failed in turn; the sanitizer
  // build's leak checker sees anything left behind.
  const long forNew = tarn_rng_test::countAllocations([] { dsfmt19937 g(4); });
  ASSERT_GE(forNew, 1);
  for (long k = 1; k <= forNew; ++k) {
    tarn_rng_test::AllocationFailure guard(k);
    EXPECT_THROW(dsfmt19937 g(4), std::bad_alloc) << "allocation " << k;
  }

  dsfmt19937 source(4);
  uniforms(source, 50);
  dsfmt19937 twin(source);
  const long forCopy = tarn_rng_test::countAllocations([&] { dsfmt19937 copy(source); });
  ASSERT_GE(forCopy, 1);
  for (long k = 1; k <= forCopy; ++k) {
    tarn_rng_test::AllocationFailure guard(k);
    EXPECT_THROW(dsfmt19937 copy(source), std::bad_alloc) << "allocation " << k;
  }
  EXPECT_EQ(bitsOf(uniforms(source, 800)), bitsOf(uniforms(twin, 800)));
}

TEST(Dsfmt19937, ACopyOutlivesItsSource) {
  auto source = std::make_unique<dsfmt19937>(6);
  uniforms(*source, 300);
  dsfmt19937 copy(*source);
  dsfmt19937 twin(*source);
  source.reset();
  EXPECT_EQ(bitsOf(uniforms(copy, 1000)), bitsOf(uniforms(twin, 1000)));
}

}  // namespace
