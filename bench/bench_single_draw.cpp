// One deviate at a time against the bulk fill, for every generator of the
// list and both precisions where the class reads fullPrecision ("NAME
// coarse"), side by side in one run: per value,
//   NAME/bulk    randu into an array of 10^4;
//   NAME/single  randu(&u, 1) in a loop, through a CoreRNG&;
//   NAME/bits    tarn_rng::bits<G> words on the concrete class in a loop
//                (G::next(), inline where the class allows it).
// The benchmarks are registered from tarn_rng::forEachGenerator, so a class
// added to the list is timed here too.
#include <benchmark/benchmark.h>

#include <tarn_rng/bits.h>
#include <tarn_rng/generators.h>

#include <cstddef>
#include <string>
#include <vector>

#include "array_of_values.h"
#include "per_value.h"

namespace {

constexpr tarn_rng::uint32 SEED = 12345;
constexpr std::size_t BULK = 10000;  // values per bulk fill
constexpr std::size_t LOOP = 1000;   // single draws (or words) per iteration

template <class G>
G make(bool fullPrecision) {
  if constexpr (tarn_rng::isStreamGenerator<G>) {
    return G(SEED, 0, fullPrecision);
  } else {
    return G(SEED, fullPrecision);
  }
}

template <class G>
void bulk(benchmark::State& state, bool fullPrecision) {
  G g = make<G>(fullPrecision);
  std::vector<double> out(BULK);
  for (auto _ : state) {
    g.randu(out.data(), BULK);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setPerValue(state, BULK);
}

// randu(&u, 1) in a loop through a base; the pointer is laundered so that
// the compiler cannot see the class and inline.
template <class Base>
void drawThrough(benchmark::State& state, Base* base) {
  benchmark::DoNotOptimize(base);
  for (auto _ : state) {
    for (std::size_t i = 0; i < LOOP; ++i) {
      double u;
      base->randu(&u, 1);
      benchmark::DoNotOptimize(u);
    }
  }
  setPerValue(state, LOOP);
}

// The words are used as a simulation uses them, folded into a result the
// compiler must compute, rather than each forced through memory with the
// generator's position.
template <class Word>
void foldWords(benchmark::State& state, Word word) {
  for (auto _ : state) {
    tarn_rng::uint32 folded = 0;
    for (std::size_t i = 0; i < LOOP; ++i) folded ^= word();
    benchmark::DoNotOptimize(folded);
  }
  setPerValue(state, LOOP);
}

template <class G>
void single(benchmark::State& state, bool fullPrecision) {
  // Through the base, as a host holding any generator calls it.
  G g = make<G>(fullPrecision);
  drawThrough<tarn_rng::CoreRNG>(state, &g);
}

template <class G>
void words(benchmark::State& state, bool fullPrecision) {
  G g = make<G>(fullPrecision);
  foldWords(state, tarn_rng::bits<G>(g));
}

void floorOfNext(benchmark::State& state) {
  ArrayOfValues a;
  foldWords(state, [&a] { return tarn_rng::wordOf(a.next()); });
}
BENCHMARK(floorOfNext)->Name("array of values/bits");

void floorOfVirtualDraw(benchmark::State& state) {
  ArrayOfValues a;
  drawThrough<ValueSource>(state, &a);
}
BENCHMARK(floorOfVirtualDraw)->Name("array of values/single");

[[maybe_unused]] const bool registered = [] {
  tarn_rng::forEachGenerator([](auto tag) {
    using G = typename decltype(tag)::type;
    for (bool full : {true, false}) {
      if (!full && !G::READS_FULL_PRECISION) continue;
      const std::string name = std::string(G::NAME) + (full ? "" : " coarse");
      benchmark::RegisterBenchmark((name + "/bulk").c_str(), bulk<G>, full);
      benchmark::RegisterBenchmark((name + "/single").c_str(), single<G>, full);
      benchmark::RegisterBenchmark((name + "/bits").c_str(), words<G>, full);
    }
  });
  return true;
}();

}  // namespace
