// Out of memory through the C interface: every allocation a call makes may
// fail, and each failure comes back as TARN_RNG_NO_MEMORY with nothing
// changed (no handle made, the generator's State and draws as before).
#include <gtest/gtest.h>

#include <tarn_rng/tarn_rng_c.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "alloc_failure.h"

namespace {

using tarn_rng_test::AllocationFailure;
using tarn_rng_test::countAllocations;

// Lets a unique_ptr own a C handle, so the generator is released through the library even when an
// ASSERT leaves the test early.
struct Free {
  void operator()(tarn_rng_gen* g) const { tarn_rng_free(g); }
};
using Handle = std::unique_ptr<tarn_rng_gen, Free>;

Handle make(const std::string& name, uint32_t seed, uint64_t stream) {
  tarn_rng_gen* g = nullptr;
  // EXPECT and not ASSERT, here and in the helpers below: a failing ASSERT returns without a
  // value, which a function with a result cannot do.
  EXPECT_EQ(tarn_rng_new(&g, name.c_str(), seed, stream, 1), TARN_RNG_OK);
  return Handle(g);
}

Handle cloneOf(const tarn_rng_gen* g) {
  tarn_rng_gen* c = nullptr;
  EXPECT_EQ(tarn_rng_clone(&c, g), TARN_RNG_OK);
  return Handle(c);
}

std::vector<unsigned char> stateOf(const tarn_rng_gen* g) {
  std::vector<unsigned char> s(tarn_rng_state_size(g));
  EXPECT_EQ(tarn_rng_get_state(g, s.data(), s.size()), TARN_RNG_OK);
  return s;
}

std::vector<unsigned char> checkpointOf(const tarn_rng_gen* g) {
  std::vector<unsigned char> c(tarn_rng_checkpoint_size(g));
  size_t written = 0;
  EXPECT_EQ(tarn_rng_save_checkpoint(g, c.data(), c.size(), &written), TARN_RNG_OK);
  return c;
}

// Each call of the table on a copy of a generator that has drawn, for every
// generator: the k-th allocation of the call fails, for every k up to all
// the call makes.
TEST(CInterfaceOutOfMemory, EveryFailedAllocationIsNoMemoryWithNothingChanged) {
  // The checkpoint cases capture this vector by reference, so they see the bytes stored anew for
  // each generator in the loop.
  std::vector<unsigned char> saved;  // a checkpoint of another generator of the class
  std::vector<unsigned char> buffer(1 << 16);  // room for any checkpoint, made outside the guard
  struct Case {
    const char* what;
    // True where the call returns a new generator through its second argument. Such a call must
    // allocate at least once and must leave that argument null when it fails.
    bool makesHandle;
    // One signature serves calls that act on the generator and calls that make one; a case ignores
    // the argument it has no use for.
    std::function<int(tarn_rng_gen*, tarn_rng_gen**)> call;
  };
  const Case cases[] = {
      {"new", true,
       [](tarn_rng_gen* g, tarn_rng_gen** out) {
         return tarn_rng_new(out, tarn_rng_name(g), 5, tarn_rng_has_streams(g) ? 2 : 0, 1);
       }},
      {"clone", true, [](tarn_rng_gen* g, tarn_rng_gen** out) { return tarn_rng_clone(out, g); }},
      {"load_checkpoint", true,
       [&saved](tarn_rng_gen*, tarn_rng_gen** out) {
         return tarn_rng_load_checkpoint(out, saved.data(), saved.size());
       }},
      {"save_checkpoint", false,
       [&buffer](tarn_rng_gen* g, tarn_rng_gen**) {
         size_t written = 0;
         return tarn_rng_save_checkpoint(g, buffer.data(), buffer.size(), &written);
       }},
      {"restore_checkpoint", false,
       [&saved](tarn_rng_gen* g, tarn_rng_gen**) {
         return tarn_rng_restore_checkpoint(g, saved.data(), saved.size());
       }},
      {"jump_to_substream", false,
       [](tarn_rng_gen* g, tarn_rng_gen**) { return tarn_rng_jump_to_substream(g, 3); }},
  };
  for (size_t i = 0; i < tarn_rng_generator_count(); ++i) {
    const std::string name = tarn_rng_generator_name(i);
    const Handle g = make(name, 7, 0);
    // Another seed, and another stream where the generator has them, so that a restore which took
    // effect in spite of the failure would show in the scratch generator's state.
    saved = checkpointOf(make(name, 99, tarn_rng_has_streams(g.get()) ? 1 : 0).get());
    double u[3];
    ASSERT_EQ(tarn_rng_randu(g.get(), u, 3), TARN_RNG_OK);
    for (const Case& c : cases) {
      long calls = 0;
      {
        // The scratch copy is made before counting starts, so its own allocations stay out of the
        // number. The call runs to its end here, and what it made is freed after the count is
        // taken.
        const Handle scratch = cloneOf(g.get());
        tarn_rng_gen* made = nullptr;
        calls = countAllocations([&] { c.call(scratch.get(), &made); });
        tarn_rng_free(made);
      }
      if (c.makesHandle) {
        // With a count of 0 the sweep below would not run and the case would pass without testing
        // anything. Calls that make no handle may allocate nothing, so they are not held to this.
        EXPECT_GT(calls, 0) << name << " " << c.what;
      }
      // A count of 3, for example, gives three runs with allocation 1, 2 and 3 failing in turn,
      // each on a fresh copy, so that one run cannot affect the next.
      for (long k = 1; k <= calls; ++k) {
        SCOPED_TRACE(name + " " + c.what + ", allocation " + std::to_string(k));
        const Handle scratch = cloneOf(g.get());
        // Both snapshots are taken before the guard is armed, because their vectors allocate and
        // would use up numbers meant for the call.
        const std::vector<unsigned char> before = stateOf(scratch.get());
        const std::vector<unsigned char> checkpointBefore = checkpointOf(scratch.get());
        tarn_rng_gen* made = cloneOf(g.get()).release();  // a handle the call must clear
        // Keeps the address of the existing generator, since the call may overwrite made; without
        // it the clone could no longer be freed.
        tarn_rng_gen* const sentinel = made;
        int result;
        {
          // The inner scope ends the guard right after the call, so the checks below, which build
          // vectors and messages, allocate undisturbed.
          AllocationFailure guard(k);
          result = c.call(scratch.get(), &made);
        }
        tarn_rng_free(sentinel);
        EXPECT_EQ(result, TARN_RNG_NO_MEMORY);
        if (c.makesHandle) {
          EXPECT_EQ(made, nullptr);
          // Reached with a non-null made only when the expectation above failed. A handle the call
          // did produce is freed here, while an untouched one equals sentinel and has already been
          // freed.
          if (made != sentinel) tarn_rng_free(made);
        }
        EXPECT_EQ(stateOf(scratch.get()), before);
        EXPECT_EQ(checkpointOf(scratch.get()), checkpointBefore);
      }
    }
  }
}

// The calls that make tables and plans, fill plans, give checkpoint reasons
// and draw samplers with set-up (Cholesky factors, keys, tables): each
// failed allocation is NO_MEMORY, with no object made, the generator where
// it was and the out array as it was.
TEST(CInterfaceOutOfMemory, TablesPlansAndSamplersChangeNothingWhenMemoryRunsOut) {
  const double weights[] = {1.0, 0.0, 3.0, 0.25};
  const double mean[] = {1.0, -2.0};
  // A symmetric, positive definite matrix, with determinant 2 * 1 - 0.5 * 0.5 = 1.75, so it has a
  // Cholesky factor and the call is not turned down for its arguments.
  const double cov[] = {2.0, 0.5, 0.5, 1.0};
  const double alpha[] = {0.5, 2.0, 1e-3};
  const tarn_rng_param gamma[] = {{2.5, 0}, {1.5, 0}};
  tarn_rng_discrete_table* table = nullptr;
  // The table and the plan are made once, before any guard, and shared by the cases that clone,
  // fill or draw from them.
  ASSERT_EQ(tarn_rng_make_discrete_table(weights, 4, &table), TARN_RNG_OK);
  tarn_rng_plan* plan = nullptr;
  ASSERT_EQ(tarn_rng_plan_new(&plan, "mrg32k3a", 3, 1, 1, "gamma", gamma, 2, 50), TARN_RNG_OK);
  const Handle other = make("mrg32k3a", 99, 1);
  const std::vector<unsigned char> saved = checkpointOf(other.get());

  tarn_rng_discrete_table* madeTable = nullptr;
  tarn_rng_plan* madePlan = nullptr;
  tarn_rng_gen* madeGen = nullptr;
  // Both arrays have 64 elements, and the cases are sized to fit: 2 * 32 = 64 doubles for the
  // normal vectors and 3 * 21 = 63 for the Dirichlet ones.
  std::vector<double> out(64, 0.25);
  std::vector<uint64_t> counts(64, 7);
  struct Case {
    const char* what;
    bool makes;
    std::function<int(tarn_rng_gen*)> call;
  };
  const Case cases[] = {
      {"make_discrete_table", true,
       [&](tarn_rng_gen*) { return tarn_rng_make_discrete_table(weights, 4, &madeTable); }},
      {"discrete_table_clone", true,
       [&](tarn_rng_gen*) { return tarn_rng_discrete_table_clone(&madeTable, table); }},
      {"plan_clone", true, [&](tarn_rng_gen*) { return tarn_rng_plan_clone(&madePlan, plan); }},
      {"plan_new", true,
       [&](tarn_rng_gen*) {
         return tarn_rng_plan_new(&madePlan, "mrg32k3a", 3, 1, 1, "gamma", gamma, 2, 50);
       }},
      {"load_checkpoint_ex", true,
       [&](tarn_rng_gen*) {
         int reason = 0;
         return tarn_rng_load_checkpoint_ex(&madeGen, saved.data(), saved.size(), &reason);
       }},
      {"restore_checkpoint_ex", false,
       [&](tarn_rng_gen* g) {
         int reason = 0;
         return tarn_rng_restore_checkpoint_ex(g, saved.data(), saved.size(), &reason);
       }},
      {"plan_fill", false,
       [&](tarn_rng_gen*) { return tarn_rng_plan_fill(plan, 30, 64, out.data()); }},
      {"plan_parallel_fill", false,
       [&](tarn_rng_gen*) { return tarn_rng_plan_parallel_fill(plan, 30, 64, out.data(), 3); }},
      {"multivariate_normal", false,
       [&](tarn_rng_gen* g) {
         return tarn_rng_multivariate_normal(g, mean, cov, 2, out.data(), 32);
       }},
      {"dirichlet", false,
       [&](tarn_rng_gen* g) { return tarn_rng_dirichlet(g, alpha, 3, out.data(), 21); }},
      {"sample_weighted_without_replacement", false,
       [&](tarn_rng_gen* g) {
         // Three of the four weights are nonzero, so asking for 3 draws without replacement is the
         // most they can give.
         return tarn_rng_sample_weighted_without_replacement(g, weights, 4, 3, counts.data());
       }},
      {"sample_without_replacement", false,
       [&](tarn_rng_gen* g) {
         return tarn_rng_sample_without_replacement(g, 1000, 64, counts.data());
       }},
      {"discrete", false,
       [&](tarn_rng_gen* g) { return tarn_rng_discrete(g, table, counts.data(), 64); }},
  };
  const Handle g = make("mrg32k3a", 7, 0);
  for (const Case& c : cases) {
    long calls = 0;
    {
      const Handle scratch = cloneOf(g.get());
      calls = countAllocations([&] { c.call(scratch.get()); });
    }
    // Releases what the counting run made. The handles this case does not write are null here,
    // from their initializers or from the reset at the end of the sweep.
    tarn_rng_discrete_table_free(madeTable);
    tarn_rng_plan_free(madePlan);
    tarn_rng_free(madeGen);
    if (c.makes) {
      EXPECT_GT(calls, 0) << c.what;
    }
    for (long k = 1; k <= calls; ++k) {
      SCOPED_TRACE(std::string(c.what) + ", allocation " + std::to_string(k));
      const Handle scratch = cloneOf(g.get());
      const std::vector<unsigned char> before = stateOf(scratch.get());
      // Compared with a copy taken now and not with the starting fill, because counting runs have
      // already written results into these arrays.
      const std::vector<double> outBefore = out;
      const std::vector<uint64_t> countsBefore = counts;
      // handles the call must clear
      madeTable = reinterpret_cast<tarn_rng_discrete_table*>(&madeTable);
      // The variables' own addresses serve as non-null marks. They point to no real object, so
      // they must not be freed or handed to the library as one.
      madePlan = reinterpret_cast<tarn_rng_plan*>(&madePlan);
      madeGen = reinterpret_cast<tarn_rng_gen*>(&madeGen);
      int result;
      {
        AllocationFailure guard(k);
        result = c.call(scratch.get());
      }
      EXPECT_EQ(result, TARN_RNG_NO_MEMORY);
      if (c.makes) {
        // A case writes one of the three handles and the other two keep their non-null marks, so a
        // null among them is the one this call cleared.
        EXPECT_TRUE(madeTable == nullptr || madePlan == nullptr || madeGen == nullptr);
      }
      // Drops the marks, so that the frees after the next case's counting run meet only null or an
      // object that run made.
      madeTable = nullptr;
      madePlan = nullptr;
      madeGen = nullptr;
      EXPECT_EQ(stateOf(scratch.get()), before);
      EXPECT_EQ(out, outBefore);
      EXPECT_EQ(counts, countsBefore);
    }
  }
  tarn_rng_plan_free(plan);
  tarn_rng_discrete_table_free(table);
}

}  // namespace
