// The C interface over the C++ classes (tarn_rng/tarn_rng_c.h). A handle
// owns a generator through its base and points at the description of its
// class (tarn_rng/description.h), which knows what the base does not: the
// State's size and how to copy one in and out, the seed, and how to copy the
// generator. Every function checks its arguments before it touches
// anything, and every allocation happens before anything is changed, so a
// refusal or a std::bad_alloc leaves the caller's generator and buffers as
// they were.
#include "tarn_rng/tarn_rng_c.h"

#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "tarn_rng/checkpoint.h"
#include "tarn_rng/description.h"
#include "tarn_rng/distributions.h"

using namespace tarn_rng;

struct tarn_rng_gen {
  const GeneratorDescription* description;
  std::unique_ptr<CoreRNG> rng;
  CoreNormalRNG* normal;  // rng itself, or null when it has no randn
  CoreStreamRNG* stream;  // rng itself, or null when it has no streams
};

namespace {

// A handle for a generator of the list (description is its class's); null only
// when memory runs out, which the caller reports.
tarn_rng_gen* wrap(std::unique_ptr<CoreRNG> rng, const GeneratorDescription* description) {
  tarn_rng_gen* g = new (std::nothrow) tarn_rng_gen;
  if (g == nullptr) return nullptr;
  g->description = description;
  g->normal = description->hasRandn ? static_cast<CoreNormalRNG*>(rng.get()) : nullptr;
  g->stream = description->hasStreams ? static_cast<CoreStreamRNG*>(rng.get()) : nullptr;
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

size_t tarn_rng_generator_count(void) { return generatorDescriptions().size(); }

const char* tarn_rng_generator_name(size_t i) {
  const GeneratorDescriptions all = generatorDescriptions();
  return i < all.size() ? all[i].name : nullptr;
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
  const GeneratorDescription* description = findGenerator(name);
  if (description == nullptr) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] {
    if (!checkStream(*description, stream, "stream").empty()) return TARN_RNG_BAD_ARGUMENT;
    std::unique_ptr<CoreRNG> rng = description->make(seed, stream, full_precision != 0);
    *out = wrap(std::move(rng), description);
    return *out ? TARN_RNG_OK : TARN_RNG_NO_MEMORY;
  });
}

int tarn_rng_clone(tarn_rng_gen** out, const tarn_rng_gen* g) {
  if (out == nullptr) return TARN_RNG_BAD_ARGUMENT;
  *out = nullptr;
  if (g == nullptr) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] {
    *out = wrap(g->description->clone(*g->rng), g->description);
    return *out ? TARN_RNG_OK : TARN_RNG_NO_MEMORY;
  });
}

void tarn_rng_free(tarn_rng_gen* g) { delete g; }

const char* tarn_rng_name(const tarn_rng_gen* g) { return g ? g->description->name : nullptr; }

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
  *out = g->description->seed(*g->rng);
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
  return guarded([&] {
    if (!checkStream(*g->description, stream, "stream").empty()) return TARN_RNG_BAD_ARGUMENT;
    g->stream->setStreamIndex(stream);
    return TARN_RNG_OK;
  });
}

int tarn_rng_set_substream_index(tarn_rng_gen* g, uint64_t substream) {
  if (g == nullptr) return TARN_RNG_BAD_ARGUMENT;
  if (g->stream == nullptr) return TARN_RNG_UNSUPPORTED;
  return guarded([&] {
    if (!checkSubstream(*g->description, substream, "substream").empty()) return TARN_RNG_BAD_ARGUMENT;
    g->stream->setSubstreamIndex(substream);
    return TARN_RNG_OK;
  });
}

size_t tarn_rng_state_size(const tarn_rng_gen* g) { return g ? g->description->stateSize : 0; }

int tarn_rng_get_state(const tarn_rng_gen* g, void* buf, size_t size) {
  if (g == nullptr || buf == nullptr || size != g->description->stateSize) return TARN_RNG_BAD_ARGUMENT;
  g->description->getState(*g->rng, buf);
  return TARN_RNG_OK;
}

int tarn_rng_set_state(tarn_rng_gen* g, const void* buf, size_t size) {
  if (g == nullptr || buf == nullptr || size != g->description->stateSize) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] { return fromErrorID(g->description->setState(*g->rng, buf)); });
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
    const GeneratorDescription* description = descriptionOf(*rng);
    if (description == nullptr) return TARN_RNG_INVALID_STATE;  // only the list's classes load
    *out = wrap(std::move(rng), description);
    return *out ? TARN_RNG_OK : TARN_RNG_NO_MEMORY;
  });
}

int tarn_rng_restore_checkpoint(tarn_rng_gen* g, const void* data, size_t size) {
  if (g == nullptr || (data == nullptr && size != 0)) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] { return fromErrorID(restoreCheckpoint(*g->rng, bytesOf(data), size)); });
}

}  // extern "C"
