// Prints, per generator, a hash of the bit patterns of long runs of uniform
// and normal deviates and of the draws after jumps. Built natively and for
// another CPU, the two outputs must be identical. dsfmt19937 is left out: its
// recurrence runs in the dSFMT library, which is not built for the other CPU
// here.
#include <tarn_rng/tarn_rng.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <type_traits>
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
    if constexpr (std::is_base_of<CoreNormalRNG, G>::value) {
      g.randn(v.data(), v.size());
      std::printf("%s fullPrecision=%d randn %016" PRIx64 "\n", name, fullPrecision, hashOf(v));
    }
    if constexpr (std::is_base_of<CoreStreamRNG, G>::value) {
      std::vector<double> w(1001);
      g.jumpToSubstream(g.getNumSubstreams() - 3);
      g.advance(~uint64{0} - 12345);
      g.randu(w.data(), w.size());
      std::printf("%s fullPrecision=%d jumps %016" PRIx64 "\n", name, fullPrecision, hashOf(w));
    }
  }
}

}  // namespace

int main() {
  fingerprint("mcg16807", mcg16807(2026));
  fingerprint("mt19937ar", mt19937ar(2026));
  fingerprint("shr3cong", shr3cong(2026));
  fingerprint("swb2712", swb2712(2026));
  fingerprint("mrg32k3a", mrg32k3a(2026, 5));
  fingerprint("philox4x32", philox4x32(2026, 5));
  fingerprint("threefry4x64", threefry4x64(2026, 5));
  fingerprint("mlfg6331_64", mlfg6331_64(2026, 5));
  return 0;
}
