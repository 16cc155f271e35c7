/*
 * Wraps the array read back to its start and fills buffers through next().
 */
#include "array_of_values.h"

#include <benchmark/benchmark.h>

double ArrayOfValues::refill() {
  position = 1;
  benchmark::DoNotOptimize(values);
  return values[0];
}

void ArrayOfValues::randu(double* out, tarn_rng::uint64 n) {
  for (tarn_rng::uint64 i = 0; i < n; ++i) out[i] = next();
}
