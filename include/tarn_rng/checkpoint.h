// Checkpoints: the whole generator as bytes. A State is only the position of
// the recurrence; a checkpoint also holds the class name, fullPrecision, the
// seed of the last reset and, for stream generators, the stream and substream
// indices, so that a restored generator draws, advances and jumps exactly as
// the saved one would. The bytes have a fixed byte order (a checkpoint moves
// between machines), a version and a CRC-32, and every operation here works
// through the base, so a host holding a CoreRNG* can persist any generator.
//
// Format, version 1, every integer little-endian:
//   8 bytes  "TARNCKPT"
//   2        format version, 1
//   1        length L of the class name, 1..64
//   L        the class name (its NAME)
//   1        flags: bit 0 fullPrecision, the other bits 0
//   4        seed of the last reset
//   8        stream index  (0 for a single-stream generator)
//   8        substream index (0 for a single-stream generator)
//   4        S, the size of the State in bytes
//   S        the State's elements in their order, each little-endian in its
//            own width (32- or 64-bit words; doubles as their bit patterns)
//   4        CRC-32 (the zlib polynomial) of every byte before it
#ifndef TARN_RNG_CHECKPOINT_H
#define TARN_RNG_CHECKPOINT_H

#include <cstddef>
#include <memory>
#include <vector>

#include "tarn_rng/core.h"

namespace tarn_rng {

// Why a checkpoint was refused.
enum class CheckpointProblem {
  none,              // accepted
  truncated,         // shorter than its own fields say, or empty
  notACheckpoint,    // does not start with "TARNCKPT"
  unknownVersion,    // a format version this library does not read
  corrupted,         // the CRC-32 does not match, or bytes follow the record
  malformed,         // a field out of its range (name length, flags, sizes)
  unknownGenerator,  // a class name not in the list of generators
  otherGenerator,    // a checkpoint of another class than the generator's
  refusedState,      // the generator's setState refuses the State it holds
};

// A short English description of a problem, for messages.
TARN_RNG_EXPORT const char* describe(CheckpointProblem problem);

// The checkpoint of g; empty when g's class is not in the list of
// generators.
TARN_RNG_EXPORT std::vector<unsigned char> saveCheckpoint(const CoreRNG& g);

// Installs a checkpoint of g's own class: State, seed, fullPrecision and
// indices. noError, or invalidState with g unchanged; problem, when given,
// says why.
[[nodiscard]] TARN_RNG_EXPORT errorID restoreCheckpoint(CoreRNG& g, const unsigned char* data,
                                                        std::size_t size,
                                                        CheckpointProblem* problem = nullptr);

// The generator a checkpoint holds, or null when it is refused (problem,
// when given, says why).
TARN_RNG_EXPORT std::unique_ptr<CoreRNG> loadCheckpoint(const unsigned char* data, std::size_t size,
                                                        CheckpointProblem* problem = nullptr);

}  // namespace tarn_rng

#endif  // TARN_RNG_CHECKPOINT_H
