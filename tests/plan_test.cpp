// Plans of whole arrays: every range of a plan's array equals the same slice
// of the array built from its definition (one randu of the stream, or one
// sampler call per block from the start of the block's substream), for any
// range and any number of threads; bad plans and ranges are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tarn_rng/tarn_rng.h"

namespace {

using namespace tarn_rng;

// Sets only the real member, so it suits parameters that a sampler reads as doubles, such as
// gamma's two or poisson's one.
ParamValue real(double x) {
  ParamValue v;
  v.real = x;
  return v;
}

// Seed 2026 and stream 3 are fixed here; a test that builds its own generator to compare with a
// plan must pass the same pair. fullPrecision keeps its default.
Plan planOf(const char* generator, const char* distribution, std::vector<ParamValue> params,
            uint64 block) {
  Plan p;
  p.generator = generator;
  p.seed = 2026;
  p.stream = 3;
  p.distribution = distribution;
  p.params = std::move(params);
  p.block = block;
  return p;
}

// The array by its definition, elements [0, n).
std::vector<double> definition(const Plan& p, uint64 n) {
  std::vector<double> out(n);
  auto g = create(p.generator, p.seed, p.stream, p.fullPrecision);
  // randu is one unbroken run of the stream, so the plan's block plays no part in the expected
  // array.
  if (p.distribution == "randu") {
    g->randu(out.data(), n);
    return out;
  }
  // The reference cast throws std::bad_cast for a generator without substreams, so blocked plans
  // passed here must name a CoreStreamRNG.
  auto& s = dynamic_cast<CoreStreamRNG&>(*g);
  const SamplerInfo* sampler = findSampler(p.distribution.c_str());
  // With n = 1000 and a block of 97, j runs from 0 to 10 and the last block holds 1000 - 970 = 30
  // elements. The block must be above 0, or j * p.block would never reach n.
  for (uint64 j = 0; j * p.block < n; ++j) {
    // Jumping before each block makes its values independent of how many draws the sampler used
    // for the block before.
    EXPECT_EQ(s.jumpToSubstream(j), noError);
    const uint64 m = std::min(p.block, n - j * p.block);
    EXPECT_EQ(sampler->fill(*g, p.params.data(), out.data() + j * p.block, m), noError);
  }
  return out;
}

// Comparing bytes tells -0.0 from 0.0, which == would not. With n = 0 it returns true, so an empty
// range passes.
bool sameBits(const double* a, const double* b, uint64 n) {
  return std::memcmp(a, b, n * sizeof(double)) == 0;
}

TEST(Plan, EveryRangeIsTheSliceOfTheDefinition) {
  const Plan plans[] = {
      planOf("philox4x32", "randu", {}, Plan::DEFAULT_BLOCK),
      planOf("mrg32k3a", "randu", {}, Plan::DEFAULT_BLOCK),
      planOf("mlfg6331_64", "randu", {}, Plan::DEFAULT_BLOCK),
      planOf("philox4x32", "standardNormal", {}, 97),
      planOf("mrg32k3a", "gamma", {real(0.7), real(2.0)}, 64),
      planOf("mlfg6331_64", "standardNormal", {}, 50),
  };
  // For the block of 97, {96, 2} takes the last element of block 0 and the first of block 1, {97,
  // 97} is exactly block 1, and {130, 600} starts at offset 33 of block 1 and ends inside block 7.
  const uint64 n = 1000;
  // (first, count): inside one block, across edges, at edges, 0 and 1.
  const uint64 ranges[][2] = {{0, 1000}, {0, 0}, {0, 1}, {5, 1}, {96, 2}, {97, 97},
                              {130, 600}, {999, 1}, {64, 64}, {63, 65}, {1, 998}};
  for (const Plan& p : plans) {
    SCOPED_TRACE(p.generator + " " + p.distribution);
    const std::vector<double> want = definition(p, n);
    for (const auto& r : ranges) {
      // The extra element is a sentinel that fill must leave at -1.0; it also keeps the pointer
      // usable when the count is 0.
      std::vector<double> got(r[1] + 1, -1.0);
      ASSERT_EQ(fill(p, r[0], r[1], got.data()), noError);
      EXPECT_TRUE(sameBits(got.data(), want.data() + r[0], r[1])) << r[0] << "+" << r[1];
      EXPECT_EQ(got[r[1]], -1.0);  // nothing past the range
    }
    // Elements 11 to 999 start off a block edge and touch 11 blocks of 97, so 16 threads are more
    // than that plan has blocks.
    for (unsigned threads : {1u, 2u, 3u, 7u, 16u}) {
      std::vector<double> got(n - 11);
      ASSERT_EQ(parallelFill(p, 11, n - 11, got.data(), threads), noError);
      EXPECT_TRUE(sameBits(got.data(), want.data() + 11, n - 11)) << threads << " threads";
    }
  }
}

TEST(Plan, RandomAccessReachesTheEndOfTheRange) {
  // randu: deviate 2^64 - 5 on is advance(2^64 - 5), then randu.
  const Plan p = planOf("philox4x32", "randu", {}, Plan::DEFAULT_BLOCK);
  philox4x32 g(2026, 3);
  // ~0 - 4 is 2^64 - 5, so first + count is exactly 2^64, which wraps to 0 in uint64; such a range
  // is still valid.
  ASSERT_EQ(g.advance(~uint64{0} - 4), noError);
  double want[5], got[5];
  g.randu(want, 5);
  ASSERT_EQ(fill(p, ~uint64{0} - 4, 5, got), noError);
  EXPECT_TRUE(sameBits(got, want, 5));
  // A blocked plan near the end: block 2^48 - 1 of B = 2^16.
  const Plan q = planOf("philox4x32", "standardNormal", {}, Plan::DEFAULT_BLOCK);
  philox4x32 h(2026, 3);
  ASSERT_EQ(h.jumpToSubstream((uint64{1} << 48) - 1), noError);
  std::vector<double> block(Plan::DEFAULT_BLOCK);
  normal(h, block.data(), block.size());
  // Element 2^64 - 3 lies at offset 65533 of its block, so the three values are the block's last
  // three.
  ASSERT_EQ(fill(q, ~uint64{0} - 2, 3, got), noError);
  EXPECT_TRUE(sameBits(got, block.data() + Plan::DEFAULT_BLOCK - 3, 3));
}

TEST(Plan, CountsKeepTheirTypeAndParallelFillsAgree) {
  const Plan p = planOf("mrg32k3a", "poisson", {real(12.5)}, 1000);
  std::vector<uint64> one(10000), many(10000);
  ASSERT_EQ(fill(p, 0, one.size(), one.data()), noError);
  ASSERT_EQ(parallelFill(p, 0, many.size(), many.data(), 6), noError);
  EXPECT_EQ(one, many);
  // The element type must match the plan's sample type: counts are not converted to double.
  double wrongType[4];
  EXPECT_EQ(fill(p, 0, 4, wrongType), invalidArgument);
  EXPECT_EQ(planType(p), SampleType::uint64);
}

TEST(Plan, BadPlansAndRangesAreRefusedWithNothingWritten) {
  struct Case {
    const char* what;
    Plan plan;
    uint64 first, count;
  };
  Plan badStream = planOf("mrg32k3a", "randu", {}, 16);
  // Streams count from 0, so the number of streams is itself the first invalid index.
  badStream.stream = mrg32k3a().getNumStreams();
  // With a block of 1, an element's index is its substream's index, so the last case starts one
  // past the final substream. In the range case, 2^64 - 1 plus 2 elements passes 2^64.
  const Case cases[] = {
      {"unknown generator", planOf("nosuch", "randu", {}, 16), 0, 4},
      {"single-stream generator", planOf("mt19937ar", "randu", {}, 16), 0, 4},
      {"single-stream blocked", planOf("dsfmt19937", "standardNormal", {}, 16), 0, 4},
      {"unknown distribution", planOf("philox4x32", "nosuch", {}, 16), 0, 4},
      {"missing parameter", planOf("philox4x32", "gamma", {real(1)}, 16), 0, 4},
      {"parameters for randu", planOf("philox4x32", "randu", {real(1)}, 16), 0, 4},
      {"bad parameter", planOf("philox4x32", "gamma", {real(-1), real(1)}, 16), 0, 4},
      {"block of 0", planOf("philox4x32", "standardNormal", {}, 0), 0, 4},
      {"stream past the last", badStream, 0, 4},
      {"range past 2^64", planOf("philox4x32", "randu", {}, 16), ~uint64{0}, 2},
      {"block past the last substream",
       planOf("mrg32k3a", "standardNormal", {}, 1), mrg32k3a().getNumSubstreams(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All counts fit in these four elements, and the 7s show any write made before the refusal.
    double out[4] = {7, 7, 7, 7};
    EXPECT_EQ(fill(c.plan, c.first, c.count, out), invalidArgument);
    EXPECT_EQ(parallelFill(c.plan, c.first, c.count, out, 4), invalidArgument);
    for (double v : out) EXPECT_EQ(v, 7);
  }
  // A well-formed plan passes, so the refusals above come from each case's own defect. An empty
  // range succeeds even with a null output.
  EXPECT_EQ(checkPlan(planOf("threefry4x64", "beta", {real(0.5), real(0.5)}, 8)), noError);
  EXPECT_EQ(fill(planOf("philox4x32", "randu", {}, 16), 0, 0, static_cast<double*>(nullptr)),
            noError);
}

}  // namespace
