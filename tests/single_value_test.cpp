// The one-value call next() and bits<G> over a concrete class: a script of
// single values, requests of random sizes, precision changes, State
// round trips, rewinds, copies and (for the stream generators) advances and
// substream jumps, run on one generator, gives the values and the States of
// a reference that makes the same moves with plain randu requests only.
// The sizes cross the ends of the arrays, rings, buffered blocks and blocks
// computed ahead that next() reads from.
#include <gtest/gtest.h>

#include <tarn_rng/bits.h>
#include <tarn_rng/tarn_rng.h>

#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "support.h"

namespace {

using namespace tarn_rng;
using tarn_rng_test::bitsOf;

template <class G>
G make(uint32 seed, bool fullPrecision) {
  if constexpr (isStreamGenerator<G>) {
    return G(seed, 3, fullPrecision);
  } else {
    return G(seed, fullPrecision);
  }
}

template <class G>
typename G::State stateOf(const G& g) {
  typename G::State s;
  g.getState(s);
  return s;
}

template <class G>
class SingleValue : public ::testing::Test {};

struct GeneratorName {
  template <class G>
  static std::string GetName(int) {
    return G::NAME;
  }
};

template <class... G>
::testing::Types<G...> typesOf(GeneratorList<G...>);
using AllGenerators = decltype(typesOf(tarn_rng::Generators{}));
TYPED_TEST_SUITE(SingleValue, AllGenerators, GeneratorName);

enum class Move { next, words, request, normals, precision, saveState, rewind, copy, advance, jump, reset };

// The moves of one script step, the reference's plain requests beside them.
template <class G>
struct Pair {
  G fast;
  G plain;
  typename G::State saved{};
  bool haveSaved = false;

  void draw(std::size_t n, Move how) {
    std::vector<double> got(n);
    std::vector<double> want(n);
    if (how == Move::next) {
      for (double& u : got) u = fast.next();
    } else {
      fast.randu(got.data(), n);
    }
    plain.randu(want.data(), n);
    EXPECT_EQ(bitsOf(got), bitsOf(want));
  }

  // Normals, for the classes that draw their own: they read the generator
  // where next() left it and leave it where the plain requests would.
  void normals(std::size_t n) {
    if constexpr (std::is_base_of_v<CoreNormalRNG, G>) {
      std::vector<double> got(n);
      std::vector<double> want(n);
      fast.randn(got.data(), n);
      plain.randn(want.data(), n);
      EXPECT_EQ(bitsOf(got), bitsOf(want));
    }
  }

  void words(std::size_t n) {
    bits<G> b(fast);
    for (std::size_t i = 0; i < n; ++i) {
      double u;
      plain.randu(&u, 1);
      ASSERT_EQ(b(), wordOf(u));
    }
  }
};

TYPED_TEST(SingleValue, ScriptOfMovesGivesThePlainRequestsValuesAndStates) {
  using G = TypeParam;
  const Move moves[] = {Move::next,      Move::next,   Move::next,    Move::words,
                        Move::request,   Move::request, Move::normals, Move::precision, Move::saveState,
                        Move::rewind,    Move::copy,   Move::advance, Move::jump,
                        Move::reset};
  for (bool full : {true, false}) {
    SCOPED_TRACE(full ? "fullPrecision" : "coarse");
    Pair<G> p{make<G>(2024, full), make<G>(2024, full)};
    std::mt19937 script(7);
    for (int step = 0; step < 400; ++step) {
      const Move move = moves[script() % (sizeof moves / sizeof moves[0])];
      // Mostly short runs, now and then one long enough to cross an array.
      const std::size_t n = script() % 8 == 0 ? script() % 900 : script() % 40;
      switch (move) {
        case Move::next:
        case Move::request:
          p.draw(n, move);
          break;
        case Move::words:
          p.words(n);
          break;
        case Move::normals:
          p.normals(n);
          break;
        case Move::precision: {
          const bool value = !p.fast.getFullPrecision();
          p.fast.setFullPrecision(value);
          p.plain.setFullPrecision(value);
          break;
        }
        case Move::saveState:
          p.saved = stateOf(p.fast);
          p.haveSaved = true;
          break;
        case Move::rewind:
          if (p.haveSaved) {
            ASSERT_EQ(p.fast.setState(p.saved), noError);
            ASSERT_EQ(p.plain.setState(p.saved), noError);
          }
          break;
        case Move::copy: {
          // A copy made mid-block draws on as the original would.
          G copy(p.fast);
          Pair<G> q{copy, p.plain};
          q.draw(n, Move::next);
          EXPECT_EQ(stateOf(q.fast), stateOf(q.plain));
          break;
        }
        case Move::advance:
          if constexpr (isStreamGenerator<G>) {
            ASSERT_EQ(p.fast.advance(n), noError);
            ASSERT_EQ(p.plain.advance(n), noError);
          }
          break;
        case Move::jump:
          if constexpr (isStreamGenerator<G>) {
            ASSERT_EQ(p.fast.jumpToSubstream(n % 3), noError);
            ASSERT_EQ(p.plain.jumpToSubstream(n % 3), noError);
          }
          break;
        case Move::reset:
          if (script() % 4 == 0) {
            p.fast.reset(static_cast<uint32>(n));
            p.plain.reset(static_cast<uint32>(n));
          }
          break;
      }
      ASSERT_EQ(stateOf(p.fast), stateOf(p.plain)) << "after step " << step;
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// The virtual randu(&u, 1) of a class whose single draw reads the values
// next() reads, through its base, gives the same values as next().
TYPED_TEST(SingleValue, SingleDrawsThroughTheBaseAgreeWithNext) {
  using G = TypeParam;
  G a = make<G>(99, true);
  G b = make<G>(99, true);
  CoreRNG& base = b;
  std::vector<double> got(1500);
  std::vector<double> want(1500);
  for (std::size_t i = 0; i < got.size(); ++i) {
    got[i] = a.next();
    base.randu(&want[i], 1);
  }
  EXPECT_EQ(bitsOf(got), bitsOf(want));
  EXPECT_EQ(stateOf(a), stateOf(b));
}

}  // namespace
