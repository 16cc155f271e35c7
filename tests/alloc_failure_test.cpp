// The allocation-failure guard itself: it must count every allocation form
// and fail exactly the k-th, or the strong-guarantee tests prove nothing.
#include <gtest/gtest.h>

#include <cstddef>
#include <new>

#include "alloc_failure.h"

namespace {

using tarn_rng_test::AllocationFailure;

// Explicit calls of the allocation functions: unlike new-expressions, the
// compiler may not elide them, so the count is the same in every build.
void allocateThree() {
  void* plain = ::operator new(sizeof(int));
  void* aligned = nullptr;
  void* array = nullptr;
  try {
    aligned = ::operator new(64, std::align_val_t{64});
    array = ::operator new[](10 * sizeof(double));
  } catch (...) {
    ::operator delete(aligned, std::align_val_t{64});
    ::operator delete(plain);
    throw;
  }
  ::operator delete[](array);
  ::operator delete(aligned, std::align_val_t{64});
  ::operator delete(plain);
}

TEST(AllocationFailure, FailsExactlyTheChosenAllocation) {
  auto three = [] { allocateThree(); };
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
