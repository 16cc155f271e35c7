// Reports the time per value of an array-filling benchmark.
#ifndef TARN_RNG_BENCH_PER_VALUE_H
#define TARN_RNG_BENCH_PER_VALUE_H

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

inline void setPerValue(benchmark::State& state, std::size_t valuesPerIteration) {
  const double values =
      static_cast<double>(state.iterations()) * static_cast<double>(valuesPerIteration);
  state.SetItemsProcessed(static_cast<std::int64_t>(values));
  // Inverted rate: seconds per value, printed with its unit (e.g. "2.6ns").
  state.counters["per_value"] =
      benchmark::Counter(values, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

#endif  // TARN_RNG_BENCH_PER_VALUE_H
