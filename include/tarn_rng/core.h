// The abstract bases every tarn_rng generator derives from, the result code
// of the operations a caller can get wrong, and the plain-record rule that
// every generator's State obeys.
//
// A host keeps a generator through one of three bases:
//   CoreRNG        uniform deviates and reseeding;
//   CoreNormalRNG  adds standard normal deviates;
//   CoreStreamRNG  adds streams, substreams and skipping ahead.
// The bases own only the fields named here; copying or assigning through a
// base reference copies those fields and nothing of the concrete generator.
#ifndef TARN_RNG_CORE_H
#define TARN_RNG_CORE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "tarn_rng/export.h"

namespace tarn_rng {

using uint32 = std::uint32_t;
using uint64 = std::uint64_t;

// Returned by setState, advance, jumpToSubstream and the samplers. Nothing a
// caller passes in is ever reported by an exception.
enum errorID : int {
  noError = 0,           // the operation was carried out
  invalidState = 1,      // the State was refused; the generator is unchanged
  invalidSubstream = 2,  // k >= getNumSubstreams(); the generator is unchanged
  invalidArgument = 3,   // a parameter is outside its domain; nothing was drawn
};

// The vector kernels the fills of this process use: "avx512", "avx2" or
// "portable". The widest the CPU runs, capped by the environment variable
// TARN_RNG_SIMD (portable, avx2 or avx512) as it was when first read. Every
// path gives the same bits; only the speed differs.
TARN_RNG_EXPORT const char* simdPath();

// Which exp and log this build's normal samplers use: "platform" (the
// platform's libm; normals may differ in the last bit between machines) or
// "portable" (the library's own, correctly rounded; the same normals on
// every machine). Set by the build option TARN_RNG_MATH.
TARN_RNG_EXPORT const char* mathMode();

class TARN_RNG_EXPORT CoreRNG {
 public:
  explicit CoreRNG(bool fullPrecision = true) : fullPrecision(fullPrecision) {}
  CoreRNG(const CoreRNG&) = default;
  CoreRNG& operator=(const CoreRNG&) = default;
  virtual ~CoreRNG();

  // Reseeds; the generator then draws what a new one built with this seed
  // (and the same fullPrecision) would draw.
  virtual void reset(uint32 seed) = 0;

  // Writes n uniform deviates to out[0..n-1]; out is never read. A request
  // split over several calls gives the same values as one call.
  virtual void randu(double* out, uint64 n) = 0;

  bool getFullPrecision() const { return fullPrecision; }
  // Takes effect at the next draw, in the generators that offer two formats.
  void setFullPrecision(bool value) { fullPrecision = value; }

 protected:
  bool fullPrecision;
};

class TARN_RNG_EXPORT CoreNormalRNG : public CoreRNG {
 public:
  explicit CoreNormalRNG(bool fullPrecision = true) : CoreRNG(fullPrecision) {}
  CoreNormalRNG(const CoreNormalRNG&) = default;
  CoreNormalRNG& operator=(const CoreNormalRNG&) = default;
  ~CoreNormalRNG() override;

  // Writes n standard normal deviates, drawn from the same sequence as randu.
  virtual void randn(double* out, uint64 n) = 0;
};

class TARN_RNG_EXPORT CoreStreamRNG : public CoreRNG {
 public:
  explicit CoreStreamRNG(uint64 stream = 0, bool fullPrecision = true)
      : CoreRNG(fullPrecision), streamIndex(stream), substreamIndex(0) {}
  CoreStreamRNG(const CoreStreamRNG&) = default;
  CoreStreamRNG& operator=(const CoreStreamRNG&) = default;
  ~CoreStreamRNG() override;

  // Moves ahead by n draws without producing them.
  [[nodiscard]] virtual errorID advance(uint64 n) = 0;
  // Positions the generator at the start of substream k of its stream;
  // invalidSubstream, with nothing changed, when k >= getNumSubstreams().
  [[nodiscard]] virtual errorID jumpToSubstream(uint64 k) = 0;
  virtual uint64 getNumStreams() const = 0;
  virtual uint64 getNumSubstreams() const = 0;
  virtual uint64 getLog2StreamLen() const = 0;
  virtual uint64 getLog2SubstreamLen() const = 0;

  uint64 getStreamIndex() const { return streamIndex; }
  uint64 getSubstreamIndex() const { return substreamIndex; }
  // Store only: a new stream takes effect at the next reset, and
  // jumpToSubstream counts from the stored substream. Not validated.
  void setStreamIndex(uint64 stream) { streamIndex = stream; }
  void setSubstreamIndex(uint64 substream) { substreamIndex = substream; }

 protected:
  uint64 streamIndex;
  uint64 substreamIndex;
};

// The type of a State element, as a host stores it: a 32- or 64-bit word,
// or a double (kept as its bit pattern when a State is compared or saved).
enum class ElementType { uint32, uint64, float64 };

// A run of like elements of a State, in the record's order: count elements
// of one type under one name. A generator's STATE_LAYOUT lists them all.
struct StateField {
  const char* name;
  ElementType type;
  std::size_t count;
};

// The closed range every uniform deviate of a generator lies in, whatever
// record setState accepted: least and greatest are deviates that occur.
// zero says whether 0.0 occurs after a reset, that is whether the nominal
// range is [0, 1) rather than (0, 1); 1.0 occurs in none.
struct UniformRange {
  double least;
  double greatest;
  bool zero;
};

namespace detail {

constexpr std::size_t elementBytes(ElementType t) { return t == ElementType::uint32 ? 4 : 8; }

template <std::size_t K>
constexpr std::size_t layoutElements(const StateField (&layout)[K]) {
  std::size_t n = 0;
  for (const StateField& f : layout) n += f.count;
  return n;
}

template <std::size_t K>
constexpr std::size_t layoutBytes(const StateField (&layout)[K]) {
  std::size_t n = 0;
  for (const StateField& f : layout) n += f.count * elementBytes(f.type);
  return n;
}

// A State is persisted by plain copies of its bytes, so it must be exactly
// its elements: trivially copyable, standard layout, no padding.
template <class Record, std::size_t Bytes>
constexpr bool isPlainRecord() {
  return std::is_trivially_copyable<Record>::value &&
         std::is_standard_layout<Record>::value &&
         std::is_default_constructible<Record>::value &&
         std::is_copy_constructible<Record>::value && sizeof(Record) == Bytes;
}

// Element-wise equality of two plain records. With no padding the bytes are
// the elements, and doubles compare by bit pattern, as a position must:
// -0.0 is not 0.0 and a NaN equals itself.
template <class Record>
bool sameRecord(const Record& a, const Record& b) {
  return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

}  // namespace detail

}  // namespace tarn_rng

#endif  // TARN_RNG_CORE_H
