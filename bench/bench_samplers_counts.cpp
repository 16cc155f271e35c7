// The count samplers per value at 10^6 values on mt19937ar and philox4x32,
// beside Boost.Random's poisson_distribution and binomial_distribution on
// boost::random::mt19937 (their per-call loop, as a user writes it). numpy's
// figures for the same parameters come from numpy_samplers_counts.py.
#include <benchmark/benchmark.h>

#include <tarn_rng/tarn_rng.h>

#include <boost/random/binomial_distribution.hpp>
#include <boost/random/mersenne_twister.hpp>
#include <boost/random/poisson_distribution.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "per_value.h"

namespace {

using namespace tarn_rng;

// Times integer-valued samplers through the generator base class, with Boost loops beside the
// Poisson and binomial ones. Each thin wrapper binds its distribution's parameters into a lambda
// and passes it to timeCounts, which creates the generator by name, sizes the buffer and times the
// fills. The Boost wrappers build a distribution object and pass it to BoostLoop instead. The
// registrations at the end supply the generator names and parameters, so a new case needs only
// another line there.
constexpr std::size_t N = 1000000;

// perRow is the number of counts one draw writes: 1 for the scalar samplers, 10 for the
// multinomial. The fill receives the number of draws, not the length of the buffer.
template <class Fill>
void timeCounts(benchmark::State& state, const char* generator, Fill fill, std::size_t perRow = 1) {
  // made owns the generator and g refers into it, so made must stay in scope for the whole loop.
  // The name must be one that create accepts, as the result is dereferenced at once.
  std::unique_ptr<CoreRNG> made = create(generator, 12345);
  CoreRNG& g = *made;
  // With perRow 10 this is 1000000 / 10 = 100000 rows, and the buffer still holds 1000000 counts.
  // The product on the next line keeps the buffer to whole rows.
  const std::size_t rows = N / perRow;
  std::vector<uint64> out(rows * perRow);
  for (auto _ : state) {
    fill(g, out.data(), rows);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Divides by rows, so a multinomial figure covers ten counts and is not comparable with the
  // scalar rows as it stands.
  setPerValue(state, rows);
}

void Poisson(benchmark::State& state, const char* generator, double mean) {
  timeCounts(state, generator, [mean](CoreRNG& g, uint64* out, uint64 n) { poisson(g, mean, out, n); });
}

void Binomial(benchmark::State& state, const char* generator, uint64 trials, double p) {
  timeCounts(state, generator, [=](CoreRNG& g, uint64* out, uint64 n) { binomial(g, trials, p, out, n); });
}

void Geometric(benchmark::State& state, const char* generator, double p) {
  timeCounts(state, generator, [p](CoreRNG& g, uint64* out, uint64 n) { geometric(g, p, out, n); });
}

void Hypergeometric(benchmark::State& state, const char* generator, uint64 good, uint64 bad, uint64 sample) {
  timeCounts(state, generator, [=](CoreRNG& g, uint64* out, uint64 n) {
    hypergeometric(g, good, bad, sample, out, n);
  });
}

// Rows of 10 categories, 100 trials each; per row.
void Multinomial(benchmark::State& state, const char* generator) {
  // Static, so the captureless lambda below can use it. Its length must agree with the 10 given to
  // multinomial and the 10 given as perRow, or rows would overrun or leave gaps in the buffer.
  static const double p[10] = {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1};
  timeCounts(state, generator, [](CoreRNG& g, uint64* out, uint64 n) { multinomial(g, 100, p, 10, out, n); },
                10);
}

template <class Dist>
void BoostLoop(benchmark::State& state, Dist dist) {
  boost::random::mt19937 e(12345);
  std::vector<std::uint64_t> out(N);
  for (auto _ : state) {
    // The Boost distributions here return signed 64-bit counts; these are not negative, so the
    // cast keeps their value.
    for (std::size_t i = 0; i < N; ++i) out[i] = static_cast<std::uint64_t>(dist(e));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setPerValue(state, N);
}

void BoostPoisson(benchmark::State& state, double mean) {
  BoostLoop(state, boost::random::poisson_distribution<std::int64_t, double>(mean));
}

void BoostBinomial(benchmark::State& state, std::int64_t trials, double p) {
  BoostLoop(state, boost::random::binomial_distribution<std::int64_t, double>(trials, p));
}

// The second macro argument is only turned into text for the report name, which is why it may
// contain slashes and dots. The parameters that take effect are the ones after it, so the two must
// be edited together.
BENCHMARK_CAPTURE(Poisson, mt19937ar/0.5, "mt19937ar", 0.5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Poisson, philox4x32/0.5, "philox4x32", 0.5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BoostPoisson, boost_mt19937/0.5, 0.5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Poisson, mt19937ar/10, "mt19937ar", 10.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Poisson, philox4x32/10, "philox4x32", 10.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BoostPoisson, boost_mt19937/10, 10.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Poisson, mt19937ar/1e4, "mt19937ar", 1e4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Poisson, philox4x32/1e4, "philox4x32", 1e4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BoostPoisson, boost_mt19937/1e4, 1e4)->Unit(benchmark::kMillisecond);

// The three binomial cases have means of 10 * 0.3 = 3, 1000 * 0.5 = 500 and 1e9 * 1e-3 = 1e6, so
// small, middling and large counts are covered.
BENCHMARK_CAPTURE(Binomial, mt19937ar/10/0.3, "mt19937ar", 10, 0.3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Binomial, philox4x32/10/0.3, "philox4x32", 10, 0.3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BoostBinomial, boost_mt19937/10/0.3, 10, 0.3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Binomial, mt19937ar/1000/0.5, "mt19937ar", 1000, 0.5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Binomial, philox4x32/1000/0.5, "philox4x32", 1000, 0.5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BoostBinomial, boost_mt19937/1000/0.5, 1000, 0.5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Binomial, mt19937ar/1e9/1e-3, "mt19937ar", 1000000000, 1e-3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Binomial, philox4x32/1e9/1e-3, "philox4x32", 1000000000, 1e-3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BoostBinomial, boost_mt19937/1e9/1e-3, 1000000000, 1e-3)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(Geometric, mt19937ar/0.3, "mt19937ar", 0.3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Geometric, philox4x32/0.3, "philox4x32", 0.3)->Unit(benchmark::kMillisecond);
// Expected count 10 * 15 / 30 = 5 here, and 1e6 * 1e8 / 2e8 = 500000 in the larger case below.
BENCHMARK_CAPTURE(Hypergeometric, mt19937ar/15/15/10, "mt19937ar", 15, 15, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Hypergeometric, philox4x32/15/15/10, "philox4x32", 15, 15, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Hypergeometric, mt19937ar/1e8/1e8/1e6, "mt19937ar", 100000000, 100000000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Hypergeometric, philox4x32/1e8/1e8/1e6, "philox4x32", 100000000, 100000000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Multinomial, mt19937ar, "mt19937ar")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Multinomial, philox4x32, "philox4x32")->Unit(benchmark::kMillisecond);

}  // namespace
