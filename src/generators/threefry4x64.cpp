// threefry4x64: Threefry4x64-20 in counter mode.
//   Key:     (S, 0, 0, 0) for stream index S.
//   Counter: 256 bits, c0 least significant; seen as eight 32-bit words from
//            the low half of c0 up, it starts at s, s + 1, ..., s + 7 (each
//            mod 2^32) for seed s, and the substream index K is added to c2
//            (mod 2^64, no carry into c3). It then counts blocks, carrying
//            through all four words and wrapping at 2^256.
//   Output:  block (o0, o1, o2, o3) gives four doubles, from z = o >> 11:
//            u = z c + c, c = 2^-53 - 2^-106.
//   Position 4 * counter + usedWords doubles. Small requests and the ends
//   of large ones are served from a buffer of up to 24 consecutive blocks'
//   doubles, tagged with their key and counter; it is no part of the
//   position and never shows in the State.
//   State:   k0..k3 then c0..c3, each as high half, low half; usedWords.
//   Kernels: runs of blocks go through the fill of the path chosen at run
//            time (threefry4x64_kernel.h): a portable loop (two blocks at a
//            time), AVX2 (twelve blocks in three vectors) or AVX-512 (32
//            blocks in four vectors of eight); all give the same doubles,
//            and a group that would carry out of c0 takes the portable loop.
#include "tarn_rng/threefry4x64.h"

#include <algorithm>

#include "support/block_buffer.h"
#include "support/counter.h"
#include "support/simd.h"
#include "generators/threefry4x64_avx2.h"
#include "generators/threefry4x64_avx512.h"
#include "generators/threefry4x64_kernel.h"
#include "generators/threefry4x64_portable.h"

namespace tarn_rng {

namespace kernel = detail::threefry;

namespace {

constexpr uint64 pack(uint32 high, uint32 low) { return (uint64{high} << 32) | low; }

// The kernels of the path this process runs, chosen once.
const kernel::Kernels& kernels() {
  static const kernel::Kernels& chosen =
      TARN_RNG_CHOOSE_KERNELS(kernel::PORTABLE, kernel::AVX2, kernel::AVX512);
  return chosen;
}

}  // namespace

void threefry4x64::State::get(State& dest) const { dest = *this; }

threefry4x64::threefry4x64(uint32 seed, uint64 stream, bool fullPrecision)
    : CoreStreamRNG(stream, fullPrecision), key{}, counter{}, usedWords(0), seed(0) {
  reset(seed);
}

threefry4x64::~threefry4x64() = default;

void threefry4x64::startCounter() {
  const uint32 s = seed;
  counter[0] = pack(s + 1, s);
  counter[1] = pack(s + 3, s + 2);
  counter[2] = pack(s + 5, s + 4) + substreamIndex;
  counter[3] = pack(s + 7, s + 6);
  usedWords = 0;
  syncCursor();
}

void threefry4x64::reset(uint32 newSeed) {
  seed = newSeed;
  key[0] = streamIndex;
  key[1] = key[2] = key[3] = 0;
  startCounter();
}

void threefry4x64::randu(double* out, uint64 n) {
  if (n == 1 && cursor < cursorEnd) {
    *out = buffer.values[cursor++];
    return;
  }
  randuGeneral(out, n);
}

// Out of line, so that a single draw the buffer serves does not pay for this
// one's setup.
[[gnu::noinline]] void threefry4x64::randuGeneral(double* out, uint64 n) {
  settle();
  detail::clearUpperVectorState();
  detail::drawBuffered(buffer, key, counter, usedWords, out, n,
                       [this](uint64 (&c)[4], double* to, uint64 blocks) {
                         kernels().fill(key, c, to, blocks);
                       });
  syncCursor();
}

void threefry4x64::settle() {
  if (cursorEnd == 0) return;
  std::copy(buffer.counter, buffer.counter + 4, counter);
  detail::addToCounter(counter, cursor / 4);
  usedWords = cursor % 4;
}

void threefry4x64::syncCursor() {
  const uint64 i = detail::bufferOffset(buffer, key, counter);
  if (i < buffer.blocks) {
    cursor = static_cast<uint32>(4 * i + usedWords);
    cursorEnd = static_cast<uint32>(4 * buffer.blocks);
  } else {
    cursor = cursorEnd = 0;
  }
}

double threefry4x64::nextFromLibrary() {
  double u;
  threefry4x64::randu(&u, 1);
  return u;
}

// The position 4 * counter + usedWords moves on by n: the g doubles left in
// the current block complete it, and the rest is whole blocks plus a part.
errorID threefry4x64::advance(uint64 n) {
  settle();
  if (n == 0) return noError;
  const uint64 g = 4 - usedWords;
  if (n < g) {
    usedWords += static_cast<uint32>(n);
    return synced();
  }
  detail::addToCounter(counter, ((n - g) >> 2) + 1);
  usedWords = static_cast<uint32>((n - g) & 3);
  return synced();
}

errorID threefry4x64::jumpToSubstream(uint64 k) {
  if (k > getNumSubstreams() - 1) return invalidSubstream;
  substreamIndex = k;
  startCounter();
  return noError;
}

uint64 threefry4x64::getNumStreams() const { return NUM_STREAMS; }
uint64 threefry4x64::getNumSubstreams() const { return NUM_SUBSTREAMS; }
uint64 threefry4x64::getLog2StreamLen() const { return LOG2_STREAM_LEN; }
uint64 threefry4x64::getLog2SubstreamLen() const { return LOG2_SUBSTREAM_LEN; }

void threefry4x64::getState(State& out) const {
  uint64 counter[4] = {this->counter[0], this->counter[1], this->counter[2], this->counter[3]};
  uint32 usedWords = this->usedWords;
  if (cursorEnd > 0) {
    std::copy(buffer.counter, buffer.counter + 4, counter);
    detail::addToCounter(counter, cursor / 4);
    usedWords = cursor % 4;
  }
  for (int i = 0; i < 4; ++i) {
    out.elem[2 * i] = static_cast<uint32>(key[i] >> 32);
    out.elem[2 * i + 1] = static_cast<uint32>(key[i]);
    out.elem[8 + 2 * i] = static_cast<uint32>(counter[i] >> 32);
    out.elem[8 + 2 * i + 1] = static_cast<uint32>(counter[i]);
  }
  out.elem[16] = usedWords;
}

// Every record is a position: seventeen zero words are key 0 with counter 0,
// which drawing reaches once the counter wraps, and a record whose word 16
// reduces to 0 lands there too; refusing either would lose a checkpoint.
errorID threefry4x64::setState(const State& in) {
  State s;
  in.get(s);
  for (int i = 0; i < 4; ++i) {
    key[i] = pack(s.elem[2 * i], s.elem[2 * i + 1]);
    counter[i] = pack(s.elem[8 + 2 * i], s.elem[8 + 2 * i + 1]);
  }
  usedWords = s.elem[16] & 3u;
  return synced();
}

}  // namespace tarn_rng
