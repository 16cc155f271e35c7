// Checkpoints: the whole generator in a versioned, byte-order-fixed record
// with a CRC-32 (the layout is in tarn_rng/checkpoint.h). Restoring checks
// everything first, the State by a setState that installs it, so a refusal
// at any point leaves the generator as it was. Then, when nothing can fail
// any more, the parts a State leaves out go in through the public interface
// alone: the indices, the seed by a reset, and the State once more over the
// position that reset made.
#include "tarn_rng/checkpoint.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "tarn_rng/description.h"

namespace tarn_rng {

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
  bool ok() const { return ok_; }
  std::size_t left() const { return left_; }

 private:
  const unsigned char* p_;
  std::size_t left_;
  bool ok_ = true;
};

// The elements of a State record in this machine's order and byte order,
// each little-endian in its own width: a double is its 64-bit pattern.
void writeElements(const GeneratorDescription& d, const unsigned char* record, Writer& out) {
  for (std::size_t f = 0; f < d.stateFields; ++f) {
    const StateField& field = d.stateLayout[f];
    const std::size_t width = detail::elementBytes(field.type);
    for (std::size_t i = 0; i < field.count; ++i, record += width) {
      if (width == 4) {
        uint32 w;
        std::memcpy(&w, record, 4);
        out.word(w, 4);
      } else {
        uint64 w;
        std::memcpy(&w, record, 8);
        out.word(w, 8);
      }
    }
  }
}

void readElements(const GeneratorDescription& d, Reader& in, unsigned char* record) {
  for (std::size_t f = 0; f < d.stateFields; ++f) {
    const StateField& field = d.stateLayout[f];
    const int width = static_cast<int>(detail::elementBytes(field.type));
    for (std::size_t i = 0; i < field.count; ++i, record += width) {
      const uint64 w = in.word(width);
      if (width == 4) {
        const uint32 narrow = static_cast<uint32>(w);
        std::memcpy(record, &narrow, 4);
      } else {
        std::memcpy(record, &w, 8);
      }
    }
  }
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

std::vector<unsigned char> save(const GeneratorDescription& d, const CoreRNG& g) {
  std::vector<unsigned char> record(d.stateSize);
  d.getState(g, record.data());
  Writer out;
  out.bytes(MAGIC, sizeof MAGIC);
  out.word(FORMAT_VERSION, 2);
  const std::string_view name = d.name;
  out.byte(static_cast<unsigned>(name.size()));
  out.bytes(name.data(), name.size());
  out.byte(g.getFullPrecision() ? FULL_PRECISION_FLAG : 0);
  out.word(d.seed(g), 4);
  const CoreStreamRNG* streams = d.hasStreams ? static_cast<const CoreStreamRNG*>(&g) : nullptr;
  out.word(streams ? streams->getStreamIndex() : 0, 8);
  out.word(streams ? streams->getSubstreamIndex() : 0, 8);
  out.word(d.stateSize, 4);
  writeElements(d, record.data(), out);
  const uint32 crc = crc32(out.bytes().data(), out.bytes().size());
  out.word(crc, 4);
  return std::move(out.bytes());
}

CheckpointProblem restore(const GeneratorDescription& d, CoreRNG& g, const Record& r) {
  if (r.name != d.name) return CheckpointProblem::otherGenerator;
  if (r.stateSize != d.stateSize) return CheckpointProblem::malformed;
  if (!d.hasStreams && (r.stream != 0 || r.substream != 0)) return CheckpointProblem::malformed;
  std::vector<unsigned char> record(d.stateSize);
  Reader in(r.state, r.stateSize);
  readElements(d, in, record.data());
  if (d.setState(g, record.data()) != noError) return CheckpointProblem::refusedState;
  // reset reads the stored stream (and, in the counter-based generators, the
  // stored substream) and some reset the substream to 0, so the indices go
  // in on both sides of it.
  CoreStreamRNG* streams = d.hasStreams ? static_cast<CoreStreamRNG*>(&g) : nullptr;
  if (streams) {
    streams->setStreamIndex(r.stream);
    streams->setSubstreamIndex(r.substream);
  }
  g.reset(r.seed);
  if (streams) streams->setSubstreamIndex(r.substream);
  g.setFullPrecision(r.fullPrecision);
  const errorID installed = d.setState(g, record.data());
  assert(installed == noError && "a record setState took once is taken again");
  (void)installed;
  return CheckpointProblem::none;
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
  // The exact class only: a class derived from a generator may hold more.
  const GeneratorDescription* d = descriptionOf(g);
  return d ? save(*d, g) : std::vector<unsigned char>();
}

errorID restoreCheckpoint(CoreRNG& g, const unsigned char* data, std::size_t size,
                          CheckpointProblem* problem) {
  Record r;
  CheckpointProblem p = parse(data, size, r);
  if (p == CheckpointProblem::none) {
    const GeneratorDescription* d = descriptionOf(g);
    p = d ? restore(*d, g, r) : CheckpointProblem::unknownGenerator;
    if (p == CheckpointProblem::otherGenerator && !findGenerator(r.name)) {
      p = CheckpointProblem::unknownGenerator;
    }
  }
  return report(p, problem) == CheckpointProblem::none ? noError : invalidState;
}

std::unique_ptr<CoreRNG> loadCheckpoint(const unsigned char* data, std::size_t size,
                                        CheckpointProblem* problem) {
  Record r;
  CheckpointProblem p = parse(data, size, r);
  std::unique_ptr<CoreRNG> made;
  if (p == CheckpointProblem::none) {
    const GeneratorDescription* d = findGenerator(r.name);
    p = CheckpointProblem::unknownGenerator;
    if (d) {
      std::unique_ptr<CoreRNG> g = d->make(0, 0, true);
      p = restore(*d, *g, r);
      if (p == CheckpointProblem::none) made = std::move(g);
    }
  }
  report(p, problem);
  return made;
}

}  // namespace tarn_rng
