// Categories, sampling without replacement and the multivariate normal,
// defined to the bit in docs/distributions.md.
//
// discrete: Walker's alias method (Walker 1977, "An efficient method for
//   generating discrete random variables with general distributions"), its
//   table set up by Vose's pairing of small and large columns (Vose 1991)
//   on integer masses. The weights become masses m_i summing to exactly
//   2^64, spread over K = 2^c >= max(k, 2) columns of capacity 2^(64 - c),
//   each column a threshold T and an alias. A draw takes one word: its top
//   c bits are the column, its other 32 - c bits the coin r against the
//   threshold's top 32 - c bits; only a tie takes a second word, against
//   the threshold's low 32 bits. Category i then comes with probability
//   m_i / 2^64 exactly, with no rejection: one word per value, two with
//   probability below 2^(c - 32).
// multivariateNormal: mean + L z, L the lower Cholesky factor of cov,
//   computed once per call in the order of the variables; a remaining
//   variance within the tolerance of zero gives a zero column (the
//   semi-definite case). z is dim values of normal(g, ...) per row.
// sampleWithoutReplacement: the first k places of a Fisher-Yates shuffle
//   from the front (Durstenfeld 1964), on the whole array when k is a large
//   share of the population and on a hash map of displaced places when it
//   is not (categories_sampling.h); one uniformInt per value.
// sampleWeightedWithoutReplacement: exponential keys (Efraimidis and
//   Spirakis 2006, "Weighted random sampling with a reservoir"): key
//   log(u_i) / w_i for each positive weight, the k largest in decreasing
//   order, which is the order of successive sampling. One deviate per
//   positive weight.
#include "tarn_rng/distributions.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "distributions/categories_sampling.h"
#include "distributions/deviate_source.h"
#include "distributions/uniform_int.h"
#include "support/double_bits.h"
#include "support/sampler_math.h"
#include "tarn_rng/bits.h"

namespace tarn_rng {
namespace {

constexpr double LARGEST = std::numeric_limits<double>::max();

// False for NaN and the infinities.
bool isFinite(double x) { return x >= -LARGEST && x <= LARGEST; }

// floor(log2 x) for a finite x > 0, subnormals included.
int binaryExponent(double x) {
  int below = 0;
  if (x < 0x1p-1022) {
    x *= 0x1p64;
    below = 64;
  }
  return static_cast<int>((detail::bitsOf(x) >> 52) & 0x7FF) - 1023 - below;
}

// 2^n for n in -1074..1023, subnormal below -1022.
double powerOfTwo(int n) {
  return n >= -1022 ? detail::doubleOf(static_cast<uint64>(n + 1023) << 52)
                    : detail::doubleOf(uint64{1} << (n + 1074));
}

// x 2^n for n in -1023..1074, the powers that bring the largest of a set
// of finite doubles into [1, 2) or [1, 4): (x a) b, with b = 1 unless
// n > 1023. Scaling up is exact; scaling down is exact or rounds once
// where x 2^n falls below 2^-1022, as ldexp would, without its call.
class Scale {
 public:
  explicit Scale(int n)
      : a_(powerOfTwo(n > 1023 ? 1023 : n)), b_(powerOfTwo(n > 1023 ? n - 1023 : 0)) {}
  double operator()(double x) const { return (x * a_) * b_; }

 private:
  double a_;
  double b_;
};

// ---------------------------------------------------------------------------
// discrete

// The column index and alias fit 32 bits.
constexpr uint64 MAX_CATEGORIES = uint64{1} << 32;

// The masses of the categories, in 2^-64 units of probability, summing to
// 2^64 (mod 2^64: a largest mass of 2^64, every other 0, reads 0). Each
// but the largest weight's (the first of equal largest) is
// floor(2^64 w_i / W), w_i and W scaled by the same power of two so that W
// cannot overflow; the largest takes what the others leave, so the
// rounding of W and of every quotient ends up there, where it is smallest
// relative to the mass.
std::vector<uint64> massesOf(const double* weights, uint64 k, uint64 largestAt, uint64 columns) {
  const Scale scale(-binaryExponent(weights[largestAt]));
  // Neumaier's compensated sum: W within a few units of the last place for
  // any k, which keeps the others' masses below 2^64 together.
  double sum = 0.0;
  double carry = 0.0;
  for (uint64 i = 0; i < k; ++i) {
    const double w = scale(weights[i]);
    const double t = sum + w;
    carry += sum >= w ? (sum - t) + w : (w - t) + sum;
    sum = t;
  }
  const double total = sum + carry;
  std::vector<uint64> mass(columns, 0);
  uint64 others = 0;
  for (uint64 i = 0; i < k; ++i) {
    if (i == largestAt) continue;
    const double p = scale(weights[i]) / total;
    assert(p < 0.75);
    mass[i] = static_cast<uint64>(p * 0x1p64);
    assert(others + mass[i] >= others);
    others += mass[i];
  }
  mass[largestAt] = 0 - others;
  return mass;
}

}  // namespace

errorID makeDiscreteTable(const double* weights, uint64 k, DiscreteTable& out) {
  if (k == 0 || k > MAX_CATEGORIES || weights == nullptr) return invalidArgument;
  uint64 largestAt = 0;
  for (uint64 i = 0; i < k; ++i) {
    const double w = weights[i];
    if (!(w >= 0.0 && w <= LARGEST)) return invalidArgument;
    if (w > weights[largestAt]) largestAt = i;
  }
  if (weights[largestAt] == 0.0) return invalidArgument;

  unsigned c = 1;
  while ((uint64{1} << c) < k) ++c;
  const uint64 columns = uint64{1} << c;
  const uint64 capacity = uint64{1} << (64 - c);

  DiscreteTable t;
  t.columns_.resize(columns);
  t.low_.resize(columns);
  const auto set = [&t](uint64 column, uint64 threshold, uint64 alias) {
    t.columns_[column] = {static_cast<uint32>(threshold >> 32), static_cast<uint32>(alias)};
    t.low_[column] = static_cast<uint32>(threshold);
  };
  std::vector<uint64> mass = massesOf(weights, k, largestAt, columns);
  if (mass[largestAt] == 0) {
    // All of 2^64 on one category: every column gives it.
    for (uint64 j = 0; j < columns; ++j) set(j, j == largestAt ? capacity : 0, largestAt);
  } else {
    // Vose: a column below capacity (small) is topped up from one at or
    // above it (large), which becomes its alias and gives up the
    // difference; the masses sum to columns * capacity exactly, so the
    // small list runs out last and every large one left holds capacity.
    // The two lists are stacks in one array, small from the front and
    // large from the back: together they never hold more than the columns.
    std::vector<uint32> work(columns);
    uint64 small = 0;
    uint64 large = columns;
    for (uint64 j = 0; j < columns; ++j) {
      if (mass[j] < capacity) {
        work[small++] = static_cast<uint32>(j);
      } else {
        work[--large] = static_cast<uint32>(j);
      }
    }
    while (small > 0 && large < columns) {
      const uint32 s = work[--small];
      const uint32 l = work[large];
      set(s, mass[s], l);
      mass[l] -= capacity - mass[s];
      if (mass[l] < capacity) {
        ++large;
        work[small++] = l;
      }
    }
    assert(small == 0);
    for (; large < columns; ++large) {
      assert(mass[work[large]] == capacity);
      set(work[large], capacity, work[large]);
    }
  }
  t.size_ = k;
  t.columnBits_ = c;
  out = std::move(t);
  return noError;
}

errorID discrete(CoreRNG& g, const DiscreteTable& t, uint64* out, uint64 n) {
  if (t.size_ == 0) return invalidArgument;
  if (n == 0) return noError;
  if (out == nullptr) return invalidArgument;
  const unsigned c = t.columnBits_;
  const uint32 coinMask = static_cast<uint32>((uint64{1} << (32 - c)) - 1);
  const DiscreteTable::Column* columns = t.columns_.data();
  const uint32* low = t.low_.data();
  detail::DeviateSource source(g, n);
  for (uint64 i = 0; i < n; ++i) {
    const uint32 w = wordOf(source.uniform());
    const uint32 j = static_cast<uint32>((uint64{w} << c) >> 32);
    const uint32 r = w & coinMask;
    const DiscreteTable::Column column = columns[j];
    // The coin is a fair one: selected by a mask, not a branch that would
    // be mispredicted half the time.
    const uint32 own = 0 - static_cast<uint32>(r < column.high);
    uint32 value = column.alias ^ ((column.alias ^ j) & own);
    if (r == column.high) value = wordOf(source.uniform()) < low[j] ? j : column.alias;
    out[i] = value;
    source.finishedOne();
  }
  assert(source.drained());
  return noError;
}

// ---------------------------------------------------------------------------
// multivariateNormal

namespace {

// Symmetry, the zero test of a remaining variance and the bound on what a
// zero column leaves out are all relative to the variances, so a variable's
// scale does not decide whether a covariance is accepted.
constexpr double COV_TOLERANCE = 1e-10;

// The lower factor of cov in column-major order (column j at j * dim, rows
// j..dim-1), or false for a cov that is not symmetric or not positive
// semi-definite within COV_TOLERANCE. cov is read at its scale 2^(-2 half),
// the largest variance in [1, 4), so that no sum of products overflows;
// the factor is scaled back by 2^half, exactly.
bool lowerFactor(const double* cov, uint64 dim, std::vector<double>& factor) {
  double largest = 0.0;
  for (uint64 i = 0; i < dim; ++i) {
    const double v = cov[i * dim + i];
    if (!(v >= 0.0)) return false;
    largest = std::max(largest, v);
  }
  int half = 0;
  if (largest > 0.0) {
    const int e = binaryExponent(largest);
    half = e >= 0 ? e / 2 : -((1 - e) / 2);
  }
  const Scale down(-2 * half), up(half);
  const auto a = [&](uint64 i, uint64 j) { return down(cov[i * dim + j]); };
  for (uint64 i = 1; i < dim; ++i) {
    for (uint64 j = 0; j < i; ++j) {
      const double d = a(i, j) - a(j, i);
      if (!(d * d <= (COV_TOLERANCE * COV_TOLERANCE * a(i, i)) * a(j, j))) return false;
    }
  }
  // Row-major while it is computed, so that each sum runs along two rows.
  std::vector<double> l(dim * dim, 0.0);
  for (uint64 j = 0; j < dim; ++j) {
    const double* rowJ = &l[j * dim];
    const double ajj = a(j, j);
    double d = ajj;
    for (uint64 k = 0; k < j; ++k) d = d - rowJ[k] * rowJ[k];
    const bool pivot = d > COV_TOLERANCE * ajj;
    if (!pivot && d < -(COV_TOLERANCE * ajj)) return false;
    const double ljj = pivot ? std::sqrt(d) : 0.0;
    l[j * dim + j] = ljj;
    for (uint64 i = j + 1; i < dim; ++i) {
      double* rowI = &l[i * dim];
      double x = a(i, j);
      for (uint64 k = 0; k < j; ++k) x = x - rowI[k] * rowJ[k];
      if (pivot) {
        rowI[j] = x / ljj;
      } else if (!(x * x <= (COV_TOLERANCE * a(i, i)) * ajj)) {
        return false;
      }
    }
  }
  // Packed by rows: row i, L_i0 .. L_ii, at i (i + 1) / 2.
  factor.resize(dim * (dim + 1) / 2);
  for (uint64 i = 0, at = 0; i < dim; ++i) {
    for (uint64 j = 0; j <= i; ++j) factor[at++] = up(l[i * dim + j]);
  }
  return true;
}

// Rows whose normals one call to normal draws: the block's bits are those
// of a call per row.
constexpr uint64 NORMALS_PER_BLOCK = 4096;

}  // namespace

errorID multivariateNormal(CoreRNG& g, const double* mean, const double* cov, uint64 dim,
                           double* out, uint64 n) {
  if (dim >= (uint64{1} << 32)) return invalidArgument;  // dim * dim fits
  if (dim > 0 && (mean == nullptr || cov == nullptr)) return invalidArgument;
  for (uint64 i = 0; i < dim; ++i) {
    if (!isFinite(mean[i])) return invalidArgument;
  }
  for (uint64 i = 0; i < dim * dim; ++i) {
    if (!isFinite(cov[i])) return invalidArgument;
  }
  if (dim > 0 && n > std::numeric_limits<uint64>::max() / dim) return invalidArgument;
  std::vector<double> factor;
  if (!lowerFactor(cov, dim, factor)) return invalidArgument;
  if (n == 0 || dim == 0) return noError;
  if (out == nullptr) return invalidArgument;

  const uint64 blockRows = std::min(n, std::max<uint64>(1, NORMALS_PER_BLOCK / dim));
  std::vector<double> z(blockRows * dim);
  for (uint64 row = 0; row < n; row += blockRows) {
    const uint64 rows = std::min(blockRows, n - row);
    normal(g, z.data(), rows * dim);
    for (uint64 r = 0; r < rows; ++r) {
      const double* zr = &z[r * dim];
      double* x = out + (row + r) * dim;
      // Each sum in the order of j; the sums of a row are independent, so
      // they overlap in the processor though each is a chain.
      const double* l = factor.data();
      for (uint64 i = 0; i < dim; ++i) {
        double t = l[0] * zr[0];
        for (uint64 j = 1; j <= i; ++j) t = t + l[j] * zr[j];
        x[i] = mean[i] + t;
        l += i + 1;
      }
    }
  }
  return noError;
}

// ---------------------------------------------------------------------------
// sampleWithoutReplacement

namespace {

// uniformInt(g, n) for n in 1..2^64-1, word for word, on words read through
// a DeviateSource so that a run of them costs no call per word.
uint64 uniformBelow(detail::DeviateSource& source, uint64 n) {
  detail::SourceWords words{source};
  return detail::uniformIntOf(words, n);
}

}  // namespace

namespace detail {

void partialShuffleDense(CoreRNG& g, uint64 population, uint64 k, uint64* out) {
  assert(k >= 1 && k <= population);
  std::vector<uint64> place(population);
  for (uint64 i = 0; i < population; ++i) place[i] = i;
  DeviateSource source(g, k);
  for (uint64 i = 0; i < k; ++i) {
    // Place i is never read again: out[i] takes the swap's other half.
    const uint64 j = i + uniformBelow(source, population - i);
    out[i] = place[j];
    place[j] = place[i];
    source.finishedOne();
  }
  assert(source.drained());
}

namespace {

// The places a shuffle has written, by open addressing with linear probes
// at a load of at most 1/2; every other place p still holds p. Places are
// below population <= 2^64 - 1, so 2^64 - 1 marks an empty slot. The probes
// read only the places, half the memory of places and values together.
class DisplacedPlaces {
 public:
  explicit DisplacedPlaces(uint64 writes) {
    while ((uint64{1} << bits_) < 2 * writes) ++bits_;
    places_.assign(std::size_t{1} << bits_, EMPTY);
    // A value is read only where its place was written.
    values_.reset(new uint64[std::size_t{1} << bits_]);
  }

  // The slot that holds place p, or the empty one where p would go.
  std::size_t find(uint64 p) const {
    const std::size_t mask = places_.size() - 1;
    // Fibonacci hashing: the golden ratio's 64-bit fraction spreads the
    // top bits.
    std::size_t s = static_cast<std::size_t>((p * 0x9E3779B97F4A7C15) >> (64 - bits_));
    while (places_[s] != EMPTY && places_[s] != p) s = (s + 1) & mask;
    return s;
  }
  uint64 valueAt(std::size_t slot, uint64 p) const {
    return places_[slot] == EMPTY ? p : values_[slot];
  }
  void write(std::size_t slot, uint64 p, uint64 value) {
    places_[slot] = p;
    values_[slot] = value;
  }

 private:
  static constexpr uint64 EMPTY = ~uint64{0};
  unsigned bits_ = 4;
  std::vector<uint64> places_;
  std::unique_ptr<uint64[]> values_;
};

}  // namespace

void partialShuffleSparse(CoreRNG& g, uint64 population, uint64 k, uint64* out) {
  assert(k >= 1 && k <= population);
  // The first k places, which the shuffle reads in turn, in an array; the
  // places beyond, which only a swap reaches, in the map.
  std::vector<uint64> front(k);
  for (uint64 i = 0; i < k; ++i) front[i] = i;
  DisplacedPlaces beyond(k);
  DeviateSource source(g, k);
  for (uint64 i = 0; i < k; ++i) {
    const uint64 j = i + uniformBelow(source, population - i);
    source.finishedOne();
    const uint64 atI = front[i];
    if (j < k) {
      out[i] = front[j];
      front[j] = atI;
    } else {
      const std::size_t slot = beyond.find(j);
      out[i] = beyond.valueAt(slot, j);
      beyond.write(slot, j, atI);
    }
  }
  assert(source.drained());
}

}  // namespace detail

errorID sampleWithoutReplacement(CoreRNG& g, uint64 population, uint64 k, uint64* out) {
  if (k > population) return invalidArgument;
  if (k == 0) return noError;
  if (out == nullptr) return invalidArgument;
  if (detail::shuffleDense(population, k)) {
    detail::partialShuffleDense(g, population, k, out);
  } else {
    detail::partialShuffleSparse(g, population, k, out);
  }
  return noError;
}

// ---------------------------------------------------------------------------
// sampleWeightedWithoutReplacement

errorID sampleWeightedWithoutReplacement(CoreRNG& g, const double* weights, uint64 population,
                                         uint64 k, uint64* out) {
  if (population > 0 && weights == nullptr) return invalidArgument;
  uint64 positive = 0;
  double largest = 0.0;
  for (uint64 i = 0; i < population; ++i) {
    const double w = weights[i];
    if (!(w >= 0.0 && w <= LARGEST)) return invalidArgument;
    if (w > 0.0) {
      ++positive;
      largest = std::max(largest, w);
    }
  }
  if (k > positive) return invalidArgument;
  if (k == 0) return noError;
  if (out == nullptr) return invalidArgument;

  // The weights scaled by one power of two, the largest in [1, 2), so that
  // no key overflows for weights within 2^1000 of the largest; a key is
  // log(u) / w in [-inf, 0), never NaN, as u is in (0, 1).
  const Scale scale(-binaryExponent(largest));
  struct Keyed {
    double key;
    uint64 index;
  };
  // A total order: a larger key first, the lower index first on a tie. As
  // a heap's order it keeps the worst of the k best at the front.
  const auto before = [](const Keyed& a, const Keyed& b) {
    return a.key > b.key || (a.key == b.key && a.index < b.index);
  };
  std::vector<Keyed> best;
  best.reserve(k);
  detail::DeviateSource source(g, positive);
  for (uint64 i = 0; i < population; ++i) {
    if (!(weights[i] > 0.0)) continue;
    const Keyed c{detail::samplerLog(source.open()) / scale(weights[i]), i};
    source.finishedOne();
    if (best.size() < k) {
      best.push_back(c);
      std::push_heap(best.begin(), best.end(), before);
    } else if (before(c, best.front())) {
      std::pop_heap(best.begin(), best.end(), before);
      best.back() = c;
      std::push_heap(best.begin(), best.end(), before);
    }
  }
  assert(source.drained());
  std::sort_heap(best.begin(), best.end(), before);
  for (uint64 i = 0; i < k; ++i) out[i] = best[i].index;
  return noError;
}

}  // namespace tarn_rng
