// Categories, sampling and the multivariate normal on mt19937ar and
// philox4x32, beside Boost.Random's discrete_distribution on
// boost::random::mt19937; numpy's figures come from
// numpy_samplers_categories.py on the same cases. per_value is the time
// per value: a category, a sampled index, or a row of the multivariate
// normal.
#include <benchmark/benchmark.h>

#include <boost/random/discrete_distribution.hpp>
#include <boost/random/mersenne_twister.hpp>

#include <tarn_rng/tarn_rng.h>

#include <cstdint>
#include <string>
#include <vector>

#include "per_value.h"

namespace {

using namespace tarn_rng;

constexpr std::size_t VALUES = 1000000;

// The weights numpy_samplers_categories.py normalises too: 1 + (7919 i mod
// 100), so no two neighbours agree and none is zero.
std::vector<double> weightsOf(std::size_t k) {
  std::vector<double> w(k);
  for (std::size_t i = 0; i < k; ++i) w[i] = 1.0 + static_cast<double>((7919 * i) % 100);
  return w;
}

template <class G>
void Discrete(benchmark::State& state) {
  const std::vector<double> w = weightsOf(static_cast<std::size_t>(state.range(0)));
  DiscreteTable t;
  if (makeDiscreteTable(w.data(), w.size(), t) != noError) state.SkipWithError("refused");
  G g(12345);
  std::vector<uint64> out(VALUES);
  for (auto _ : state) {
    benchmark::DoNotOptimize(discrete(g, t, out.data(), out.size()));
    benchmark::ClobberMemory();
  }
  setPerValue(state, VALUES);
}

// The table made anew for every million values, as numpy's choice builds
// its cumulative sums on every call.
template <class G>
void DiscreteWithSetUp(benchmark::State& state) {
  const std::vector<double> w = weightsOf(static_cast<std::size_t>(state.range(0)));
  G g(12345);
  std::vector<uint64> out(VALUES);
  for (auto _ : state) {
    DiscreteTable t;
    benchmark::DoNotOptimize(makeDiscreteTable(w.data(), w.size(), t));
    benchmark::DoNotOptimize(discrete(g, t, out.data(), out.size()));
    benchmark::ClobberMemory();
  }
  setPerValue(state, VALUES);
}

void BoostDiscrete(benchmark::State& state) {
  const std::vector<double> w = weightsOf(static_cast<std::size_t>(state.range(0)));
  boost::random::mt19937 e(12345);
  boost::random::discrete_distribution<std::uint64_t, double> dist(w.begin(), w.end());
  std::vector<std::uint64_t> out(VALUES);
  for (auto _ : state) {
    for (std::size_t i = 0; i < VALUES; ++i) out[i] = dist(e);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setPerValue(state, VALUES);
}

// k = 1000 of 10^9 per call, as Generator.choice(10**9, 1000, replace=False).
template <class G>
void SampleWithoutReplacement(benchmark::State& state) {
  constexpr uint64 K = 1000;
  G g(12345);
  std::vector<uint64> out(K);
  for (auto _ : state) {
    benchmark::DoNotOptimize(sampleWithoutReplacement(g, 1000000000, K, out.data()));
    benchmark::ClobberMemory();
  }
  setPerValue(state, K);
}

// 10^6 rows of dimension 10; the covariance A A^T / 10 + I / 2 of a fixed
// A, as the numpy script builds it.
template <class G>
void MultivariateNormal(benchmark::State& state) {
  constexpr uint64 DIM = 10;
  std::vector<double> a(DIM * DIM), cov(DIM * DIM), mean(DIM);
  for (uint64 i = 0; i < DIM * DIM; ++i) a[i] = static_cast<double>((37 * i) % 11) / 10.0 - 0.5;
  for (uint64 i = 0; i < DIM; ++i) {
    mean[i] = static_cast<double>(i);
    for (uint64 j = 0; j < DIM; ++j) {
      double s = 0.0;
      for (uint64 k = 0; k < DIM; ++k) s += a[i * DIM + k] * a[j * DIM + k];
      cov[i * DIM + j] = s / 10.0 + (i == j ? 0.5 : 0.0);
    }
  }
  G g(12345);
  const auto rows = static_cast<uint64>(state.range(0));
  std::vector<double> out(rows * DIM);
  for (auto _ : state) {
    benchmark::DoNotOptimize(multivariateNormal(g, mean.data(), cov.data(), DIM, out.data(), rows));
    benchmark::ClobberMemory();
  }
  setPerValue(state, rows);
}

template <class G>
void registerFor(const std::string& name) {
  for (int k : {10, 1000000}) {
    const std::string arg = "/k=" + std::to_string(k);
    benchmark::RegisterBenchmark((name + "/discrete" + arg).c_str(), Discrete<G>)->Arg(k);
    benchmark::RegisterBenchmark((name + "/discrete+setup" + arg).c_str(), DiscreteWithSetUp<G>)
        ->Arg(k);
  }
  benchmark::RegisterBenchmark((name + "/sampleWithoutReplacement/k=1000_of_1e9").c_str(),
                               SampleWithoutReplacement<G>);
  benchmark::RegisterBenchmark((name + "/multivariateNormal/dim=10").c_str(),
                               MultivariateNormal<G>)
      ->Arg(1000000);
}

const bool registered = [] {
  registerFor<mt19937ar>("mt19937ar");
  registerFor<philox4x32>("philox4x32");
  for (int k : {10, 1000000}) {
    benchmark::RegisterBenchmark(
        ("boost::mt19937+discrete_distribution/discrete/k=" + std::to_string(k)).c_str(),
        BoostDiscrete)
        ->Arg(k);
  }
  return true;
}();

}  // namespace
