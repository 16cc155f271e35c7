// Exact 3x3 matrix arithmetic modulo a modulus just below 2^32, for the
// generators whose jumps are powers of a linear step (mrg32k3a).
//
// Residues are reduced without division. With m = 2^32 - c and 2^32 = c
// (mod m), a 64-bit value hi * 2^32 + lo folds to hi * c + lo; two folds and
// one conditional subtraction bring any 64-bit value below m when c < 2^16.
// A dot product of three rows sums three 64-bit products, which can pass
// 2^64: the sum is kept as a 64-bit word plus its carries, and each carry,
// worth 2^64 = c^2 (mod m), is added back after the reduction. Everything
// stays in 64-bit words, so the same code is exact on every compiler and CPU,
// with or without a 128-bit integer type.
#ifndef TARN_RNG_SUPPORT_MOD_MATRIX_H
#define TARN_RNG_SUPPORT_MOD_MATRIX_H

#include "tarn_rng/core.h"

namespace tarn_rng {
namespace detail {

// A modulus m = 2^32 - c with 0 < c < 2^16 (so c^2 < m as well).
struct Modulus {
  uint32 m;
  uint32 c;  // 2^32 - m
};

// A 3x3 matrix of residues, e[row][column].
struct Mat3 {
  uint32 e[3][3];
};

// A component's triple, a column vector.
struct Vec3 {
  uint32 v[3];
};

inline bool operator==(const Mat3& a, const Mat3& b) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (a.e[i][j] != b.e[i][j]) return false;
  return true;
}

// t mod m, for any 64-bit t.
inline uint32 reduce(uint64 t, const Modulus& mod) {
  t = (t & 0xFFFFFFFFu) + (t >> 32) * mod.c;  // below (c + 1) 2^32
  t = (t & 0xFFFFFFFFu) + (t >> 32) * mod.c;  // below 2^32 + c^2 < 2m
  if (t >= mod.m) t -= mod.m;
  return static_cast<uint32>(t);
}

// (a0 b0 + a1 b1 + a2 b2) mod m, for residues below 2^32.
inline uint32 dot3(uint32 a0, uint32 b0, uint32 a1, uint32 b1, uint32 a2, uint32 b2,
                   const Modulus& mod) {
  const uint64 p0 = uint64{a0} * b0;
  const uint64 p1 = uint64{a1} * b1;
  const uint64 p2 = uint64{a2} * b2;
  uint64 s = p0 + p1;
  uint64 carries = s < p0;
  s += p2;
  carries += s < p2;
  // At most two carries, each 2^64 = c^2 (mod m), and c^2 < m: the sum stays
  // below 3m, so two conditional subtractions finish.
  uint64 r = uint64{reduce(s, mod)} + carries * (uint64{mod.c} * mod.c);
  if (r >= mod.m) r -= mod.m;
  if (r >= mod.m) r -= mod.m;
  return static_cast<uint32>(r);
}

// a b mod m.
Mat3 matMul(const Mat3& a, const Mat3& b, const Modulus& mod);
// a^n mod m for any 64-bit n; a^0 is the identity.
Mat3 matPow(const Mat3& a, uint64 n, const Modulus& mod);
// a x mod m.
Vec3 matVec(const Mat3& a, const Vec3& x, const Modulus& mod);
// Given pow2[j] = A^(2^j) for every set bit j of n, returns A^n x mod m as one
// matrix-vector product per set bit (powers of one matrix commute, so the
// order does not matter). pow2 must hold an entry for the highest set bit.
Vec3 applyPow2(const Mat3* pow2, uint64 n, Vec3 x, const Modulus& mod);

}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_SUPPORT_MOD_MATRIX_H
