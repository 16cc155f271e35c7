// tarn-rng-tour: builds each generator of the library's list, shows its
// first deviates and normals, saves its State mid-stream and shows that a
// fresh generator restored from it continues bit for bit, then does the same
// with a checkpoint through the base class. Ends with integers and a shuffle
// that are the same on every machine.
#include <tarn_rng/tarn_rng.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace {

using namespace tarn_rng;

struct Description {
  std::string_view name;
  const char* what;
};

// One line per generator of the list; a generator without one fails the tour.
constexpr Description DESCRIPTIONS[] = {
    {"mcg16807", "multiplicative congruential, x <- 16807 x mod (2^31 - 1)"},
    {"mt19937ar", "Mersenne Twister MT19937, 53-bit uniforms from two words, ziggurat normals"},
    {"dsfmt19937", "dSFMT, the double-precision SIMD-oriented Fast Mersenne Twister, ziggurat normals"},
    {"shr3cong", "three-shift xorshift plus the congruential x <- 69069 x + 1234567 mod 2^32"},
    {"swb2712", "subtract-with-borrow on doubles, lags 27 and 12, output scrambled by xorshift"},
    {"mrg32k3a", "combined multiple recursive, 2^63 streams of 2^51 substreams"},
    {"philox4x32", "counter-based Philox4x32-10"},
    {"threefry4x64", "counter-based Threefry4x64-20"},
    {"mlfg6331_64", "multiplicative lagged Fibonacci, x_n = x_(n-63) x_(n-31) mod 2^64"},
};

const char* describe(std::string_view name) {
  for (const Description& d : DESCRIPTIONS) {
    if (d.name == name) return d.what;
  }
  return nullptr;
}

void printRow(const char* label, const std::vector<double>& v) {
  std::printf("  %-8s", label);
  for (double d : v) std::printf(" % .17g", d);
  std::printf("\n");
}

bool same(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// A stream generator runs on stream 1, substream 3; the others from seed 2026.
template <class G>
G make(uint32 seed) {
  if constexpr (isStreamGenerator<G>) {
    G g(seed, 1);
    if (g.jumpToSubstream(3) != noError) std::printf("  substream 3 refused\n");
    return g;
  } else {
    return G(seed);
  }
}

// Shows one generator; returns whether both restores repeated its draws.
template <class G>
bool tour() {
  const char* what = describe(G::NAME);
  std::printf("%s: %s%s\n", G::NAME, what ? what : "(not described in the tour)",
              isStreamGenerator<G> ? "; stream 1, substream 3" : "");
  G g = make<G>(2026);

  std::vector<double> v(4);
  g.randu(v.data(), v.size());
  printRow("randu", v);
  if constexpr (isNormalGenerator<G>) {
    g.randn(v.data(), v.size());
    printRow("randn", v);
  } else {
    normal(g, v.data(), v.size());
    printRow("normal", v);
  }

  typename G::State saved;
  g.getState(saved);
  const std::vector<unsigned char> checkpoint = saveCheckpoint(g);
  std::vector<double> next(1000), resumed(1000), loaded(1000);
  g.randu(next.data(), next.size());

  G other = make<G>(1);
  const bool accepted = other.setState(saved) == noError;
  other.randu(resumed.data(), resumed.size());
  const bool stateResumes = accepted && same(next, resumed);

  const std::unique_ptr<CoreRNG> fromCheckpoint = loadCheckpoint(checkpoint.data(), checkpoint.size());
  if (fromCheckpoint) fromCheckpoint->randu(loaded.data(), loaded.size());
  const bool checkpointResumes = fromCheckpoint && same(next, loaded);

  std::printf("  State of %" PRIu64 " element(s) saved after those draws, restored into a\n"
              "  generator seeded differently: next 1000 uniforms %s\n"
              "  checkpoint of %zu bytes loaded as a new generator: %s\n\n",
              g.NumberElemState(), stateResumes ? "identical, bit for bit" : "DIFFER",
              checkpoint.size(), checkpointResumes ? "identical, bit for bit" : "DIFFERS");
  return what != nullptr && stateResumes && checkpointResumes;
}

// Integers defined to the bit: the same dice and deck on every machine.
void integers() {
  philox4x32 g(2026, 7);
  std::printf("integers from philox4x32 stream 7:\n  dice    ");
  for (int i = 0; i < 12; ++i) std::printf(" %" PRIu64, uniformInt(g, 6) + 1);
  std::vector<int> deck(13);
  for (int i = 0; i < 13; ++i) deck[i] = i + 1;
  shuffle(g, deck.begin(), deck.end());
  std::printf("\n  shuffled");
  for (int c : deck) std::printf(" %d", c);
  bits<philox4x32> words(g);
  std::printf("\n  words    %08" PRIx32 " %08" PRIx32 " %08" PRIx32 "\n\n", words(), words(), words());
}

}  // namespace

int main() {
  std::printf("tarn_rng tour: each generator seeded with 2026\n\n");
  bool ok = true;
  forEachGenerator([&](auto tag) { ok = tour<typename decltype(tag)::type>() && ok; });
  integers();
  std::printf(ok ? "Every generator resumed exactly.\n" : "A generator failed to resume.\n");
  return ok ? 0 : 1;
}
