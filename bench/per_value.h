// Reports the time per value of an array-filling benchmark, and times such
// fills.
#ifndef TARN_RNG_BENCH_PER_VALUE_H
#define TARN_RNG_BENCH_PER_VALUE_H

#include <benchmark/benchmark.h>

#include <chrono>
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

// Times fill on an array of state.range(0) doubles called with dirty upper
// vector state, and beside each such call the same fill called with clean
// state, the two in turn first: both see the same moment of a busy machine,
// whose slow spells would otherwise fall on one and not the other.
// per_value is the dirty call's time per value, dirty_over_clean the ratio
// of the two. Needs UseManualTime.
template <class Fill>
void timeDirtyBesideClean(benchmark::State& state, Fill fill) {
  using Clock = std::chrono::steady_clock;
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<double> out(n);
  const auto timed = [&](Upper upper) {
    const auto t0 = Clock::now();
    setUpperState(upper);
    fill(out.data(), n);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(Clock::now() - t0).count();
  };
  double dirty = 0.0;
  double clean = 0.0;
  bool dirtyFirst = true;
  for (auto _ : state) {
    double d;
    if (dirtyFirst) {
      d = timed(Upper::dirty);
      clean += timed(Upper::clean);
    } else {
      clean += timed(Upper::clean);
      d = timed(Upper::dirty);
    }
    dirty += d;
    dirtyFirst = !dirtyFirst;
    state.SetIterationTime(d);
  }
  const double values = static_cast<double>(state.iterations()) * static_cast<double>(n);
  state.SetItemsProcessed(static_cast<std::int64_t>(values));
  state.counters["per_value"] = dirty / values;  // seconds, as setPerValue's
  state.counters["dirty_over_clean"] = dirty / clean;
}

#endif  // TARN_RNG_BENCH_PER_VALUE_H
