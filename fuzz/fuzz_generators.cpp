// Hostile use of every generator: a State made from the input (raw bytes, a
// real record with bytes patched, all zeros, all ones), then a run of
// operations with arguments taken from the input. Checked on every input:
//   - a refused setState changes nothing: same State, same next draws;
//   - every record getState writes restores into a fresh generator, which
//     then draws what the original draws;
//   - a request split in two equals one call; a copy draws what its
//     original draws; reset(seed) equals a new generator;
//   - advance(n) equals n draws (small n) and advance(a), advance(n - a);
//   - a refused jump changes nothing; every deviate lies in its generator's
//     range, and every normal is finite.
// The first byte picks the generator; --generator=NAME pins one instead.
#include <tarn_rng/tarn_rng.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"

namespace {

using namespace tarn_rng;
using tarn_rng_fuzz::fail;
using tarn_rng_fuzz::FuzzInput;

template <class G>
constexpr bool isStream = isStreamGenerator<G>;
template <class G>
constexpr bool isNormal = isNormalGenerator<G>;

// Requests stay small enough that a run takes milliseconds.
constexpr unsigned MAX_DRAWS = 4096;
constexpr int MAX_OPERATIONS = 48;
constexpr std::size_t COMPARED = 40;

template <class G>
class Run {
 public:
  Run(const char* name, FuzzInput& in) : name_(name), in_(in) {}

  void operator()() {
    seed_ = in_.u32();
    stream_ = isStream<G> ? in_.u64() : 0;
    G g = make(seed_, stream_, (in_.u8() & 1) != 0);
    offerState(g);
    for (int op = 0; op < MAX_OPERATIONS && !in_.empty(); ++op) step(g);
    roundTrip(g);
  }

 private:
  using State = typename G::State;

  static G make(uint32 seed, uint64 stream, bool fullPrecision) {
    if constexpr (isStream<G>) {
      return G(seed, stream, fullPrecision);
    } else {
      (void)stream;
      return G(seed, fullPrecision);
    }
  }

  void check(bool ok, const char* what) const {
    if (!ok) fail(name_, what);
  }

  static std::vector<unsigned char> bytesOf(const G& g) {
    State s;
    g.getState(s);
    std::vector<unsigned char> b(sizeof s);
    std::memcpy(b.data(), &s, sizeof s);
    return b;
  }

  static std::vector<unsigned char> bytesOf(const std::vector<double>& v) {
    std::vector<unsigned char> b(v.size() * sizeof(double));
    if (!v.empty()) std::memcpy(b.data(), v.data(), b.size());
    return b;
  }

  // What g draws next, uniforms then normals, taken from a copy.
  static std::vector<unsigned char> future(const G& g) {
    G c(g);
    std::vector<double> v(2 * COMPARED);
    c.randu(v.data(), COMPARED);
    if constexpr (isNormal<G>) c.randn(v.data() + COMPARED, COMPARED);
    return bytesOf(v);
  }

  void sameGenerator(const G& a, const G& b, const char* what) const {
    check(bytesOf(a) == bytesOf(b), what);
    check(future(a) == future(b), what);
  }

  State hostileState(const G& g) {
    State s;
    switch (in_.u8() % 4) {
      case 0:
        in_.bytes(&s, sizeof s);
        break;
      case 1: {
        G source(g);
        std::vector<double> skip(in_.u8());
        source.randu(skip.data(), skip.size());
        source.getState(s);
        unsigned char* raw = reinterpret_cast<unsigned char*>(&s);
        for (unsigned patches = in_.u8() % 8; patches > 0; --patches) {
          const std::size_t at = in_.u16() % sizeof s;
          raw[at] = in_.u8();
        }
        break;
      }
      case 2:
        std::memset(&s, 0, sizeof s);
        break;
      default:
        std::memset(&s, 0xFF, sizeof s);
        break;
    }
    return s;
  }

  void offerState(G& g) {
    const State s = hostileState(g);
    const G before(g);
    const errorID e = g.setState(s);
    check(e == noError || e == invalidState, "setState returned another code");
    check(g.getFullPrecision() == before.getFullPrecision(), "setState changed fullPrecision");
    if constexpr (isStream<G>) {
      check(g.getStreamIndex() == before.getStreamIndex() &&
                g.getSubstreamIndex() == before.getSubstreamIndex(),
            "setState changed an index");
    }
    if (e == invalidState) {
      sameGenerator(g, before, "a refused setState changed the generator");
    } else {
      roundTrip(g);
    }
  }

  // The record g writes restores elsewhere and in g itself.
  void roundTrip(G& g) const {
    State s;
    g.getState(s);
    G fresh = make(seed_ + 1, stream_ + 1, g.getFullPrecision());
    check(fresh.setState(s) == noError, "a record getState wrote is refused");
    check(future(fresh) == future(g), "a restored record draws differently");
    const G before(g);
    check(g.setState(s) == noError, "a generator refuses its own record");
    sameGenerator(g, before, "restoring its own record moved the generator");
  }

  std::vector<double> draw(G& g, unsigned n, bool normal) {
    std::vector<double> v(n);
    if constexpr (isNormal<G>) {
      if (normal) {
        g.randn(v.data(), n);
        return v;
      }
    }
    g.randu(v.data(), n);
    return v;
  }

  void drawAndSplit(G& g, bool normal) {
    const unsigned n = in_.u16() % (MAX_DRAWS + 1);
    const unsigned first = n == 0 ? 0 : in_.u16() % (n + 1);
    G split(g);
    const std::vector<double> whole = draw(g, n, normal);
    std::vector<double> parts = draw(split, first, normal);
    const std::vector<double> rest = draw(split, n - first, normal);
    parts.insert(parts.end(), rest.begin(), rest.end());
    check(bytesOf(whole) == bytesOf(parts), "a split request differs from one call");
    sameGenerator(g, split, "a split request left another position");
    for (double u : whole) {
      if (normal) {
        check(std::isfinite(u), "a normal deviate is not finite");
      } else {
        check(u >= G::RANGE.least && u <= G::RANGE.greatest, "a uniform deviate out of range");
      }
    }
  }

  void advance(G& g) {
    const bool small = (in_.u8() & 1) != 0;
    const uint64 n = small ? in_.u16() % (MAX_DRAWS + 1) : in_.u64();
    G other(g);
    check(g.advance(n) == noError, "advance refused");
    if (small) {
      std::vector<double> skipped(n);
      other.randu(skipped.data(), n);
      sameGenerator(g, other, "advance(n) differs from n draws");
    } else {
      const uint64 a = n == 0 ? 0 : in_.u64() % n;
      check(other.advance(a) == noError && other.advance(n - a) == noError, "advance refused");
      sameGenerator(g, other, "advance(a), advance(n - a) differs from advance(n)");
    }
  }

  uint64 substreamArgument(const G& g) {
    switch (in_.u8() % 3) {
      case 0: return in_.u8();
      case 1: return g.getNumSubstreams() - 1 + in_.u8() % 3;
      default: return in_.u64();
    }
  }

  void jump(G& g) {
    const uint64 k = substreamArgument(g);
    const G before(g);
    const errorID e = g.jumpToSubstream(k);
    if (k >= g.getNumSubstreams()) {
      check(e == invalidSubstream, "a jump beyond the substreams was not refused");
      check(g.getSubstreamIndex() == before.getSubstreamIndex(), "a refused jump moved the index");
      sameGenerator(g, before, "a refused jump changed the generator");
    } else {
      check(e == noError && g.getSubstreamIndex() == k, "a jump in range failed");
    }
  }

  // reset(seed) lands where a new generator with the same settings starts.
  void reset(G& g) {
    const uint32 seed = in_.u32();
    if constexpr (isStream<G>) {
      if ((in_.u8() & 1) != 0) g.setStreamIndex(in_.u64());
    }
    g.reset(seed);
    seed_ = seed;
    if constexpr (isStream<G>) {
      stream_ = g.getStreamIndex();
      G fresh = make(seed, stream_, g.getFullPrecision());
      const uint64 k = g.getSubstreamIndex();
      if (k != 0) {
        if (k >= fresh.getNumSubstreams()) return;  // a stored index no jump reaches
        check(fresh.jumpToSubstream(k) == noError, "a jump in range failed");
      }
      sameGenerator(g, fresh, "reset differs from a new generator");
    } else {
      sameGenerator(g, make(seed, 0, g.getFullPrecision()), "reset differs from a new generator");
    }
  }

  void step(G& g) {
    switch (in_.u8() % 9) {
      case 0: drawAndSplit(g, false); break;
      case 1: drawAndSplit(g, isNormal<G>); break;
      case 2: g.setFullPrecision((in_.u8() & 1) != 0); break;
      case 3: {
        G copy(g);
        sameGenerator(copy, g, "a copy differs from its original");
        drawAndSplit(copy, false);
        break;
      }
      case 4: roundTrip(g); break;
      case 5: offerState(g); break;
      case 6: reset(g); break;
      default:
        if constexpr (isStream<G>) {
          switch (in_.u8() % 3) {
            case 0: advance(g); break;
            case 1: jump(g); break;
            default: g.setSubstreamIndex(in_.u8() % 2 ? in_.u8() : in_.u64()); break;
          }
        } else {
          drawAndSplit(g, false);
        }
        break;
    }
  }

  const char* name_;
  FuzzInput& in_;
  uint32 seed_ = 0;
  uint64 stream_ = 0;
};

struct Entry {
  const char* name;
  void (*run)(const char* name, FuzzInput& in);
};

template <class G>
void runOne(const char* name, FuzzInput& in) {
  Run<G>(name, in)();
}

// Every generator of the library's list, each checked against the range
// its class states (RANGE, whatever record it was given).
template <class... G>
constexpr std::array<Entry, sizeof...(G)> entriesOf(GeneratorList<G...>) {
  return {{{G::NAME, runOne<G>}...}};
}
constexpr auto GENERATORS = entriesOf(Generators{});
constexpr std::size_t COUNT = GENERATORS.size();

std::size_t pinned = COUNT;  // COUNT: the input picks

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const std::string flag = "--generator=";
  for (int i = 1; i < *argc; ++i) {
    const std::string arg = (*argv)[i];
    if (arg.compare(0, flag.size(), flag) != 0) continue;
    const std::string name = arg.substr(flag.size());
    for (std::size_t g = 0; g < COUNT; ++g) {
      if (name == GENERATORS[g].name) pinned = g;
    }
    if (pinned == COUNT) tarn_rng_fuzz::fail(name.c_str(), "no generator of that name");
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const std::size_t pick = in.u8() % COUNT;
  const Entry& e = GENERATORS[pinned == COUNT ? pick : pinned];
  e.run(e.name, in);
  return 0;
}
