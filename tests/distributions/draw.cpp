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
#include <string>
#include <vector>

#include "tarn_rng/distributions.h"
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


// The functions outside the name list, for the hosts' tests:
//   @uniformInts N            COUNT values of uniformInt(g, N)
//   @shuffle N                tarn_rng::shuffle of 0..N-1 (COUNT ignored)
//   @discrete W1,W2,...       COUNT categories of an alias table of the weights
//   @dirichlet A1,A2,...      COUNT rows
//   @multinomial T P1,P2,...  COUNT rows of T trials
//   @sample POPULATION        COUNT distinct values, sampleWithoutReplacement
//   @sampleWeighted W1,W2,... COUNT distinct values, weighted
//   @multivariateNormal M1,..;C11,C12,..  COUNT rows
std::vector<double> reals(const char* text) {
  std::vector<double> v;
  const char* p = text;
  while (*p) {
    char* end = nullptr;
    v.push_back(std::strtod(p, &end));
    if (end == p) break;
    p = *end == ',' ? end + 1 : end;
  }
  return v;
}

template <class T>
int emit(const std::vector<T>& v) {
  return std::fwrite(v.data(), sizeof(T), v.size(), stdout) == v.size() && std::fflush(stdout) == 0
             ? 0
             : 1;
}

int arrayMode(tarn_rng::CoreRNG& g, const char* mode, tarn_rng::uint64 count, int argc,
              char** argv) {
  using namespace tarn_rng;
  const std::string m = mode;
  if (argc < 6) return 2;
  if (m == "@uniformInts" || m == "@sample") {
    uint64 n = 0;
    if (!parseCount(argv[5], n)) return 2;
    std::vector<uint64> out(count);
    if (m == "@uniformInts") {
      uniformInts(g, n, out.data(), count);
    } else if (sampleWithoutReplacement(g, n, count, out.data()) != noError) {
      return 3;
    }
    return emit(out);
  }
  if (m == "@shuffle") {
    uint64 n = 0;
    if (!parseCount(argv[5], n)) return 2;
    std::vector<uint64> out(n);
    for (uint64 i = 0; i < n; ++i) out[i] = i;
    shuffle(g, out.begin(), out.end());
    return emit(out);
  }
  if (m == "@discrete" || m == "@sampleWeighted") {
    const std::vector<double> w = reals(argv[5]);
    std::vector<uint64> out(count);
    if (m == "@discrete") {
      DiscreteTable t;
      if (makeDiscreteTable(w.data(), w.size(), t) != noError ||
          discrete(g, t, out.data(), count) != noError) {
        return 3;
      }
    } else if (sampleWeightedWithoutReplacement(g, w.data(), w.size(), count, out.data()) !=
               noError) {
      return 3;
    }
    return emit(out);
  }
  if (m == "@dirichlet") {
    const std::vector<double> a = reals(argv[5]);
    std::vector<double> out(count * a.size());
    if (dirichlet(g, a.data(), a.size(), out.data(), count) != noError) return 3;
    return emit(out);
  }
  if (m == "@multinomial" && argc >= 7) {
    uint64 trials = 0;
    if (!parseCount(argv[5], trials)) return 2;
    const std::vector<double> p = reals(argv[6]);
    std::vector<uint64> out(count * p.size());
    if (multinomial(g, trials, p.data(), p.size(), out.data(), count) != noError) return 3;
    return emit(out);
  }
  if (m == "@multivariateNormal") {
    const std::string text = argv[5];
    const std::size_t semi = text.find(';');
    if (semi == std::string::npos) return 2;
    const std::vector<double> mean = reals(text.substr(0, semi).c_str());
    const std::vector<double> cov = reals(text.substr(semi + 1).c_str());
    if (cov.size() != mean.size() * mean.size()) return 2;
    std::vector<double> out(count * mean.size());
    if (multivariateNormal(g, mean.data(), cov.data(), mean.size(), out.data(), count) != noError) {
      return 3;
    }
    return emit(out);
  }
  return 2;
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
  if (g && argv[3][0] == '@') return arrayMode(*g, argv[3], count, argc, argv);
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
  const std::size_t width = tarn_rng::valueSize(s->type);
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
