// Exits 0 when the library it was linked against draws the known first
// values of mcg16807 and restores a saved State, through a base pointer,
// draws dsfmt19937's first value (which needs dSFMT linked, also when
// tarn_rng is a static library), and finds one version in its headers, the
// library and (when found through it) the CMake package.
#include <tarn_rng/tarn_rng.h>
#include <tarn_rng/version.h>

#include <cstdio>
#include <cstring>

// The host asks for C++14 at most; the tarn_rng target must have raised it.
static_assert(__cplusplus >= 201703L, "tarn_rng's target did not bring C++17");

int main() {
  tarn_rng::mcg16807 gen;
  tarn_rng::CoreNormalRNG& base = gen;

  tarn_rng::mcg16807::State saved;
  gen.getState(saved);

  double u[3];
  base.randu(u, 3);
  const double expected = 0.21895918632809036;
  if (std::memcmp(&u[0], &expected, sizeof expected) != 0) {
    std::printf("first deviate %.17g, expected %.17g\n", u[0], expected);
    return 1;
  }

  double again[3];
  if (gen.setState(saved) != tarn_rng::noError) return 1;
  base.randu(again, 3);
  if (std::memcmp(u, again, sizeof u) != 0) {
    std::printf("restored State does not repeat the draws\n");
    return 1;
  }
  // The dSFMT library's own first open-interval double for seed 0.
  tarn_rng::dsfmt19937 twister;
  double d;
  twister.randu(&d, 1);
  const double expectedTwister = 0.030581026769374686;
  if (std::memcmp(&d, &expectedTwister, sizeof d) != 0) {
    std::printf("dsfmt19937 first deviate %.17g, expected %.17g\n", d, expectedTwister);
    return 1;
  }
  if (std::strcmp(tarn_rng::versionString(), TARN_RNG_VERSION_STRING) != 0 ||
      tarn_rng::version() != TARN_RNG_VERSION) {
    std::printf("library version %s (%d), headers %s (%d)\n", tarn_rng::versionString(),
                tarn_rng::version(), TARN_RNG_VERSION_STRING, TARN_RNG_VERSION);
    return 1;
  }
#ifdef TARN_RNG_PACKAGE_VERSION
  if (std::strcmp(TARN_RNG_PACKAGE_VERSION, TARN_RNG_VERSION_STRING) != 0) {
    std::printf("package version %s, headers %s\n", TARN_RNG_PACKAGE_VERSION,
                TARN_RNG_VERSION_STRING);
    return 1;
  }
#endif
  std::printf("consumer ok, tarn_rng %s\n", tarn_rng::versionString());
  return 0;
}
