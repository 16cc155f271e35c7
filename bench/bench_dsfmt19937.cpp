// dsfmt19937 array fills side by side with the dSFMT library's own bulk fill
// of open-interval doubles, and with std::mt19937 and the standard
// distributions; reports ns per value.
#include <benchmark/benchmark.h>

#include <tarn_rng/dsfmt19937.h>

#include <dSFMT.h>

#include <memory>
#include <random>
#include <vector>

#include "per_value.h"

namespace {

void TarnRandu(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<double> out(n);
  tarn_rng::dsfmt19937 g(12345);
  for (auto _ : state) {
    g.randu(out.data(), n);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setPerValue(state, n);
}

// The library's fill writes straight into the caller's array (which must
// hold at least one block, an even count), the fastest it offers.
void LibraryFillOpenOpen(benchmark::State& state) {
  struct alignas(16) Library {
    dsfmt_t s;
  };
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<double> out(n);
  auto library = std::make_unique<Library>();
  dsfmt_init_gen_rand(&library->s, 12345);
  for (auto _ : state) {
    dsfmt_fill_array_open_open(&library->s, out.data(), static_cast<ptrdiff_t>(n));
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

void TarnRandn(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<double> out(n);
  tarn_rng::dsfmt19937 g(12345);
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

BENCHMARK(TarnRandu)->Name("dsfmt19937/randu")->Arg(1000)->Arg(1000000);
BENCHMARK(LibraryFillOpenOpen)->Name("dsfmt_fill_array_open_open")->Arg(1000)->Arg(1000000);
BENCHMARK(StdUniform)->Name("mt19937+uniform_real/randu")->Arg(1000)->Arg(1000000);
BENCHMARK(TarnRandn)->Name("dsfmt19937/randn")->Arg(1000)->Arg(1000000);
BENCHMARK(StdNormal)->Name("mt19937+normal/randn")->Arg(1000)->Arg(1000000);

}  // namespace
