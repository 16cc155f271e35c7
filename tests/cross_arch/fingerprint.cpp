// Prints the build's math mode and, per generator of the list, a hash of the
// bit patterns of long runs of uniform and normal deviates and of the draws
// after jumps; then, per function of the library's own math, a hash of its
// results over a fixed set of arguments (those are the library's own in
// either mode). Built natively and for another CPU, the two outputs must be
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
    std::memcpy(&u, &d, sizeof u);
    for (int i = 0; i < 8; ++i) {
      h ^= (u >> (8 * i)) & 0xFF;
      h *= 1099511628211u;
    }
  }
  return h;
}

template <class G>
void fingerprint(const char* name, G g) {
  std::vector<double> v(100003);  // odd, so that SIMD loops end off their stride
  for (bool fullPrecision : {true, false}) {
    g.setFullPrecision(fullPrecision);
    g.randu(v.data(), v.size());
    std::printf("%s fullPrecision=%d randu %016" PRIx64 "\n", name, fullPrecision, hashOf(v));
    if constexpr (isNormalGenerator<G>) {
      g.randn(v.data(), v.size());
      std::printf("%s fullPrecision=%d randn %016" PRIx64 "\n", name, fullPrecision, hashOf(v));
    }
    if constexpr (isStreamGenerator<G>) {
      std::vector<double> w(1001);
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
  for (int i = 0; i <= 2000; ++i) v.push_back(lo + (hi - lo) * (i / 2000.0));
  std::uint64_t w = 0x9E3779B97F4A7C15u;
  for (int e = eLo; e <= eHi; ++e) {
    for (int k = 0; k < 8; ++k) {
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

template <class F>
void mathLine(const char* name, const std::vector<double>& xs, F f) {
  std::vector<double> out;
  for (double x : xs) out.push_back(f(x));
  std::printf("math %s %016" PRIx64 "\n", name, hashOf(out));
}

void mathFingerprint() {
  namespace d = tarn_rng::detail;
  const std::vector<double> unit = arguments(-1.0, 1.0, -60, -1, true);
  const std::vector<double> wide = arguments(-40.0, 80.0, -60, 12, true);
  const std::vector<double> angles = arguments(-20.0, 20.0, -30, 1023, true);
  const std::vector<double> positive = arguments(0.0, 30.0, -1074, 1023, false);
  mathLine("log1p", unit, [](double x) { return d::portableLog1p(x); });
  mathLine("expm1", wide, [](double x) { return d::portableExpm1(x); });
  mathLine("pow", positive, [](double x) { return d::portablePow(x, 0.37) + d::portablePow(x, -3.3); });
  mathLine("sin", angles, [](double x) { return d::portableSin(x); });
  mathLine("cos", angles, [](double x) { return d::portableCos(x); });
  mathLine("tan", angles, [](double x) { return d::portableTan(x); });
  mathLine("atan", wide, [](double x) { return d::portableAtan(x); });
  mathLine("atan2", wide, [](double x) { return d::portableAtan2(x, 0.75) + d::portableAtan2(-0.5, x); });
  mathLine("acos", unit, [](double x) { return d::portableAcos(x); });
  mathLine("sinPi", angles, [](double x) { return d::portableSinPi(x); });
  mathLine("cosPi", angles, [](double x) { return d::portableCosPi(x); });
  mathLine("logGamma", positive, [](double x) { return d::logGamma(x); });
}

}  // namespace

int main() {
  std::printf("math %s\n", mathMode());
  forEachGenerator([](auto tag) {
    using G = typename decltype(tag)::type;
    if constexpr (isStreamGenerator<G>) {
      fingerprint(G::NAME, G(2026, 5));
    } else {
      fingerprint(G::NAME, G(2026));
    }
  });
  mathFingerprint();
  return 0;
}
