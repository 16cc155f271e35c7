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
  ok &= tour<tarn_rng::shr3cong>(
      "shr3cong", "three-shift xorshift plus the congruential x <- 69069 x + 1234567 mod 2^32",
      [](tarn_rng::uint32 seed) { return tarn_rng::shr3cong(seed); });
  ok &= tour<tarn_rng::swb2712>(
      "swb2712", "subtract-with-borrow on doubles, lags 27 and 12, output scrambled by xorshift",
      [](tarn_rng::uint32 seed) { return tarn_rng::swb2712(seed); });
  ok &= tour<tarn_rng::mrg32k3a>(
      "mrg32k3a", "combined multiple recursive, 2^63 streams of 2^51 substreams; stream 1, substream 3",
      [](tarn_rng::uint32 seed) {
        tarn_rng::mrg32k3a g(seed, 1);
        g.jumpToSubstream(3);
        return g;
      });
  ok &= tour<tarn_rng::philox4x32>(
      "philox4x32", "counter-based Philox4x32-10, stream 1",
      [](tarn_rng::uint32 seed) { return tarn_rng::philox4x32(seed, 1); });
  ok &= tour<tarn_rng::threefry4x64>(
      "threefry4x64", "counter-based Threefry4x64-20, stream 1",
      [](tarn_rng::uint32 seed) { return tarn_rng::threefry4x64(seed, 1); });
  ok &= tour<tarn_rng::mlfg6331_64>(
      "mlfg6331_64", "multiplicative lagged Fibonacci, x_n = x_(n-63) x_(n-31) mod 2^64",
      [](tarn_rng::uint32 seed) { return tarn_rng::mlfg6331_64(seed); });
  std::printf(ok ? "Every generator resumed exactly.\n" : "A generator failed to resume.\n");
  return ok ? 0 : 1;
}
