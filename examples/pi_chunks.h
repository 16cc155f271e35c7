// The work plan shared by parallel_pi and mpi_pi: a Monte Carlo estimate of
// pi cut into a fixed number of chunks, over one array of the library's
// plans (tarn_rng/plan.h): uniform(0, 1) deviates in blocks of 2M, M the
// samples per chunk. Chunk c is block c, the deviates of substream c of
// stream 0 (0 + 1 u is u itself); its sample i takes elements 2i and 2i+1
// of the block and is a hit when u*u + v*v < 1.0. A chunk's hits depend on
// nothing but the plan and c, so however chunks are spread over workers,
// the total is the same integer.
#ifndef TARN_RNG_EXAMPLES_PI_CHUNKS_H
#define TARN_RNG_EXAMPLES_PI_CHUNKS_H

#include <tarn_rng/generators.h>
#include <tarn_rng/plan.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace pi_example {

struct Plan {
  std::string generator = "philox4x32";
  tarn_rng::uint32 seed = 0;
  std::uint64_t chunks = 64;
  std::uint64_t samplesPerChunk = std::uint64_t{1} << 20;
  unsigned workers = 4;  // parallel_pi only
};

// A whole non-negative decimal number no larger than max, or false.
inline bool parseNumber(const char* text, std::uint64_t max, std::uint64_t& value) {
  if (text == nullptr || *text < '0' || *text > '9') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text, &end, 10);
  if (errno != 0 || *end != '\0' || v > max) return false;
  value = v;
  return true;
}

inline bool isStreamGeneratorName(const std::string& name) {
  bool found = false;
  tarn_rng::forEachGenerator([&](auto tag) {
    using G = typename decltype(tag)::type;
    if (tarn_rng::isStreamGenerator<G> && name == G::NAME) found = true;
  });
  return found;
}

// Reads the options common to both programs (and --workers where allowed).
// On a bad command line, prints why and the usage to stderr and returns
// false.
inline bool parsePlan(int argc, char** argv, bool withWorkers, Plan& plan) {
  const char* usage =
      withWorkers ? "usage: parallel_pi [--workers N] [--gen NAME] [--seed S] [--chunks C] "
                    "[--samples-per-chunk M]\n"
                  : "usage: mpi_pi [--gen NAME] [--seed S] [--chunks C] [--samples-per-chunk M]\n";
  // Every option but --help takes one value.
  for (int i = 1; i < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--help") {
      std::fputs(usage, stdout);
      std::exit(0);
    }
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    std::uint64_t n = 0;
    bool ok = value != nullptr;
    if (flag == "--gen" && ok) {
      plan.generator = value;
      ok = isStreamGeneratorName(plan.generator);
    } else if (flag == "--seed" && ok) {
      ok = parseNumber(value, 0xFFFFFFFFu, n);
      plan.seed = static_cast<tarn_rng::uint32>(n);
    } else if (flag == "--chunks" && ok) {
      // Each chunk has a slot of its count in memory (and in one MPI call).
      ok = parseNumber(value, std::uint64_t{1} << 24, n) && n > 0;
      plan.chunks = n;
    } else if (flag == "--samples-per-chunk" && ok) {
      // A worker holds a chunk's deviates: 16 bytes a sample.
      ok = parseNumber(value, std::uint64_t{1} << 24, n) && n > 0;
      plan.samplesPerChunk = n;
    } else if (flag == "--workers" && withWorkers && ok) {
      ok = parseNumber(value, 4096, n) && n > 0;
      plan.workers = static_cast<unsigned>(n);
    } else {
      std::fprintf(stderr, "%s: unknown option '%s'\n%s", argv[0], flag.c_str(), usage);
      return false;
    }
    if (!ok) {
      std::fprintf(stderr, "%s: bad value for %s: '%s'\n%s", argv[0], flag.c_str(),
                   value != nullptr ? value : "", usage);
      return false;
    }
  }
  if (plan.samplesPerChunk > (std::uint64_t{1} << 62) / plan.chunks) {
    std::fprintf(stderr, "%s: more than 2^62 samples in all\n%s", argv[0], usage);
    return false;
  }
  return true;
}

// The array the chunks are blocks of.
inline tarn_rng::Plan arrayOf(const Plan& plan) {
  tarn_rng::Plan p;
  p.generator = plan.generator;
  p.seed = plan.seed;
  p.distribution = "uniform";
  tarn_rng::ParamValue low, high;
  low.real = 0.0;
  high.real = 1.0;
  p.params = {low, high};
  p.block = 2 * plan.samplesPerChunk;
  return p;
}

// False (with a message) when the plan's array has fewer blocks than the
// plan has chunks.
inline bool checkChunks(const Plan& plan) {
  const tarn_rng::Plan p = arrayOf(plan);
  const std::uint64_t last = (plan.chunks - 1) * p.block;
  double probe;
  if (tarn_rng::checkPlan(p) != tarn_rng::noError ||
      tarn_rng::fill(p, last + p.block - 1, 1, &probe) != tarn_rng::noError) {
    std::fprintf(stderr, "%s has fewer substreams than %llu chunks\n", plan.generator.c_str(),
                 static_cast<unsigned long long>(plan.chunks));
    return false;
  }
  return true;
}

// The hits of chunk c, its deviates filled into work (2M values).
inline std::uint64_t chunkHits(const Plan& plan, std::uint64_t c, std::vector<double>& work) {
  const tarn_rng::Plan p = arrayOf(plan);
  work.resize(p.block);
  if (tarn_rng::fill(p, c * p.block, p.block, work.data()) != tarn_rng::noError) {
    std::abort();  // checked by checkChunks
  }
  std::uint64_t hits = 0;
  for (std::uint64_t i = 0; i < plan.samplesPerChunk; ++i) {
    const double x = work[2 * i];
    const double y = work[2 * i + 1];
    hits += (x * x + y * y < 1.0) ? 1 : 0;
  }
  return hits;
}

// The plan's summary lines and, last, the estimate 4 hits / (chunks samples)
// with 17 significant digits. hits holds every chunk's count, summed here in
// chunk order.
inline void report(const Plan& plan, const std::vector<std::uint64_t>& hits,
                   const std::string& workers) {
  std::uint64_t total = 0;
  for (std::uint64_t h : hits) total += h;
  const double samples =
      static_cast<double>(plan.chunks) * static_cast<double>(plan.samplesPerChunk);
  std::printf("generator %s, seed %u, %llu chunks of %llu samples, %s\n", plan.generator.c_str(),
              plan.seed, static_cast<unsigned long long>(plan.chunks),
              static_cast<unsigned long long>(plan.samplesPerChunk), workers.c_str());
  std::printf("hits %llu\n", static_cast<unsigned long long>(total));
  std::printf("%.17g\n", 4.0 * static_cast<double>(total) / samples);
}

}  // namespace pi_example

#endif  // TARN_RNG_EXAMPLES_PI_CHUNKS_H
