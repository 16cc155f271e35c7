// A Monte Carlo estimate of pi on threads whose result does not depend on
// how many there are: the work is a fixed plan of chunks, one substream
// each (pi_chunks.h); workers take the next unclaimed chunk, in whatever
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
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pi_chunks.h"

int main(int argc, char** argv) {
  pi_example::Plan plan;
  if (!pi_example::parsePlan(argc, argv, true, plan)) return 2;
  const std::unique_ptr<tarn_rng::CoreStreamRNG> start = pi_example::prototype(plan);
  if (!start) return 2;

  std::vector<std::uint64_t> hits(plan.chunks);
  std::atomic<std::uint64_t> next{0};
  auto work = [&] {
    // Each worker draws on its own generator: one object is never shared
    // between threads.
    const std::unique_ptr<tarn_rng::CoreRNG> own = tarn_rng::create(plan.generator, plan.seed);
    auto& g = static_cast<tarn_rng::CoreStreamRNG&>(*own);
    for (std::uint64_t c; (c = next.fetch_add(1)) < plan.chunks;) {
      hits[c] = pi_example::chunkHits(g, c, plan.samplesPerChunk);
    }
  };
  std::vector<std::thread> workers;
  for (unsigned w = 1; w < plan.workers; ++w) workers.emplace_back(work);
  work();
  for (std::thread& t : workers) t.join();

  pi_example::report(plan, hits, std::to_string(plan.workers) + " workers");
  return 0;
}
