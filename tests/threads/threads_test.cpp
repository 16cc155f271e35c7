// Distinct generators are independent: many threads drawing at once, each on
// its own object, get exactly what one thread gets drawing them in turn.
// Built and run under ThreadSanitizer, which also sees any data the
// generators share behind the caller's back (tables, buffers, statics).
// Cases, for every generator of the list:
//   - objects built in their own threads, seeds and streams apart;
//   - copies of one original, made at the same time in many threads;
//   - a position moved between threads, as a State and as a checkpoint.
// And one DiscreteTable read by every thread at once.
// One object shared between threads without a lock is outside the rule.
#include <gtest/gtest.h>

#include <tarn_rng/tarn_rng.h>

#include <cstdint>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tarn_rng;

constexpr int THREADS = 8;
constexpr std::size_t VALUES = 2000;

template <class G>
G make(uint32 seed, uint64 stream) {
  if constexpr (isStreamGenerator<G>) {
    return G(seed, stream);
  } else {
    (void)stream;
    return G(seed);
  }
}

// Uniform and, where there are any, normal deviates and integers, in
// requests of several sizes, as bit patterns.
template <class G>
std::vector<std::uint64_t> drawSome(G& g) {
  std::vector<double> u(VALUES);
  std::size_t done = 0;
  for (std::size_t m = 1; done < VALUES; m = m * 3 + 1) {
    const std::size_t take = std::min(m, VALUES - done);
    g.randu(u.data() + done, take);
    done += take;
  }
  std::vector<std::uint64_t> bits(VALUES);
  std::memcpy(bits.data(), u.data(), VALUES * sizeof(double));
  if constexpr (isNormalGenerator<G>) {
    std::vector<double> n(VALUES);
    g.randn(n.data(), VALUES);
    for (double x : n) {
      std::uint64_t b;
      std::memcpy(&b, &x, sizeof b);
      bits.push_back(b);
    }
  }
  for (int i = 0; i < 100; ++i) {
    double x;
    normal(g, &x, 1);
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    bits.push_back(b);
    bits.push_back(uniformInt(g, 1000003));
  }
  return bits;
}

template <class G>
class Threads : public testing::Test {};

template <class List>
struct TypesOf;
template <class... G>
struct TypesOf<GeneratorList<G...>> {
  using type = testing::Types<G...>;
};
TYPED_TEST_SUITE(Threads, TypesOf<Generators>::type);

// Runs body(t) for t = 0 .. THREADS - 1, each in its own thread at once,
// and returns what each gave.
template <class Body>
auto inThreads(Body body) {
  using Result = decltype(body(0));
  std::vector<Result> results(THREADS);
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    threads.emplace_back([&results, &body, t] { results[t] = body(t); });
  }
  for (std::thread& th : threads) th.join();
  return results;
}

TYPED_TEST(Threads, ObjectsOfTheirOwnDrawWhatOneThreadDraws) {
  using G = TypeParam;
  std::vector<std::vector<std::uint64_t>> expected;
  for (int t = 0; t < THREADS; ++t) {
    G g = make<G>(100 + t, t);
    expected.push_back(drawSome(g));
  }
  const auto got = inThreads([](int t) {
    G g = make<G>(100 + t, t);
    return drawSome(g);
  });
  for (int t = 0; t < THREADS; ++t) EXPECT_EQ(got[t], expected[t]) << "thread " << t;
}

TYPED_TEST(Threads, CopiesOfOneOriginalMadeAtOnceDrawTheSame) {
  using G = TypeParam;
  G original = make<G>(7, 3);
  drawSome(original);  // a position inside the run, buffers filled
  const G& shared = original;
  G reference(shared);
  const std::vector<std::uint64_t> expected = drawSome(reference);
  const auto got = inThreads([&shared](int) {
    G copy(shared);
    return drawSome(copy);
  });
  for (int t = 0; t < THREADS; ++t) EXPECT_EQ(got[t], expected) << "thread " << t;
}

// Thread t starts generator t, hands its State and its checkpoint to
// thread t + 1 through futures, and goes on drawing; what each receiver
// draws from the handed position is what one thread draws there.
TYPED_TEST(Threads, PositionsHandedBetweenThreadsResumeExactly) {
  using G = TypeParam;
  struct Handed {
    typename G::State state;
    std::vector<unsigned char> checkpoint;
  };
  std::vector<std::vector<std::uint64_t>> expected;
  for (int t = 0; t < THREADS; ++t) {
    G g = make<G>(200 + t, t);
    drawSome(g);
    G again(g);
    expected.push_back(drawSome(g));
    EXPECT_EQ(drawSome(again), expected.back());
  }
  std::vector<std::promise<Handed>> promises(THREADS);
  std::vector<std::future<Handed>> futures;
  for (auto& p : promises) futures.push_back(p.get_future());
  const auto got = inThreads([&](int t) {
    G g = make<G>(200 + t, t);
    drawSome(g);
    Handed h;
    g.getState(h.state);
    h.checkpoint = saveCheckpoint(g);
    promises[t].set_value(std::move(h));
    drawSome(g);  // the sender goes on while the receiver resumes
    const int from = (t + THREADS - 1) % THREADS;
    const Handed received = futures[from].get();
    // The State is the position; a stream generator's indices travel only
    // with the checkpoint, so the State goes into an object of the same
    // stream.
    G byState = make<G>(1, from);
    G byCheckpoint = make<G>(2, 0);
    std::vector<std::uint64_t> out;
    if (byState.setState(received.state) != noError ||
        restoreCheckpoint(byCheckpoint, received.checkpoint.data(),
                          received.checkpoint.size()) != noError) {
      return out;
    }
    out = drawSome(byState);
    if (drawSome(byCheckpoint) != out) out.clear();
    return out;
  });
  for (int t = 0; t < THREADS; ++t) {
    EXPECT_EQ(got[t], expected[(t + THREADS - 1) % THREADS]) << "thread " << t;
  }
}

// A draw reads its DiscreteTable and never writes it: one table shared by
// every thread at once gives each what it gives one thread alone.
TEST(SharedTable, OneDiscreteTableReadByEveryThreadAtOnce) {
  std::vector<double> w(5000);
  for (std::size_t i = 0; i < w.size(); ++i) w[i] = 1.0 + static_cast<double>(i % 13);
  DiscreteTable table;
  ASSERT_EQ(makeDiscreteTable(w.data(), w.size(), table), noError);
  const auto draw = [&table](int t) {
    philox4x32 g(300, static_cast<uint64>(t));
    std::vector<uint64> v(VALUES);
    return discrete(g, table, v.data(), v.size()) == noError ? v : std::vector<uint64>();
  };
  std::vector<std::vector<uint64>> expected;
  for (int t = 0; t < THREADS; ++t) expected.push_back(draw(t));
  const auto got = inThreads(draw);
  for (int t = 0; t < THREADS; ++t) EXPECT_EQ(got[t], expected[t]) << "thread " << t;
}

}  // namespace
