// philox4x32 and threefry4x64 array fills side by side with the Random123
// reference block functions driven in a plain loop with the same conversion
// to doubles, std::mt19937_64 with uniform_real_distribution, and the
// library's fastest fill, dsfmt19937::randu; reports ns per value.
#include <benchmark/benchmark.h>

#include <tarn_rng/dsfmt19937.h>
#include <tarn_rng/philox4x32.h>
#include <tarn_rng/threefry4x64.h>

#include <cstdint>
#include <random>

#include "per_value.h"
#include "random123_loops.h"

namespace {

template <class G>
void TarnRandu(benchmark::State& state) {
  G g(12345, 3);
  timeFill(state, [&](double* out, std::size_t n) { g.randu(out, n); });
}

template <class Loop>
void Random123(benchmark::State& state) {
  Loop loop;
  timeFill(state, [&](double* out, std::size_t n) { loop.fill(out, n); });
}

void StdMt64Uniform(benchmark::State& state) {
  std::mt19937_64 e(12345);
  std::uniform_real_distribution<double> dist;
  timeFill(state, [&](double* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = dist(e);
  });
}

void DsfmtRandu(benchmark::State& state) {
  tarn_rng::dsfmt19937 g(12345);
  timeFill(state, [&](double* out, std::size_t n) { g.randu(out, n); });
}
BENCHMARK(DsfmtRandu)->Name("dsfmt19937/randu")->Arg(1000)->Arg(1000000);

BENCHMARK(TarnRandu<tarn_rng::philox4x32>)->Name("philox4x32/randu")->Arg(1000)->Arg(1000000);
BENCHMARK(Random123<random123_loops::Philox>)
    ->Name("Random123 philox4x32_10 loop")
    ->Arg(1000)
    ->Arg(1000000);
BENCHMARK(TarnRandu<tarn_rng::threefry4x64>)->Name("threefry4x64/randu")->Arg(1000)->Arg(1000000);
BENCHMARK(Random123<random123_loops::Threefry>)
    ->Name("Random123 threefry4x64_20 loop")
    ->Arg(1000)
    ->Arg(1000000);
BENCHMARK(StdMt64Uniform)->Name("mt19937_64+uniform_real/randu")->Arg(1000)->Arg(1000000);

}  // namespace
