// The bases' own fields: constructor defaults, and copy assignment through a
// base touching those fields only. A minimal stream generator stands in for
// the concrete ones, whose own suites cover their positions.
#include <gtest/gtest.h>

#include <tarn_rng/core.h>

#include <cstdlib>
#include <string>

#include "support/simd.h"

namespace {

using namespace tarn_rng;

static_assert(noError == 0 && invalidState == 1 && invalidSubstream == 2,
              "result codes are part of the binary interface");
static_assert(sizeof(errorID) == sizeof(int), "errorID has the size of an int");

class CountingStream : public CoreStreamRNG {
 public:
  explicit CountingStream(uint64 stream = 0, bool fullPrecision = true)
      : CoreStreamRNG(stream, fullPrecision) {}
  void reset(uint32 seed) override { position = seed; }
  void randu(double* out, uint64 n) override {
    for (uint64 i = 0; i < n; ++i) out[i] = static_cast<double>(position++);
  }
  errorID advance(uint64 n) override {
    position += n;
    return noError;
  }
  errorID jumpToSubstream(uint64 k) override {
    substreamIndex = k;
    return noError;
  }
  uint64 getNumStreams() const override { return 1; }
  uint64 getNumSubstreams() const override { return 1; }
  uint64 getLog2StreamLen() const override { return 64; }
  uint64 getLog2SubstreamLen() const override { return 64; }

  uint64 position = 0;
};

TEST(CoreStreamRNG, ConstructorDefaultsAndStoredIndices) {
  CountingStream g;
  EXPECT_EQ(g.getStreamIndex(), 0u);
  EXPECT_EQ(g.getSubstreamIndex(), 0u);
  EXPECT_TRUE(g.getFullPrecision());

  CountingStream h(~uint64{0}, false);
  EXPECT_EQ(h.getStreamIndex(), ~uint64{0});
  EXPECT_EQ(h.getSubstreamIndex(), 0u);
  EXPECT_FALSE(h.getFullPrecision());

  h.setStreamIndex(5);
  h.setSubstreamIndex(~uint64{0});  // stored without a check
  EXPECT_EQ(h.getStreamIndex(), 5u);
  EXPECT_EQ(h.getSubstreamIndex(), ~uint64{0});
}

TEST(CoreStreamRNG, AssignmentThroughBasesCopiesOnlyTheirFields) {
  CountingStream source(7, false);
  source.setSubstreamIndex(3);
  source.position = 100;

  CountingStream viaStream(1, true);
  viaStream.position = 5;
  static_cast<CoreStreamRNG&>(viaStream) = source;
  EXPECT_EQ(viaStream.getStreamIndex(), 7u);
  EXPECT_EQ(viaStream.getSubstreamIndex(), 3u);
  EXPECT_FALSE(viaStream.getFullPrecision());
  EXPECT_EQ(viaStream.position, 5u);

  CountingStream viaRoot(1, true);
  viaRoot.setSubstreamIndex(9);
  static_cast<CoreRNG&>(viaRoot) = source;
  EXPECT_FALSE(viaRoot.getFullPrecision());
  EXPECT_EQ(viaRoot.getStreamIndex(), 1u);
  EXPECT_EQ(viaRoot.getSubstreamIndex(), 9u);
}

// simdPath names the widest kernels the CPU runs, capped by TARN_RNG_SIMD;
// the suite runs once more under each cap (ctest all_kernels_*).
TEST(SimdPath, IsTheCpusWidestCappedByTheEnvironment) {
  using tarn_rng::detail::Simd;
  const char* names[] = {"portable", "avx2", "avx512"};
  Simd expected = tarn_rng::detail::cpuSimd();
  if (const char* cap = std::getenv("TARN_RNG_SIMD")) {
    for (int level = 0; level < 3; ++level) {
      if (std::string(cap) == names[level] && static_cast<int>(expected) > level) {
        expected = static_cast<Simd>(level);
      }
    }
  }
  EXPECT_STREQ(tarn_rng::simdPath(), names[static_cast<int>(expected)]);
}

}  // namespace
