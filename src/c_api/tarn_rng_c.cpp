// The C interface over the C++ classes (tarn_rng/tarn_rng_c.h). A handle
// owns a generator through its base and points at the entry of its class in
// a table made from the list of generators, which knows what the base does
// not: the State's size and how to copy one in and out, the seed, and how to
// copy the generator. Every function checks its arguments before it touches
// anything, and every allocation happens before anything is changed, so a
// refusal or a std::bad_alloc leaves the caller's generator and buffers as
// they were.
#include "tarn_rng/tarn_rng_c.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "tarn_rng/checkpoint.h"
#include "tarn_rng/distributions.h"
#include "tarn_rng/generators.h"

namespace {

using namespace tarn_rng;

struct Entry {
  const char* name;
  std::size_t stateSize;
  bool hasRandn;
  bool hasStreams;
  void (*getState)(const CoreRNG& g, void* buf);
  errorID (*setState)(CoreRNG& g, const void* buf);
  uint32 (*seed)(const CoreRNG& g);
  std::unique_ptr<CoreRNG> (*copy)(const CoreRNG& g);
};

// The State is copied through a local record: the caller's bytes carry no
// alignment, and setState sees a whole record or nothing.
template <class G>
void getStateOf(const CoreRNG& g, void* buf) {
  typename G::State s;
  static_cast<const G&>(g).getState(s);
  std::memcpy(buf, &s, sizeof s);
}

template <class G>
errorID setStateOf(CoreRNG& g, const void* buf) {
  typename G::State s;
  std::memcpy(static_cast<void*>(&s), buf, sizeof s);
  return static_cast<G&>(g).setState(s);
}

template <class G>
uint32 seedOf(const CoreRNG& g) {
  return static_cast<const G&>(g).getSeed();
}

template <class G>
std::unique_ptr<CoreRNG> copyOf(const CoreRNG& g) {
  return std::make_unique<G>(static_cast<const G&>(g));
}

template <class... G>
constexpr std::array<Entry, sizeof...(G)> entriesOf(GeneratorList<G...>) {
  return {{{G::NAME, sizeof(typename G::State), isNormalGenerator<G>, isStreamGenerator<G>,
            getStateOf<G>, setStateOf<G>, seedOf<G>, copyOf<G>}...}};
}

constexpr auto ENTRIES = entriesOf(Generators{});

const Entry* entryNamed(std::string_view name) {
  for (const Entry& e : ENTRIES) {
    if (name == e.name) return &e;
  }
  return nullptr;
}

}  // namespace

struct tarn_rng_gen {
  const Entry* entry;
  std::unique_ptr<CoreRNG> rng;
  CoreNormalRNG* normal;  // rng itself, or null when it has no randn
  CoreStreamRNG* stream;  // rng itself, or null when it has no streams
};

namespace {

// A handle for a generator of the list (entry is its class's); null only
// when memory runs out, which the caller reports.
tarn_rng_gen* wrap(std::unique_ptr<CoreRNG> rng, const Entry* entry) {
  tarn_rng_gen* g = new (std::nothrow) tarn_rng_gen;
  if (g == nullptr) return nullptr;
  g->entry = entry;
  g->normal = entry->hasRandn ? static_cast<CoreNormalRNG*>(rng.get()) : nullptr;
  g->stream = entry->hasStreams ? static_cast<CoreStreamRNG*>(rng.get()) : nullptr;
  g->rng = std::move(rng);
  return g;
}

// Runs f, turning the one exception the library throws into its code.
template <class F>
int guarded(F&& f) noexcept {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return TARN_RNG_NO_MEMORY;
  }
}

// A stream query: UNSUPPORTED on a single-stream generator.
template <class Get>
int streamQuery(const tarn_rng_gen* g, uint64_t* out, Get get) noexcept {
  if (g == nullptr || out == nullptr) return TARN_RNG_BAD_ARGUMENT;
  if (g->stream == nullptr) return TARN_RNG_UNSUPPORTED;
  *out = get(*g->stream);
  return TARN_RNG_OK;
}

int fromErrorID(errorID e) noexcept {
  switch (e) {
    case noError: return TARN_RNG_OK;
    case invalidState: return TARN_RNG_INVALID_STATE;
    case invalidSubstream: return TARN_RNG_INVALID_SUBSTREAM;
    case invalidArgument: return TARN_RNG_BAD_ARGUMENT;
  }
  return TARN_RNG_INVALID_STATE;
}

const unsigned char* bytesOf(const void* data) { return static_cast<const unsigned char*>(data); }

}  // namespace

extern "C" {

size_t tarn_rng_generator_count(void) { return ENTRIES.size(); }

const char* tarn_rng_generator_name(size_t i) {
  return i < ENTRIES.size() ? ENTRIES[i].name : nullptr;
}

const char* tarn_rng_error_string(int code) {
  switch (code) {
    case TARN_RNG_OK: return "no error";
    case TARN_RNG_INVALID_STATE: return "the State or checkpoint was refused";
    case TARN_RNG_INVALID_SUBSTREAM: return "the substream is beyond the generator's substreams";
    case TARN_RNG_UNSUPPORTED: return "the generator does not have this operation";
    case TARN_RNG_BAD_ARGUMENT: return "a bad argument (a null pointer, an unknown name or a wrong size)";
    case TARN_RNG_NO_MEMORY: return "out of memory";
    default: return "unknown tarn_rng error code";
  }
}

int tarn_rng_new(tarn_rng_gen** out, const char* name, uint32_t seed, uint64_t stream,
                 int full_precision) {
  if (out == nullptr) return TARN_RNG_BAD_ARGUMENT;
  *out = nullptr;
  if (name == nullptr) return TARN_RNG_BAD_ARGUMENT;
  const Entry* entry = entryNamed(name);
  if (entry == nullptr) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] {
    std::unique_ptr<CoreRNG> rng = create(entry->name, seed, stream, full_precision != 0);
    if (!rng) return TARN_RNG_BAD_ARGUMENT;
    *out = wrap(std::move(rng), entry);
    return *out ? TARN_RNG_OK : TARN_RNG_NO_MEMORY;
  });
}

int tarn_rng_clone(tarn_rng_gen** out, const tarn_rng_gen* g) {
  if (out == nullptr) return TARN_RNG_BAD_ARGUMENT;
  *out = nullptr;
  if (g == nullptr) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] {
    *out = wrap(g->entry->copy(*g->rng), g->entry);
    return *out ? TARN_RNG_OK : TARN_RNG_NO_MEMORY;
  });
}

void tarn_rng_free(tarn_rng_gen* g) { delete g; }

const char* tarn_rng_name(const tarn_rng_gen* g) { return g ? g->entry->name : nullptr; }

int tarn_rng_has_randn(const tarn_rng_gen* g) { return g && g->normal ? 1 : 0; }

int tarn_rng_has_streams(const tarn_rng_gen* g) { return g && g->stream ? 1 : 0; }

int tarn_rng_randu(tarn_rng_gen* g, double* out, uint64_t n) {
  if (g == nullptr || (out == nullptr && n != 0)) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] {
    g->rng->randu(out, n);
    return TARN_RNG_OK;
  });
}

int tarn_rng_randn(tarn_rng_gen* g, double* out, uint64_t n) {
  if (g == nullptr) return TARN_RNG_BAD_ARGUMENT;
  if (g->normal == nullptr) return TARN_RNG_UNSUPPORTED;
  if (out == nullptr && n != 0) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] {
    g->normal->randn(out, n);
    return TARN_RNG_OK;
  });
}

int tarn_rng_normal(tarn_rng_gen* g, double* out, uint64_t n) {
  if (g == nullptr || (out == nullptr && n != 0)) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] {
    normal(*g->rng, out, n);
    return TARN_RNG_OK;
  });
}

int tarn_rng_uniform_int(tarn_rng_gen* g, uint64_t n, uint64_t* out) {
  if (g == nullptr || out == nullptr) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] {
    *out = uniformInt(*g->rng, n);
    return TARN_RNG_OK;
  });
}

int tarn_rng_reset(tarn_rng_gen* g, uint32_t seed) {
  if (g == nullptr) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] {
    g->rng->reset(seed);
    return TARN_RNG_OK;
  });
}

int tarn_rng_seed(const tarn_rng_gen* g, uint32_t* out) {
  if (g == nullptr || out == nullptr) return TARN_RNG_BAD_ARGUMENT;
  *out = g->entry->seed(*g->rng);
  return TARN_RNG_OK;
}

int tarn_rng_get_full_precision(const tarn_rng_gen* g, int* out) {
  if (g == nullptr || out == nullptr) return TARN_RNG_BAD_ARGUMENT;
  *out = g->rng->getFullPrecision() ? 1 : 0;
  return TARN_RNG_OK;
}

int tarn_rng_set_full_precision(tarn_rng_gen* g, int value) {
  if (g == nullptr) return TARN_RNG_BAD_ARGUMENT;
  g->rng->setFullPrecision(value != 0);
  return TARN_RNG_OK;
}

int tarn_rng_advance(tarn_rng_gen* g, uint64_t n) {
  if (g == nullptr) return TARN_RNG_BAD_ARGUMENT;
  if (g->stream == nullptr) return TARN_RNG_UNSUPPORTED;
  return guarded([&] { return fromErrorID(g->stream->advance(n)); });
}

int tarn_rng_jump_to_substream(tarn_rng_gen* g, uint64_t k) {
  if (g == nullptr) return TARN_RNG_BAD_ARGUMENT;
  if (g->stream == nullptr) return TARN_RNG_UNSUPPORTED;
  return guarded([&] { return fromErrorID(g->stream->jumpToSubstream(k)); });
}

int tarn_rng_num_streams(const tarn_rng_gen* g, uint64_t* out) {
  return streamQuery(g, out, [](const CoreStreamRNG& s) { return s.getNumStreams(); });
}

int tarn_rng_num_substreams(const tarn_rng_gen* g, uint64_t* out) {
  return streamQuery(g, out, [](const CoreStreamRNG& s) { return s.getNumSubstreams(); });
}

int tarn_rng_log2_stream_len(const tarn_rng_gen* g, uint64_t* out) {
  return streamQuery(g, out, [](const CoreStreamRNG& s) { return s.getLog2StreamLen(); });
}

int tarn_rng_log2_substream_len(const tarn_rng_gen* g, uint64_t* out) {
  return streamQuery(g, out, [](const CoreStreamRNG& s) { return s.getLog2SubstreamLen(); });
}

int tarn_rng_get_stream_index(const tarn_rng_gen* g, uint64_t* out) {
  return streamQuery(g, out, [](const CoreStreamRNG& s) { return s.getStreamIndex(); });
}

int tarn_rng_get_substream_index(const tarn_rng_gen* g, uint64_t* out) {
  return streamQuery(g, out, [](const CoreStreamRNG& s) { return s.getSubstreamIndex(); });
}

int tarn_rng_set_stream_index(tarn_rng_gen* g, uint64_t stream) {
  if (g == nullptr) return TARN_RNG_BAD_ARGUMENT;
  if (g->stream == nullptr) return TARN_RNG_UNSUPPORTED;
  g->stream->setStreamIndex(stream);
  return TARN_RNG_OK;
}

int tarn_rng_set_substream_index(tarn_rng_gen* g, uint64_t substream) {
  if (g == nullptr) return TARN_RNG_BAD_ARGUMENT;
  if (g->stream == nullptr) return TARN_RNG_UNSUPPORTED;
  g->stream->setSubstreamIndex(substream);
  return TARN_RNG_OK;
}

size_t tarn_rng_state_size(const tarn_rng_gen* g) { return g ? g->entry->stateSize : 0; }

int tarn_rng_get_state(const tarn_rng_gen* g, void* buf, size_t size) {
  if (g == nullptr || buf == nullptr || size != g->entry->stateSize) return TARN_RNG_BAD_ARGUMENT;
  g->entry->getState(*g->rng, buf);
  return TARN_RNG_OK;
}

int tarn_rng_set_state(tarn_rng_gen* g, const void* buf, size_t size) {
  if (g == nullptr || buf == nullptr || size != g->entry->stateSize) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] { return fromErrorID(g->entry->setState(*g->rng, buf)); });
}

size_t tarn_rng_checkpoint_size(const tarn_rng_gen* g) {
  if (g == nullptr) return 0;
  size_t size = 0;
  (void)tarn_rng_save_checkpoint(g, nullptr, 0, &size);
  return size;
}

int tarn_rng_save_checkpoint(const tarn_rng_gen* g, void* buf, size_t size, size_t* written) {
  if (g == nullptr) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] {
    const std::vector<unsigned char> bytes = saveCheckpoint(*g->rng);
    if (written != nullptr) *written = bytes.size();
    if (buf == nullptr || size < bytes.size()) return TARN_RNG_BAD_ARGUMENT;
    std::memcpy(buf, bytes.data(), bytes.size());
    return TARN_RNG_OK;
  });
}

int tarn_rng_load_checkpoint(tarn_rng_gen** out, const void* data, size_t size) {
  if (out == nullptr) return TARN_RNG_BAD_ARGUMENT;
  *out = nullptr;
  if (data == nullptr && size != 0) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] {
    std::unique_ptr<CoreRNG> rng = loadCheckpoint(bytesOf(data), size);
    if (!rng) return TARN_RNG_INVALID_STATE;
    const Entry* entry = entryNamed(nameOf(*rng));
    if (entry == nullptr) return TARN_RNG_INVALID_STATE;  // only the list's classes load
    *out = wrap(std::move(rng), entry);
    return *out ? TARN_RNG_OK : TARN_RNG_NO_MEMORY;
  });
}

int tarn_rng_restore_checkpoint(tarn_rng_gen* g, const void* data, size_t size) {
  if (g == nullptr || (data == nullptr && size != 0)) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] { return fromErrorID(restoreCheckpoint(*g->rng, bytesOf(data), size)); });
}

}  // extern "C"
