// The values a generator has computed past its position, declared here only
// because the classes whose one-value call reads them hold them by value.
#ifndef TARN_RNG_VALUES_AHEAD_H
#define TARN_RNG_VALUES_AHEAD_H

#include <cstddef>

#include "tarn_rng/core.h"

namespace tarn_rng {
namespace detail {

// Up to SIZE deviates that follow a generator's recorded position, computed
// in one fill so that next() can hand them out with a load and a compare.
// They are no part of the position: while values are ahead, the class's
// record is the position of values[0] and the generator's position is
// taken() values further, which every other move settles first (and getState
// reports). Computed in one format; a change of fullPrecision makes them
// unreadable until the next settle.
template <std::size_t SIZE>
struct ValuesAhead {
  static constexpr uint32 CAPACITY = static_cast<uint32>(SIZE);

  double values[SIZE] = {};
  uint32 nextIndex = 0;  // the next value to hand out
  uint32 end = 0;        // values computed; 0: none ahead
  bool full = true;      // the fullPrecision they were computed with

  // Whether next() may hand out values[nextIndex] for this format.
  bool ready(bool fullPrecision) const { return nextIndex < end && full == fullPrecision; }
  double take() { return values[nextIndex++]; }
  // Values handed out since the fill, by which the position is ahead of the
  // record.
  uint32 taken() const { return end == 0 ? 0 : nextIndex; }
  bool any() const { return end != 0; }
  // Keeps the first `count` values of a fill of this format, the first of
  // them already handed out.
  void filled(uint32 count, bool fullPrecision) {
    end = count;
    nextIndex = 1;
    full = fullPrecision;
  }
  void drop() { nextIndex = end = 0; }
  // Hands out up to n of the values ahead to out (none when they were
  // computed in another format); returns how many.
  uint32 takeUpTo(double* out, uint64 n, bool fullPrecision) {
    if (!ready(fullPrecision)) return 0;
    const uint32 left = end - nextIndex;
    const uint32 count = n < left ? static_cast<uint32>(n) : left;
    for (uint32 i = 0; i < count; ++i) out[i] = values[nextIndex + i];
    nextIndex += count;
    return count;
  }
};

}  // namespace detail
}  // namespace tarn_rng

#endif  // TARN_RNG_VALUES_AHEAD_H
