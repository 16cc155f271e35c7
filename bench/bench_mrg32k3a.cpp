// mrg32k3a array fills in both formats side by side with std::mt19937 and
// std::uniform_real_distribution<double>, and the cost of its jumps: a
// substream jump across all 51 bits of the distance, forward and back, and
// advance by the largest count. Fills report ns per value.
#include <benchmark/benchmark.h>

#include <tarn_rng/mrg32k3a.h>

#include <random>

#include "per_value.h"

namespace {

void TarnRandu(benchmark::State& state, bool fullPrecision) {
  tarn_rng::mrg32k3a g(12345, 0, fullPrecision);
  timeFill(state, [&](double* out, std::size_t n) { g.randu(out, n); });
}

void StdUniform(benchmark::State& state) {
  std::mt19937 e(12345);
  std::uniform_real_distribution<double> dist;
  timeFill(state, [&](double* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = dist(e);
  });
}

// Alternates between substream 0 and the last one, so every jump covers a
// distance of 2^51 - 1 substreams, forward or backward.
void TarnJump(benchmark::State& state) {
  tarn_rng::mrg32k3a g(12345);
  const tarn_rng::uint64 last = g.getNumSubstreams() - 1;
  tarn_rng::uint64 k = last;
  for (auto _ : state) {
    benchmark::DoNotOptimize(g.jumpToSubstream(k));
    k = last - k;
  }
}

void TarnAdvance(benchmark::State& state, bool fullPrecision) {
  tarn_rng::mrg32k3a g(12345, 0, fullPrecision);
  const auto n = static_cast<tarn_rng::uint64>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(g.advance(n));
  }
}

BENCHMARK_CAPTURE(TarnRandu, full, true)
    ->Name("mrg32k3a/randu/fullPrecision")->Arg(1000)->Arg(1000000);
BENCHMARK_CAPTURE(TarnRandu, coarse, false)
    ->Name("mrg32k3a/randu/coarse")->Arg(1000)->Arg(2000)->Arg(1000000);
BENCHMARK(StdUniform)->Name("mt19937+uniform_real/randu")->Arg(1000)->Arg(1000000);
BENCHMARK(TarnJump)->Name("mrg32k3a/jumpToSubstream/2^51-1");
BENCHMARK_CAPTURE(TarnAdvance, coarse, false)
    ->Name("mrg32k3a/advance/coarse")->Arg(1000000007)->Arg(-1);  // -1: 2^64 - 1
BENCHMARK_CAPTURE(TarnAdvance, full, true)
    ->Name("mrg32k3a/advance/fullPrecision")->Arg(1000000007)->Arg(-1);

}  // namespace
