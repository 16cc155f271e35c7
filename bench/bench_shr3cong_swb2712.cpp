// shr3cong and swb2712 array fills side by side with the standard library's
// nearest engines and their distributions: minstd_rand for the small
// congruential-style generator, ranlux48 (subtract-with-carry) for the
// subtract-with-borrow one. Reports ns per value. The scalar loop of
// shr3cong's uniform fill, restated here, is the reference its vector fill
// is measured against in the same run.
#include <benchmark/benchmark.h>

#include <tarn_rng/shr3cong.h>
#include <tarn_rng/swb2712.h>

#include <random>

#include "per_value.h"

namespace {

template <class G>
void TarnRandu(benchmark::State& state) {
  G g(12345);
  timeFill(state, [&](double* out, std::size_t n) { g.randu(out, n); });
}

// The scalar fill, the same doubles as shr3cong::randu: one xorshift and one
// congruential step per value.
void Shr3congScalarLoop(benchmark::State& state) {
  tarn_rng::uint32 shr3 = 12345, cong = 362436069;
  timeFill(state, [&](double* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      shr3 ^= shr3 << 13;
      shr3 ^= shr3 >> 17;
      shr3 ^= shr3 << 5;
      cong = 69069 * cong + 1234567;
      out[i] = static_cast<double>(shr3 + cong) * 0x1.fffffffffffffp-33;
    }
  });
}

void Shr3congRandn(benchmark::State& state) {
  tarn_rng::shr3cong g(12345);
  timeFill(state, [&](double* out, std::size_t n) { g.randn(out, n); });
}

template <class Engine, class Distribution>
void StdFill(benchmark::State& state) {
  Engine e(12345);
  Distribution dist;
  timeFill(state, [&](double* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = dist(e);
  });
}

using Uniform = std::uniform_real_distribution<double>;
using Normal = std::normal_distribution<double>;

BENCHMARK(TarnRandu<tarn_rng::shr3cong>)->Name("shr3cong/randu")->Arg(1000)->Arg(1000000);
BENCHMARK(Shr3congScalarLoop)->Name("shr3cong/scalar_loop")->Arg(1000)->Arg(1000000);
BENCHMARK(StdFill<std::minstd_rand, Uniform>)
    ->Name("minstd_rand+uniform_real/randu")
    ->Arg(1000)
    ->Arg(1000000);
BENCHMARK(Shr3congRandn)->Name("shr3cong/randn")->Arg(1000)->Arg(1000000);
BENCHMARK(StdFill<std::minstd_rand, Normal>)
    ->Name("minstd_rand+normal/randn")
    ->Arg(1000)
    ->Arg(1000000);
BENCHMARK(TarnRandu<tarn_rng::swb2712>)->Name("swb2712/randu")->Arg(1000)->Arg(1000000);
BENCHMARK(StdFill<std::ranlux48, Uniform>)
    ->Name("ranlux48+uniform_real/randu")
    ->Arg(1000)
    ->Arg(1000000);

}  // namespace
