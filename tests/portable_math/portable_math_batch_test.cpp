// exactLogBatch on every path this CPU runs against exactLog value by value,
// bit for bit: random arguments over the whole domain and over (0, 1], the
// edges of every table row, arguments next to 1, the special values, and
// lengths that leave one to three values after the last group of four.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "support/portable_math.h"
#include "support/portable_math_batch.h"
#include "support/simd.h"

namespace {

using tarn_rng::detail::exactLog;

std::uint64_t bits(double d) {
  std::uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

double fromBits(std::uint64_t u) {
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

using Batch = void (*)(const double*, double*, std::size_t);

struct Path {
  const char* name;
  Batch f;
};

std::vector<Path> paths() {
  std::vector<Path> p = {{"portable", tarn_rng::detail::exactLogBatchPortable},
                         {"chosen", tarn_rng::detail::exactLogBatch}};
#if TARN_RNG_X86_DISPATCH
  if (tarn_rng::detail::cpuSimd() >= tarn_rng::detail::Simd::avx2) {
    p.push_back({"avx2", tarn_rng::detail::exactLogBatchAvx2});
  }
#endif
  return p;
}

void expectExactLog(const std::vector<double>& x) {
  for (const Path& path : paths()) {
    SCOPED_TRACE(path.name);
    std::vector<double> out(x.size());
    path.f(x.data(), out.data(), x.size());
    int failures = 0;
    for (std::size_t i = 0; i < x.size() && failures < 10; ++i) {
      const double want = exactLog(x[i]);
      if (bits(out[i]) != bits(want)) {
        ++failures;
        ADD_FAILURE() << "log(" << std::hexfloat << x[i] << ") = " << out[i] << ", want " << want;
      }
    }
  }
}

TEST(ExactLogBatch, RandomArguments) {
  std::mt19937_64 e(20261230);
  std::vector<double> x;
  // Any positive finite bit pattern, normal or subnormal.
  for (int i = 0; i < 100000; ++i) x.push_back(fromBits(e() % 0x7FF0000000000000u));
  // The radii of the polar method: (0, 1], mostly near the top.
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 100000; ++i) x.push_back(1.0 - unit(e));
  // Near 1, where the rows next to 1 cancel and results are tiny.
  for (int k = -2000; k <= 2000; ++k) x.push_back(fromBits(bits(1.0) + k));
  expectExactLog(x);
}

TEST(ExactLogBatch, EdgesOfEveryTableRow) {
  // The first argument of each row and the last one of the row before, in
  // the binades of the polar method's radii and far from them.
  std::vector<double> x;
  for (int exponent : {-1022, -500, -62, -2, -1, 0, 1, 700, 1023}) {
    for (std::uint64_t j = 0; j < 512; ++j) {
      const std::uint64_t start = (static_cast<std::uint64_t>(exponent + 1023) << 52) | (j << 43);
      x.push_back(fromBits(start));
      x.push_back(fromBits(start + 1));
      x.push_back(fromBits(start - 1));
      x.push_back(fromBits(start + (std::uint64_t{1} << 42)));
    }
  }
  expectExactLog(x);
}

TEST(ExactLogBatch, SpecialValuesInEveryLane) {
  const double inf = std::numeric_limits<double>::infinity();
  const double specials[] = {0.0, -0.0, -1.0, 1.0, inf, -inf,
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::max(), 0x1p-62};
  for (double special : specials) {
    for (int lane = 0; lane < 4; ++lane) {
      std::vector<double> x = {0.75, 0.3, 0.999, 0.01};
      x[lane] = special;
      expectExactLog(x);
    }
  }
}

TEST(ExactLogBatch, AnyLengthAndInPlace) {
  std::vector<double> x;
  for (int i = 1; i <= 11; ++i) x.push_back(i / 12.0);
  for (std::size_t n = 0; n <= x.size(); ++n) {
    SCOPED_TRACE(n);
    expectExactLog(std::vector<double>(x.begin(), x.begin() + n));
    for (const Path& path : paths()) {
      std::vector<double> v(x.begin(), x.begin() + n);
      path.f(v.data(), v.data(), n);
      for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(bits(v[i]), bits(exactLog(x[i]))) << path.name;
    }
  }
}

}  // namespace
