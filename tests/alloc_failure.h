// Replaces the global allocation functions of the test program so that a
// test can count the allocations an operation makes and make the k-th one
// fail with std::bad_alloc. Inert unless a guard is alive.
#ifndef TARN_RNG_TESTS_ALLOC_FAILURE_H
#define TARN_RNG_TESTS_ALLOC_FAILURE_H

namespace tarn_rng_test {

class AllocationFailure {
 public:
  // failOn = k > 0: the k-th allocation made while the guard lives throws.
  // failOn = 0: nothing fails; the guard only counts.
  explicit AllocationFailure(long failOn = 0);
  ~AllocationFailure();
  AllocationFailure(const AllocationFailure&) = delete;
  AllocationFailure& operator=(const AllocationFailure&) = delete;

  // Allocations attempted since the guard was made, the failing one included.
  long count() const;
};

// How many allocations `op` attempts; for sweeping k = 1 .. that count.
template <class Op>
long countAllocations(Op op) {
  AllocationFailure counter;
  op();
  return counter.count();
}

}  // namespace tarn_rng_test

#endif  // TARN_RNG_TESTS_ALLOC_FAILURE_H
