// A Monte Carlo estimate of pi on threads whose result does not depend on
// how many there are: the work is a fixed plan of chunks, blocks of one
// array of the library's plans (pi_chunks.h); workers take the next unclaimed chunk, in whatever
// order they come, and each chunk's hits land in its own slot, summed in
// chunk order at the end.
//
//   parallel_pi [--workers N] [--gen NAME] [--seed S] [--chunks C]
//               [--samples-per-chunk M]
//
// The last line printed is the estimate with 17 significant digits.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "pi_chunks.h"

int main(int argc, char** argv) {
  pi_example::Plan plan;
  if (!pi_example::parsePlan(argc, argv, true, plan)) return 2;
  if (!pi_example::checkChunks(plan)) return 2;

  std::vector<std::uint64_t> hits(plan.chunks);
  std::atomic<std::uint64_t> next{0};
  auto work = [&] {
    // A plan's fill makes its own generator: workers share nothing but the
    // plan.
    std::vector<double> deviates;
    for (std::uint64_t c; (c = next.fetch_add(1)) < plan.chunks;) {
      hits[c] = pi_example::chunkHits(plan, c, deviates);
    }
  };
  std::vector<std::thread> workers;
  for (unsigned w = 1; w < plan.workers; ++w) workers.emplace_back(work);
  work();
  for (std::thread& t : workers) t.join();

  pi_example::report(plan, hits, std::to_string(plan.workers) + " workers");
  return 0;
}
