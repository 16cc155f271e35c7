// philox4x32's AVX-512 loop (generators/philox4x32_lanes8.inc) over plain
// C++ operations: each computes, lane by lane, what Intel documents for the
// intrinsic philox4x32_avx512.h maps it to, so that the loop's lane order,
// constants, truth tables and tails are checked against the portable loop
// on every machine, with or without AVX-512. Only the mapping of one
// operation to one intrinsic is left to the real kernel's own test.
#ifndef TARN_RNG_TESTS_PHILOX4X32_LANES8_EMULATED_H
#define TARN_RNG_TESTS_PHILOX4X32_LANES8_EMULATED_H

#include <cstdint>

#include "support/counter.h"
#include "support/open_unit53.h"
#include "generators/philox4x32_kernel.h"
#include "generators/philox4x32_portable.h"

namespace tarn_rng_test {
namespace philox_lanes8 {

struct EmulatedOps {
  struct I {
    std::uint64_t q[8];
  };
  struct D {
    double d[8];
  };

  static I set1Epi64(std::uint64_t a) {
    I r;
    for (int i = 0; i < 8; ++i) r.q[i] = a;
    return r;
  }
  static I loaduEpi64(const std::uint64_t* p) {
    I r;
    for (int i = 0; i < 8; ++i) r.q[i] = p[i];
    return r;
  }
  static I addEpi64(I a, I b) {
    I r;
    for (int i = 0; i < 8; ++i) r.q[i] = a.q[i] + b.q[i];
    return r;
  }
  // The low 32 bits of each lane of a and b, multiplied to 64 bits.
  static I mulEpu32(I a, I b) {
    I r;
    for (int i = 0; i < 8; ++i) r.q[i] = (a.q[i] & 0xFFFFFFFF) * (b.q[i] & 0xFFFFFFFF);
    return r;
  }
  static I srli32Epi64(I a) {
    I r;
    for (int i = 0; i < 8; ++i) r.q[i] = a.q[i] >> 32;
    return r;
  }
  // Each result bit is bit (a << 2 | b << 1 | c) of IMM, for the bits a, b,
  // c at its place: the OR over the set bits of IMM of their minterms.
  template <int IMM>
  static I ternarylogicEpi64(I a, I b, I c) {
    I r;
    for (int i = 0; i < 8; ++i) {
      std::uint64_t bits = 0;
      for (int m = 0; m < 8; ++m) {
        if (((IMM >> m) & 1) == 0) continue;
        bits |= ((m & 4) ? a.q[i] : ~a.q[i]) & ((m & 2) ? b.q[i] : ~b.q[i]) &
                ((m & 1) ? c.q[i] : ~c.q[i]);
      }
      r.q[i] = bits;
    }
    return r;
  }
  // Unsigned 64-bit to double, rounded to nearest, then the scaling's
  // multiplication and addition, each rounded: the scalar conversion.
  static D toOpenUnit53(I z) {
    D r;
    for (int i = 0; i < 8; ++i) {
      r.d[i] = static_cast<double>(z.q[i]) * tarn_rng::detail::OPEN_UNIT_SCALE +
               tarn_rng::detail::OPEN_UNIT_SCALE;
    }
    return r;
  }
  // Within each 128-bit chunk k: (a[2k], b[2k]) and (a[2k + 1], b[2k + 1]).
  static D unpackloPd(D a, D b) {
    D r;
    for (int k = 0; k < 4; ++k) {
      r.d[2 * k] = a.d[2 * k];
      r.d[2 * k + 1] = b.d[2 * k];
    }
    return r;
  }
  static D unpackhiPd(D a, D b) {
    D r;
    for (int k = 0; k < 4; ++k) {
      r.d[2 * k] = a.d[2 * k + 1];
      r.d[2 * k + 1] = b.d[2 * k + 1];
    }
    return r;
  }
  static void storeuPd(double* p, D a) {
    for (int i = 0; i < 8; ++i) p[i] = a.d[i];
  }
};

#define TARN_RNG_LANES8_TARGET
#include "generators/philox4x32_lanes8.inc"
#undef TARN_RNG_LANES8_TARGET

inline void emulatedFill(const std::uint32_t (&key)[2], std::uint32_t (&c)[4], double* out,
                         std::uint64_t blocks) {
  lanes8Fill<EmulatedOps>(key, c, out, blocks);
}

}  // namespace philox_lanes8
}  // namespace tarn_rng_test

#endif  // TARN_RNG_TESTS_PHILOX4X32_LANES8_EMULATED_H
