// mcg16807 array fills side by side with the standard library's engine for
// the same recurrence and its distributions; reports ns per value.
#include <benchmark/benchmark.h>

#include <tarn_rng/mcg16807.h>

#include <random>
#include <vector>

#include "per_value.h"

namespace {

void TarnRandu(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<double> out(n);
  tarn_rng::mcg16807 g(12345);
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
  std::minstd_rand0 e(12345);
  std::uniform_real_distribution<double> dist;
  for (auto _ : state) {
    for (double& d : out) d = dist(e);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setPerValue(state, n);
}

void TarnRandn(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<double> out(n);
  tarn_rng::mcg16807 g(12345);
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
  std::minstd_rand0 e(12345);
  std::normal_distribution<double> dist;
  for (auto _ : state) {
    for (double& d : out) d = dist(e);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setPerValue(state, n);
}

BENCHMARK(TarnRandu)->Name("mcg16807/randu")->Arg(1000)->Arg(1000000);
BENCHMARK(StdUniform)->Name("minstd_rand0+uniform_real/randu")->Arg(1000)->Arg(1000000);
BENCHMARK(TarnRandn)->Name("mcg16807/randn")->Arg(1000)->Arg(1000000);
BENCHMARK(StdNormal)->Name("minstd_rand0+normal/randn")->Arg(1000)->Arg(1000000);

}  // namespace
