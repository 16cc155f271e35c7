// philox4x32 and threefry4x64 array fills side by side with the Random123
// reference block functions driven in a plain loop with the same conversion
// to doubles, std::mt19937_64 with uniform_real_distribution, and the
// library's fastest fill, dsfmt19937::randu; reports ns per value.
#include <benchmark/benchmark.h>

#include <tarn_rng/dsfmt19937.h>
#include <tarn_rng/philox4x32.h>
#include <tarn_rng/threefry4x64.h>

#include <Random123/philox.h>
#include <Random123/threefry.h>
#undef philox4x32
#undef threefry4x64

#include <cstdint>
#include <random>

#include "per_value.h"

namespace {

constexpr double SCALE = 0x1.fffffffffffffp-54;  // 2^-53 - 2^-106

template <class G>
void TarnRandu(benchmark::State& state) {
  G g(12345, 3);
  timeFill(state, [&](double* out, std::size_t n) { g.randu(out, n); });
}

void Random123Philox(benchmark::State& state) {
  r123::Philox4x32 philox;
  r123::Philox4x32::ctr_type c = {{12345, 12346, 12347, 12348}};
  const r123::Philox4x32::key_type k = {{3, 0}};
  timeFill(state, [&](double* out, std::size_t n) {
    for (std::size_t i = 0; i + 2 <= n; i += 2) {
      const auto o = philox(c, k);
      c.incr();
      out[i] = static_cast<double>((std::uint64_t{o.v[0]} << 21) ^ o.v[1]) * SCALE + SCALE;
      out[i + 1] = static_cast<double>((std::uint64_t{o.v[2]} << 21) ^ o.v[3]) * SCALE + SCALE;
    }
  });
}

void Random123Threefry(benchmark::State& state) {
  r123::Threefry4x64 threefry;
  r123::Threefry4x64::ctr_type c = {{1, 2, 3, 4}};
  const r123::Threefry4x64::key_type k = {{3, 0, 0, 0}};
  timeFill(state, [&](double* out, std::size_t n) {
    for (std::size_t i = 0; i + 4 <= n; i += 4) {
      const auto o = threefry(c, k);
      c.incr();
      for (int j = 0; j < 4; ++j) out[i + j] = static_cast<double>(o.v[j] >> 11) * SCALE + SCALE;
    }
  });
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
BENCHMARK(Random123Philox)->Name("Random123 philox4x32_10 loop")->Arg(1000)->Arg(1000000);
BENCHMARK(TarnRandu<tarn_rng::threefry4x64>)->Name("threefry4x64/randu")->Arg(1000)->Arg(1000000);
BENCHMARK(Random123Threefry)->Name("Random123 threefry4x64_20 loop")->Arg(1000)->Arg(1000000);
BENCHMARK(StdMt64Uniform)->Name("mt19937_64+uniform_real/randu")->Arg(1000)->Arg(1000000);

}  // namespace
