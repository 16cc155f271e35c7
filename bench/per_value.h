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

// The state of the upper halves of the vector registers a fill is called
// with. A caller's own AVX code that returns without vzeroupper leaves them
// dirty, and on many CPUs every SSE instruction then waits on them; a
// compiler's AVX code ends with vzeroupper and leaves them clean. Both are
// set before every call, so that neither leaks from one benchmark into the
// next; where the CPU has no AVX there is nothing to set.
enum class Upper { clean, dirty };

inline bool cpuHasAvx() {
#if defined(__x86_64__)
  return __builtin_cpu_supports("avx");
#else
  return false;
#endif
}

inline void setUpperState(Upper upper) {
#if defined(__x86_64__)
  static const bool avx = cpuHasAvx();
  if (!avx) return;
  if (upper == Upper::dirty) {
    asm volatile("vpcmpeqb %%ymm15, %%ymm15, %%ymm15" ::: "xmm15");
  } else {
    asm volatile("vzeroupper" ::: "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6",
                 "xmm7", "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");
  }
#else
  (void)upper;
#endif
}

// timeFill with the upper vector state set before each call.
template <class Fill>
void timeFill(benchmark::State& state, Upper upper, Fill fill) {
  timeFill(state, [&](double* out, std::size_t n) {
    setUpperState(upper);
    fill(out, n);
  });
}

#endif  // TARN_RNG_BENCH_PER_VALUE_H
