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

#include "c_api/handle.h"
#include "tarn_rng/bits.h"
#include "tarn_rng/checkpoint.h"
#include "tarn_rng/description.h"
#include "tarn_rng/distributions.h"
#include "tarn_rng/version.h"

using namespace tarn_rng;
using tarn_rng::c_api::fromErrorID;
using tarn_rng::c_api::guarded;

namespace {

// A handle for a generator of the list (description is its class's); null only
// when memory runs out, which the caller reports.
tarn_rng_gen* wrap(std::unique_ptr<CoreRNG> rng, const GeneratorDescription* description) {
  // With nothrow a failed allocation gives null instead of an exception; the rng parameter still
  // owns the generator then and destroys it on return.
  tarn_rng_gen* g = new (std::nothrow) tarn_rng_gen;
  if (g == nullptr) return nullptr;
  g->description = description;
  // The downcasts are unchecked and rest on the description's flags, so description must be that
  // of the generator's real class. Both pointers alias the object that rng owns: they are valid as
  // long as the handle is and are not freed on their own.
  g->normal = description->hasRandn ? static_cast<CoreNormalRNG*>(rng.get()) : nullptr;
  g->stream = description->hasStreams ? static_cast<CoreStreamRNG*>(rng.get()) : nullptr;
  // The move comes after the two casts, as rng.get() would be null once ownership has passed to
  // the handle.
  g->rng = std::move(rng);
  return g;
}

// A stream query: UNSUPPORTED on a single-stream generator.
template <class Get>
int streamQuery(const tarn_rng_gen* g, uint64_t* out, Get get) noexcept {
  if (g == nullptr || out == nullptr) return TARN_RNG_BAD_ARGUMENT;
  // *out is written only on success, so a single-stream generator leaves the caller's value as it
  // was.
  if (g->stream == nullptr) return TARN_RNG_UNSUPPORTED;
  *out = get(*g->stream);
  return TARN_RNG_OK;
}

const unsigned char* bytesOf(const void* data) { return static_cast<const unsigned char*>(data); }

// The C code of a refusal: the enumerators of CheckpointProblem in their
// order, which the static_asserts pin.
int reasonOf(CheckpointProblem p) { return static_cast<int>(p); }
// reasonOf is a plain cast, so reordering either list would hand C callers the wrong reason; these
// lines turn that into a build error. A new enumerator needs a line of its own here.
static_assert(static_cast<int>(CheckpointProblem::truncated) == TARN_RNG_CHECKPOINT_TRUNCATED);
static_assert(static_cast<int>(CheckpointProblem::notACheckpoint) ==
              TARN_RNG_CHECKPOINT_NOT_A_CHECKPOINT);
static_assert(static_cast<int>(CheckpointProblem::unknownVersion) ==
              TARN_RNG_CHECKPOINT_UNKNOWN_VERSION);
static_assert(static_cast<int>(CheckpointProblem::corrupted) == TARN_RNG_CHECKPOINT_CORRUPTED);
static_assert(static_cast<int>(CheckpointProblem::malformed) == TARN_RNG_CHECKPOINT_MALFORMED);
static_assert(static_cast<int>(CheckpointProblem::unknownGenerator) ==
              TARN_RNG_CHECKPOINT_UNKNOWN_GENERATOR);
static_assert(static_cast<int>(CheckpointProblem::otherGenerator) ==
              TARN_RNG_CHECKPOINT_OTHER_GENERATOR);
static_assert(static_cast<int>(CheckpointProblem::refusedState) ==
              TARN_RNG_CHECKPOINT_REFUSED_STATE);

}  // namespace

extern "C" {

size_t tarn_rng_generator_count(void) { return generatorDescriptions().size(); }

const char* tarn_rng_generator_name(size_t i) {
  const GeneratorDescriptions all = generatorDescriptions();
  // An index at or past the count gives null, so a caller can also list the names by counting up
  // from 0 until null comes back.
  return i < all.size() ? all[i].name : nullptr;
}

const char* tarn_rng_error_string(int code) {
  // The texts are string literals: they live as long as the program and the caller does not free
  // them.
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

int tarn_rng_version(void) { return version(); }

const char* tarn_rng_version_string(void) { return versionString(); }

int tarn_rng_new(tarn_rng_gen** out, const char* name, uint32_t seed, uint64_t stream,
                 int full_precision) {
  if (out == nullptr) return TARN_RNG_BAD_ARGUMENT;
  *out = nullptr;
  if (name == nullptr) return TARN_RNG_BAD_ARGUMENT;
  const GeneratorDescription* description = findGenerator(name);
  if (description == nullptr) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] {
    // checkStream answers with a text that is empty when the stream is acceptable for this
    // generator; only that emptiness is used here, and the text itself is dropped.
    if (!checkStream(*description, stream, "stream").empty()) return TARN_RNG_BAD_ARGUMENT;
    std::unique_ptr<CoreRNG> rng = description->make(seed, stream, full_precision != 0);
    *out = wrap(std::move(rng), description);
    // wrap reports a failed handle allocation by null, not by an exception, so guarded would not
    // see it and the code is chosen here.
    return *out ? TARN_RNG_OK : TARN_RNG_NO_MEMORY;
  });
}

int tarn_rng_clone(tarn_rng_gen** out, const tarn_rng_gen* g) {
  if (out == nullptr) return TARN_RNG_BAD_ARGUMENT;
  *out = nullptr;
  if (g == nullptr) return TARN_RNG_BAD_ARGUMENT;
  // The description copies the generator as its own class, and wrap then derives normal and stream
  // from the copy. Copying the handle's fields instead would leave those two pointing into g's
  // generator.
  return guarded([&] {
    *out = wrap(g->description->clone(*g->rng), g->description);
    return *out ? TARN_RNG_OK : TARN_RNG_NO_MEMORY;
  });
}

// Deleting the handle destroys the generator through rng. A null g is allowed and does nothing.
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
  // The missing operation is reported before out is looked at, so a handle without randn answers
  // UNSUPPORTED even for a null buffer.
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
    // The library's free function needs only the base class, so this works on every handle,
    // including those for which tarn_rng_randn answers UNSUPPORTED.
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

int tarn_rng_uniform_ints(tarn_rng_gen* g, uint64_t n, uint64_t* out, uint64_t count) {
  if (g == nullptr || (out == nullptr && count != 0)) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] {
    // The bound n and the number of values count are separate: n goes to uniformInts as given, and
    // only count decides whether out may be null.
    uniformInts(*g->rng, n, out, count);
    return TARN_RNG_OK;
  });
}

int tarn_rng_next_double(tarn_rng_gen* g, double* out) {
  if (g == nullptr || out == nullptr) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] {
    // One value through the same randu as tarn_rng_randu, so n calls here ask for n deviates one
    // at a time.
    g->rng->randu(out, 1);
    return TARN_RNG_OK;
  });
}

int tarn_rng_next_u32(tarn_rng_gen* g, uint32_t* out) {
  if (g == nullptr || out == nullptr) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] {
    // A word is made from one full deviate, so this moves the generator on exactly as
    // tarn_rng_next_double does.
    double u;
    g->rng->randu(&u, 1);
    *out = wordOf(u);
    return TARN_RNG_OK;
  });
}

int tarn_rng_words(tarn_rng_gen* g, uint32_t* out, uint64_t n) {
  if (g == nullptr || (out == nullptr && n != 0)) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] {
    // Deviates through a buffer on the stack: a fill of words allocates
    // nothing, and a split request draws what one randu would.
    constexpr uint64_t CHUNK = 256;
    double u[CHUNK];
    for (uint64_t done = 0; done < n;) {
      // The remainder n - done is compared, not done + CHUNK with n, because that sum could wrap
      // for n near 2^64. For n = 600 the passes take 256, 256 and 88 words.
      const uint64_t m = n - done < CHUNK ? n - done : CHUNK;
      g->rng->randu(u, m);
      for (uint64_t i = 0; i < m; ++i) out[done + i] = wordOf(u[i]);
      done += m;
    }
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
  // Any nonzero value turns full precision on, and the getter gives it back as 1.
  g->rng->setFullPrecision(value != 0);
  return TARN_RNG_OK;
}

int tarn_rng_advance(tarn_rng_gen* g, uint64_t n) {
  if (g == nullptr) return TARN_RNG_BAD_ARGUMENT;
  if (g->stream == nullptr) return TARN_RNG_UNSUPPORTED;
  // The generator's own errorID is translated, so a refusal by advance reaches the caller under
  // its specific code.
  return guarded([&] { return fromErrorID(g->stream->advance(n)); });
}

int tarn_rng_jump_to_substream(tarn_rng_gen* g, uint64_t k) {
  if (g == nullptr) return TARN_RNG_BAD_ARGUMENT;
  if (g->stream == nullptr) return TARN_RNG_UNSUPPORTED;
  // A refused k comes back as the code of jumpToSubstream's errorID, unlike in
  // tarn_rng_set_substream_index, which checks first and answers BAD_ARGUMENT.
  return guarded([&] { return fromErrorID(g->stream->jumpToSubstream(k)); });
}

int tarn_rng_num_streams(const tarn_rng_gen* g, uint64_t* out) {
  // This and the five queries below differ only in the getter they pass; the null and
  // single-stream checks are streamQuery's.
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
    // The index is checked up front because the result of setStreamIndex, if it has one, is not
    // looked at; a refused index leaves the generator where it was.
    if (!checkStream(*g->description, stream, "stream").empty()) return TARN_RNG_BAD_ARGUMENT;
    g->stream->setStreamIndex(stream);
    return TARN_RNG_OK;
  });
}

int tarn_rng_set_substream_index(tarn_rng_gen* g, uint64_t substream) {
  if (g == nullptr) return TARN_RNG_BAD_ARGUMENT;
  if (g->stream == nullptr) return TARN_RNG_UNSUPPORTED;
  return guarded([&] {
    // As for streams, the check must precede the setter, here against the substreams this
    // description allows.
    if (!checkSubstream(*g->description, substream, "substream").empty()) return TARN_RNG_BAD_ARGUMENT;
    g->stream->setSubstreamIndex(substream);
    return TARN_RNG_OK;
  });
}

// A null handle gives 0.
size_t tarn_rng_state_size(const tarn_rng_gen* g) { return g ? g->description->stateSize : 0; }

int tarn_rng_get_state(const tarn_rng_gen* g, void* buf, size_t size) {
  // The size must match exactly: for a State of 40 bytes both 32 and 48 are refused. This catches
  // a buffer saved from a generator whose State has another size, though not one of equal size. g
  // is tested first, since the size comparison reads through it.
  if (g == nullptr || buf == nullptr || size != g->description->stateSize) return TARN_RNG_BAD_ARGUMENT;
  g->description->getState(*g->rng, buf);
  return TARN_RNG_OK;
}

int tarn_rng_set_state(tarn_rng_gen* g, const void* buf, size_t size) {
  if (g == nullptr || buf == nullptr || size != g->description->stateSize) return TARN_RNG_BAD_ARGUMENT;
  // A State of the right size can still be refused by its content, which the description's
  // setState reports as an errorID.
  return guarded([&] { return fromErrorID(g->description->setState(*g->rng, buf)); });
}

size_t tarn_rng_checkpoint_size(const tarn_rng_gen* g) {
  if (g == nullptr) return 0;
  // Stays 0 if the save runs out of memory before it can report a size.
  size_t size = 0;
  (void)tarn_rng_save_checkpoint(g, nullptr, 0, &size);
  return size;
}

int tarn_rng_save_checkpoint(const tarn_rng_gen* g, void* buf, size_t size, size_t* written) {
  if (g == nullptr) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] {
    // The whole checkpoint is built before buf is considered, so a call that only asks for the
    // size costs as much as a save.
    const std::vector<unsigned char> bytes = saveCheckpoint(*g->rng);
    // The size is reported before the buffer is judged, so a call that fails for a null or short
    // buffer still tells how many bytes are needed; tarn_rng_checkpoint_size relies on this. A
    // larger buffer is accepted, and the bytes past the checkpoint are left alone.
    if (written != nullptr) *written = bytes.size();
    if (buf == nullptr || size < bytes.size()) return TARN_RNG_BAD_ARGUMENT;
    std::memcpy(buf, bytes.data(), bytes.size());
    return TARN_RNG_OK;
  });
}

int tarn_rng_load_checkpoint(tarn_rng_gen** out, const void* data, size_t size) {
  return tarn_rng_load_checkpoint_ex(out, data, size, nullptr);
}

int tarn_rng_restore_checkpoint(tarn_rng_gen* g, const void* data, size_t size) {
  return tarn_rng_restore_checkpoint_ex(g, data, size, nullptr);
}

int tarn_rng_load_checkpoint_ex(tarn_rng_gen** out, const void* data, size_t size, int* reason) {
  // Set before any check, so reason also reads ACCEPTED after BAD_ARGUMENT or NO_MEMORY. It
  // explains a refusal only when the returned code is INVALID_STATE.
  if (reason != nullptr) *reason = TARN_RNG_CHECKPOINT_ACCEPTED;
  if (out == nullptr) return TARN_RNG_BAD_ARGUMENT;
  *out = nullptr;
  if (data == nullptr && size != 0) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] {
    CheckpointProblem problem = CheckpointProblem::none;
    std::unique_ptr<CoreRNG> rng = loadCheckpoint(bytesOf(data), size, &problem);
    // A handle cannot exist without a description, so a generator that loaded but whose class is
    // not in the list is turned down too.
    const GeneratorDescription* description = rng ? descriptionOf(*rng) : nullptr;
    if (description == nullptr) {  // only the list's classes load
      if (reason != nullptr) {
        *reason = reasonOf(rng ? CheckpointProblem::unknownGenerator : problem);
      }
      return TARN_RNG_INVALID_STATE;
    }
    *out = wrap(std::move(rng), description);
    return *out ? TARN_RNG_OK : TARN_RNG_NO_MEMORY;
  });
}

int tarn_rng_restore_checkpoint_ex(tarn_rng_gen* g, const void* data, size_t size, int* reason) {
  if (reason != nullptr) *reason = TARN_RNG_CHECKPOINT_ACCEPTED;
  if (g == nullptr || (data == nullptr && size != 0)) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] {
    CheckpointProblem problem = CheckpointProblem::none;
    // The generator is restored in place and not replaced, so the handle's description, normal and
    // stream remain right for it.
    const int code = fromErrorID(restoreCheckpoint(*g->rng, bytesOf(data), size, &problem));
    // Other outcomes leave the ACCEPTED set at the top.
    if (code == TARN_RNG_INVALID_STATE && reason != nullptr) *reason = reasonOf(problem);
    return code;
  });
}

const char* tarn_rng_checkpoint_reason_string(int reason) {
  // The range is checked before the cast, so describe sees only values between the first and last
  // reason. The upper bound takes REFUSED_STATE to be the last code; a reason added after it must
  // move this bound or it will read as unknown.
  if (reason < 0 || reason > TARN_RNG_CHECKPOINT_REFUSED_STATE) return "unknown checkpoint reason";
  // Acceptance gets its own text here and does not reach describe, which is left with the
  // refusals.
  if (reason == TARN_RNG_CHECKPOINT_ACCEPTED) return "the checkpoint was not refused";
  return describe(static_cast<CheckpointProblem>(reason));
}

}  // extern "C"
