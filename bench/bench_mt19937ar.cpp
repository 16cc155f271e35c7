// mt19937ar array fills side by side with the standard library's engine for
// the same twister and its distributions; reports ns per value.
#include <benchmark/benchmark.h>

#include <tarn_rng/mt19937ar.h>

#include <random>

#include "per_value.h"

namespace {

// Each benchmark builds one seeded engine and hands timeFill a callback that writes n doubles from
// it. The engine lives outside the callback, so fills do not reseed and successive ones continue
// the same stream. FullPrecision goes to the constructor of mt19937ar, which gives two rows per
// kind of fill against one from the standard library.
template <bool FullPrecision>
void TarnRandu(benchmark::State& state) {
  tarn_rng::mt19937ar g(12345, FullPrecision);
  timeFill(state, [&](double* out, std::size_t n) { g.randu(out, n); });
}

void StdUniform(benchmark::State& state) {
  std::mt19937 e(12345);
  std::uniform_real_distribution<double> dist;
  timeFill(state, [&](double* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = dist(e);
  });
}

template <bool FullPrecision>
void TarnRandn(benchmark::State& state) {
  tarn_rng::mt19937ar g(12345, FullPrecision);
  timeFill(state, [&](double* out, std::size_t n) { g.randn(out, n); });
}

void StdNormal(benchmark::State& state) {
  std::mt19937 e(12345);
  // Kept outside the callback because a normal_distribution may hold a spare value between calls,
  // which a fresh object per fill would drop.
  std::normal_distribution<double> dist;
  timeFill(state, [&](double* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = dist(e);
  });
}

BENCHMARK(TarnRandu<true>)->Name("mt19937ar/randu/full")->Arg(1000)->Arg(1000000);
BENCHMARK(TarnRandu<false>)->Name("mt19937ar/randu/32bit")->Arg(1000)->Arg(1000000);
BENCHMARK(StdUniform)->Name("mt19937+uniform_real/randu")->Arg(1000)->Arg(1000000);
BENCHMARK(TarnRandn<true>)->Name("mt19937ar/randn/full")->Arg(1000)->Arg(1000000);
BENCHMARK(TarnRandn<false>)->Name("mt19937ar/randn/32bit")->Arg(1000)->Arg(1000000);
BENCHMARK(StdNormal)->Name("mt19937+normal/randn")->Arg(1000)->Arg(1000000);

}  // namespace
