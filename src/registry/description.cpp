// The description of every generator of the list, read from each class's
// own constants (NAME, SUMMARY, STATE_LAYOUT, RANGE, ...) and its
// interface, and the hosts' rule for stream and substream indices.
#include "tarn_rng/description.h"

#include <array>
#include <cstring>
#include <typeinfo>

#include "tarn_rng/generators.h"

namespace tarn_rng {
namespace {

// Every State is copied through a local record: the caller's bytes carry
// no alignment, and setState sees a whole record or nothing.
template <class G>
void getStateOf(const CoreRNG& g, void* record) {
  // The copy through s lets record sit at any address: a direct cast to State would need its
  // alignment.
  typename G::State s;
  static_cast<const G&>(g).getState(s);
  std::memcpy(record, &s, sizeof s);
}

template <class G>
errorID setStateOf(CoreRNG& g, const void* record) {
  typename G::State s;
  std::memcpy(static_cast<void*>(&s), record, sizeof s);
  // The downcast is unchecked: g must be exactly a G, which callers establish through isClassOf or
  // by making g from the same description.
  return static_cast<G&>(g).setState(s);
}

template <class G>
bool sameStateOf(const void* a, const void* b) {
  typename G::State x, y;
  std::memcpy(static_cast<void*>(&x), a, sizeof x);
  std::memcpy(static_cast<void*>(&y), b, sizeof y);
  return x == y;
}

// One signature serves both kinds of generator, so a table entry can hold either; a generator
// without streams drops the index unchecked, and checkStream is what reports a nonzero one.
template <class G>
std::unique_ptr<CoreRNG> makeOf(uint32 seed, uint64 stream, bool fullPrecision) {
  if constexpr (isStreamGenerator<G>) {
    return std::make_unique<G>(seed, stream, fullPrecision);
  } else {
    (void)stream;
    return std::make_unique<G>(seed, fullPrecision);
  }
}

template <class G>
std::unique_ptr<CoreRNG> cloneOf(const CoreRNG& g) {
  return std::make_unique<G>(static_cast<const G&>(g));
}

template <class G>
uint32 seedOf(const CoreRNG& g) {
  return static_cast<const G&>(g).getSeed();
}

// typeid compares the dynamic class exactly, where dynamic_cast would also accept a class derived
// from G, which cloneOf would then slice.
template <class G>
bool isClassOf(const CoreRNG& g) {
  return typeid(g) == typeid(G);
}

template <class G>
constexpr GeneratorDescription describe() {
  using State = typename G::State;
  // Rules out padding, since checkpoints walk the record element by element with no gaps: a uint32
  // before an 8-byte-aligned double would take 16 bytes against 12 in the layout.
  static_assert(sizeof(State) == detail::layoutBytes(G::STATE_LAYOUT),
                "a State is exactly the elements of its layout");
  // The 1 is the terminating zero. The limit equals MAX_NAME in checkpoint.cpp, above which parse
  // calls a record malformed, so the two must change together.
  static_assert(sizeof(G::NAME) - 1 <= 64, "a class name must fit a checkpoint");
  // The defaults describe a generator without streams: with counts of 1, the range checks below
  // accept index 0 alone.
  uint64 streams = 1, substreams = 1, log2Stream = 0, log2Substream = 0;
  if constexpr (isStreamGenerator<G>) {
    streams = G::NUM_STREAMS;
    substreams = G::NUM_SUBSTREAMS;
    log2Stream = G::LOG2_STREAM_LEN;
    log2Substream = G::LOG2_SUBSTREAM_LEN;
  }
  // The values are matched by position, so their order must follow the fields of
  // GeneratorDescription; swapping two neighbours of one type, such as streams and substreams,
  // would still compile.
  return {G::NAME,
          G::SUMMARY,
          sizeof(State),
          G::STATE_LAYOUT,
          sizeof(G::STATE_LAYOUT) / sizeof(G::STATE_LAYOUT[0]),
          detail::layoutElements(G::STATE_LAYOUT),
          isNormalGenerator<G>,
          isStreamGenerator<G>,
          G::READS_FULL_PRECISION,
          G::ACCEPTS_EVERY_RECORD,
          G::RANGE,
          streams,
          substreams,
          log2Stream,
          log2Substream,
          makeOf<G>,
          cloneOf<G>,
          seedOf<G>,
          getStateOf<G>,
          setStateOf<G>,
          sameStateOf<G>,
          isClassOf<G>};
}

template <class... G>
constexpr std::array<GeneratorDescription, sizeof...(G)> describeAll(GeneratorList<G...>) {
  return {{describe<G>()...}};
}

// Built at compile time with static storage, so pointers into it stay valid for the whole run.
constexpr auto DESCRIPTIONS = describeAll(Generators{});

}  // namespace

GeneratorDescriptions generatorDescriptions() { return {DESCRIPTIONS.data(), DESCRIPTIONS.size()}; }

const GeneratorDescription* findGenerator(std::string_view name) {
  for (const GeneratorDescription& d : DESCRIPTIONS) {
    if (name == d.name) return &d;
  }
  return nullptr;
}

const GeneratorDescription* descriptionOf(const CoreRNG& g) {
  for (const GeneratorDescription& d : DESCRIPTIONS) {
    if (d.isClassOf(g)) return &d;
  }
  return nullptr;
}

std::string countText(uint64 n) {
  // n & (n - 1) clears the lowest set bit, leaving 0 for a power of two: 8 & 7 is 0 and gives
  // "2^3", 6 & 5 is 4 and gives "6". Zero is excluded because the loop would find no k for it.
  if (n != 0 && (n & (n - 1)) == 0) {
    int k = 0;
    while ((uint64{1} << k) != n) ++k;
    return "2^" + std::to_string(k);
  }
  return std::to_string(n);
}

// An empty result means accepted. With 4 streams, index 4 under the argument "stream" gives
// "stream 4 is out of range: ... has 2^2 streams, 0 to 3".
std::string checkStream(const GeneratorDescription& d, uint64 stream, std::string_view argument) {
  if (stream < d.numStreams) return {};
  const std::string what = std::string(argument) + " " + std::to_string(stream);
  if (!d.hasStreams) {
    return what + " is refused: " + d.name + " has a single stream, stream 0";
  }
  return what + " is out of range: " + d.name + " has " + countText(d.numStreams) +
         " streams, 0 to " + std::to_string(d.numStreams - 1);
}

std::string checkSubstream(const GeneratorDescription& d, uint64 substream,
                           std::string_view argument) {
  if (substream < d.numSubstreams) return {};
  const std::string what = std::string(argument) + " " + std::to_string(substream);
  if (!d.hasStreams) {
    return what + " is refused: " + d.name + " has a single stream and no substreams but 0";
  }
  return what + " is out of range: " + d.name + " has " + countText(d.numSubstreams) +
         " substreams, 0 to " + std::to_string(d.numSubstreams - 1);
}

}  // namespace tarn_rng
