// The library's own elementary functions (correctly rounded exp and log,
// and the samplers' log1p, expm1, pow, trig, atan, acos, sinPi, cosPi,
// logGamma) against the platform's libm, per call, side by side over the
// arguments the samplers pass; and randn of the generators whose normals use
// them, in this build's math mode (the label says which: run a platform and
// a portable build one after the other to compare). Reports ns per value.
#include <benchmark/benchmark.h>

#include <tarn_rng/tarn_rng.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "per_value.h"
#include "support/portable_math.h"
#include "support/sampler_math.h"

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

// Arguments a + (b - a) u for uniforms u.
std::vector<double> spread(double a, double b) {
  std::vector<double> v = uniformArguments();
  for (double& x : v) x = a + (b - a) * x;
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

// Two-argument functions: x from xs, y from ys, paired in order.
template <class F>
void perCall2(benchmark::State& state, const std::vector<double>& xs, const std::vector<double>& ys,
              F f) {
  std::vector<double> out(xs.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < xs.size(); ++i) out[i] = f(xs[i], ys[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setPerValue(state, xs.size());
}

namespace d = tarn_rng::detail;

// Each function over the samplers' arguments: log1p(-u), expm1 on (-1, 1)
// and (-20, 20), pow(u, 1/a) and pow(x, y) on moderate ranges, trig on
// [-2 pi, 2 pi], atan on (-10, 10), acos and atan2 on their usual ranges,
// logGamma on (0, 20) and the large counts (10^2, 10^6).
#define TARN_RNG_MATH_PAIR(label, args, lib, libm)                                         \
  void label##Library(benchmark::State& state) { perCall(state, args, [](double x) { return lib; }); } \
  void label##Libm(benchmark::State& state) { perCall(state, args, [](double x) { return libm; }); }   \
  BENCHMARK(label##Library)->Name(#label "/library");                                         \
  BENCHMARK(label##Libm)->Name(#label "/libm");

TARN_RNG_MATH_PAIR(log1p, spread(-1.0, 0.0), d::portableLog1p(x), std::log1p(x))
TARN_RNG_MATH_PAIR(log1pSmall, spread(-0.001, 0.001), d::portableLog1p(x), std::log1p(x))
TARN_RNG_MATH_PAIR(expm1, spread(-1.0, 1.0), d::portableExpm1(x), std::expm1(x))
TARN_RNG_MATH_PAIR(expm1Wide, spread(-20.0, 20.0), d::portableExpm1(x), std::expm1(x))
TARN_RNG_MATH_PAIR(powRoot, uniformArguments(), d::portablePow(x, 0.37), std::pow(x, 0.37))
TARN_RNG_MATH_PAIR(sin, spread(-6.283185307179586, 6.283185307179586), d::portableSin(x), std::sin(x))
TARN_RNG_MATH_PAIR(cos, spread(-6.283185307179586, 6.283185307179586), d::portableCos(x), std::cos(x))
TARN_RNG_MATH_PAIR(tan, spread(-1.5, 1.5), d::portableTan(x), std::tan(x))
TARN_RNG_MATH_PAIR(atan, spread(-10.0, 10.0), d::portableAtan(x), std::atan(x))
TARN_RNG_MATH_PAIR(acos, spread(-1.0, 1.0), d::portableAcos(x), std::acos(x))
TARN_RNG_MATH_PAIR(sinPi, spread(-2.0, 2.0), d::portableSinPi(x), std::sin(3.141592653589793 * x))
TARN_RNG_MATH_PAIR(cosPi, spread(-2.0, 2.0), d::portableCosPi(x), std::cos(3.141592653589793 * x))
TARN_RNG_MATH_PAIR(logGamma, spread(0.0, 20.0), d::logGamma(x), std::lgamma(x))
TARN_RNG_MATH_PAIR(logGammaLarge, spread(100.0, 1e6), d::logGamma(x), std::lgamma(x))

void PowLibrary(benchmark::State& state) {
  perCall2(state, spread(0.0, 10.0), spread(-20.0, 20.0), [](double x, double y) { return d::portablePow(x, y); });
}
void PowLibm(benchmark::State& state) {
  perCall2(state, spread(0.0, 10.0), spread(-20.0, 20.0), [](double x, double y) { return std::pow(x, y); });
}
void Atan2Library(benchmark::State& state) {
  perCall2(state, spread(-1.0, 1.0), wedgeArguments(), [](double y, double x) { return d::portableAtan2(y, x); });
}
void Atan2Libm(benchmark::State& state) {
  perCall2(state, spread(-1.0, 1.0), wedgeArguments(), [](double y, double x) { return std::atan2(y, x); });
}
void SinCosPiLibrary(benchmark::State& state) {
  perCall(state, spread(-2.0, 2.0), [](double x) {
    double s;
    double c;
    d::portableSinCosPi(x, s, c);
    return s + c;
  });
}
void SinCosPiLibm(benchmark::State& state) {
  perCall(state, spread(-2.0, 2.0), [](double x) {
    return std::sin(3.141592653589793 * x) + std::cos(3.141592653589793 * x);
  });
}
BENCHMARK(SinCosPiLibrary)->Name("sinCosPi/library");
BENCHMARK(SinCosPiLibm)->Name("sinCosPi/libm");
BENCHMARK(PowLibrary)->Name("pow/library");
BENCHMARK(PowLibm)->Name("pow/libm");
BENCHMARK(Atan2Library)->Name("atan2/library");
BENCHMARK(Atan2Libm)->Name("atan2/libm");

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
