// Exits 0 when the library it was linked against draws the known first
// values of mcg16807 and restores a saved State, through a base pointer, and
// draws dsfmt19937's first value (which needs dSFMT linked, also when
// tarn_rng is a static library).
#include <tarn_rng/tarn_rng.h>

#include <cstdio>
#include <cstring>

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
  std::printf("consumer ok\n");
  return 0;
}
