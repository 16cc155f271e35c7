// One description of each generator of the list: everything a host (the C
// interface, the Python module, the command line, the fuzzers, checkpoints)
// needs to know about a class, read from the class itself, and the few
// operations a host needs on a generator it holds through its base. A
// class added to the list (generators.h) is described here with nothing
// more to write; a host that reads these never names a generator class.
//
// The hosts also share one rule for stream and substream indices, applied
// here once (checkStream, checkSubstream):
//   - a single-stream generator has stream 0 only: any other is refused;
//   - a stream at or above the generator's number of streams is refused;
//   - a substream at or above its number of substreams is refused.
// The C++ classes keep their own documented behaviour (their stream
// constructor argument and setStreamIndex are not validated); the hosts
// refuse what the rule refuses, and a refusal changes nothing.
#ifndef TARN_RNG_DESCRIPTION_H
#define TARN_RNG_DESCRIPTION_H

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "tarn_rng/core.h"

namespace tarn_rng {

struct GeneratorDescription {
  const char* name;     // the class name, as the list and checkpoints know it
  const char* summary;  // one line of what it is

  // The State: stateSize bytes, the elements of stateLayout in order, each
  // in this machine's byte order.
  std::size_t stateSize;
  const StateField* stateLayout;
  std::size_t stateFields;
  std::size_t stateElements;

  bool hasRandn;            // a CoreNormalRNG
  bool hasStreams;          // a CoreStreamRNG
  bool readsFullPrecision;  // fullPrecision picks between two uniform formats
  bool acceptsEveryRecord;  // every record of stateSize bytes is a position
  UniformRange range;

  // What the class's stream functions answer; 1, 1, 0, 0 without streams.
  uint64 numStreams;
  uint64 numSubstreams;
  uint64 log2StreamLen;
  uint64 log2SubstreamLen;

  // The operations, on a generator of this very class (g's dynamic type).
  // make seeds as the class's constructor does, on the stream given (which
  // a single-stream class ignores); hosts check it with checkStream first.
  std::unique_ptr<CoreRNG> (*make)(uint32 seed, uint64 stream, bool fullPrecision);
  std::unique_ptr<CoreRNG> (*clone)(const CoreRNG& g);
  uint32 (*seed)(const CoreRNG& g);  // getSeed
  // The State as stateSize bytes, read or installed through a record of
  // the class's own (the bytes need no alignment). setState refuses as the
  // class's setState does, with nothing changed.
  void (*getState)(const CoreRNG& g, void* record);
  errorID (*setState)(CoreRNG& g, const void* record);
  // Whether two records of stateSize bytes are the same State (operator==).
  bool (*sameState)(const void* a, const void* b);
  // Whether g is of this very class (not of a class derived from it).
  bool (*isClassOf)(const CoreRNG& g);
};

// The descriptions, one per class, in the list's order.
struct GeneratorDescriptions {
  const GeneratorDescription* first;
  std::size_t count;

  const GeneratorDescription* begin() const { return first; }
  const GeneratorDescription* end() const { return first + count; }
  std::size_t size() const { return count; }
  const GeneratorDescription& operator[](std::size_t i) const { return first[i]; }
};

TARN_RNG_EXPORT GeneratorDescriptions generatorDescriptions();

// The description of the class named, or null.
TARN_RNG_EXPORT const GeneratorDescription* findGenerator(std::string_view name);

// The description of g's class, or null for a class outside the list.
TARN_RNG_EXPORT const GeneratorDescription* descriptionOf(const CoreRNG& g);

// The hosts' rule (see the top of this file). Empty when the index is
// accepted; otherwise a one-line message naming the argument as the host
// calls it (argument "stream", "stream_index", "--stream", ...).
TARN_RNG_EXPORT std::string checkStream(const GeneratorDescription& d, uint64 stream,
                                        std::string_view argument);
TARN_RNG_EXPORT std::string checkSubstream(const GeneratorDescription& d, uint64 substream,
                                           std::string_view argument);

// A count as a host shows it: 2^k for a power of two, else the decimal.
TARN_RNG_EXPORT std::string countText(uint64 n);

}  // namespace tarn_rng

#endif  // TARN_RNG_DESCRIPTION_H
