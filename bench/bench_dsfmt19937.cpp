// dsfmt19937 array fills side by side with the dSFMT library's own bulk fill
// of open-interval doubles; linked with bench_mt19937ar.cpp, whose
// std::mt19937 and standard-distribution rows are its references too.
#include <benchmark/benchmark.h>

#include <tarn_rng/dsfmt19937.h>

#include <dSFMT.h>

#include <memory>

#include "per_value.h"

namespace {

void TarnRandu(benchmark::State& state) {
  tarn_rng::dsfmt19937 g(12345);
  timeFill(state, [&](double* out, std::size_t n) { g.randu(out, n); });
}

// The library's fill writes straight into the caller's array (which must
// hold at least one block, an even count), the fastest it offers.
void LibraryFillOpenOpen(benchmark::State& state) {
  struct alignas(16) Library {
    dsfmt_t s;
  };
  auto library = std::make_unique<Library>();
  dsfmt_init_gen_rand(&library->s, 12345);
  timeFill(state, [&](double* out, std::size_t n) {
    dsfmt_fill_array_open_open(&library->s, out, static_cast<ptrdiff_t>(n));
  });
}

void TarnRandn(benchmark::State& state) {
  tarn_rng::dsfmt19937 g(12345);
  timeFill(state, [&](double* out, std::size_t n) { g.randn(out, n); });
}

BENCHMARK(TarnRandu)->Name("dsfmt19937/randu")->Arg(1000)->Arg(1000000);
BENCHMARK(LibraryFillOpenOpen)->Name("dsfmt_fill_array_open_open")->Arg(1000)->Arg(1000000);
BENCHMARK(TarnRandn)->Name("dsfmt19937/randn")->Arg(1000)->Arg(1000000);

}  // namespace
