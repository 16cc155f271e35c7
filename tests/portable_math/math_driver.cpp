// Reads lines "<f> <hex bits> [<hex bits>]" from stdin and writes the
// result's bits for each: f is e (exactExp), l (exactLog), E or L (their slow
// paths alone), or the name of one of the samplers' functions (log1p, expm1,
// pow, sin, cos, tan, atan, atan2, acos, sinpi, cospi, lgamma; pow and atan2
// take two arguments, in the order of their parameters). check_rounding.py
// and check_accuracy.py compare the answers with mpmath.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "support/portable_math.h"
#include "support/sampler_math.h"

namespace {

using namespace tarn_rng::detail;

struct Unary {
  const char* name;
  double (*f)(double);
};
struct Binary {
  const char* name;
  double (*f)(double, double);
};

const Unary unary[] = {
    {"e", exactExp},         {"l", exactLog},        {"E", exactExpSlow},    {"L", exactLogSlow},
    {"log1p", portableLog1p}, {"expm1", portableExpm1}, {"sin", portableSin},   {"cos", portableCos},
    {"tan", portableTan},     {"atan", portableAtan},   {"acos", portableAcos}, {"sinpi", portableSinPi},
    {"cospi", portableCosPi}, {"lgamma", logGamma},
};
const Binary binary[] = {{"pow", portablePow}, {"atan2", portableAtan2}};

double fromBits(std::uint64_t u) {
  double x;
  std::memcpy(&x, &u, sizeof x);
  return x;
}

}  // namespace

int main() {
  char name[16];
  std::uint64_t bits;
  while (std::scanf(" %15s %" SCNx64, name, &bits) == 2) {
    double y = 0.0;
    bool known = false;
    for (const Unary& u : unary) {
      if (std::strcmp(u.name, name) == 0) {
        y = u.f(fromBits(bits));
        known = true;
      }
    }
    for (const Binary& b : binary) {
      if (std::strcmp(b.name, name) == 0) {
        std::uint64_t second;
        if (std::scanf(" %" SCNx64, &second) != 1) {
          std::fprintf(stderr, "%s takes two arguments\n", name);
          return 2;
        }
        y = b.f(fromBits(bits), fromBits(second));
        known = true;
      }
    }
    if (!known) {
      std::fprintf(stderr, "unknown function %s\n", name);
      return 2;
    }
    std::uint64_t out;
    std::memcpy(&out, &y, sizeof out);
    std::printf("%016" PRIx64 "\n", out);
  }
  return std::ferror(stdin) ? 1 : 0;
}
