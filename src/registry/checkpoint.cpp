// Checkpoints: the whole generator in a versioned, byte-order-fixed record
// with a CRC-32 (the layout is in tarn_rng/checkpoint.h). Restoring checks
// everything first and then installs the State through setState, so a
// refusal at any point leaves the generator as it was; the parts a State
// leaves out (the seed, and for mrg32k3a and mlfg6331_64 the start of the
// current substream, which setState keeps as the generator's own) are
// installed afterwards, when nothing can fail any more.
#include "tarn_rng/checkpoint.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "tarn_rng/generators.h"

#include "support/double_bits.h"

namespace tarn_rng {
namespace detail {

struct CheckpointAccess {
  template <class G>
  static void install(G& g, const typename G::State&, uint32 seed) {
    g.seed = seed;
  }
  static void install(mrg32k3a& g, const mrg32k3a::State& s, uint32 seed) {
    g.seed = seed;
    g.position = s;
  }
  static void install(mlfg6331_64& g, const mlfg6331_64::State& s, uint32 seed) {
    g.seed = seed;
    g.state = s;
  }
};

}  // namespace detail

namespace {

constexpr unsigned char MAGIC[8] = {'T', 'A', 'R', 'N', 'C', 'K', 'P', 'T'};
constexpr unsigned FORMAT_VERSION = 1;
constexpr std::size_t MAX_NAME = 64;
constexpr unsigned FULL_PRECISION_FLAG = 1;

// CRC-32 with the reflected polynomial 0xEDB88320, as zlib and PNG use it.
uint32 crc32(const unsigned char* data, std::size_t size) {
  uint32 crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

class Writer {
 public:
  void byte(unsigned v) { out_.push_back(static_cast<unsigned char>(v)); }
  void bytes(const void* p, std::size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    out_.insert(out_.end(), b, b + n);
  }
  void word(uint64 v, int width) {
    for (int i = 0; i < width; ++i) byte(static_cast<unsigned>(v >> (8 * i)) & 0xFF);
  }
  void element(uint32 v) { word(v, 4); }
  void element(uint64 v) { word(v, 8); }
  void element(double v) { word(detail::bitsOf(v), 8); }
  std::vector<unsigned char>& bytes() { return out_; }

 private:
  std::vector<unsigned char> out_;
};

// Reads fields in order; past the end every read fails and gives zeros.
class Reader {
 public:
  Reader(const unsigned char* data, std::size_t size) : p_(data), left_(data ? size : 0) {}

  bool take(std::size_t n, const unsigned char*& at) {
    if (n > left_) {
      left_ = 0;
      ok_ = false;
      return false;
    }
    at = p_;
    p_ += n;
    left_ -= n;
    return true;
  }
  uint64 word(int width) {
    const unsigned char* at;
    if (!take(static_cast<std::size_t>(width), at)) return 0;
    uint64 v = 0;
    for (int i = 0; i < width; ++i) v |= uint64{at[i]} << (8 * i);
    return v;
  }
  void element(uint32& v) { v = static_cast<uint32>(word(4)); }
  void element(uint64& v) { v = word(8); }
  void element(double& v) { v = detail::doubleOf(word(8)); }
  bool ok() const { return ok_; }
  std::size_t left() const { return left_; }

 private:
  const unsigned char* p_;
  std::size_t left_;
  bool ok_ = true;
};

// A State's elements in order. Every State but swb2712's is one array.
template <class State, class Codec>
void elements(State& s, Codec& c) {
  for (auto& e : s.elem) c.element(e);
}
template <class Codec>
void elements(swb2712::State& s, Codec& c) {
  for (double& d : s.buffer) c.element(d);
  c.element(s.borrow);
  c.element(s.nextIndex);
  c.element(s.mixWord);
}

struct Record {
  std::string_view name;
  bool fullPrecision = false;
  uint32 seed = 0;
  uint64 stream = 0;
  uint64 substream = 0;
  const unsigned char* state = nullptr;
  std::size_t stateSize = 0;
};

// Checks the frame (magic, version, lengths, CRC, flags) and finds the
// fields; the generator's own checks come later.
CheckpointProblem parse(const unsigned char* data, std::size_t size, Record& r) {
  Reader in(data, size);
  const unsigned char* magic;
  if (!in.take(sizeof MAGIC, magic)) {
    // Shorter than the magic: a prefix of it is a checkpoint cut short.
    const bool prefix = data == nullptr || std::memcmp(data, MAGIC, size) == 0;
    return prefix ? CheckpointProblem::truncated : CheckpointProblem::notACheckpoint;
  }
  if (std::memcmp(magic, MAGIC, sizeof MAGIC) != 0) return CheckpointProblem::notACheckpoint;
  const uint64 version = in.word(2);
  if (!in.ok()) return CheckpointProblem::truncated;
  if (version != FORMAT_VERSION) return CheckpointProblem::unknownVersion;

  const std::size_t nameLength = static_cast<std::size_t>(in.word(1));
  const unsigned char* name;
  if (!in.take(nameLength, name)) return CheckpointProblem::truncated;
  const unsigned flags = static_cast<unsigned>(in.word(1));
  r.seed = static_cast<uint32>(in.word(4));
  r.stream = in.word(8);
  r.substream = in.word(8);
  r.stateSize = static_cast<std::size_t>(in.word(4));
  if (!in.take(r.stateSize, r.state)) return CheckpointProblem::truncated;
  const std::size_t covered = size - in.left();
  const uint32 crc = static_cast<uint32>(in.word(4));
  if (!in.ok()) return CheckpointProblem::truncated;
  if (in.left() != 0 || crc != crc32(data, covered)) return CheckpointProblem::corrupted;

  if (nameLength == 0 || nameLength > MAX_NAME || (flags & ~FULL_PRECISION_FLAG) != 0) {
    return CheckpointProblem::malformed;
  }
  r.name = std::string_view(reinterpret_cast<const char*>(name), nameLength);
  r.fullPrecision = (flags & FULL_PRECISION_FLAG) != 0;
  return CheckpointProblem::none;
}

template <class G>
std::vector<unsigned char> save(const G& g) {
  typename G::State s;
  g.getState(s);
  Writer out;
  out.bytes(MAGIC, sizeof MAGIC);
  out.word(FORMAT_VERSION, 2);
  const std::string_view name = G::NAME;
  out.byte(static_cast<unsigned>(name.size()));
  out.bytes(name.data(), name.size());
  out.byte(g.getFullPrecision() ? FULL_PRECISION_FLAG : 0);
  out.word(g.getSeed(), 4);
  if constexpr (isStreamGenerator<G>) {
    out.word(g.getStreamIndex(), 8);
    out.word(g.getSubstreamIndex(), 8);
  } else {
    out.word(0, 8);
    out.word(0, 8);
  }
  out.word(sizeof s, 4);
  elements(s, out);
  const uint32 crc = crc32(out.bytes().data(), out.bytes().size());
  out.word(crc, 4);
  return std::move(out.bytes());
}

template <class G>
CheckpointProblem restore(G& g, const Record& r) {
  static_assert(sizeof(G::NAME) - 1 <= MAX_NAME, "a class name must fit a checkpoint");
  if (r.name != G::NAME) return CheckpointProblem::otherGenerator;
  using State = typename G::State;
  if (r.stateSize != sizeof(State)) return CheckpointProblem::malformed;
  if (!isStreamGenerator<G> && (r.stream != 0 || r.substream != 0)) {
    return CheckpointProblem::malformed;
  }
  State s;
  Reader in(r.state, r.stateSize);
  elements(s, in);
  if (g.setState(s) != noError) return CheckpointProblem::refusedState;
  detail::CheckpointAccess::install(g, s, r.seed);
  g.setFullPrecision(r.fullPrecision);
  if constexpr (isStreamGenerator<G>) {
    g.setStreamIndex(r.stream);
    g.setSubstreamIndex(r.substream);
  }
  return CheckpointProblem::none;
}

bool known(std::string_view name) {
  bool found = false;
  forEachGenerator([&](auto tag) { found = found || name == decltype(tag)::type::NAME; });
  return found;
}

CheckpointProblem report(CheckpointProblem p, CheckpointProblem* problem) {
  if (problem) *problem = p;
  return p;
}

}  // namespace

const char* describe(CheckpointProblem problem) {
  switch (problem) {
    case CheckpointProblem::none: return "accepted";
    case CheckpointProblem::truncated: return "the checkpoint is cut short";
    case CheckpointProblem::notACheckpoint: return "not a tarn_rng checkpoint";
    case CheckpointProblem::unknownVersion: return "a checkpoint format version this library does not read";
    case CheckpointProblem::corrupted: return "the checkpoint is corrupted (its CRC-32 does not match)";
    case CheckpointProblem::malformed: return "a checkpoint field is out of its range";
    case CheckpointProblem::unknownGenerator: return "the checkpoint names a generator this library does not have";
    case CheckpointProblem::otherGenerator: return "the checkpoint is of another generator";
    case CheckpointProblem::refusedState: return "the generator refuses the State the checkpoint holds";
  }
  return "unknown checkpoint problem";
}

std::vector<unsigned char> saveCheckpoint(const CoreRNG& g) {
  std::vector<unsigned char> out;
  forEachGenerator([&](auto tag) {
    using G = typename decltype(tag)::type;
    // The exact class only: a class derived from a generator may hold more.
    if (typeid(g) == typeid(G)) out = save(static_cast<const G&>(g));
  });
  return out;
}

errorID restoreCheckpoint(CoreRNG& g, const unsigned char* data, std::size_t size,
                          CheckpointProblem* problem) {
  Record r;
  CheckpointProblem p = parse(data, size, r);
  if (p == CheckpointProblem::none) {
    p = CheckpointProblem::unknownGenerator;
    forEachGenerator([&](auto tag) {
      using G = typename decltype(tag)::type;
      if (typeid(g) == typeid(G)) p = restore(static_cast<G&>(g), r);
    });
    if (p == CheckpointProblem::otherGenerator && !known(r.name)) p = CheckpointProblem::unknownGenerator;
  }
  return report(p, problem) == CheckpointProblem::none ? noError : invalidState;
}

std::unique_ptr<CoreRNG> loadCheckpoint(const unsigned char* data, std::size_t size,
                                        CheckpointProblem* problem) {
  Record r;
  CheckpointProblem p = parse(data, size, r);
  std::unique_ptr<CoreRNG> made;
  if (p == CheckpointProblem::none) {
    p = CheckpointProblem::unknownGenerator;
    forEachGenerator([&](auto tag) {
      using G = typename decltype(tag)::type;
      if (r.name != G::NAME) return;
      auto g = std::make_unique<G>();
      p = restore(*g, r);
      if (p == CheckpointProblem::none) made = std::move(g);
    });
  }
  report(p, problem);
  return made;
}

}  // namespace tarn_rng
