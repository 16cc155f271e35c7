// dsfmt19937: dSFMT, the double-precision SIMD-oriented Fast Mersenne
// Twister with Mersenne exponent 19937, period a multiple of 2^19937 - 1.
// The dSFMT library owns the recursion: it seeds its state structure and
// regenerates, in place, a block of 382 doubles d = 1 + m 2^-52 in [1, 2).
// We hand the block out value by value:
//   Uniform: (m | 1) 2^-52, by setting the last bit of d and subtracting 1,
//            exact; never 0 or 1.
//   Normal:  the ziggurat sampler; a candidate is two doubles d1, d2 with
//            layer = bits 24-31 of d1's pattern and v = (d2 + d2) - 3, its
//            wedge and tail uniforms are single doubles made open as above.
//   State:   the library's structure (772 words: 192 blocks of 128 bits, the
//            position index, filler) and four words of our own, kept in a
//            heap block of our own on a 16-byte boundary, as the library's
//            SIMD code needs whatever the generator object's address.
#include "tarn_rng/dsfmt19937.h"

#include <dSFMT.h>

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "framework/ziggurat.h"

namespace tarn_rng {
namespace {

constexpr int MEXP = 19937;
constexpr uint32 BLOCK = 382;        // doubles per regeneration
constexpr std::size_t INDEX = 768;   // element of the position index
constexpr std::size_t EXTRA = 764;   // first element of the extra block
constexpr std::size_t ALIGN = 16;
// The library's bulk fill counts its output in an int.
constexpr uint64 MAX_FILL_BLOCKS = INT_MAX / BLOCK;

static_assert(DSFMT_MEXP == MEXP && DSFMT_N64 == static_cast<int>(BLOCK),
              "dSFMT header built for another exponent");
static_assert(sizeof(dsfmt_t) <= 772 * sizeof(uint32) &&
                  offsetof(dsfmt_t, idx) == INDEX * sizeof(uint32),
              "the library's structure must be the first 772 elements");

constexpr std::uint64_t EXPONENT_MASK = 0xFFF0000000000000;  // sign and exponent
constexpr std::uint64_t ONE_TO_TWO = 0x3FF0000000000000;     // those of [1, 2)

inline std::uint64_t blockBits(const unsigned char* block, std::size_t k) {
  std::uint64_t b;
  std::memcpy(&b, block + 8 * k, sizeof b);
  return b;
}

inline double asDouble(std::uint64_t b) {
  double d;
  std::memcpy(&d, &b, sizeof d);
  return d;
}

// d in [1, 2) made odd in its last bit, then moved to (0, 1); exact.
inline double openUniform(std::uint64_t bits) { return asDouble(bits | 1) - 1.0; }

// A run of n block doubles to out. The first values go one by one until out
// is 16-byte aligned, so that the vector loop the compiler makes of the rest
// never stores across a cache line.
void openUniforms(const unsigned char* src, double* out, std::size_t n) {
  std::size_t i = 0;
  for (; i < n && (reinterpret_cast<std::uintptr_t>(out + i) & 15) != 0; ++i) {
    out[i] = openUniform(blockBits(src, i));
  }
  for (; i < n; ++i) out[i] = openUniform(blockBits(src, i));
}

// The sampler's source: the block value by value, regenerating only when a
// value is due. The index lives here while a call runs and is stored back
// once at its end.
class BlockSource {
 public:
  BlockSource(dsfmt_t* library, const unsigned char* block, uint32 index)
      : library(library), block(block), index(index) {}

  void candidate(unsigned& layer, double& v) {
    const std::uint64_t b1 = next();
    const double d2 = asDouble(next());
    layer = static_cast<unsigned>((b1 >> 24) & 0xFF);
    v = (d2 + d2) - 3.0;
  }

  double uniform() { return openUniform(next()); }

  uint32 position() const { return index; }

 private:
  std::uint64_t next() {
    if (index >= BLOCK) {
      dsfmt_gen_rand_all(library);
      index = 0;
    }
    return blockBits(block, index++);
  }

  dsfmt_t* library;
  const unsigned char* block;
  uint32 index;
};

}  // namespace

void dsfmt19937::State::get(State& dest) const { dest = *this; }
void dsfmt19937::State::set(const State& src) { *this = src; }

dsfmt19937::dsfmt19937(uint32 seed, bool fullPrecision)
    : CoreNormalRNG(fullPrecision), alignedState(nullptr), seed(0) {
  buildAlignedState();
  reset(seed);
}

dsfmt19937::dsfmt19937(const dsfmt19937& other)
    : CoreNormalRNG(other), alignedState(nullptr), seed(other.seed) {
  buildAlignedState();
  other.alignedState->get(*alignedState);
}

dsfmt19937::~dsfmt19937() {
  alignedState = nullptr;
  stateBlock.reset();
}

// The only allocation of the generator; if it throws, nothing was taken.
void dsfmt19937::buildAlignedState() {
  std::unique_ptr<unsigned char[]> block(new unsigned char[sizeof(State) + ALIGN]());
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block.get());
  const std::uintptr_t aligned = (start + ALIGN) & ~std::uintptr_t{ALIGN - 1};
  alignedState = new (block.get() + (aligned - start)) State;
  stateBlock = std::move(block);
}

void dsfmt19937::reset(uint32 seed) {
  this->seed = seed;
  uint32* e = alignedState->elem;
  std::memset(e, 0, sizeof(State));
  dsfmt_chk_init_gen_rand(reinterpret_cast<dsfmt_t*>(e), seed, MEXP);
  e[772] = 0;
  e[773] = 0;
  e[774] = 0;
}

namespace {

// randu's general case, on the generator's aligned elements e. Kept out of
// line so that the single-draw path in randu does not pay for its setup.
[[gnu::noinline]] void drawOpen(uint32* e, double* out, uint64 n) {
  const unsigned char* block = reinterpret_cast<const unsigned char*>(e);
  uint32 index = e[INDEX];
  assert(index <= BLOCK);
  dsfmt_t* library = reinterpret_cast<dsfmt_t*>(e);
  // What is left of the current block, then whole blocks, each regenerated
  // only once a value from it is due.
  uint64 done = 0;
  uint32 take = static_cast<uint32>(n < BLOCK - index ? n : BLOCK - index);
  openUniforms(block + 8 * std::size_t{index}, out, take);
  index += take;
  done += take;
  while (done < n) {
    // Whole blocks into 16-byte aligned output: the library's own fill runs
    // the same recurrence straight into the caller's array, makes the same
    // open doubles, and leaves its state as that many regenerations would,
    // without a second pass over the values.
    const uint64 wholeBlocks = std::min((n - done) / BLOCK, MAX_FILL_BLOCKS);
    if (wholeBlocks > 0 && (reinterpret_cast<std::uintptr_t>(out + done) & (ALIGN - 1)) == 0) {
      dsfmt_fill_array_open_open(library, out + done, static_cast<int>(wholeBlocks * BLOCK));
      index = BLOCK;
      done += wholeBlocks * BLOCK;
      continue;
    }
    dsfmt_gen_rand_all(library);
    take = static_cast<uint32>(n - done < BLOCK ? n - done : BLOCK);
    openUniforms(block, out + done, take);
    index = take;
    done += take;
  }
  e[INDEX] = index;
}

}  // namespace

// A single draw with a value left in the block is that value alone: the same
// double and index the general case gives, without its setup.
void dsfmt19937::randu(double* out, uint64 n) {
  uint32* e = alignedState->elem;
  const uint32 index = e[INDEX];
  if (n == 1 && index < BLOCK) {
    out[0] = openUniform(blockBits(reinterpret_cast<const unsigned char*>(e), index));
    e[INDEX] = index + 1;
    return;
  }
  drawOpen(e, out, n);
}

void dsfmt19937::randn(double* out, uint64 n) {
  uint32* e = alignedState->elem;
  assert(e[INDEX] <= BLOCK);
  BlockSource source(reinterpret_cast<dsfmt_t*>(e), reinterpret_cast<const unsigned char*>(e),
                     e[INDEX]);
  for (uint64 i = 0; i < n; ++i) out[i] = detail::zigguratNormal(source);
  e[INDEX] = source.position();
}

void dsfmt19937::getState(State& out) const { alignedState->get(out); }

errorID dsfmt19937::setState(const State& in) {
  // The index is read as the library's signed int; outside 0..382 the next
  // value would be read from outside the block.
  std::int32_t index;
  std::memcpy(&index, &in.elem[INDEX], sizeof index);
  if (index < 0 || index > static_cast<std::int32_t>(BLOCK)) return invalidState;

  // The recursion carries each double's sign and exponent unchanged into
  // every later block, so a double outside [1, 2) would be handed out as it
  // is, forever.
  const unsigned char* block = reinterpret_cast<const unsigned char*>(in.elem);
  std::uint64_t varying = 0;
  for (uint32 k = 0; k < BLOCK; ++k) {
    const std::uint64_t b = blockBits(block, k);
    if ((b & EXPONENT_MASK) != ONE_TO_TWO) return invalidState;
    varying |= b & ~EXPONENT_MASK;
  }
  // A block of exact 1.0s over a zero extra block is refused as well: it is
  // a record made by hand (seeding never leaves it, and a run reaches it with
  // probability 2^-19992), and an empty record must not pass for a position.
  for (std::size_t i = EXTRA; i < INDEX; ++i) varying |= in.elem[i];
  if (varying == 0) return invalidState;

  alignedState->set(in);
  return noError;
}

}  // namespace tarn_rng
