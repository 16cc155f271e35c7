// Reports the time per value of an array-filling benchmark, and times such
// fills.
#ifndef TARN_RNG_BENCH_PER_VALUE_H
#define TARN_RNG_BENCH_PER_VALUE_H

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

inline void setPerValue(benchmark::State& state, std::size_t valuesPerIteration) {
  const double values =
      static_cast<double>(state.iterations()) * static_cast<double>(valuesPerIteration);
  state.SetItemsProcessed(static_cast<std::int64_t>(values));
  // Inverted rate: seconds per value, printed with its unit (e.g. "2.6ns").
  state.counters["per_value"] =
      benchmark::Counter(values, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Times fill(out, n) on an array of state.range(0) doubles; reports time per
// value. The generator, engine or distribution lives in the caller, captured
// by the lambda, so only the fill itself is timed.
template <class Fill>
void timeFill(benchmark::State& state, Fill fill) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<double> out(n);
  for (auto _ : state) {
    fill(out.data(), n);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setPerValue(state, n);
}

#endif  // TARN_RNG_BENCH_PER_VALUE_H
