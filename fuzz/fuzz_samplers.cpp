// Hostile use of every sampler of tarn_rng::samplerList(): a generator and a
// sampler picked by the input, parameters from a table of hostile values
// (NaN, +-inf, +-0, subnormals, DBL_MAX, the values around every threshold
// a method switches at) or raw bits, and a count. Checked on every input:
//   - a refusal draws nothing (the generator then draws what a twin that
//     made no call draws) and writes nothing, and it is a refusal whatever
//     the count, a huge one with no output included;
//   - every accepted value lies in its sampler's support and is not NaN
//     (the table below, keyed by name, covers every entry of the list);
//   - a request split in two equals one call, values and position.
// The first byte picks the generator, the second the sampler;
// --sampler=NAME pins one sampler.
#include <tarn_rng/generators.h>
#include <tarn_rng/samplers.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_input.h"

namespace {

using namespace tarn_rng;
using tarn_rng_fuzz::fail;
using tarn_rng_fuzz::FuzzInput;

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double PI = 0x1.921fb54442d18p+1;

const double HOSTILE_REALS[] = {
    std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
    INF, -INF, 0.0, -0.0, 0x1p-1074, -0x1p-1074, DBL_MIN, -DBL_MIN, DBL_MAX, -DBL_MAX,
    1.0, -1.0, 0x1.fffffffffffffp-1, 0x1.0000000000001p+0, 0.5, 2.0, 3.0, 1.0 / 3.0,
    // von Mises: the envelope's three forms meet at kappa 1 and 2^60.
    0x1p60, 0x1.fffffffffffffp+59, 0x1.0000000000001p+60,
    PI, -PI, 0x1.921fb54442d19p+1, -0x1.921fb54442d19p+1, 0x1.921fb54442d18p+2,
    1e308, -1e308, 1e-300, -1e-300, 1e-8, 1e10, 1e15, 1e16, 1e20, 1e154, 1e155, 700.0, 710.0,
    // Shapes of the gamma family and the counts' switch points.
    1e-3, 1e-30, 10.0, 30.0, 1e-16, 1.0 - 1e-16, 0.3, 0.7,
};

const uint64 HOSTILE_COUNTS[] = {0, 1, 2, 3, 10, 1000, 0xFFFFFFFFu, 0x100000000u,
                                 uint64{1} << 53, uint64{1} << 63, ~uint64{0}, ~uint64{0} - 1};

double pickReal(FuzzInput& in) {
  const std::uint8_t k = in.u8();
  const std::size_t table = sizeof HOSTILE_REALS / sizeof HOSTILE_REALS[0];
  if (k < table) return HOSTILE_REALS[k];
  if (k >= 240) return static_cast<double>(static_cast<std::int16_t>(in.u16())) / 16.0;
  return in.get<double>();
}

uint64 pickCount(FuzzInput& in) {
  const std::uint8_t k = in.u8();
  const std::size_t table = sizeof HOSTILE_COUNTS / sizeof HOSTILE_COUNTS[0];
  if (k < table) return HOSTILE_COUNTS[k];
  return k < 200 ? in.u16() : in.u64();
}


// Value i of a buffer as a double or a count.
double realAt(const SamplerInfo& s, const std::vector<unsigned char>& b, std::size_t i) {
  if (s.type == SampleType::float32) {
    float f;
    std::memcpy(&f, &b[i * sizeof f], sizeof f);
    return f;
  }
  double d;
  std::memcpy(&d, &b[i * sizeof d], sizeof d);
  return d;
}
uint64 countAt(const SamplerInfo& s, const std::vector<unsigned char>& b, std::size_t i) {
  if (s.type == SampleType::uint8) return b[i];
  uint64 c;
  std::memcpy(&c, &b[i * sizeof c], sizeof c);
  return c;
}

bool within(double x, double lo, double hi) { return !std::isnan(x) && lo <= x && x <= hi; }

// The closed support of an accepted call; NaN is never in it. An unbounded
// side includes its infinity (extreme parameters may reach it).
bool inSupport(const SamplerInfo& s, const ParamValue* p, const std::vector<unsigned char>& b,
               std::size_t i) {
  const std::string name = s.name;
  if (s.type == SampleType::uint8) return b[i] <= 1;
  if (s.type == SampleType::uint64) {
    const uint64 k = countAt(s, b, i);
    if (name == "binomial") return k <= p[0].count;
    if (name == "geometric" || name == "logSeries" || name == "zipf") return k >= 1;
    if (name == "hypergeometric") {
      const uint64 good = p[0].count, bad = p[1].count, sample = p[2].count;
      const uint64 low = sample > bad ? sample - bad : 0;
      return low <= k && k <= (sample < good ? sample : good);
    }
    if (name == "poisson" || name == "negativeBinomial") return true;
    fail(s.name, "no support entry for this sampler");
  }
  const double x = realAt(s, b, i);
  if (name == "uniform") return within(x, p[0].real, p[1].real);
  if (name == "triangular") return within(x, p[0].real, p[2].real);
  if (name == "power" || name == "beta") return within(x, 0.0, 1.0);
  if (name == "vonMises") return within(x, -PI, PI);
  if (name == "uniformFloat") {
    return within(x, 0.0, 0x1.fffffep-1) && std::ldexp(x, 24) == std::floor(std::ldexp(x, 24));
  }
  if (name == "standardNormal" || name == "normalFloat") return std::isfinite(x);
  if (name == "wald" || name == "standardGamma" || name == "gamma") return within(x, DBL_TRUE_MIN, INF);
  if (name == "lognormal" || name == "weibull" || name == "rayleigh" || name == "pareto" ||
      name == "standardExponential" || name == "exponential" || name == "chiSquare" ||
      name == "fisherF" || name == "noncentralChiSquare" || name == "noncentralF") {
    return within(x, 0.0, INF);
  }
  if (name == "normal" || name == "standardCauchy" || name == "laplace" || name == "logistic" ||
      name == "gumbel" || name == "studentT") {
    return !std::isnan(x);
  }
  fail(s.name, "no support entry for this sampler");
}

std::vector<double> nextDeviates(CoreRNG& g) {
  std::vector<double> v(8);
  g.randu(v.data(), v.size());
  return v;
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

constexpr std::size_t MAX_VALUES = 600;
const SamplerInfo* pinned = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const std::string flag = "--sampler=";
  for (int i = 1; i < *argc; ++i) {
    const std::string arg = (*argv)[i];
    if (arg.compare(0, flag.size(), flag) != 0) continue;
    pinned = findSampler(arg.substr(flag.size()).c_str());
    if (pinned == nullptr) fail(arg.c_str(), "no such sampler");
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  static const std::vector<std::string_view> names = generatorNames();
  const std::string name(names[in.u8() % names.size()]);
  std::size_t count = 0;
  const SamplerInfo* list = samplerList(&count);
  const std::uint8_t pick = in.u8();
  const SamplerInfo& s = pinned ? *pinned : list[pick % count];
  const uint32 seed = in.u32();

  ParamValue p[SamplerInfo::MAX_PARAMS];
  for (unsigned i = 0; i < s.paramCount; ++i) {
    if (s.paramKinds[i] == ParamKind::count) {
      p[i].count = pickCount(in);
    } else {
      p[i].real = pickReal(in);
    }
  }
  const std::size_t n = in.u16() % (MAX_VALUES + 1);
  const std::size_t first = n == 0 ? 0 : in.u16() % (n + 1);
  const std::size_t width = tarn_rng::valueSize(s.type);

  std::unique_ptr<CoreRNG> g = create(name, seed);
  std::unique_ptr<CoreRNG> twin = create(name, seed);
  std::vector<unsigned char> out(n * width + 1, 0xA5);
  const errorID e = s.fill(*g, p, out.data(), n);
  if (e != noError) {
    if (e != invalidArgument) fail(s.name, "a code other than noError or invalidArgument");
    for (unsigned char c : out) {
      if (c != 0xA5) fail(s.name, "a refusal wrote to out");
    }
    if (!sameBits(nextDeviates(*g), nextDeviates(*twin))) fail(s.name, "a refusal drew");
    // The same parameters with a huge count and no buffer: refused before
    // anything is read or written.
    std::unique_ptr<CoreRNG> h = create(name, seed);
    if (s.fill(*h, p, nullptr, ~uint64{0} >> 1) != invalidArgument) {
      fail(s.name, "a refusal depends on the count");
    }
    std::unique_ptr<CoreRNG> fresh = create(name, seed);
    if (!sameBits(nextDeviates(*h), nextDeviates(*fresh))) fail(s.name, "a refusal drew");
    return 0;
  }
  if (out[n * width] != 0xA5) fail(s.name, "wrote past out[n - 1]");
  for (std::size_t i = 0; i < n; ++i) {
    if (!inSupport(s, p, out, i)) fail(s.name, "a value outside the support (or NaN)");
  }
  // The same request in two pieces.
  std::vector<unsigned char> split(n * width + 1, 0xA5);
  if (s.fill(*twin, p, split.data(), first) != noError ||
      s.fill(*twin, p, split.data() + first * width, n - first) != noError) {
    fail(s.name, "a piece of an accepted request was refused");
  }
  if (std::memcmp(out.data(), split.data(), n * width) != 0) {
    fail(s.name, "a split request gave other values");
  }
  if (!sameBits(nextDeviates(*g), nextDeviates(*twin))) {
    fail(s.name, "a split request left the generator elsewhere");
  }
  return 0;
}
