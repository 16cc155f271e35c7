// mlfg6331_64 array fills side by side with std::mt19937_64 and
// std::uniform_real_distribution<double>, reporting ns per value; and the
// cost of the longest jumps beside the time to draw 10^4 values, all in one
// run so that the ratios are measured under the same load.
#include <benchmark/benchmark.h>

#include <tarn_rng/mlfg6331_64.h>

#include <random>
#include <vector>

#include "per_value.h"

namespace {

void TarnRandu(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<double> out(n);
  tarn_rng::mlfg6331_64 g(12345);
  for (auto _ : state) {
    g.randu(out.data(), n);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setPerValue(state, n);
}

void StdUniform(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<double> out(n);
  std::mt19937_64 e(12345);
  std::uniform_real_distribution<double> dist;
  for (auto _ : state) {
    for (double& d : out) d = dist(e);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setPerValue(state, n);
}

// Substream 2^51 - 2 from substream 0: a jump of 2^51 - 2 substreams, 50
// set bits; then back to 0 so that every iteration jumps the same length.
void JumpToLastSubstreams(benchmark::State& state) {
  tarn_rng::mlfg6331_64 g(12345);
  const tarn_rng::uint64 far = g.getNumSubstreams() - 2;
  for (auto _ : state) {
    g.setSubstreamIndex(0);
    benchmark::DoNotOptimize(g.jumpToSubstream(far));
  }
}

void AdvanceByTheLargestCount(benchmark::State& state) {
  tarn_rng::mlfg6331_64 g(12345);
  for (auto _ : state) {
    benchmark::DoNotOptimize(g.advance(~tarn_rng::uint64{0}));
  }
}

BENCHMARK(TarnRandu)->Name("mlfg6331_64/randu")->Arg(1000)->Arg(10000)->Arg(1000000);
BENCHMARK(StdUniform)->Name("mt19937_64+uniform_real/randu")->Arg(1000)->Arg(1000000);
BENCHMARK(JumpToLastSubstreams)->Name("mlfg6331_64/jumpToSubstream(2^51-2)");
BENCHMARK(AdvanceByTheLargestCount)->Name("mlfg6331_64/advance(2^64-1)");

}  // namespace
