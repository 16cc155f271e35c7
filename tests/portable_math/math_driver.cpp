// Reads lines "<f> <hex bits>" from stdin and writes the result's bits for
// each: f is e (exactExp), l (exactLog), E or L (their slow paths alone).
// check_rounding.py compares the answers with mpmath.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "support/portable_math.h"

int main() {
  char f;
  std::uint64_t bits;
  while (std::scanf(" %c %" SCNx64, &f, &bits) == 2) {
    double x;
    std::memcpy(&x, &bits, sizeof x);
    double y;
    switch (f) {
      case 'e': y = tarn_rng::detail::exactExp(x); break;
      case 'l': y = tarn_rng::detail::exactLog(x); break;
      case 'E': y = tarn_rng::detail::exactExpSlow(x); break;
      case 'L': y = tarn_rng::detail::exactLogSlow(x); break;
      default: std::fprintf(stderr, "unknown function %c\n", f); return 2;
    }
    std::uint64_t out;
    std::memcpy(&out, &y, sizeof out);
    std::printf("%016" PRIx64 "\n", out);
  }
  return std::ferror(stdin) ? 1 : 0;
}
