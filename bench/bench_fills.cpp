// Every fill of every generator of the list, at 10^3 and 10^6 values, ns per
// value: randu in each format where fullPrecision changes the deviates,
// randn where the generator has one. Each fill is timed twice, called with
// clean and with dirty upper halves of the vector registers (the second only
// where the CPU has AVX, and beside clean calls of its own, whose ratio is
// the counter dirty_over_clean). The benchmarks are registered from
// tarn_rng::forEachGenerator, so a class added to the list is timed here too;
// the kernel path the run used is in the context as simd_path.
//
// Names: GENERATOR/randu[/full|/coarse]/clean|dirty/N[/manual_time],
// GENERATOR/randn/...
#include <benchmark/benchmark.h>

#include <tarn_rng/generators.h>

#include <cstring>
#include <string>

#include "per_value.h"

namespace {

using namespace tarn_rng;

constexpr uint32 SEED = 12345;
constexpr uint64 STREAM = 3;

template <class G>
G make(bool fullPrecision) {
  if constexpr (isStreamGenerator<G>) {
    return G(SEED, STREAM, fullPrecision);
  } else {
    return G(SEED, fullPrecision);
  }
}

// Whether fullPrecision changes G's deviates: the first few of each format
// differ somewhere.
template <class G>
bool hasTwoFormats() {
  G full = make<G>(true);
  G coarse = make<G>(false);
  double a[8];
  double b[8];
  full.randu(a, 8);
  coarse.randu(b, 8);
  return std::memcmp(a, b, sizeof a) != 0;
}

// Clean: the fill alone. Dirty: the fill with dirty upper state, timed
// beside the same fill with clean state (timeDirtyBesideClean).
template <class Fill>
void time(benchmark::State& state, Upper upper, Fill fill) {
  if (upper == Upper::clean) {
    timeFill(state, upper, fill);
  } else {
    timeDirtyBesideClean(state, fill);
  }
}

template <class G>
void randu(benchmark::State& state, bool fullPrecision, Upper upper) {
  G g = make<G>(fullPrecision);
  time(state, upper, [&](double* out, std::size_t n) { g.randu(out, n); });
}

template <class G>
void randn(benchmark::State& state, Upper upper) {
  G g = make<G>(true);
  time(state, upper, [&](double* out, std::size_t n) { g.randn(out, n); });
}

void sizes(benchmark::internal::Benchmark* b, Upper upper) {
  b->Arg(1000)->Arg(1000000);
  if (upper == Upper::dirty) b->UseManualTime();
}

void add(const std::string& name, void (*f)(benchmark::State&, bool, Upper), bool full,
         Upper upper) {
  sizes(benchmark::RegisterBenchmark(name.c_str(), f, full, upper), upper);
}

void add(const std::string& name, void (*f)(benchmark::State&, Upper), Upper upper) {
  sizes(benchmark::RegisterBenchmark(name.c_str(), f, upper), upper);
}

[[maybe_unused]] const bool registered = [] {
  benchmark::AddCustomContext("simd_path", simdPath());
  const bool avx = cpuHasAvx();
  forEachGenerator([avx](auto tag) {
    using G = typename decltype(tag)::type;
    const std::string name = G::NAME;
    const bool twoFormats = hasTwoFormats<G>();
    for (const Upper upper : {Upper::clean, Upper::dirty}) {
      if (upper == Upper::dirty && !avx) continue;
      const std::string suffix = upper == Upper::clean ? "/clean" : "/dirty";
      if (twoFormats) {
        add(name + "/randu/full" + suffix, randu<G>, true, upper);
        add(name + "/randu/coarse" + suffix, randu<G>, false, upper);
      } else {
        add(name + "/randu" + suffix, randu<G>, true, upper);
      }
      if constexpr (isNormalGenerator<G>) add(name + "/randn" + suffix, randn<G>, upper);
    }
  });
  return true;
}();

}  // namespace
