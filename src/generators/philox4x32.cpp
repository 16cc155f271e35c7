// philox4x32: Philox4x32-10 in counter mode.
//   Key:     (k0, k1) = the stream index, low half first.
//   Counter: 128 bits, c0 least significant, starting at (s, s + 1,
//            s + 2 + low(K), s + 3 + high(K)) for seed s and substream K, each
//            word mod 2^32; it then counts blocks, carrying through all four
//            words and wrapping at 2^128.
//   Output:  block (o0, o1, o2, o3) gives two doubles, from
//            z = (o0 * 2^21) XOR o1 and from (o2, o3): u = z c + c,
//            c = 2^-53 - 2^-106.
//   Position 2 * counter + pendingHalf doubles. Small requests and the
//   ends of large ones are served from a buffer of up to 32 consecutive
//   blocks' doubles, tagged with their key and counter; it is no part of
//   the position and never shows in the State.
//   State:   k0, k1, c0, c1, c2, c3, pendingHalf.
#include "tarn_rng/philox4x32.h"

#include <algorithm>

#include "support/block_buffer.h"
#include "support/counter.h"
#include "support/simd.h"
#include "generators/philox4x32_avx2.h"
#include "generators/philox4x32_avx512.h"
#include "generators/philox4x32_kernel.h"
#include "generators/philox4x32_portable.h"

namespace tarn_rng {

namespace kernel = detail::philox;

namespace {

// The kernels of the path this process runs, chosen once.
const kernel::Kernels& kernels() {
  static const kernel::Kernels& chosen =
      TARN_RNG_CHOOSE_KERNELS(kernel::PORTABLE, kernel::AVX2, kernel::AVX512);
  return chosen;
}

}  // namespace

void philox4x32::State::get(State& dest) const { dest = *this; }

philox4x32::philox4x32(uint32 seed, uint64 stream, bool fullPrecision)
    : CoreStreamRNG(stream, fullPrecision), key{}, counter{}, pendingHalf(0), seed(0) {
  reset(seed);
}

philox4x32::~philox4x32() = default;

// The counter half of key and counter formation; each word wraps by itself,
// so no carry passes from c2 into c3.
void philox4x32::startCounter() {
  const uint32 s = seed;
  counter[0] = s;
  counter[1] = s + 1;
  counter[2] = s + 2 + static_cast<uint32>(substreamIndex);
  counter[3] = s + 3 + static_cast<uint32>(substreamIndex >> 32);
  pendingHalf = 0;
  syncCursor();
}

void philox4x32::reset(uint32 newSeed) {
  seed = newSeed;
  key[0] = static_cast<uint32>(streamIndex);
  key[1] = static_cast<uint32>(streamIndex >> 32);
  startCounter();
}

void philox4x32::randu(double* out, uint64 n) {
  if (n == 1 && cursor < cursorEnd) {
    *out = buffer.values[cursor++];
    return;
  }
  randuGeneral(out, n);
}

// Out of line, so that a single draw the buffer serves does not pay for this
// one's setup.
[[gnu::noinline]] void philox4x32::randuGeneral(double* out, uint64 n) {
  settle();
  // A long run of blocks clears the caller's upper vector state first (see
  // support/simd.h), so that the portable loop runs at full speed. Here,
  // in drawBuffered's out-of-line frame, a single draw the buffer serves
  // never reaches it.
  detail::drawBuffered(buffer, key, counter, pendingHalf, out, n,
                       [this](uint32 (&c)[4], double* to, uint64 blocks) {
                         if (2 * blocks >= detail::LONG_FILL) detail::clearUpperVectorState();
                         kernels().fill(key, c, to, blocks);
                       });
  syncCursor();
}

void philox4x32::settle() {
  if (cursorEnd == 0) return;
  std::copy(buffer.counter, buffer.counter + 4, counter);
  detail::addToCounter(counter, cursor / 2);
  pendingHalf = cursor % 2;
}

void philox4x32::syncCursor() {
  const uint64 i = detail::bufferOffset(buffer, key, counter);
  if (i < buffer.blocks) {
    cursor = static_cast<uint32>(2 * i + pendingHalf);
    cursorEnd = static_cast<uint32>(2 * buffer.blocks);
  } else {
    cursor = cursorEnd = 0;
  }
}

double philox4x32::nextFromLibrary() {
  double u;
  philox4x32::randu(&u, 1);
  return u;
}

// The position 2 * counter + pendingHalf moves on by n. With f the pending
// half, the remaining n - f doubles are whole blocks plus possibly one half;
// a pending half completes its block, hence the extra f.
errorID philox4x32::advance(uint64 n) {
  settle();
  if (n == 0) return noError;
  const uint64 f = pendingHalf;
  const uint64 m = n - f;
  pendingHalf = static_cast<uint32>(m & 1);
  detail::addToCounter(counter, (m >> 1) + f);
  return synced();
}

errorID philox4x32::jumpToSubstream(uint64 k) {
  if (k > getNumSubstreams() - 1) return invalidSubstream;
  substreamIndex = k;
  startCounter();
  return noError;
}

uint64 philox4x32::getNumStreams() const { return NUM_STREAMS; }
uint64 philox4x32::getNumSubstreams() const { return NUM_SUBSTREAMS; }
uint64 philox4x32::getLog2StreamLen() const { return LOG2_STREAM_LEN; }
uint64 philox4x32::getLog2SubstreamLen() const { return LOG2_SUBSTREAM_LEN; }

void philox4x32::getState(State& out) const {
  uint32 counter[4] = {this->counter[0], this->counter[1], this->counter[2], this->counter[3]};
  uint32 pendingHalf = this->pendingHalf;
  if (cursorEnd > 0) {
    std::copy(buffer.counter, buffer.counter + 4, counter);
    detail::addToCounter(counter, cursor / 2);
    pendingHalf = cursor % 2;
  }
  out.elem[0] = key[0];
  out.elem[1] = key[1];
  for (int i = 0; i < 4; ++i) out.elem[2 + i] = counter[i];
  out.elem[6] = pendingHalf;
}

// Every record is a position: seven zero words are key 0 with counter 0,
// which drawing reaches once the counter wraps, so refusing them would lose
// a saved checkpoint.
errorID philox4x32::setState(const State& in) {
  State s;
  in.get(s);
  key[0] = s.elem[0];
  key[1] = s.elem[1];
  for (int i = 0; i < 4; ++i) counter[i] = s.elem[2 + i];
  pendingHalf = s.elem[6] & 1u;
  return synced();
}

}  // namespace tarn_rng
