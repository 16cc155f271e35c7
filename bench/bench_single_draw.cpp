// One deviate at a time against the bulk fill, for every generator of the
// list, side by side in one run: per value,
//   NAME/bulk    randu into an array of 10^4;
//   NAME/single  randu(&u, 1) in a loop;
//   NAME/bits    tarn_rng::bits<G> words in a loop.
// The benchmarks are registered from tarn_rng::forEachGenerator, so a class
// added to the list is timed here too.
#include <benchmark/benchmark.h>

#include <tarn_rng/bits.h>
#include <tarn_rng/generators.h>

#include <cstddef>
#include <string>
#include <vector>

#include "per_value.h"

namespace {

constexpr tarn_rng::uint32 SEED = 12345;
constexpr std::size_t BULK = 10000;  // values per bulk fill
constexpr std::size_t LOOP = 1000;   // single draws (or words) per iteration

template <class G>
void bulk(benchmark::State& state) {
  G g(SEED);
  std::vector<double> out(BULK);
  for (auto _ : state) {
    g.randu(out.data(), BULK);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setPerValue(state, BULK);
}

template <class G>
void single(benchmark::State& state) {
  G g(SEED);
  for (auto _ : state) {
    for (std::size_t i = 0; i < LOOP; ++i) {
      double u;
      g.randu(&u, 1);
      benchmark::DoNotOptimize(u);
    }
  }
  setPerValue(state, LOOP);
}

template <class G>
void words(benchmark::State& state) {
  G g(SEED);
  tarn_rng::bits<G> b(g);
  for (auto _ : state) {
    for (std::size_t i = 0; i < LOOP; ++i) benchmark::DoNotOptimize(b());
  }
  setPerValue(state, LOOP);
}

[[maybe_unused]] const bool registered = [] {
  tarn_rng::forEachGenerator([](auto tag) {
    using G = typename decltype(tag)::type;
    const std::string name = G::NAME;
    benchmark::RegisterBenchmark((name + "/bulk").c_str(), bulk<G>);
    benchmark::RegisterBenchmark((name + "/single").c_str(), single<G>);
    benchmark::RegisterBenchmark((name + "/bits").c_str(), words<G>);
  });
  return true;
}();

}  // namespace
