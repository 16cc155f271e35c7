// Hostile checkpoints: raw bytes, and real checkpoints of every generator
// cut, extended, or with bytes changed (with the CRC-32 left wrong, or made
// right again so that the fields behind it are reached). Checked on every
// input:
//   - restoreCheckpoint and loadCheckpoint never read past the bytes given
//     (the sanitizers see every byte outside them);
//   - a refusal leaves the generator unchanged and loadCheckpoint null;
//   - an accepted record is a generator that checkpoints and restores
//     again, and draws what its reloaded copy draws.
#include <tarn_rng/tarn_rng.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <zlib.h>

#include "fuzz_input.h"

namespace {

using namespace tarn_rng;
using tarn_rng_fuzz::fail;
using tarn_rng_fuzz::FuzzInput;
using Bytes = std::vector<unsigned char>;

void fixCrc(Bytes& b) {
  if (b.size() < 4) return;
  // zlib's CRC-32, the check the format uses, computed outside the library.
  const uint32 crc = static_cast<uint32>(::crc32(0, b.data(), static_cast<uInt>(b.size() - 4)));
  for (int i = 0; i < 4; ++i) b[b.size() - 4 + i] = static_cast<unsigned char>(crc >> (8 * i));
}

std::vector<double> future(CoreRNG& g) {
  std::vector<double> v(24);
  g.randu(v.data(), v.size());
  return v;
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// A real checkpoint of the generator the input picks, after a few draws.
Bytes realCheckpoint(FuzzInput& in) {
  const std::vector<std::string_view> names = generatorNames();
  const std::string_view name = names[in.u8() % names.size()];
  const std::unique_ptr<CoreRNG> g = create(name, in.u32(), in.u64(), (in.u8() & 1) != 0);
  std::vector<double> skip(in.u8());
  g->randu(skip.data(), skip.size());
  return saveCheckpoint(*g);
}

Bytes hostileRecord(FuzzInput& in) {
  const unsigned mode = in.u8() % 4;
  if (mode == 0) {  // raw bytes, the rest of the input
    Bytes b;
    while (!in.empty()) b.push_back(in.u8());
    return b;
  }
  Bytes b = realCheckpoint(in);
  switch (mode) {
    case 1:  // cut
      b.resize(in.u16() % (b.size() + 1));
      break;
    case 2:  // extended
      for (unsigned n = in.u8() % 16 + 1; n > 0; --n) b.push_back(in.u8());
      break;
    default: {  // bytes changed, the CRC made right again or not
      const bool fix = (in.u8() & 1) != 0;
      for (unsigned n = in.u8() % 8 + 1; n > 0; --n) b[in.u16() % b.size()] = in.u8();
      if (fix) fixCrc(b);
      break;
    }
  }
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const std::vector<std::string_view> names = generatorNames();
  const std::unique_ptr<CoreRNG> target = create(names[in.u8() % names.size()], in.u32(), in.u64());
  // An exact-size copy, so that a read past the end is a heap overflow.
  const Bytes record = hostileRecord(in);
  const std::unique_ptr<unsigned char[]> exact(new unsigned char[record.size() + 1]);
  if (!record.empty()) std::memcpy(exact.get(), record.data(), record.size());
  const unsigned char* bytes = record.empty() ? nullptr : exact.get();

  const Bytes before = saveCheckpoint(*target);
  CheckpointProblem problem = CheckpointProblem::none;
  const errorID e = restoreCheckpoint(*target, bytes, record.size(), &problem);
  if ((e == noError) != (problem == CheckpointProblem::none)) fail("checkpoint", "result and problem disagree");
  if (e != noError && saveCheckpoint(*target) != before) fail("checkpoint", "a refusal changed the generator");

  CheckpointProblem loadProblem = CheckpointProblem::none;
  const std::unique_ptr<CoreRNG> loaded = loadCheckpoint(bytes, record.size(), &loadProblem);
  if (!loaded != (loadProblem != CheckpointProblem::none)) fail("checkpoint", "load and problem disagree");
  if (loaded) {
    const Bytes again = saveCheckpoint(*loaded);
    const std::unique_ptr<CoreRNG> reloaded = loadCheckpoint(again.data(), again.size());
    if (!reloaded) fail("checkpoint", "a loaded generator's checkpoint is refused");
    if (saveCheckpoint(*reloaded) != again) fail("checkpoint", "a reloaded checkpoint differs");
    if (!sameBits(future(*loaded), future(*reloaded))) fail("checkpoint", "a reloaded generator draws differently");
  }
  return 0;
}
