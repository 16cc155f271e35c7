// The allocation-failure guard itself: it must count every allocation form
// and fail exactly the k-th, or the strong-guarantee tests prove nothing.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

#include "alloc_failure.h"

namespace {

using tarn_rng_test::AllocationFailure;

struct alignas(64) Wide {
  double d[8];
};

TEST(AllocationFailure, FailsExactlyTheChosenAllocation) {
  auto three = [] {
    std::unique_ptr<int> a(new int(1));
    std::unique_ptr<Wide> b(new Wide());  // the aligned form
    std::vector<double> c(10);
  };
  EXPECT_EQ(tarn_rng_test::countAllocations(three), 3);
  for (long k = 1; k <= 3; ++k) {
    AllocationFailure guard(k);
    EXPECT_THROW(three(), std::bad_alloc) << "allocation " << k;
    EXPECT_EQ(guard.count(), k);
  }
  AllocationFailure beyond(4);
  EXPECT_NO_THROW(three());
}

}  // namespace
