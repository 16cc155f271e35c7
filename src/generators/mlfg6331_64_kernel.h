// The output conversion of mlfg6331_64 and its fill (the table Kernels),
// one unit per path: the ring loop (mlfg6331_64_portable.h) and, on x86-64,
// vector fills (mlfg6331_64_avx2.h, mlfg6331_64_avx512.h) of
// x_n = x_(n-63) * x_(n-31) mod 2^64. There the ring of 63 words is
// unrolled into a linear run in registers, and a group
// of new words x_n, x_(n+1), ... is one 64-bit multiply of the run of words
// 63 back by the run 31 back; as 63 and 31 are 1 less than a multiple of
// the group's width, both runs start one word into a group.
//   AVX-512  eight registers hold the 64 newest words x_(n-64) .. x_(n-1)
//            (the oldest of them is no longer in the ring and never read),
//            and both runs are taken from aligned pairs of registers.
//   AVX2     the 64 words do not fit in the sixteen registers: eight hold
//            the 32 newest, x_(n-32) .. x_(n-1), and the run 31 back is
//            shifted out of a pair of them. The run 63 back is the run that
//            was 31 back eight groups earlier, so each shifted run is kept
//            in a window of eight in memory, stored and loaded whole.
//            No 64-bit multiply: lo*lo plus the cross terms shifted up.
// The deviate of x is double(x) * 2^-64: the rounded conversion is the
// rounding of the scalar sum of the two exact halves, so the doubles are
// the scalar loop's. AVX2 has no such conversion and forms that very sum.
#ifndef TARN_RNG_GENERATORS_MLFG6331_64_KERNEL_H
#define TARN_RNG_GENERATORS_MLFG6331_64_KERNEL_H

#include <cstdint>

namespace tarn_rng {
namespace detail {
namespace mlfg6331_64_kernel {

using std::uint64_t;

constexpr int LAGS = 63;
constexpr int SHORT = 31;

constexpr double HIGH_HALF = 0x1p32;                 // 0x41F0000000000000
constexpr double OUTPUT_SCALE = 0x1p-64;             // 0x3BF0000000000000
constexpr double BELOW_ONE = 0x1.fffffffffffffp-1;   // 0x3FEFFFFFFFFFFFFF, 1 - 2^-53

// The deviate of a word: the scalar sum of its two exact halves, rounded
// once, times 2^-64.
inline double toUniform(uint64_t x) {
  const double h = static_cast<double>(static_cast<std::int64_t>(x >> 32)) * HIGH_HALF;
  const double l = static_cast<double>(static_cast<std::int64_t>(x & 0xFFFFFFFF));
  const double u = (h + l) * OUTPUT_SCALE;
  return u == 1.0 ? BELOW_ONE : u;
}

// The ring t (newest word in slot first - 1) read oldest first into
// lin[0 .. 62], and written back: two runs of slots, no index reduced.
inline void readRing(const uint64_t* t, uint64_t first, uint64_t* lin) {
  const uint64_t head = LAGS - first;
  for (uint64_t j = 0; j < head; ++j) lin[j] = t[first + j];
  for (uint64_t j = 0; j < first; ++j) lin[head + j] = t[j];
}

inline void writeRing(uint64_t* t, uint64_t first, const uint64_t* lin) {
  const uint64_t head = LAGS - first;
  for (uint64_t j = 0; j < head; ++j) t[first + j] = lin[j];
  for (uint64_t j = 0; j < first; ++j) t[j] = lin[head + j];
}

struct Kernels {
  // Writes n values from the ring t (newest word in slot newest) and leaves
  // the ring and its newest slot where as many steps would.
  void (*fill)(uint64_t* t, uint64_t& newest, double* out, uint64_t n);
};

}  // namespace mlfg6331_64_kernel
}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_GENERATORS_MLFG6331_64_KERNEL_H
