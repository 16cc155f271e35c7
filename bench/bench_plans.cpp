// Plans of whole arrays: parallelFill of 10^9 normals on 1 to 8 threads (in
// slices of 2^24 values, which fit memory), and a chunk of 10^6 normals that
// starts in the middle of a block against one aligned to blocks. Wall time:
// the threads' work is what is measured.
#include <benchmark/benchmark.h>

#include <tarn_rng/plan.h>

#include <cstdint>
#include <vector>

#include "per_value.h"

namespace {

tarn_rng::Plan normals(const char* generator) {
  tarn_rng::Plan p;
  p.generator = generator;
  p.seed = 2026;
  p.distribution = "standardNormal";
  return p;
}

constexpr std::uint64_t TOTAL = 1000000000;
constexpr std::uint64_t SLICE = std::uint64_t{1} << 24;

void parallelNormals(benchmark::State& state, const char* generator) {
  const tarn_rng::Plan p = normals(generator);
  const auto threads = static_cast<unsigned>(state.range(0));
  std::vector<double> out(SLICE);
  for (auto _ : state) {
    for (std::uint64_t first = 0; first < TOTAL; first += SLICE) {
      const std::uint64_t n = TOTAL - first < SLICE ? TOTAL - first : SLICE;
      if (tarn_rng::parallelFill(p, first, n, out.data(), threads) != tarn_rng::noError) {
        state.SkipWithError("refused");
      }
      benchmark::DoNotOptimize(out.data());
    }
  }
  setPerValue(state, TOTAL);
}
BENCHMARK_CAPTURE(parallelNormals, philox4x32, "philox4x32")
    ->Arg(1)->Arg(2)->Arg(4)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(1);

// A chunk of 10^6 normals from block 5, at its start or half a block in.
void chunk(benchmark::State& state, std::uint64_t offset) {
  const tarn_rng::Plan p = normals("philox4x32");
  std::vector<double> out(1000000);
  const std::uint64_t first = 5 * p.block + offset;
  for (auto _ : state) {
    if (tarn_rng::fill(p, first, out.size(), out.data()) != tarn_rng::noError) {
      state.SkipWithError("refused");
    }
    benchmark::DoNotOptimize(out.data());
  }
  setPerValue(state, out.size());
}
BENCHMARK_CAPTURE(chunk, aligned, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(chunk, midBlock, tarn_rng::Plan::DEFAULT_BLOCK / 2)->Unit(benchmark::kMillisecond);

}  // namespace
