// Products and powers of 3x3 matrices modulo m; the reduction is in the
// header.
#include "support/mod_matrix.h"

namespace tarn_rng {
namespace detail {

Mat3 matMul(const Mat3& a, const Mat3& b, const Modulus& mod) {
  Mat3 c;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      c.e[i][j] = dot3(a.e[i][0], b.e[0][j], a.e[i][1], b.e[1][j], a.e[i][2], b.e[2][j], mod);
  return c;
}

Mat3 matPow(const Mat3& a, uint64 n, const Modulus& mod) {
  // Right-to-left binary powering: the same matrix the halving recursion
  // gives, since the power is unique, in at most 128 products.
  Mat3 result = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  Mat3 square = a;
  while (n != 0) {
    if (n & 1) result = matMul(result, square, mod);
    n >>= 1;
    if (n != 0) square = matMul(square, square, mod);
  }
  return result;
}

Vec3 matVec(const Mat3& a, const Vec3& x, const Modulus& mod) {
  Vec3 y;
  for (int i = 0; i < 3; ++i)
    y.v[i] = dot3(a.e[i][0], x.v[0], a.e[i][1], x.v[1], a.e[i][2], x.v[2], mod);
  return y;
}

Vec3 applyPow2(const Mat3* pow2, uint64 n, Vec3 x, const Modulus& mod) {
  for (int j = 0; n != 0; ++j, n >>= 1) {
    if (n & 1) x = matVec(pow2[j], x, mod);
  }
  return x;
}

}  // namespace detail
}  // namespace tarn_rng
