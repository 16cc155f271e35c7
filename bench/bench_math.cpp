// The library's correctly rounded exp and log against the platform's libm,
// per call, side by side; and randn of the generators whose normals use them,
// in this build's math mode (the label says which: run a platform and a
// portable build one after the other to compare). Reports ns per value.
#include <benchmark/benchmark.h>

#include <tarn_rng/tarn_rng.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "support/portable_math.h"
#include "per_value.h"

namespace {

constexpr std::size_t ARGS = 4096;

// -x^2/2 for x in [0, 3.7): the ziggurat's wedge arguments.
std::vector<double> wedgeArguments() {
  tarn_rng::mt19937ar g(7);
  std::vector<double> v(ARGS);
  g.randu(v.data(), ARGS);
  for (double& a : v) {
    const double x = a * 3.7;
    a = (x * -0.5) * x;
  }
  return v;
}

// Uniforms in (0, 1): the tails' and the polar method's arguments.
std::vector<double> uniformArguments() {
  tarn_rng::mt19937ar g(8);
  std::vector<double> v(ARGS);
  g.randu(v.data(), ARGS);
  return v;
}

template <class F>
void perCall(benchmark::State& state, const std::vector<double>& args, F f) {
  std::vector<double> out(args.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < args.size(); ++i) out[i] = f(args[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setPerValue(state, args.size());
}

void ExpLibrary(benchmark::State& state) {
  perCall(state, wedgeArguments(), [](double x) { return tarn_rng::detail::exactExp(x); });
}
void ExpLibm(benchmark::State& state) {
  perCall(state, wedgeArguments(), [](double x) { return std::exp(x); });
}
void LogLibrary(benchmark::State& state) {
  perCall(state, uniformArguments(), [](double x) { return tarn_rng::detail::exactLog(x); });
}
void LogLibm(benchmark::State& state) {
  perCall(state, uniformArguments(), [](double x) { return std::log(x); });
}

template <class G>
void Randn(benchmark::State& state) {
  G g(12345);
  state.SetLabel(tarn_rng::mathMode());
  timeFill(state, [&](double* out, std::size_t n) { g.randn(out, n); });
}

BENCHMARK(ExpLibrary)->Name("exp/library");
BENCHMARK(ExpLibm)->Name("exp/libm");
BENCHMARK(LogLibrary)->Name("log/library");
BENCHMARK(LogLibm)->Name("log/libm");
BENCHMARK_TEMPLATE(Randn, tarn_rng::mt19937ar)->Name("mt19937ar/randn")->Arg(100000);
BENCHMARK_TEMPLATE(Randn, tarn_rng::dsfmt19937)->Name("dsfmt19937/randn")->Arg(100000);
BENCHMARK_TEMPLATE(Randn, tarn_rng::shr3cong)->Name("shr3cong/randn")->Arg(100000);
BENCHMARK_TEMPLATE(Randn, tarn_rng::mcg16807)->Name("mcg16807/randn")->Arg(100000);

}  // namespace
