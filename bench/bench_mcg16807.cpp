// mcg16807 array fills side by side with the standard library's engine for
// the same recurrence and its distributions; reports ns per value. randn
// is set beside mt19937ar::randn, the reference of its target.
#include <benchmark/benchmark.h>

#include <tarn_rng/mcg16807.h>
#include <tarn_rng/mt19937ar.h>

#include <random>

#include "per_value.h"

namespace {

void TarnRandu(benchmark::State& state) {
  tarn_rng::mcg16807 g(12345);
  timeFill(state, [&](double* out, std::size_t n) { g.randu(out, n); });
}

void StdUniform(benchmark::State& state) {
  std::minstd_rand0 e(12345);
  std::uniform_real_distribution<double> dist;
  timeFill(state, [&](double* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = dist(e);
  });
}

void TarnRandn(benchmark::State& state) {
  tarn_rng::mcg16807 g(12345);
  timeFill(state, [&](double* out, std::size_t n) { g.randn(out, n); });
}

void Mt19937arRandn(benchmark::State& state) {
  tarn_rng::mt19937ar g(12345);
  timeFill(state, [&](double* out, std::size_t n) { g.randn(out, n); });
}

void StdNormal(benchmark::State& state) {
  std::minstd_rand0 e(12345);
  std::normal_distribution<double> dist;
  timeFill(state, [&](double* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = dist(e);
  });
}

BENCHMARK(TarnRandu)->Name("mcg16807/randu")->Arg(1000)->Arg(1000000);
BENCHMARK(StdUniform)->Name("minstd_rand0+uniform_real/randu")->Arg(1000)->Arg(1000000);
BENCHMARK(TarnRandn)->Name("mcg16807/randn")->Arg(1000)->Arg(1000000);
BENCHMARK(Mt19937arRandn)->Name("mt19937ar/randn")->Arg(1000)->Arg(1000000);
BENCHMARK(StdNormal)->Name("minstd_rand0+normal/randn")->Arg(1000)->Arg(1000000);

}  // namespace
