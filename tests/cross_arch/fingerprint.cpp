// Prints the build's math mode and, per generator of the list, a hash of the
// bit patterns of long runs of uniform and normal deviates and of the draws
// after jumps, and of every sampler over a table of parameters; then, per
// function of the library's own math, a hash of its results over a fixed set
// of arguments (those are the library's own in either mode). Built natively
// and for another CPU, the two outputs must be
// identical; in the portable math mode also under the other libm variant.
#include <tarn_rng/tarn_rng.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "support/sampler_math.h"

namespace {

using namespace tarn_rng;

// FNV-1a over the bytes of the bit patterns.
std::uint64_t hashOf(const std::vector<double>& v) {
  std::uint64_t h = 1469598103934665603u;
  for (double d : v) {
    std::uint64_t u;
    // Copying the bits instead of comparing values keeps 0.0 apart from -0.0, and one NaN pattern
    // from another.
    std::memcpy(&u, &d, sizeof u);
    // Bytes are taken from the lowest up by shifting, so the hash does not depend on how the CPU
    // orders bytes in memory.
    for (int i = 0; i < 8; ++i) {
      h ^= (u >> (8 * i)) & 0xFF;
      h *= 1099511628211u;
    }
  }
  return h;
}

// Takes the generator by value and never resets it between the requests. Each hash therefore
// depends on all draws made before it, and adding or moving a request changes the lines that
// follow for that generator.
template <class G>
void fingerprint(const char* name, G g) {
  std::vector<double> v(100003);  // odd, so that SIMD loops end off their stride
  for (bool fullPrecision : {true, false}) {
    g.setFullPrecision(fullPrecision);
    g.randu(v.data(), v.size());
    std::printf("%s fullPrecision=%d randu %016" PRIx64 "\n", name, fullPrecision, hashOf(v));
    // Chosen at compile time, so a generator without randn, or without the jump methods below,
    // still compiles and just prints fewer lines.
    if constexpr (isNormalGenerator<G>) {
      g.randn(v.data(), v.size());
      std::printf("%s fullPrecision=%d randn %016" PRIx64 "\n", name, fullPrecision, hashOf(v));
    }
    if constexpr (isStreamGenerator<G>) {
      std::vector<double> w(1001);
      // Jumps close to the end of the substream range, then advances by 2^64 - 12346, which
      // exercises carries over large distances. If the first call is refused the second is not
      // made; the draws are hashed in both cases.
      if (g.jumpToSubstream(g.getNumSubstreams() - 3) != noError ||
          g.advance(~uint64{0} - 12345) != noError) {
        std::printf("%s jumps refused\n", name);
      }
      g.randu(w.data(), w.size());
      std::printf("%s fullPrecision=%d jumps %016" PRIx64 "\n", name, fullPrecision, hashOf(w));
    }
  }
}

// Arguments spread over [lo, hi] on a grid, and doubles of every binary
// exponent in [eLo, eHi] with mixed fraction bits, both signs when asked.
std::vector<double> arguments(double lo, double hi, int eLo, int eHi, bool bothSigns) {
  std::vector<double> v;
  // 2001 points, both ends included: i = 0 gives lo and i = 2000 gives hi.
  for (int i = 0; i <= 2000; ++i) v.push_back(lo + (hi - lo) * (i / 2000.0));
  std::uint64_t w = 0x9E3779B97F4A7C15u;
  for (int e = eLo; e <= eHi; ++e) {
    for (int k = 0; k < 8; ++k) {
      // A linear congruential step modulo 2^64. Its low bits repeat after short periods, so the
      // fraction is taken from the top 52 bits. The state runs on across exponents, giving each
      // one different fractions.
      w = w * 6364136223846793005u + 1442695040888963407u;
      const std::uint64_t u = (static_cast<std::uint64_t>(e + 1023) << 52) | (w >> 12);
      double d;
      std::memcpy(&d, &u, sizeof d);
      v.push_back(d);
      if (bothSigns) v.push_back(-d);
    }
  }
  return v;
}

// Applies f to the arguments in order and hashes the results together, so one changed bit in any
// result changes the line.
template <class F>
void mathLine(const char* name, const std::vector<double>& xs, F f) {
  std::vector<double> out;
  for (double x : xs) out.push_back(f(x));
  std::printf("math %s %016" PRIx64 "\n", name, hashOf(out));
}

void mathFingerprint() {
  namespace d = tarn_rng::detail;
  // The grid contains -1 and 1 themselves, so log1p meets its pole and acos both ends of its
  // domain.
  const std::vector<double> unit = arguments(-1.0, 1.0, -60, -1, true);
  // Exponents up to 12 reach magnitudes just under 8192, well beyond the roughly 709.8 where the
  // exponential overflows a double.
  const std::vector<double> wide = arguments(-40.0, 80.0, -60, 12, true);
  // Magnitudes up to the top of the double range test the reduction of huge angles, not only those
  // within a few turns.
  const std::vector<double> angles = arguments(-20.0, 20.0, -30, 1023, true);
  const std::vector<double> positive = arguments(0.0, 30.0, -1074, 1023, false);
  mathLine("log1p", unit, [](double x) { return d::portableLog1p(x); });
  mathLine("expm1", wide, [](double x) { return d::portableExpm1(x); });
  // Adding the two powers lets one line depend on both a fractional and a negative exponent.
  mathLine("pow", positive, [](double x) { return d::portablePow(x, 0.37) + d::portablePow(x, -3.3); });
  mathLine("sin", angles, [](double x) { return d::portableSin(x); });
  mathLine("cos", angles, [](double x) { return d::portableCos(x); });
  mathLine("tan", angles, [](double x) { return d::portableTan(x); });
  mathLine("atan", wide, [](double x) { return d::portableAtan(x); });
  // The argument is used once in the first place and once in the second, with the other held
  // fixed.
  mathLine("atan2", wide, [](double x) { return d::portableAtan2(x, 0.75) + d::portableAtan2(-0.5, x); });
  mathLine("acos", unit, [](double x) { return d::portableAcos(x); });
  mathLine("sinPi", angles, [](double x) { return d::portableSinPi(x); });
  mathLine("cosPi", angles, [](double x) { return d::portableCosPi(x); });
  mathLine("logGamma", positive, [](double x) { return d::logGamma(x); });
}

// Hashes raw bytes in memory order. Passing an earlier result as h continues that hash over more
// data; with size 0 the data pointer is not read and h comes back unchanged.
std::uint64_t hashBytes(const void* data, std::size_t size, std::uint64_t h = 1469598103934665603u) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    h ^= bytes[i];
    h *= 1099511628211u;
  }
  return h;
}

// Parameter sets of every sampler of the name list, from the ordinary
// region to the extremes and on both sides of the usual method switches.
struct Case {
  const char* sampler;
  // In the sampler's own order; the number must equal the paramCount of its list entry, or the
  // case is reported and not run.
  std::vector<ParamValue> params;
};

// Sets the floating-point member, while count below sets the integer one. Use the one the
// parameter expects: binomial takes count(10) for its trials and real(0.3) for its probability.
ParamValue real(double x) {
  ParamValue p;
  p.real = x;
  return p;
}
ParamValue count(uint64 x) {
  ParamValue p;
  p.count = x;
  return p;
}

std::vector<Case> samplerCases() {
  std::vector<Case> cases;
  // Rows are run and printed in the order added. Each starts a new generator, so a new row adds
  // lines without changing the hashes of the others.
  const auto add = [&](const char* name, std::vector<ParamValue> params) {
    cases.push_back({name, std::move(params)});
  };
  add("uniform", {real(-3), real(5)});
  add("normal", {real(1), real(2)});
  add("standardNormal", {});
  add("lognormal", {real(0.5), real(1.5)});
  add("standardCauchy", {});
  add("laplace", {real(1), real(3)});
  add("logistic", {real(-1), real(0.5)});
  add("gumbel", {real(2), real(4)});
  for (double a : {0.3, 1.0, 7.5}) add("weibull", {real(a)});
  add("rayleigh", {real(2)});
  for (double a : {0.5, 3.0}) add("pareto", {real(a)});
  for (double a : {0.2, 1.0, 4.0}) add("power", {real(a)});
  add("triangular", {real(-1), real(0.25), real(3)});
  // The mode equals the lower end, so the rising side has zero width.
  add("triangular", {real(0), real(0), real(1)});
  add("wald", {real(1), real(0.5)});
  add("wald", {real(3), real(1e3)});
  // At a concentration of 0 the von Mises distribution is uniform on the circle; 1e3 makes it a
  // narrow peak.
  for (double k : {0.0, 0.5, 4.0, 1e3}) add("vonMises", {real(0.5), real(k)});
  add("uniformFloat", {});
  add("normalFloat", {});
  add("standardExponential", {});
  add("exponential", {real(2.5)});
  for (double a : {1e-3, 0.5, 1.0, 2.5, 1e6}) add("standardGamma", {real(a)});
  add("gamma", {real(3), real(2)});
  for (double a : {0.05, 0.5, 3.0}) add("beta", {real(a), real(a * 2)});
  for (double d : {0.5, 4.0}) add("chiSquare", {real(d)});
  for (double d : {0.7, 5.0, 1e4}) add("studentT", {real(d)});
  add("fisherF", {real(3), real(8)});
  for (double p : {0.0, 0.3, 1.0}) add("bernoulli", {real(p)});
  // The binomial means are 3, 500, 1e6 and 45. The last has a probability above one half, where
  // counting failures, 5 on average, is the smaller task.
  add("binomial", {count(10), real(0.3)});
  add("binomial", {count(1000), real(0.5)});
  add("binomial", {count(1000000000), real(1e-3)});
  add("binomial", {count(50), real(0.9)});
  for (double m : {0.5, 10.0, 1e4, 1e12}) add("poisson", {real(m)});
  for (double p : {0.01, 0.5, 1.0}) add("geometric", {real(p)});
  add("negativeBinomial", {real(3.5), real(0.4)});
  add("hypergeometric", {count(10), count(7), count(5)});
  add("hypergeometric", {count(100000), count(200000), count(50000)});
  for (double p : {0.0, 0.5, 0.99}) add("logSeries", {real(p)});
  for (double a : {1.1, 2.0, 5.0}) add("zipf", {real(a)});
  add("noncentralChiSquare", {real(0.5), real(2)});
  add("noncentralChiSquare", {real(4), real(1)});
  add("noncentralF", {real(3), real(7), real(2)});
  return cases;
}


// Every sampler on a generator whose deviates can be 0.0 (mrg32k3a) and on
// one whose deviates are the finest (mlfg6331_64); a refused set prints as
// such, so that a sampler missing from the table shows.
void samplerFingerprints() {
  const std::vector<Case> cases = samplerCases();
  std::size_t listed = 0;
  const SamplerInfo* list = samplerList(&listed);
  for (std::size_t i = 0; i < listed; ++i) {
    bool found = false;
    // Looks from the library's list to this table; the check on findSampler below looks the other
    // way, for rows the library does not know.
    for (const Case& c : cases) found = found || std::strcmp(c.sampler, list[i].name) == 0;
    if (!found) std::printf("sampler %s has no fingerprint case\n", list[i].name);
  }
  for (const char* gen : {"mrg32k3a", "mlfg6331_64"}) {
    for (const Case& c : cases) {
      const SamplerInfo* s = findSampler(c.sampler);
      // The null test must come first, as the count is read through s. Matching counts keep fill
      // from being handed too few parameters.
      if (s == nullptr || s->paramCount != c.params.size()) {
        std::printf("sampler %s: no such entry\n", c.sampler);
        continue;
      }
      const auto g = create(gen, 2026, 5);
      // A byte buffer, as the value type is known only at run time; valueSize gives the width of
      // one value.
      std::vector<unsigned char> out(20001 * tarn_rng::valueSize(s->type));
      const errorID e = s->fill(*g, c.params.data(), out.data(), 20001);
      std::printf("%s %s", gen, c.sampler);
      // Hexadecimal floating point shows the parameter exactly. Both members are printed for every
      // parameter, whichever of them the sampler uses.
      for (const ParamValue& p : c.params) std::printf(" %a/%" PRIu64, p.real, p.count);
      if (e != noError) {
        std::printf(" refused %d\n", static_cast<int>(e));
      } else {
        std::printf(" %016" PRIx64 "\n", hashBytes(out.data(), out.size()));
      }
    }
  }

  // The samplers with array parameters.
  const auto g = create("philox4x32", 2026, 5);
  // This hash and the generator g are carried through all the blocks below. Each printed value
  // covers the earlier results too, so when two outputs differ, the first differing line is the
  // one to look into.
  std::uint64_t h = hashBytes(nullptr, 0);
  {
    // Each of the 2001 rows takes four consecutive elements of out, one per category.
    const double alpha[] = {0.05, 0.5, 2.0, 30.0};
    std::vector<double> out(4 * 2001);
    const errorID e = dirichlet(*g, alpha, 4, out.data(), 2001);
    h = hashBytes(out.data(), out.size() * sizeof(double), h);
    std::printf("dirichlet %d %016" PRIx64 "\n", static_cast<int>(e), h);
  }
  {
    const double p[] = {0.1, 0.2, 0.3, 0.4};
    std::vector<uint64> out(4 * 2001);
    const errorID e = multinomial(*g, 1000, p, 4, out.data(), 2001);
    h = hashBytes(out.data(), out.size() * sizeof(uint64), h);
    std::printf("multinomial %d %016" PRIx64 "\n", static_cast<int>(e), h);
  }
  {
    // Each row draws 150 from 3210 items of three colours.
    const uint64 colors[] = {10, 200, 3000};
    std::vector<uint64> out(3 * 2001);
    const errorID e = multivariateHypergeometric(*g, colors, 3, 150, out.data(), 2001);
    h = hashBytes(out.data(), out.size() * sizeof(uint64), h);
    std::printf("multivariateHypergeometric %d %016" PRIx64 "\n", static_cast<int>(e), h);
  }
  {
    const double weights[] = {1, 0, 2.5, 7, 0.125};
    DiscreteTable t;
    errorID e = makeDiscreteTable(weights, 5, t);
    std::vector<uint64> out(20001);
    // Draws only if the table was made. Otherwise the zeros in out are hashed and the error code
    // in the line tells the cases apart.
    if (e == noError) e = discrete(*g, t, out.data(), out.size());
    h = hashBytes(out.data(), out.size() * sizeof(uint64), h);
    std::printf("discrete %d %016" PRIx64 "\n", static_cast<int>(e), h);
  }
  {
    const double mean[] = {1, -2, 0.5};
    // Three rows of three, and symmetric: 1, 0.5 and -0.25 each appear on both sides of the
    // diagonal. An asymmetric matrix would be refused.
    const double cov[] = {4, 1, 0.5, 1, 3, -0.25, 0.5, -0.25, 2};
    std::vector<double> out(3 * 2001);
    const errorID e = multivariateNormal(*g, mean, cov, 3, out.data(), 2001);
    h = hashBytes(out.data(), out.size() * sizeof(double), h);
    std::printf("multivariateNormal %d %016" PRIx64 "\n", static_cast<int>(e), h);
  }
  {
    std::vector<uint64> out(1000);
    errorID e = sampleWithoutReplacement(*g, 1000000000, 1000, out.data());
    h = hashBytes(out.data(), out.size() * sizeof(uint64), h);
    std::printf("sampleWithoutReplacement %d %016" PRIx64 "\n", static_cast<int>(e), h);
    const double weights[] = {3, 1, 4, 1, 5, 9, 2, 6};
    e = sampleWeightedWithoutReplacement(*g, weights, 8, 5, out.data());
    // Only the first five elements were rewritten; the rest still hold the previous sample, which
    // is already in the hash.
    h = hashBytes(out.data(), 5 * sizeof(uint64), h);
    std::printf("sampleWeightedWithoutReplacement %d %016" PRIx64 "\n", static_cast<int>(e), h);
  }
}

}  // namespace

int main() {
  std::printf("math %s\n", mathMode());
  // The tag carries only the generator's type. Stream generators are built from a seed and a
  // stream number, the others from the seed alone.
  forEachGenerator([](auto tag) {
    using G = typename decltype(tag)::type;
    if constexpr (isStreamGenerator<G>) {
      fingerprint(G::NAME, G(2026, 5));
    } else {
      fingerprint(G::NAME, G(2026));
    }
  });
  samplerFingerprints();
  mathFingerprint();
  return 0;
}
