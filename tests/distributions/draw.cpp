// Writes values of one sampler to standard output as raw native values, for
// the goodness-of-fit checks against scipy (fit.py):
//   tarn_rng_draw GENERATOR SEED SAMPLER COUNT [PARAMETER...]
// Parameters are given in the sampler's order: reals as strtod reads them
// (hex floats, inf and nan included), counts as decimal integers. Exit
// status 2 for a bad command line, 3 for a refused parameter set.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tarn_rng/generators.h"
#include "tarn_rng/samplers.h"

namespace {

bool parseCount(const char* text, tarn_rng::uint64& value) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || text[0] == '-') return false;
  value = v;
  return true;
}

std::size_t sizeOf(tarn_rng::SampleType t) {
  switch (t) {
    case tarn_rng::SampleType::float64: return sizeof(double);
    case tarn_rng::SampleType::float32: return sizeof(float);
    case tarn_rng::SampleType::uint64: return sizeof(tarn_rng::uint64);
    case tarn_rng::SampleType::uint8: return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s GENERATOR SEED SAMPLER COUNT [PARAMETER...]\n", argv[0]);
    return 2;
  }
  tarn_rng::uint64 seed = 0, count = 0;
  if (!parseCount(argv[2], seed) || seed > 0xFFFFFFFFu || !parseCount(argv[4], count)) {
    std::fprintf(stderr, "bad seed or count\n");
    return 2;
  }
  std::unique_ptr<tarn_rng::CoreRNG> g =
      tarn_rng::create(argv[1], static_cast<tarn_rng::uint32>(seed));
  const tarn_rng::SamplerInfo* s = tarn_rng::findSampler(argv[3]);
  if (!g || !s) {
    std::fprintf(stderr, "unknown generator or sampler\n");
    return 2;
  }
  if (static_cast<unsigned>(argc - 5) != s->paramCount) {
    std::fprintf(stderr, "%s takes %u parameters\n", s->name, s->paramCount);
    return 2;
  }
  tarn_rng::ParamValue params[tarn_rng::SamplerInfo::MAX_PARAMS];
  for (unsigned i = 0; i < s->paramCount; ++i) {
    const char* text = argv[5 + i];
    if (s->paramKinds[i] == tarn_rng::ParamKind::count) {
      if (!parseCount(text, params[i].count)) return 2;
    } else {
      char* end = nullptr;
      params[i].real = std::strtod(text, &end);
      if (end == text || *end != '\0') return 2;
    }
  }
  // In pieces of a fixed size: a split request gives what one call gives.
  const std::size_t width = sizeOf(s->type);
  const tarn_rng::uint64 piece = 1 << 16;
  std::vector<unsigned char> buffer(piece * width);
  for (tarn_rng::uint64 done = 0; done < count;) {
    const tarn_rng::uint64 n = count - done < piece ? count - done : piece;
    if (s->fill(*g, params, buffer.data(), n) != tarn_rng::noError) return 3;
    if (std::fwrite(buffer.data(), width, n, stdout) != n) return 1;
    done += n;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
