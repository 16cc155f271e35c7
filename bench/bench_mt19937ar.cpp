// mt19937ar array fills side by side with the standard library's engine for
// the same twister and its distributions; reports ns per value.
#include <benchmark/benchmark.h>

#include <tarn_rng/mt19937ar.h>

#include <random>
#include <vector>

#include "per_value.h"

namespace {

template <bool FullPrecision>
void TarnRandu(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<double> out(n);
  tarn_rng::mt19937ar g(12345, FullPrecision);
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
  std::mt19937 e(12345);
  std::uniform_real_distribution<double> dist;
  for (auto _ : state) {
    for (double& d : out) d = dist(e);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setPerValue(state, n);
}

template <bool FullPrecision>
void TarnRandn(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<double> out(n);
  tarn_rng::mt19937ar g(12345, FullPrecision);
  for (auto _ : state) {
    g.randn(out.data(), n);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setPerValue(state, n);
}

void StdNormal(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<double> out(n);
  std::mt19937 e(12345);
  std::normal_distribution<double> dist;
  for (auto _ : state) {
    for (double& d : out) d = dist(e);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setPerValue(state, n);
}

BENCHMARK(TarnRandu<true>)->Name("mt19937ar/randu/full")->Arg(1000)->Arg(1000000);
BENCHMARK(TarnRandu<false>)->Name("mt19937ar/randu/32bit")->Arg(1000)->Arg(1000000);
BENCHMARK(StdUniform)->Name("mt19937+uniform_real/randu")->Arg(1000)->Arg(1000000);
BENCHMARK(TarnRandn<true>)->Name("mt19937ar/randn/full")->Arg(1000)->Arg(1000000);
BENCHMARK(TarnRandn<false>)->Name("mt19937ar/randn/32bit")->Arg(1000)->Arg(1000000);
BENCHMARK(StdNormal)->Name("mt19937+normal/randn")->Arg(1000)->Arg(1000000);

}  // namespace
