// What a user would pick instead of a tarn_rng fill, at 10^3 and 10^6
// values, ns per value: the C++ standard library's engines with its
// distributions, Boost.Random's mt19937 with uniform_01 and its ziggurat
// normal_distribution, the Random123 block functions in a plain loop, and
// the dSFMT library's own array fill. scripts/bench sets each beside the
// fills of bench_fills it stands in for.
//
// Names: ENGINE+DISTRIBUTION/randu|randn/N.
#include <benchmark/benchmark.h>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/normal_distribution.hpp>
#include <boost/random/uniform_01.hpp>

#include <dSFMT.h>

#include <cstddef>
#include <memory>
#include <random>

#include "per_value.h"
#include "random123_loops.h"

namespace {

constexpr unsigned SEED = 12345;

template <class Engine, class Distribution>
void distributionLoop(benchmark::State& state) {
  Engine e(SEED);
  Distribution dist;
  timeFill(state, [&](double* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = dist(e);
  });
}

template <class Loop>
void random123Loop(benchmark::State& state) {
  Loop loop;
  timeFill(state, [&](double* out, std::size_t n) { loop.fill(out, n); });
}

// Straight into the caller's array (which must hold at least one block, an
// even count, 16-byte aligned), the fastest the dSFMT library offers.
void dsfmtFill(benchmark::State& state) {
  struct alignas(16) Library {
    dsfmt_t s;
  };
  auto library = std::make_unique<Library>();
  dsfmt_init_gen_rand(&library->s, SEED);
  timeFill(state, [&](double* out, std::size_t n) {
    dsfmt_fill_array_open_open(&library->s, out, static_cast<int>(n));
  });
}

using Uniform = std::uniform_real_distribution<double>;
using Normal = std::normal_distribution<double>;
using BoostUniform = boost::random::uniform_01<double>;
using BoostNormal = boost::random::normal_distribution<double>;

#define TARN_ANCHOR(function, name) BENCHMARK(function)->Name(name)->Arg(1000)->Arg(1000000)

TARN_ANCHOR((distributionLoop<std::mt19937, Uniform>), "std::mt19937+uniform_real/randu");
TARN_ANCHOR((distributionLoop<std::mt19937, Normal>), "std::mt19937+normal/randn");
TARN_ANCHOR((distributionLoop<std::minstd_rand0, Uniform>), "std::minstd_rand0+uniform_real/randu");
TARN_ANCHOR((distributionLoop<std::minstd_rand0, Normal>), "std::minstd_rand0+normal/randn");
TARN_ANCHOR((distributionLoop<std::minstd_rand, Uniform>), "std::minstd_rand+uniform_real/randu");
TARN_ANCHOR((distributionLoop<std::minstd_rand, Normal>), "std::minstd_rand+normal/randn");
TARN_ANCHOR((distributionLoop<std::mt19937_64, Uniform>), "std::mt19937_64+uniform_real/randu");
TARN_ANCHOR((distributionLoop<std::ranlux48, Uniform>), "std::ranlux48+uniform_real/randu");
TARN_ANCHOR((distributionLoop<boost::random::mt19937, BoostUniform>),
            "boost::mt19937+uniform_01/randu");
TARN_ANCHOR((distributionLoop<boost::random::mt19937, BoostNormal>),
            "boost::mt19937+normal/randn");
TARN_ANCHOR(random123Loop<random123_loops::Philox>, "Random123 philox4x32_10 loop/randu");
TARN_ANCHOR(random123Loop<random123_loops::Threefry>, "Random123 threefry4x64_20 loop/randu");
TARN_ANCHOR(dsfmtFill, "dsfmt_fill_array_open_open/randu");

}  // namespace
