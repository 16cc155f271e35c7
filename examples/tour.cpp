// tarn-rng-tour: builds each generator of the library, shows its first
// deviates, saves its State mid-stream and shows that a fresh generator
// restored from it continues bit for bit.
#include <tarn_rng/tarn_rng.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

void printRow(const char* label, const std::vector<double>& v) {
  std::printf("  %-8s", label);
  for (double d : v) std::printf(" % .17g", d);
  std::printf("\n");
}

// Shows a generator built by `make(seed)` and returns whether the restored
// copy repeated the original's draws exactly.
template <class G, class Make>
bool tour(const char* name, const char* what, Make make) {
  std::printf("%s: %s\n", name, what);
  G g = make(2026);

  std::vector<double> v(4);
  g.randu(v.data(), v.size());
  printRow("randu", v);
  if constexpr (std::is_base_of<tarn_rng::CoreNormalRNG, G>::value) {
    g.randn(v.data(), v.size());
    printRow("randn", v);
  }

  typename G::State saved;
  g.getState(saved);
  std::vector<double> next(1000), resumed(1000);
  g.randu(next.data(), next.size());

  G other = make(1);
  const bool accepted = other.setState(saved) == tarn_rng::noError;
  other.randu(resumed.data(), resumed.size());
  const bool same = accepted && std::memcmp(next.data(), resumed.data(),
                                            next.size() * sizeof(double)) == 0;
  std::printf("  State of %" PRIu64 " element(s) saved after those draws, restored into a\n"
              "  generator seeded differently: next 1000 uniforms %s\n\n",
              g.NumberElemState(), same ? "identical, bit for bit" : "DIFFER");
  return same;
}

}  // namespace

int main() {
  std::printf("tarn_rng tour: each generator seeded with 2026\n\n");
  bool ok = true;
  ok &= tour<tarn_rng::mcg16807>(
      "mcg16807", "multiplicative congruential, x <- 16807 x mod (2^31 - 1)",
      [](tarn_rng::uint32 seed) { return tarn_rng::mcg16807(seed); });
  ok &= tour<tarn_rng::mt19937ar>(
      "mt19937ar", "Mersenne Twister MT19937, 53-bit uniforms from two words, ziggurat normals",
      [](tarn_rng::uint32 seed) { return tarn_rng::mt19937ar(seed); });
  ok &= tour<tarn_rng::dsfmt19937>(
      "dsfmt19937", "dSFMT, the double-precision SIMD-oriented Fast Mersenne Twister, ziggurat normals",
      [](tarn_rng::uint32 seed) { return tarn_rng::dsfmt19937(seed); });
  std::printf(ok ? "Every generator resumed exactly.\n" : "A generator failed to resume.\n");
  return ok ? 0 : 1;
}
