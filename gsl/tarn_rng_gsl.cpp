// The generators of the list as GSL types (tarn_rng/tarn_rng_gsl.h).
//
// GSL copies a state block with memcpy (gsl_rng_clone, gsl_rng_memcpy) and
// frees it with free (gsl_rng_free), with no hook for either, so the block
// can hold nothing that owns memory or points anywhere: not a handle, and
// not a generator object (a polymorphic class is no plain record). It holds
// the class's State, a plain record by construction, and a buffer of
// deviates drawn ahead. A refill rebuilds the generator from the State,
// draws a buffer's worth and takes the State back: the buffer makes that
// cost small per deviate, and the deviates are those of one generator
// drawing on, since a State is the whole position.
#include "tarn_rng/tarn_rng_gsl.h"

#include <tarn_rng/bits.h>
#include <tarn_rng/generators.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

namespace {

using tarn_rng::uint32;

// Deviates drawn per refill: enough that rebuilding the largest generator
// (dsfmt19937, mlfg6331_64) costs little per deviate, few enough that a
// clone copies a few KiB.
constexpr std::size_t BUFFER = 256;

template <class G>
struct Block {
  typename G::State state;
  std::size_t next;  // buffer[next] is the next deviate; BUFFER when spent
  double buffer[BUFFER];
};

template <class G>
Block<G>& blockOf(void* state) {
  return *std::launder(static_cast<Block<G>*>(state));
}

// noexcept: a generator that cannot be built for want of memory ends the
// program rather than unwinding through GSL's C frames.
template <class G>
void refill(Block<G>& b) noexcept {
  G g;
  // A State that getState wrote is one setState accepts.
  (void)g.setState(b.state);
  g.randu(b.buffer, BUFFER);
  g.getState(b.state);
  b.next = 0;
}

template <class G>
double nextDeviate(void* state) noexcept {
  Block<G>& b = blockOf<G>(state);
  if (b.next == BUFFER) refill(b);
  return b.buffer[b.next++];
}

template <class G>
void set(void* state, unsigned long seed) noexcept {
  // GSL mallocs the block, uninitialised: it becomes a Block here. The
  // Block is trivially destructible, so GSL's free is all it needs.
  Block<G>* b = new (state) Block<G>;
  const G g(static_cast<uint32>(seed));
  g.getState(b->state);
  b->next = BUFFER;
}

template <class G>
unsigned long get(void* state) noexcept {
  return tarn_rng::wordOf(nextDeviate<G>(state));
}

template <class G>
double getDouble(void* state) noexcept {
  return nextDeviate<G>(state);
}

template <class G>
constexpr bool isPlainBlock() {
  return std::is_trivially_copyable<Block<G>>::value &&
         std::is_trivially_destructible<Block<G>>::value &&
         alignof(Block<G>) <= alignof(std::max_align_t);  // malloc's alignment
}

template <class G>
const gsl_rng_type TYPE = {G::NAME, 0xFFFFFFFFul, 0, sizeof(Block<G>), &set<G>, &get<G>, &getDouble<G>};

template <class... G>
struct Types {
  static_assert((isPlainBlock<G>() && ...), "a GSL state block must be plain bytes");
  static constexpr const gsl_rng_type* ALL[] = {&TYPE<G>...};
};

template <class... G>
constexpr Types<G...> typesOf(tarn_rng::GeneratorList<G...>) {
  return {};
}

using AllTypes = decltype(typesOf(tarn_rng::Generators{}));

}  // namespace

extern "C" {

const gsl_rng_type* const tarn_rng_gsl_mcg16807 = &TYPE<tarn_rng::mcg16807>;
const gsl_rng_type* const tarn_rng_gsl_mt19937ar = &TYPE<tarn_rng::mt19937ar>;
const gsl_rng_type* const tarn_rng_gsl_dsfmt19937 = &TYPE<tarn_rng::dsfmt19937>;
const gsl_rng_type* const tarn_rng_gsl_shr3cong = &TYPE<tarn_rng::shr3cong>;
const gsl_rng_type* const tarn_rng_gsl_swb2712 = &TYPE<tarn_rng::swb2712>;
const gsl_rng_type* const tarn_rng_gsl_mrg32k3a = &TYPE<tarn_rng::mrg32k3a>;
const gsl_rng_type* const tarn_rng_gsl_philox4x32 = &TYPE<tarn_rng::philox4x32>;
const gsl_rng_type* const tarn_rng_gsl_threefry4x64 = &TYPE<tarn_rng::threefry4x64>;
const gsl_rng_type* const tarn_rng_gsl_mlfg6331_64 = &TYPE<tarn_rng::mlfg6331_64>;

const gsl_rng_type* tarn_rng_gsl_type(const char* name) {
  if (name == nullptr) return nullptr;
  for (const gsl_rng_type* t : AllTypes::ALL) {
    if (std::strcmp(t->name, name) == 0) return t;
  }
  return nullptr;
}

}  // extern "C"
