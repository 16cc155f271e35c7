// The location-scale and inversion samplers, per value at 10^6 values, on
// mt19937ar and philox4x32, beside Boost.Random's distribution of the same
// name on boost::random::mt19937 where Boost has one. numpy's figures for
// the same table come from numpy_samplers_continuous.py.
#include <benchmark/benchmark.h>

#include <tarn_rng/tarn_rng.h>

#include <boost/random/cauchy_distribution.hpp>
#include <boost/random/extreme_value_distribution.hpp>
#include <boost/random/laplace_distribution.hpp>
#include <boost/random/lognormal_distribution.hpp>
#include <boost/random/mersenne_twister.hpp>
#include <boost/random/normal_distribution.hpp>
#include <boost/random/triangle_distribution.hpp>
#include <boost/random/uniform_real_distribution.hpp>
#include <boost/random/weibull_distribution.hpp>
#include <cstddef>
#include <string>
#include <vector>

#include "per_value.h"

namespace {

using namespace tarn_rng;

// Times whole-array sampler calls against loops that call a Boost distribution once per value. The
// initialiser of registered walks a list of cases before main: ours turns one sampler lambda into
// two benchmarks, one per generator, and boostOne turns one distribution object into one. When the
// library runs a benchmark, its closure enters timeOurs or timeBoost, which seed an engine,
// allocate the buffer and time the loop. No engine or buffer is shared between benchmarks, so a
// subset can be run alone.
constexpr std::int64_t VALUES = 1000000;

// T and G must be named by the caller, since neither can be deduced from the fill argument. The
// generator is made once per run, so iterations draw successive stretches of one stream and
// seeding stays out of the timed loop.
template <class T, class G, class Fill>
void timeOurs(benchmark::State& state, Fill fill) {
  G g(12345);
  std::vector<T> out(VALUES);
  for (auto _ : state) {
    // A refusal marks the row as an error, so the time of a call that returned early is not taken
    // for a sampling speed.
    if (fill(g, out.data(), out.size()) != noError) state.SkipWithError("refused");
    // The first call lets the buffer's address escape and the second makes the compiler assume
    // memory is read, so the stores cannot be dropped as dead.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setPerValue(state, out.size());
}

// The distribution comes by value because drawing is not a const operation, while the copy held by
// the registered closure is const.
template <class Dist>
void timeBoost(benchmark::State& state, Dist dist) {
  boost::random::mt19937 e(12345);
  std::vector<double> out(VALUES);
  for (auto _ : state) {
    for (double& x : out) x = dist(e);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setPerValue(state, out.size());
}

// Registers name/mt19937ar and name/philox4x32 for one sampler call.
template <class T, class Fill>
void ours(const std::string& name, Fill fill) {
  // The closure runs long after this function has returned, so it holds fill by copy. The sampler
  // lambdas take CoreRNG&, which lets one fill serve both generators.
  benchmark::RegisterBenchmark((name + "/mt19937ar").c_str(),
                               [fill](benchmark::State& s) { timeOurs<T, mt19937ar>(s, fill); });
  benchmark::RegisterBenchmark((name + "/philox4x32").c_str(),
                               [fill](benchmark::State& s) { timeOurs<T, philox4x32>(s, fill); });
}

template <class Dist>
void boostOne(const std::string& name, Dist dist) {
  benchmark::RegisterBenchmark((name + "/boost_mt19937").c_str(),
                               [dist](benchmark::State& s) { timeBoost(s, dist); });
}

// The parameters are those of numpy_samplers_continuous.py.
const int registered = [] {
  ours<double>("uniform", [](CoreRNG& g, double* o, uint64 n) { return uniform(g, -2.0, 3.0, o, n); });
  boostOne("uniform", boost::random::uniform_real_distribution<double>(-2.0, 3.0));
  ours<double>("normal", [](CoreRNG& g, double* o, uint64 n) { return normal(g, 1.0, 2.0, o, n); });
  boostOne("normal", boost::random::normal_distribution<double>(1.0, 2.0));
  ours<double>("lognormal", [](CoreRNG& g, double* o, uint64 n) { return lognormal(g, 0.0, 1.0, o, n); });
  boostOne("lognormal", boost::random::lognormal_distribution<double>(0.0, 1.0));
  // The sampler takes no parameters; location 0 and scale 1 give Boost's distribution the same
  // standard form.
  ours<double>("standardCauchy", [](CoreRNG& g, double* o, uint64 n) { return standardCauchy(g, o, n); });
  boostOne("standardCauchy", boost::random::cauchy_distribution<double>(0.0, 1.0));
  ours<double>("laplace", [](CoreRNG& g, double* o, uint64 n) { return laplace(g, 0.0, 1.0, o, n); });
  boostOne("laplace", boost::random::laplace_distribution<double>(0.0, 1.0));
  ours<double>("logistic", [](CoreRNG& g, double* o, uint64 n) { return logistic(g, 0.0, 1.0, o, n); });
  ours<double>("gumbel", [](CoreRNG& g, double* o, uint64 n) { return gumbel(g, 0.0, 1.0, o, n); });
  boostOne("gumbel", boost::random::extreme_value_distribution<double>(0.0, 1.0));
  // Only the shape is passed here, so the Boost row sets its scale to 1 to match.
  ours<double>("weibull", [](CoreRNG& g, double* o, uint64 n) { return weibull(g, 1.5, o, n); });
  boostOne("weibull", boost::random::weibull_distribution<double>(1.5, 1.0));
  ours<double>("rayleigh", [](CoreRNG& g, double* o, uint64 n) { return rayleigh(g, 1.0, o, n); });
  ours<double>("pareto", [](CoreRNG& g, double* o, uint64 n) { return pareto(g, 3.0, o, n); });
  ours<double>("power", [](CoreRNG& g, double* o, uint64 n) { return power(g, 2.0, o, n); });
  ours<double>("triangular", [](CoreRNG& g, double* o, uint64 n) { return triangular(g, 0.0, 0.3, 1.0, o, n); });
  boostOne("triangular", boost::random::triangle_distribution<double>(0.0, 0.3, 1.0));
  ours<double>("wald", [](CoreRNG& g, double* o, uint64 n) { return wald(g, 1.0, 1.0, o, n); });
  // Three concentrations, 0.5, 4 and 10000, run from a broad circle to a narrow peak.
  ours<double>("vonMises_k0.5", [](CoreRNG& g, double* o, uint64 n) { return vonMises(g, 0.0, 0.5, o, n); });
  ours<double>("vonMises_k4", [](CoreRNG& g, double* o, uint64 n) { return vonMises(g, 0.0, 4.0, o, n); });
  ours<double>("vonMises_k1e4", [](CoreRNG& g, double* o, uint64 n) { return vonMises(g, 0.0, 1e4, o, n); });
  // T is float from here on, so the buffer takes 4 bytes per value instead of 8.
  ours<float>("uniformFloat", [](CoreRNG& g, float* o, uint64 n) { return uniformFloat(g, o, n); });
  ours<float>("normalFloat", [](CoreRNG& g, float* o, uint64 n) { return normalFloat(g, o, n); });
  return 0;
}();

}  // namespace
