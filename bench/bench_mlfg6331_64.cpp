// mlfg6331_64 array fills side by side with std::mt19937_64 and
// std::uniform_real_distribution<double>, reporting ns per value; and the
// cost of the longest jumps beside the time to draw 10^4 and 10^5 values,
// all in one run so that the ratios are measured under the same load.
#include <benchmark/benchmark.h>

#include <tarn_rng/mlfg6331_64.h>

#include <chrono>
#include <random>
#include <vector>

#include "per_value.h"

namespace {

void TarnRandu(benchmark::State& state) {
  tarn_rng::mlfg6331_64 g(12345);
  timeFill(state, [&](double* out, std::size_t n) { g.randu(out, n); });
}

void StdUniform(benchmark::State& state) {
  std::mt19937_64 e(12345);
  std::uniform_real_distribution<double> dist;
  timeFill(state, [&](double* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = dist(e);
  });
}

// Times `jump` and, right after each call, fills of 10^4 and of 10^5
// values, so that all see the same load; the time column is the jump's,
// and draws_1e4 and draws_1e5 are the jump's cost as a multiple of drawing
// that many values.
template <class Jump>
void timeAgainstDraws(benchmark::State& state, Jump jump) {
  using Clock = std::chrono::steady_clock;
  tarn_rng::mlfg6331_64 g(12345);
  std::vector<double> out(100000);
  double jumpSeconds = 0.0, shortSeconds = 0.0, longSeconds = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(jump(g));
    const auto t1 = Clock::now();
    g.randu(out.data(), 10000);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    g.randu(out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    const auto t3 = Clock::now();
    const double jumped = std::chrono::duration<double>(t1 - t0).count();
    jumpSeconds += jumped;
    shortSeconds += std::chrono::duration<double>(t2 - t1).count();
    longSeconds += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(jumped);
  }
  state.counters["draws_1e4"] = jumpSeconds / shortSeconds;
  state.counters["draws_1e5"] = jumpSeconds / longSeconds;
}

// 2^51 - 2 substreams forward, 13 table rows (one per nonzero hex digit);
// the stored index is set back to 0 first, so every iteration jumps the
// same distance.
void JumpNearTheLastSubstream(benchmark::State& state) {
  timeAgainstDraws(state, [](tarn_rng::mlfg6331_64& g) {
    g.setSubstreamIndex(0);
    return g.jumpToSubstream(g.getNumSubstreams() - 2);
  });
}

// 2^64 - 1 steps: 14 table rows and 255 steps of the ring loop.
void AdvanceByTheLargestCount(benchmark::State& state) {
  timeAgainstDraws(state,
                   [](tarn_rng::mlfg6331_64& g) { return g.advance(~tarn_rng::uint64{0}); });
}

BENCHMARK(TarnRandu)->Name("mlfg6331_64/randu")->Arg(1000)->Arg(1000000);
BENCHMARK(StdUniform)->Name("mt19937_64+uniform_real/randu")->Arg(1000)->Arg(1000000);
BENCHMARK(JumpNearTheLastSubstream)->Name("mlfg6331_64/jumpToSubstream(2^51-2)")->UseManualTime();
BENCHMARK(AdvanceByTheLargestCount)->Name("mlfg6331_64/advance(2^64-1)")->UseManualTime();

}  // namespace
