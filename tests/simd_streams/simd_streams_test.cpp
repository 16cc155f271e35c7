// The fills of threefry4x64, mrg32k3a, mlfg6331_64 and shr3cong on the kernels the
// library picked (TARN_RNG_SIMD names one per ctest run) against the
// portable code: the same doubles and the same State for every split of a
// request, every starting position within a block or ring, after advance
// and jumps, and across counter carries.
#include <gtest/gtest.h>

#include <tarn_rng/mlfg6331_64.h>
#include <tarn_rng/mrg32k3a.h>
#include <tarn_rng/shr3cong.h>
#include <tarn_rng/threefry4x64.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "support/simd.h"
#include "generators/mlfg6331_64_avx2.h"
#include "generators/mlfg6331_64_avx512.h"
#include "generators/shr3cong_avx2.h"
#include "generators/shr3cong_portable.h"
#include "generators/threefry4x64_portable.h"
#include "support.h"

namespace {

using tarn_rng::uint32;
using tarn_rng::uint64;
using tarn_rng_test::bitsOf;
namespace simd = tarn_rng::detail;

// The path this run asks for; a path the CPU lacks skips the test.
#define SKIP_WITHOUT_REQUESTED_PATH()                                                  \
  do {                                                                                 \
    const char* p = std::getenv("TARN_RNG_SIMD");                                      \
    const bool wantsAvx512 = p == nullptr || std::strcmp(p, "avx512") == 0;             \
    const bool wantsAvx2 = p != nullptr && std::strcmp(p, "avx2") == 0;                \
    if (wantsAvx512 && simd::cpuSimd() < simd::Simd::avx512) GTEST_SKIP() << "no AVX-512"; \
    if (wantsAvx2 && simd::cpuSimd() < simd::Simd::avx2) GTEST_SKIP() << "no AVX2";      \
  } while (0)

// Lengths of consecutive requests: around every block and vector width
// (4 doubles per threefry block; 4, 8, 12 and 32 blocks per vector group;
// 24 and 32 mrg32k3a steps; 63 mlfg6331_64 words and groups of 4 and 8),
// odd splits, and long runs.
const std::vector<std::vector<uint64>>& splits() {
  static const std::vector<std::vector<uint64>> s = [] {
    std::vector<std::vector<uint64>> v;
    std::vector<uint64> up;
    for (uint64 n = 0; n <= 200; ++n) up.push_back(n);
    v.push_back(up);
    v.push_back({1, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71});
    v.push_back({3, 1000, 1, 129, 2, 4097, 63, 64, 65, 126, 127, 128, 0, 255, 256, 257});
    v.push_back({31, 32, 33, 47, 48, 49, 95, 96, 97, 127, 128, 129, 191, 192, 193, 12345});
    // Across the vector fills' threshold of 256 and their rounds of 32 and
    // 64 mlfg6331_64 words.
    std::vector<uint64> around;
    for (uint64 n = 250; n <= 330; ++n) around.push_back(n);
    v.push_back(around);
    v.push_back({100000});
    return v;
  }();
  return s;
}

uint64 total(const std::vector<uint64>& lengths) {
  uint64 n = 0;
  for (uint64 l : lengths) n += l;
  return n;
}

// Draws the requests one after another into one array.
template <class G>
std::vector<double> drawInParts(G& g, const std::vector<uint64>& lengths) {
  std::vector<double> out(total(lengths) + 1, -1.0);
  double* to = out.data();
  for (uint64 n : lengths) {
    g.randu(to, n);
    to += n;
  }
  out.pop_back();
  return out;
}

template <class G>
std::vector<uint32> stateWords(const G& g) {
  typename G::State s;
  g.getState(s);
  std::vector<uint32> w;
  for (std::size_t i = 0; i < sizeof(s.elem) / sizeof(s.elem[0]); ++i) {
    const uint64 e = s.elem[i];
    w.push_back(static_cast<uint32>(e));
    w.push_back(static_cast<uint32>(e >> 32));
  }
  return w;
}

// ---- threefry4x64 ----

// The doubles from the generator's position, from the portable loop alone.
std::vector<double> threefryPortable(const tarn_rng::threefry4x64& g, uint64 n) {
  tarn_rng::threefry4x64::State s;
  g.getState(s);
  uint64 key[4], c[4];
  for (int i = 0; i < 4; ++i) {
    key[i] = (uint64{s.elem[2 * i]} << 32) | s.elem[2 * i + 1];
    c[i] = (uint64{s.elem[8 + 2 * i]} << 32) | s.elem[8 + 2 * i + 1];
  }
  const uint64 used = s.elem[16];
  std::vector<double> all(4 * ((used + n + 3) / 4));
  simd::threefry::portable::fill(key, c, all.data(), all.size() / 4);
  return std::vector<double>(all.begin() + used, all.begin() + used + n);
}

// Counters where c0 carries within a vector group or at its end, c1 and c2
// carry too, and the whole counter wraps at 2^256.
TEST(Threefry4x64Stream, EveryPathGivesThePortableDoublesAcrossCarries) {
  SKIP_WITHOUT_REQUESTED_PATH();
  constexpr uint32 ONES = 0xFFFFFFFF;
  // State words 8..15: c0 high, c0 low, c1 high, ..., c3 low.
  const uint32 starts[][8] = {
      {ONES, ONES - 40, 0, 3, 0, 5, 0, 7},
      {ONES, ONES - 3, ONES, ONES, 0, 5, 0, 7},
      {ONES, ONES - 300, ONES, ONES, ONES, ONES, ONES, ONES},
      {ONES, ONES, ONES, ONES, ONES, ONES, ONES, ONES},
  };
  for (const auto& counter : starts) {
    for (uint32 used = 0; used < 4; ++used) {
      for (const auto& lengths : splits()) {
        SCOPED_TRACE(testing::Message() << "c0 low " << counter[1] << ", used " << used << ", "
                                        << lengths.size() << " requests");
        tarn_rng::threefry4x64 g(9, 77);
        tarn_rng::threefry4x64::State s;
        g.getState(s);
        for (int i = 0; i < 8; ++i) s.elem[8 + i] = counter[i];
        s.elem[16] = used;
        ASSERT_EQ(g.setState(s), tarn_rng::noError);
        const std::vector<double> expected = threefryPortable(g, total(lengths));
        const std::vector<double> got = drawInParts(g, lengths);
        ASSERT_EQ(bitsOf(got), bitsOf(expected));
        tarn_rng::threefry4x64 h(9, 77);
        ASSERT_EQ(h.setState(s), tarn_rng::noError);
        ASSERT_EQ(h.advance(total(lengths)), tarn_rng::noError);
        ASSERT_EQ(stateWords(g), stateWords(h));
      }
    }
  }
}

// Every starting block within a vector group of 32 and every double within
// a block, after a substream jump and an advance.
TEST(Threefry4x64Stream, EveryStartingPositionGivesThePortableDoubles) {
  SKIP_WITHOUT_REQUESTED_PATH();
  for (uint64 skip = 0; skip < 4 * 33; ++skip) {
    tarn_rng::threefry4x64 g(123, 4);
    ASSERT_EQ(g.jumpToSubstream(5), tarn_rng::noError);
    ASSERT_EQ(g.advance(skip), tarn_rng::noError);
    const std::vector<double> expected = threefryPortable(g, 1001);
    std::vector<double> got(1001);
    g.randu(got.data(), got.size());
    ASSERT_EQ(bitsOf(got), bitsOf(expected)) << "skip " << skip;
  }
}

// ---- mrg32k3a and mlfg6331_64 ----

// One value per call never reaches a vector loop: the scalar reference.
template <class G>
std::vector<double> oneAtATime(G g, uint64 n) {
  std::vector<double> out(n);
  for (double& u : out) g.randu(&u, 1);
  return out;
}

// Splits of a request from positions reached by seeding, advance and jumps:
// the doubles of single draws and the State of advance.
template <class G>
void checkSplitsFrom(const G& start) {
  for (const auto& lengths : splits()) {
    SCOPED_TRACE(testing::Message() << lengths.size() << " requests from " << lengths[0]);
    G g = start;
    const std::vector<double> expected = oneAtATime(start, total(lengths));
    ASSERT_EQ(bitsOf(drawInParts(g, lengths)), bitsOf(expected));
    G h = start;
    std::vector<double> sink(total(lengths));
    for (double& u : sink) h.randu(&u, 1);
    ASSERT_EQ(stateWords(g), stateWords(h));
  }
}

TEST(Mrg32k3aStream, EveryPathGivesTheScalarDoublesInBothFormats) {
  SKIP_WITHOUT_REQUESTED_PATH();
  for (bool full : {false, true}) {
    SCOPED_TRACE(full ? "full precision" : "coarse");
    tarn_rng::mrg32k3a seeded(4242, 3, full);
    checkSplitsFrom(seeded);
    tarn_rng::mrg32k3a moved(7, 0, full);
    ASSERT_EQ(moved.jumpToSubstream(12345), tarn_rng::noError);
    ASSERT_EQ(moved.advance(1000000007), tarn_rng::noError);
    checkSplitsFrom(moved);
    // Components at the top of their ranges: every fold and subtraction at
    // its bound.
    tarn_rng::mrg32k3a::State s;
    moved.getState(s);
    const uint32 high[6] = {4294967086u, 4294967086u, 4294967086u,
                            4294944442u, 4294944442u, 4294944442u};
    for (int i = 0; i < 6; ++i) s.elem[i] = high[i];
    tarn_rng::mrg32k3a top(1, 0, full);
    ASSERT_EQ(top.setState(s), tarn_rng::noError);
    checkSplitsFrom(top);
  }
}

// Every newest slot of the ring, after a substream jump and an advance.
TEST(Mlfg6331_64Stream, EveryPathGivesTheRingLoopsDoubles) {
  SKIP_WITHOUT_REQUESTED_PATH();
  tarn_rng::mlfg6331_64 seeded(31337, 5);
  checkSplitsFrom(seeded);
  tarn_rng::mlfg6331_64 moved(2, 9);
  ASSERT_EQ(moved.jumpToSubstream(77), tarn_rng::noError);
  ASSERT_EQ(moved.advance(1000003), tarn_rng::noError);
  checkSplitsFrom(moved);
  for (uint64 skip = 0; skip < 63; ++skip) {
    SCOPED_TRACE(testing::Message() << "skip " << skip);
    tarn_rng::mlfg6331_64 g = moved;
    ASSERT_EQ(g.advance(skip), tarn_rng::noError);
    const std::vector<double> expected = oneAtATime(g, 5000);
    tarn_rng::mlfg6331_64 h = g;
    std::vector<double> got(5000);
    g.randu(got.data(), got.size());
    ASSERT_EQ(bitsOf(got), bitsOf(expected));
    std::vector<double> sink(5000);
    for (double& u : sink) h.randu(&u, 1);
    ASSERT_EQ(stateWords(g), stateWords(h));
  }
}

#if TARN_RNG_X86_DISPATCH
// A ring of ones but for words whose deviates round to even at a tie, or
// round to 1.0 and are pulled below it; the first draws are theirs.
tarn_rng::mlfg6331_64 edgeWords() {
  constexpr uint64 ONES = ~uint64{0};
  const uint64 words[] = {ONES,                        // 2^64 - 1: 1.0, pulled below
                          ONES - 1022,                 // 2^64 - 1023: 1.0 too
                          ONES - 1024,                 // 2^64 - 1025: 1 - 2^-53
                          (uint64{1} << 53) + 1,       // ties, to even below
                          (uint64{1} << 53) + 3,       // and above
                          (uint64{1} << 63) + 1025,    // just above a tie
                          0x0000000100000001, 0xFFFFFFFF00000001, 3};
  tarn_rng::mlfg6331_64 g(1);
  tarn_rng::mlfg6331_64::State s;
  g.getState(s);
  const uint64 oldest = (s.lagIndex() + 1) % 63;
  for (int j = 0; j < 63; ++j) s.lagTable(j) = 1;
  for (std::size_t j = 0; j < sizeof(words) / sizeof(words[0]); ++j) {
    s.lagTable(static_cast<int>((oldest + j) % 63)) = words[j];
  }
  EXPECT_EQ(g.setState(s), tarn_rng::noError);
  return g;
}

// Both vector fills called directly, whatever this run's path: from every
// newest slot, for numbers of rounds that move it by every residue class
// the round lengths give (63 rounds of 32 or 64 words leave it in place),
// the doubles of single draws and the ring and newest slot they leave.
TEST(Mlfg6331_64Stream, BothVectorFillsEqualTheRingLoop) {
  namespace k = simd::mlfg6331_64_kernel;
  using FillFn = void (*)(uint64*, uint64&, double*, uint64);
  struct Path {
    const char* name;
    simd::Simd needs;
    uint64 roundLength;
    FillFn fill;
  };
  const Path paths[] = {{"AVX2", simd::Simd::avx2, 32, k::avx2::fillRoundsAvx2},
                        {"AVX-512", simd::Simd::avx512, 64, k::avx512::fillRoundsAvx512}};
  const uint64 roundCounts[] = {1, 2, 3, 8, 62, 63, 64, 127};
  tarn_rng::mlfg6331_64 moved(77, 4);
  ASSERT_EQ(moved.jumpToSubstream(3), tarn_rng::noError);
  const tarn_rng::mlfg6331_64 edges = edgeWords();
  std::vector<double> first(3);
  tarn_rng::mlfg6331_64(edges).randu(first.data(), first.size());
  ASSERT_EQ(bitsOf(first), bitsOf(std::vector<double>(3, 0x1.fffffffffffffp-1)));
  int ran = 0;
  for (const Path& path : paths) {
    if (simd::cpuSimd() < path.needs) continue;
    ++ran;
    for (uint64 skip = 0; skip < 2 * 63; ++skip) {
      tarn_rng::mlfg6331_64 g = skip < 63 ? moved : edges;
      ASSERT_EQ(g.advance(skip % 63), tarn_rng::noError);
      for (uint64 rounds : roundCounts) {
        SCOPED_TRACE(testing::Message() << path.name << (skip < 63 ? ", skip " : ", edge words, skip ")
                                        << skip % 63 << ", " << rounds << " rounds");
        tarn_rng::mlfg6331_64::State s;
        g.getState(s);
        uint64 newest = s.lagIndex();
        std::vector<double> got(path.roundLength * rounds + 1, -1.0);
        path.fill(&s.lagTable(0), newest, got.data(), rounds);
        ASSERT_EQ(bitsOf(got.back()), bitsOf(-1.0));
        got.pop_back();
        tarn_rng::mlfg6331_64 h = g;
        ASSERT_EQ(bitsOf(got), bitsOf(oneAtATime(g, got.size())));
        std::vector<double> sink(got.size());
        for (double& u : sink) h.randu(&u, 1);
        s.lagIndex() = newest;
        tarn_rng::mlfg6331_64 r = g;
        ASSERT_EQ(r.setState(s), tarn_rng::noError);
        ASSERT_EQ(stateWords(r), stateWords(h));
      }
    }
  }
  if (ran == 0) GTEST_SKIP() << "no AVX2 on this CPU";
}
#endif  // TARN_RNG_X86_DISPATCH

// ---- shr3cong ----

// Requests around the vector fill's blocks of 256 (eight lanes of 32), from
// every starting position modulo the eight lanes and the eight steps of a
// tile, after a prefix of single draws.
TEST(Shr3congStream, EveryPathGivesTheScalarDoubles) {
  SKIP_WITHOUT_REQUESTED_PATH();
  tarn_rng::shr3cong seeded(987654321);
  checkSplitsFrom(seeded);
  // Both words at the ends of their ranges: the congruential word about to
  // wrap, the xorshift word all ones.
  tarn_rng::shr3cong::State s;
  s.elem[0] = 0xFFFFFFFFu;
  s.elem[1] = 0xFFFFFFFFu;
  tarn_rng::shr3cong top(1);
  ASSERT_EQ(top.setState(s), tarn_rng::noError);
  checkSplitsFrom(top);
  const std::vector<uint64> around = {255, 256, 257, 511, 512, 513, 767, 769, 1000, 100000};
  for (uint64 skip = 0; skip < 16; ++skip) {
    tarn_rng::shr3cong g = seeded;
    std::vector<double> prefix(skip);
    for (double& u : prefix) g.randu(&u, 1);
    for (uint64 n : around) {
      SCOPED_TRACE(testing::Message() << "skip " << skip << ", " << n << " values");
      tarn_rng::shr3cong h = g;
      const std::vector<double> expected = oneAtATime(g, n);
      std::vector<double> got(n);
      g.randu(got.data(), n);
      ASSERT_EQ(bitsOf(got), bitsOf(expected));
      std::vector<double> sink(n);
      for (double& u : sink) h.randu(&u, 1);
      ASSERT_EQ(stateWords(g), stateWords(h));
    }
  }
}

#if TARN_RNG_X86_DISPATCH
// The AVX2 unit called directly, whatever path the library chose, against
// the scalar loop: whole blocks and the tails after them.
TEST(Shr3congStream, TheAvx2FillEqualsTheScalarLoop) {
  if (simd::cpuSimd() < simd::Simd::avx2) GTEST_SKIP() << "no AVX2 on this CPU";
  namespace k = simd::shr3cong_kernel;
  const uint64 starts[] = {k::packWords(0, 1), k::packWords(0xFFFFFFFFu, 0xFFFFFFFFu),
                           k::packWords(362436069u, 521288629u),
                           k::packWords(0x80000000u, 0x80000000u)};
  const uint64 lengths[] = {256, 257, 300, 511, 512, 1024 + 7, 8192};
  for (uint64 start : starts) {
    for (uint64 n : lengths) {
      SCOPED_TRACE(testing::Message() << std::hex << start << std::dec << ", " << n << " values");
      uint64 vectorWords = start;
      uint64 scalarWords = start;
      std::vector<double> got(n + 1, -1.0);
      std::vector<double> expected(n);
      k::AVX2.fill(vectorWords, got.data(), n);
      k::PORTABLE.fill(scalarWords, expected.data(), n);
      ASSERT_EQ(bitsOf(got.back()), bitsOf(-1.0));
      got.pop_back();
      ASSERT_EQ(bitsOf(got), bitsOf(expected));
      ASSERT_EQ(vectorWords, scalarWords);
    }
  }
}
#endif  // TARN_RNG_X86_DISPATCH

}  // namespace
