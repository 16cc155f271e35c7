// The Random123 reference block functions driven in a plain loop over
// consecutive counters, each block turned into doubles with the library's
// conversion u = z c + c, c = 2^-53 - 2^-106: what a user of Random123 would
// write instead of philox4x32 and threefry4x64.
#ifndef TARN_RNG_BENCH_RANDOM123_LOOPS_H
#define TARN_RNG_BENCH_RANDOM123_LOOPS_H

#include <Random123/philox.h>
#include <Random123/threefry.h>
#undef philox4x32
#undef threefry4x64

#include <cstddef>
#include <cstdint>

namespace random123_loops {

constexpr double SCALE = 0x1.fffffffffffffp-54;  // 2^-53 - 2^-106

struct Philox {
  r123::Philox4x32 philox;
  r123::Philox4x32::ctr_type c = {{12345, 12346, 12347, 12348}};
  r123::Philox4x32::key_type k = {{3, 0}};

  void fill(double* out, std::size_t n) {
    for (std::size_t i = 0; i + 2 <= n; i += 2) {
      const auto o = philox(c, k);
      c.incr();
      out[i] = static_cast<double>((std::uint64_t{o.v[0]} << 21) ^ o.v[1]) * SCALE + SCALE;
      out[i + 1] = static_cast<double>((std::uint64_t{o.v[2]} << 21) ^ o.v[3]) * SCALE + SCALE;
    }
  }
};

struct Threefry {
  r123::Threefry4x64 threefry;
  r123::Threefry4x64::ctr_type c = {{1, 2, 3, 4}};
  r123::Threefry4x64::key_type k = {{3, 0, 0, 0}};

  void fill(double* out, std::size_t n) {
    for (std::size_t i = 0; i + 4 <= n; i += 4) {
      const auto o = threefry(c, k);
      c.incr();
      for (int j = 0; j < 4; ++j) out[i + j] = static_cast<double>(o.v[j] >> 11) * SCALE + SCALE;
    }
  }
};

}  // namespace random123_loops

#endif  // TARN_RNG_BENCH_RANDOM123_LOOPS_H
