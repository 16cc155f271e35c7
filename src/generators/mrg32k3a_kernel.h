// mrg32k3a's recurrence as pure functions — one step of each component,
// their combination, the two output formats — and the fill of a run of
// values (the table Kernels), one unit per path: the scalar loop
// (mrg32k3a_portable.h) and, on x86-64, blocks of steps in vectors
// (mrg32k3a_avx2.h, mrg32k3a_avx512.h).
//
// Step n + k of either component is the last row of A^(k+1) applied to the
// three newest values, so a block of steps needs no step of its own to come
// first: lane by lane, the three 32 x 32 -> 64 bit products are each folded
// once with 2^32 = 209 (mod m1) or 22853 (mod m2), their sum folded once
// more and brought below m by one conditional subtraction, which gives the
// scalar recurrence's exact residues. Blocks are 24 steps on AVX2 (six
// vectors of four lanes) and 32 on AVX-512 (four of eight). For full
// precision the even steps of a block sit in one set of vectors and the odd
// ones in another, so that value i takes steps 2i and 2i + 1 from the same
// lane. Every path gives the very doubles of the scalar loop.
#ifndef TARN_RNG_GENERATORS_MRG32K3A_KERNEL_H
#define TARN_RNG_GENERATORS_MRG32K3A_KERNEL_H

#include <cstdint>

namespace tarn_rng {
namespace detail {
namespace mrg32k3a_kernel {

using std::uint32_t;
using std::uint64_t;

constexpr uint32_t M1 = 4294967087;  // 2^32 - 209, prime
constexpr uint32_t M2 = 4294944443;  // 2^32 - 22853, prime
constexpr uint64_t FOLD1 = 209;      // 2^32 mod m1
constexpr uint64_t FOLD2 = 22853;    // 2^32 mod m2

// Bits 0x3DF000000D00000B: the double nearest 1/(m1 + 1) = 1/4294967088,
// printed 2.328306549295728e-10.
constexpr double NORM = 0x1.000000d00000bp-32;
// 2^-24, bits 0x3E70000000000000: moves the second step's value below the
// first's last bits.
constexpr double LOW_SCALE = 0x1p-24;

constexpr uint32_t LOW32 = 0xFFFFFFFFu;

// One step of the first component from the values three and two steps back.
// 810729 m1 added in keeps the sum non-negative and below 2^54; two folds with
// 2^32 = 209 (mod m1) bring it below 2^32, one subtraction below m1.
inline uint32_t stepFirst(uint32_t x0, uint32_t x1) {
  uint64_t t = uint64_t{1403580} * x1 + (uint64_t{810729} * M1 - uint64_t{810728} * x0);
  t = (t & LOW32) + (t >> 32) * 209;
  t = (t & LOW32) + (t >> 32) * 209;
  return static_cast<uint32_t>(t >= M1 ? t - M1 : t);
}

// The second component from the values three and one steps back: below 2^53
// with 1370590 m2 added; after two folds with 2^32 = 22853 (mod m2) the value
// is below 2^32 + 12 * 22853, which one subtraction brings below m2.
inline uint32_t stepSecond(uint32_t y0, uint32_t y2) {
  uint64_t t = uint64_t{527612} * y2 + (uint64_t{1370590} * M2 - uint64_t{1370589} * y0);
  t = (t & LOW32) + (t >> 32) * 22853;
  t = (t & LOW32) + (t >> 32) * 22853;
  return static_cast<uint32_t>(t >= M2 ? t - M2 : t);
}

// (p1 - p2) mod m1 in [0, m1): equal values give 0, never m1.
inline uint32_t combine(uint32_t p1, uint32_t p2) {
  return p1 - p2 + (p1 < p2 ? M1 : 0u);
}

// Both components' triples, advanced together.
struct Position {
  uint32_t x0, x1, x2, y0, y1, y2;

  uint32_t step() {
    const uint32_t p1 = stepFirst(x0, x1);
    const uint32_t p2 = stepSecond(y0, y2);
    x0 = x1;
    x1 = x2;
    x2 = p1;
    y0 = y1;
    y1 = y2;
    y2 = p2;
    return combine(p1, p2);
  }
};

inline Position load(const uint32_t* w) { return {w[0], w[1], w[2], w[3], w[4], w[5]}; }

inline void store(const Position& p, uint32_t* w) {
  w[0] = p.x0;
  w[1] = p.x1;
  w[2] = p.x2;
  w[3] = p.y0;
  w[4] = p.y1;
  w[5] = p.y2;
}

struct Kernels {
  // Writes n values of the format full selects from the six words s (x0 x1
  // x2 y0 y1 y2 of the position) and moves s past their steps.
  void (*fill)(uint32_t* s, double* out, uint64_t n, bool full);
};

// Row k of each component: the coefficients of (oldest, middle, newest) that
// give step k (0 = the next one), reduced modulo m. Rows -3, -2, -1 are the
// unit vectors; then x_k = 1403580 x_(k-2) - 810728 x_(k-3) and
// y_k = 527612 y_(k-1) - 1370589 y_(k-3).
struct Rows {
  uint64_t first[32][3];
  uint64_t second[32][3];
};

constexpr uint64_t mulMod(uint64_t a, uint64_t b, uint64_t m) { return a * b % m; }

constexpr Rows stepRows() {
  Rows r{};
  uint64_t x[35][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  uint64_t y[35][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int k = 3; k < 35; ++k) {
    for (int j = 0; j < 3; ++j) {
      x[k][j] = (mulMod(1403580, x[k - 2][j], M1) + mulMod(M1 - 810728, x[k - 3][j], M1)) % M1;
      y[k][j] = (mulMod(527612, y[k - 1][j], M2) + mulMod(M2 - 1370589, y[k - 3][j], M2)) % M2;
    }
  }
  for (int k = 0; k < 32; ++k) {
    for (int j = 0; j < 3; ++j) {
      r.first[k][j] = x[k + 3][j];
      r.second[k][j] = y[k + 3][j];
    }
  }
  return r;
}

constexpr Rows ROWS = stepRows();

// The step that lane l of vector v computes in a block of V vectors of L
// lanes: in order for coarse values; for full precision vector 2w holds the
// first steps of values L w .. L w + L - 1 and vector 2w + 1 their second.
constexpr int stepOf(bool full, int L, int v, int l) {
  return full ? 2 * (L * (v / 2) + l) + v % 2 : L * v + l;
}

// Per-lane coefficient tables in vector order: c[v][j][l].
template <int V, int L>
struct LaneRows {
  uint64_t first[V][3][L];
  uint64_t second[V][3][L];
};

template <int V, int L>
constexpr LaneRows<V, L> laneRows(bool full) {
  LaneRows<V, L> t{};
  for (int v = 0; v < V; ++v) {
    for (int l = 0; l < L; ++l) {
      const int k = stepOf(full, L, v, l);
      for (int j = 0; j < 3; ++j) {
        t.first[v][j][l] = ROWS.first[k][j];
        t.second[v][j][l] = ROWS.second[k][j];
      }
    }
  }
  return t;
}

// Where step k of a block sits: vector and lane.
struct Slot {
  int v, l;
};

constexpr Slot slotOf(bool full, int V, int L, int k) {
  for (int v = 0; v < V; ++v) {
    for (int l = 0; l < L; ++l) {
      if (stepOf(full, L, v, l) == k) return {v, l};
    }
  }
  return {0, 0};
}

}  // namespace mrg32k3a_kernel
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_MRG32K3A_KERNEL_H
