// The distributions over any generator: normal() on every generator of the
// list beside the two generators' own ziggurat randn; uniformInt and shuffle
// beside the standard library's on std::mt19937. Reports ns per value.
#include <benchmark/benchmark.h>

#include <tarn_rng/tarn_rng.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "per_value.h"

namespace {

using namespace tarn_rng;

template <class G>
void Normal(benchmark::State& state) {
  G g(12345);
  timeFill(state, [&](double* out, std::size_t n) { normal(g, out, n); });
}

template <class G>
void OwnRandn(benchmark::State& state) {
  G g(12345);
  timeFill(state, [&](double* out, std::size_t n) { g.randn(out, n); });
}

// The distribution lives outside the timed lambda, so whatever it keeps between draws carries over
// from one fill to the next.
void StdNormal(benchmark::State& state) {
  std::mt19937 e(12345);
  std::normal_distribution<double> dist;
  timeFill(state, [&](double* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = dist(e);
  });
}

template <class G>
void UniformInt(benchmark::State& state) {
  G g(12345);
  // Summing the draws into a value the compiler must produce keeps the loop from being removed;
  // unsigned wraparound is harmless.
  std::uint64_t sink = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) sink += uniformInt(g, 1000003);
    benchmark::DoNotOptimize(sink);
  }
  // Must equal the inner loop's count, or the time per value is scaled wrongly.
  setPerValue(state, 1000);
}

void StdUniformInt(benchmark::State& state) {
  std::mt19937 e(12345);
  // Both bounds are inclusive, so 0 to 1000002 gives 1000003 possible values, the number passed to
  // uniformInt.
  std::uniform_int_distribution<std::uint64_t> dist(0, 1000002);
  std::uint64_t sink = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) sink += dist(e);
    benchmark::DoNotOptimize(sink);
  }
  setPerValue(state, 1000);
}

template <class G>
void Shuffle(benchmark::State& state) {
  G g(12345);
  std::vector<int> v(10000);
  // Filled once: each iteration shuffles the order the last one left, so no reset is timed.
  std::iota(v.begin(), v.end(), 0);
  for (auto _ : state) {
    shuffle(g, v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
  }
  setPerValue(state, v.size());
}

void StdShuffle(benchmark::State& state) {
  std::mt19937 e(12345);
  std::vector<int> v(10000);
  std::iota(v.begin(), v.end(), 0);
  for (auto _ : state) {
    std::shuffle(v.begin(), v.end(), e);
    benchmark::DoNotOptimize(v.data());
  }
  setPerValue(state, v.size());
}

// The initialiser runs the lambda during static initialisation, which registers the benchmarks
// before main; the stored true is only a by-product.
const bool registered = [] {
  forEachGenerator([](auto tag) {
    using G = typename decltype(tag)::type;
    const std::string name = G::NAME;
    benchmark::RegisterBenchmark((name + "/normal").c_str(), Normal<G>)->Arg(10000);
    // Must be if constexpr: OwnRandn<G> calls g.randn, so instantiating it for a generator without
    // that member would not compile.
    if constexpr (isNormalGenerator<G>) {
      benchmark::RegisterBenchmark((name + "/randn").c_str(), OwnRandn<G>)->Arg(10000);
    }
  });
  benchmark::RegisterBenchmark("mt19937+normal_distribution/normal", StdNormal)->Arg(10000);
  // No Arg from here on: the bodies fix their own counts, 1000 draws or 10000 elements per
  // iteration.
  benchmark::RegisterBenchmark("philox4x32/uniformInt", UniformInt<philox4x32>);
  benchmark::RegisterBenchmark("mt19937ar/uniformInt", UniformInt<mt19937ar>);
  benchmark::RegisterBenchmark("mt19937+uniform_int_distribution/uniformInt", StdUniformInt);
  benchmark::RegisterBenchmark("philox4x32/shuffle", Shuffle<philox4x32>);
  benchmark::RegisterBenchmark("mt19937ar/shuffle", Shuffle<mt19937ar>);
  benchmark::RegisterBenchmark("mt19937+std::shuffle/shuffle", StdShuffle);
  return true;
}();

}  // namespace
