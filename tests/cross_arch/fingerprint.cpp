// Prints the build's math mode and, per generator of the list, a hash of the
// bit patterns of long runs of uniform and normal deviates and of the draws
// after jumps. Built natively and for another CPU, the two outputs must be
// identical; in the portable math mode also under the other libm variant.
#include <tarn_rng/tarn_rng.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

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
  return 0;
}
