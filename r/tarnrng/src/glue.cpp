// The R side of tarn_rng: generators as external pointers, the samplers by
// name over R vectors, and R's user-supplied uniform generator hook.
//
// R reports errors by a long jump, which skips C++ destructors. So every
// entry point does its work in a function that keeps its C++ objects to
// itself and returns a message on failure; only then, with those objects
// gone, does the entry point call Rf_error.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "tarn_rng/checkpoint.h"
#include "tarn_rng/description.h"
#include "tarn_rng/distributions.h"
#include "tarn_rng/generators.h"
#include "tarn_rng/samplers.h"

#define R_NO_REMAP
#include <R.h>
#include <R_ext/Random.h>
#include <R_ext/Rdynload.h>
#include <Rinternals.h>

using tarn_rng::CoreRNG;
using tarn_rng::CoreStreamRNG;
using tarn_rng::GeneratorDescription;
using tarn_rng::uint32;
using tarn_rng::uint64;

namespace {

// A generator and what the hook's key needs to rebuild its position: the
// seed, stream and first jump it started from and the deviates drawn since.
// A position reached otherwise (a State, a checkpoint, a second jump) is
// not tracked; the key then only says so.
struct Record {
  std::unique_ptr<CoreRNG> g;
  const GeneratorDescription* d = nullptr;
  bool tracked = true;
  uint32 seed = 0;
  uint64 stream = 0;
  uint64 substream = 0;
  uint64 drawn = 0;
};

// Counts the deviates a sampler takes: every sampler draws through randu.
class Counting final : public CoreRNG {
 public:
  Counting(CoreRNG& g, uint64& count) : CoreRNG(g.getFullPrecision()), g_(g), count_(count) {}
  void reset(uint32 seed) override { g_.reset(seed); }
  void randu(double* out, uint64 n) override {
    g_.randu(out, n);
    count_ += n;
  }

 private:
  CoreRNG& g_;
  uint64& count_;
};

char message[512];

void say(const char* text) { std::snprintf(message, sizeof message, "%s", text); }
void say(const std::string& text) { say(text.c_str()); }

// Runs f, turning the one exception the library throws into a message.
template <class F>
bool guarded(F&& f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    say("out of memory");
    return false;
  }
}

SEXP generatorTag() { return Rf_install("tarn_generator"); }

void finalize(SEXP ptr);

Record* recordOf(SEXP gen) {
  if (TYPEOF(gen) != EXTPTRSXP || R_ExternalPtrTag(gen) != generatorTag()) return nullptr;
  return static_cast<Record*>(R_ExternalPtrAddr(gen));
}

// A whole number in [0, 2^64) from a double, or a decimal string.
bool toCount(SEXP x, const char* what, uint64& out) {
  if (Rf_length(x) != 1) {
    std::snprintf(message, sizeof message, "%s must be a single whole number", what);
    return false;
  }
  if (TYPEOF(x) == STRSXP) {
    const char* text = CHAR(STRING_ELT(x, 0));
    uint64 v = 0;
    if (*text == '\0') goto bad;
    for (const char* p = text; *p; ++p) {
      if (*p < '0' || *p > '9') goto bad;
      const uint64 digit = static_cast<uint64>(*p - '0');
      if (v > (UINT64_MAX - digit) / 10) goto bad;
      v = v * 10 + digit;
    }
    out = v;
    return true;
  }
  if (TYPEOF(x) == INTSXP || TYPEOF(x) == REALSXP) {
    const double v = Rf_asReal(x);
    if (!(v >= 0) || v >= 18446744073709551616.0 || std::floor(v) != v) goto bad;
    out = static_cast<uint64>(v);
    return true;
  }
bad:
  std::snprintf(message, sizeof message,
                "%s must be a whole number from 0 to 2^64 - 1 (a decimal string above 2^53)", what);
  return false;
}

bool toSeed(SEXP x, uint32& out) {
  uint64 v = 0;
  if (!toCount(x, "seed", v) || v > 0xFFFFFFFFu) {
    say("seed must be a whole number from 0 to 2^32 - 1");
    return false;
  }
  out = static_cast<uint32>(v);
  return true;
}

SEXP wrap(std::unique_ptr<Record> r) {
  SEXP ptr = PROTECT(R_MakeExternalPtr(r.release(), generatorTag(), R_NilValue));
  R_RegisterCFinalizerEx(ptr, finalize, TRUE);
  SEXP cls = PROTECT(Rf_mkString("tarn_generator"));
  Rf_setAttrib(ptr, R_ClassSymbol, cls);
  UNPROTECT(2);
  return ptr;
}

// ---- The hook's key -------------------------------------------------------
// .Random.seed holds, after R's kind code, these nine words:
//   0 magic 0x7A52 in the high half, class index in bits 0-7, bit 8
//     fullPrecision, bit 9 tracked
//   1 seed; 2-3 stream (low, high); 4-5 first substream jumped to; 6-7
//   deviates drawn since; 8 a check word over words 0-7.
constexpr int KEY_WORDS = 9;
constexpr uint32 KEY_MAGIC = 0x7A520000u;
Int32 key[KEY_WORDS];
Int32 written[KEY_WORDS];
int keyWords = KEY_WORDS;
Record* hooked = nullptr;      // the generator R's runif and friends draw from
SEXP hookedObject = nullptr;   // its R object, kept from the collector
bool ignoreInit = false;       // tarn_use switching R's kind must not reseed
double hookValue = 0;

uint32 checkWord(const Int32* k) {
  uint32 h = 0x811C9DC5u;  // FNV-1a over the bytes of words 0-7
  for (int i = 0; i < KEY_WORDS - 1; ++i) {
    const uint32 w = static_cast<uint32>(k[i]);
    for (int b = 0; b < 4; ++b) h = (h ^ ((w >> (8 * b)) & 0xFFu)) * 16777619u;
  }
  return h;
}

std::size_t classIndex(const GeneratorDescription* d) {
  const auto all = tarn_rng::generatorDescriptions();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (&all[i] == d) return i;
  }
  return 0;
}

void writeKey() {
  if (!hooked) return;
  const Record& r = *hooked;
  uint32 w[KEY_WORDS];
  w[0] = KEY_MAGIC | static_cast<uint32>(classIndex(r.d)) |
         (r.g->getFullPrecision() ? 0x100u : 0u) | (r.tracked ? 0x200u : 0u);
  // Untracked positions keep counting, so that two of them still differ.
  w[1] = r.seed;
  const uint64 wide[3] = {r.stream, r.substream, r.drawn};
  for (int i = 0; i < 3; ++i) {
    w[2 + 2 * i] = static_cast<uint32>(wide[i]);
    w[3 + 2 * i] = static_cast<uint32>(wide[i] >> 32);
  }
  for (int i = 0; i < KEY_WORDS - 1; ++i) key[i] = static_cast<Int32>(w[i]);
  key[KEY_WORDS - 1] = static_cast<Int32>(checkWord(key));
  std::memcpy(written, key, sizeof key);
}

// Reseeds, keeping the class's stored stream and substream, and starts
// counting from there.
void reseed(Record& r, uint32 seed) {
  r.g->reset(seed);
  r.seed = seed;
  r.drawn = 0;
  r.stream = 0;
  r.substream = 0;
  if (r.d->hasStreams) {
    const auto* st = static_cast<const CoreStreamRNG*>(r.g.get());
    r.stream = st->getStreamIndex();
    r.substream = st->getSubstreamIndex();
  }
  // A stored substream other than 0 comes only from a State or checkpoint
  // (the key replays jumps from substream 0).
  r.tracked = r.substream == 0;
}

// Moves a fresh generator of r's class to the tracked position of r's fields.
bool replay(Record& r, bool fullPrecision) {
  r.g = r.d->make(r.seed, r.stream, fullPrecision);
  if (r.substream != 0) {
    auto* s = static_cast<CoreStreamRNG*>(r.g.get());
    if (s->jumpToSubstream(r.substream) != tarn_rng::noError) return false;
  }
  if (r.drawn == 0) return true;
  if (r.d->hasStreams) {
    return static_cast<CoreStreamRNG*>(r.g.get())->advance(r.drawn) == tarn_rng::noError;
  }
  std::vector<double> scratch(4096);
  for (uint64 left = r.drawn; left > 0;) {
    const uint64 n = left < scratch.size() ? left : scratch.size();
    r.g->randu(scratch.data(), n);
    left -= n;
  }
  return true;
}

// R has loaded a .Random.seed other than the one last written: rebuild the
// generator in use at the position it names.
bool followKey() {
  if (std::memcmp(key, written, sizeof key) == 0) return true;
  const uint32 w0 = static_cast<uint32>(key[0]);
  const auto all = tarn_rng::generatorDescriptions();
  if ((w0 & 0xFFFF0000u) != KEY_MAGIC || (w0 & 0xFFu) >= all.size() || (w0 & 0xFC00u) != 0 ||
      static_cast<uint32>(key[KEY_WORDS - 1]) != checkWord(key)) {
    say("tarnrng: .Random.seed does not hold a tarnrng position");
    return false;
  }
  if (!(w0 & 0x200u)) {
    say("tarnrng: .Random.seed holds a position reached by a State, a checkpoint or a second "
        "jump, which it cannot rebuild");
    return false;
  }
  auto wide = [](int i) {
    return static_cast<uint64>(static_cast<uint32>(key[i])) |
           static_cast<uint64>(static_cast<uint32>(key[i + 1])) << 32;
  };
  Record r;
  r.d = &all[w0 & 0xFFu];
  r.seed = static_cast<uint32>(key[1]);
  r.stream = wide(2);
  r.substream = wide(4);
  r.drawn = wide(6);
  if (!tarn_rng::checkStream(*r.d, r.stream, "stream").empty() ||
      (r.substream != 0 && !r.d->hasStreams) ||
      !guarded([&] { return replay(r, (w0 & 0x100u) != 0); })) {
    say("tarnrng: .Random.seed names a position its generator does not have");
    return false;
  }
  if (!hooked) {
    // No generator in use yet (a session that restored .Random.seed): the
    // package keeps one of its own.
    if (!guarded([] {
          hooked = new Record;
          return true;
        })) {
      return false;
    }
  }
  *hooked = std::move(r);
  std::memcpy(written, key, sizeof key);
  return true;
}

// R's set.seed(s) hands its user-supplied generator s after 50 steps of
// x <- 69069 x + 1 mod 2^32; the inverse steps give s back.
uint32 unscramble(uint32 x) {
  uint32 inverse = 69069u;  // Newton's iteration for 69069^-1 mod 2^32
  for (int i = 0; i < 5; ++i) inverse *= 2u - 69069u * inverse;
  for (int i = 0; i < 50; ++i) x = (x - 1u) * inverse;
  return x;
}

bool hookActive() {
  SEXP call = PROTECT(Rf_lang1(Rf_install("RNGkind")));
  SEXP kinds = PROTECT(Rf_eval(call, R_BaseEnv));
  const bool active = Rf_length(kinds) > 0 &&
                      std::strcmp(CHAR(STRING_ELT(kinds, 0)), "user-supplied") == 0;
  UNPROTECT(2);
  return active;
}

// Before a package function touches the generator in use: take up a
// .Random.seed the user has put back. After: store its new position there.
bool syncIn(Record* r, bool& active) {
  active = r == hooked && hookActive();
  if (!active) return true;
  GetRNGstate();
  return followKey();
}
void syncOut(bool active) {
  if (!active) return;
  writeKey();
  PutRNGstate();
}

void finalize(SEXP ptr) {
  auto* r = static_cast<Record*>(R_ExternalPtrAddr(ptr));
  if (!r) return;
  // The generator in use stays alive as long as it is in use (hookedObject).
  delete r;
  R_ClearExternalPtr(ptr);
}

Record* checkedRecord(SEXP gen) {
  Record* r = recordOf(gen);
  if (!r) {
    Rf_error("not a tarnrng generator, or one saved without its checkpoint "
             "(saveRDS keeps only tarn_save_checkpoint's raw vector)");
  }
  return r;
}

// ---- Samplers by name ----------------------------------------------------

// Fills n values of the sampler, parameter set i (each parameter recycled)
// for value i; all sets are checked before anything is drawn.
bool drawSamplerUnguarded(Record& r, const tarn_rng::SamplerInfo& s, SEXP params, uint64 n,
                          void* out) {
  const unsigned k = s.paramCount;
  if (static_cast<unsigned>(Rf_length(params)) != k) {
    std::snprintf(message, sizeof message, "%s takes %u parameters", s.name, k);
    return false;
  }
  R_xlen_t lengths[tarn_rng::SamplerInfo::MAX_PARAMS] = {};
  const double* values[tarn_rng::SamplerInfo::MAX_PARAMS] = {};
  bool scalar = true;
  for (unsigned j = 0; j < k; ++j) {
    SEXP p = VECTOR_ELT(params, j);
    lengths[j] = Rf_xlength(p);
    values[j] = REAL(p);
    if (lengths[j] == 0 && n > 0) {
      std::snprintf(message, sizeof message, "parameter %s is empty", s.paramNames[j]);
      return false;
    }
    scalar = scalar && lengths[j] == 1;
  }
  auto setAt = [&](uint64 i, tarn_rng::ParamValue* set) {
    for (unsigned j = 0; j < k; ++j) {
      const double v = values[j][static_cast<R_xlen_t>(i % static_cast<uint64>(lengths[j]))];
      if (s.paramKinds[j] == tarn_rng::ParamKind::real) {
        set[j].real = v;
      } else {
        if (!(v >= 0) || v >= 18446744073709551616.0 || std::floor(v) != v) {
          std::snprintf(message, sizeof message,
                        "%s (value %llu) must be a whole number from 0 to 2^64 - 1",
                        s.paramNames[j], static_cast<unsigned long long>(i + 1));
          return false;
        }
        set[j].count = static_cast<uint64>(v);
      }
    }
    return true;
  };
  tarn_rng::ParamValue set[tarn_rng::SamplerInfo::MAX_PARAMS];
  const uint64 sets = scalar ? (n > 0 ? 1 : 0) : n;
  for (uint64 i = 0; i < sets; ++i) {
    if (!setAt(i, set)) return false;
    if (s.fill(*r.g, set, nullptr, 0) != tarn_rng::noError) {
      std::snprintf(message, sizeof message, "%s: parameters of value %llu out of the domain",
                    s.name, static_cast<unsigned long long>(i + 1));
      return false;
    }
  }
  uint64 count = 0;
  Counting c(*r.g, count);
  const std::size_t width = s.type == tarn_rng::SampleType::float64  ? 8
                            : s.type == tarn_rng::SampleType::float32 ? 4
                            : s.type == tarn_rng::SampleType::uint64  ? 8
                                                                       : 1;
  auto* bytes = static_cast<unsigned char*>(out);
  if (scalar) {
    if (n > 0) {
      setAt(0, set);
      (void)s.fill(c, set, out, n);
    }
  } else {
    for (uint64 i = 0; i < n; ++i) {
      setAt(i, set);
      (void)s.fill(c, set, bytes + i * width, 1);
    }
  }
  r.drawn += count;
  return true;
}

bool drawSampler(Record& r, const tarn_rng::SamplerInfo& s, SEXP params, uint64 n, void* out) {
  return guarded([&] { return drawSamplerUnguarded(r, s, params, n, out); });
}

SEXP countsToR(const uint64* v, uint64 n) {
  bool fits = true;
  for (uint64 i = 0; i < n; ++i) fits = fits && v[i] <= 2147483647u;
  SEXP out = PROTECT(Rf_allocVector(fits ? INTSXP : REALSXP, static_cast<R_xlen_t>(n)));
  for (uint64 i = 0; i < n; ++i) {
    if (fits) {
      INTEGER(out)[i] = static_cast<int>(v[i]);
    } else {
      REAL(out)[i] = static_cast<double>(v[i]);
    }
  }
  UNPROTECT(1);
  return out;
}

// A count as R holds it: a double while exact (to 2^53), else its decimal
// string, which every function taking a count reads back.
SEXP countToR(uint64 v) {
  if (v <= (uint64{1} << 53)) return Rf_ScalarReal(static_cast<double>(v));
  return Rf_mkString(std::to_string(v).c_str());
}

uint64 countArg(SEXP x, const char* what) {
  uint64 v = 0;
  if (!toCount(x, what, v)) Rf_error("%s", message);
  return v;
}

}  // namespace

// ---- Entry points ----------------------------------------------------------
extern "C" {

SEXP tarn_generators_() {
  const auto all = tarn_rng::generatorDescriptions();
  SEXP out = PROTECT(Rf_allocVector(STRSXP, static_cast<R_xlen_t>(all.size())));
  for (std::size_t i = 0; i < all.size(); ++i) SET_STRING_ELT(out, i, Rf_mkChar(all[i].name));
  UNPROTECT(1);
  return out;
}

static Record* createRecord(const char* name, SEXP seed, SEXP stream, SEXP full) {
  const GeneratorDescription* d = tarn_rng::findGenerator(name);
  if (!d) {
    std::snprintf(message, sizeof message, "unknown generator '%s' (tarn_generators() lists them)",
                  name);
    return nullptr;
  }
  uint32 s = 0;
  uint64 st = 0;
  if (!toSeed(seed, s) || !toCount(stream, "stream", st)) return nullptr;
  const std::string refused = tarn_rng::checkStream(*d, st, "stream");
  if (!refused.empty()) {
    say(refused);
    return nullptr;
  }
  try {
    auto r = std::make_unique<Record>();
    r->d = d;
    r->g = d->make(s, st, Rf_asLogical(full) != 0);
    r->seed = s;
    r->stream = st;
    return r.release();
  } catch (const std::bad_alloc&) {
    say("out of memory");
    return nullptr;
  }
}

SEXP tarn_create_(SEXP name, SEXP seed, SEXP stream, SEXP full) {
  if (!Rf_isString(name) || Rf_length(name) != 1) Rf_error("name must be a single string");
  Record* r = createRecord(CHAR(STRING_ELT(name, 0)), seed, stream, full);
  if (!r) Rf_error("%s", message);
  return wrap(std::unique_ptr<Record>(r));
}

SEXP tarn_info_(SEXP gen) {
  Record* r = checkedRecord(gen);
  const char* names[] = {"name", "seed", "stream", "substream", "full_precision", "has_streams",
                         "has_randn", "state_bytes"};
  SEXP out = PROTECT(Rf_allocVector(VECSXP, 8));
  SEXP nm = PROTECT(Rf_allocVector(STRSXP, 8));
  for (int i = 0; i < 8; ++i) SET_STRING_ELT(nm, i, Rf_mkChar(names[i]));
  const bool streams = r->d->hasStreams;
  const auto* s = streams ? static_cast<const CoreStreamRNG*>(r->g.get()) : nullptr;
  SET_VECTOR_ELT(out, 0, Rf_mkString(r->d->name));
  SET_VECTOR_ELT(out, 1, Rf_ScalarReal(r->d->seed(*r->g)));
  SET_VECTOR_ELT(out, 2, countToR(streams ? s->getStreamIndex() : 0));
  SET_VECTOR_ELT(out, 3, countToR(streams ? s->getSubstreamIndex() : 0));
  SET_VECTOR_ELT(out, 4, Rf_ScalarLogical(r->g->getFullPrecision()));
  SET_VECTOR_ELT(out, 5, Rf_ScalarLogical(streams));
  SET_VECTOR_ELT(out, 6, Rf_ScalarLogical(r->d->hasRandn));
  SET_VECTOR_ELT(out, 7, Rf_ScalarReal(static_cast<double>(r->d->stateSize)));
  Rf_setAttrib(out, R_NamesSymbol, nm);
  UNPROTECT(2);
  return out;
}

SEXP tarn_clone_(SEXP gen) {
  Record* r = checkedRecord(gen);
  bool active = false;
  if (!syncIn(r, active)) Rf_error("%s", message);
  Record* copy = nullptr;
  if (!guarded([&] {
        copy = new Record(Record{r->d->clone(*r->g), r->d, r->tracked, r->seed, r->stream,
                                 r->substream, r->drawn});
        return true;
      })) {
    Rf_error("%s", message);
  }
  return wrap(std::unique_ptr<Record>(copy));
}

SEXP tarn_reset_(SEXP gen, SEXP seed) {
  Record* r = checkedRecord(gen);
  uint32 s = 0;
  if (!toSeed(seed, s)) Rf_error("%s", message);
  bool active = false;
  if (!syncIn(r, active)) Rf_error("%s", message);
  reseed(*r, s);
  syncOut(active);
  return gen;
}

SEXP tarn_advance_(SEXP gen, SEXP n) {
  Record* r = checkedRecord(gen);
  const uint64 steps = countArg(n, "n");
  if (!r->d->hasStreams) Rf_error("%s has no advance", r->d->name);
  bool active = false;
  if (!syncIn(r, active)) Rf_error("%s", message);
  if (static_cast<CoreStreamRNG*>(r->g.get())->advance(steps) != tarn_rng::noError) {
    Rf_error("advance refused");
  }
  if (r->drawn > UINT64_MAX - steps) r->tracked = false;
  r->drawn += steps;
  syncOut(active);
  return gen;
}

SEXP tarn_jump_(SEXP gen, SEXP k) {
  Record* r = checkedRecord(gen);
  const uint64 sub = countArg(k, "k");
  if (!r->d->hasStreams) Rf_error("%s has no substreams", r->d->name);
  bool active = false;
  if (!syncIn(r, active)) Rf_error("%s", message);
  if (static_cast<CoreStreamRNG*>(r->g.get())->jumpToSubstream(sub) != tarn_rng::noError) {
    Rf_error("substream %s is beyond the generator's substreams",
             tarn_rng::countText(sub).c_str());
  }
  // One jump from where a seed put the generator is replayed by the key;
  // the meaning of a second depends on the class, so it is not tracked.
  if (r->substream != 0 || r->drawn != 0) r->tracked = false;
  r->substream = sub;
  r->drawn = 0;
  syncOut(active);
  return gen;
}

SEXP tarn_get_state_(SEXP gen) {
  Record* r = checkedRecord(gen);
  bool active = false;
  if (!syncIn(r, active)) Rf_error("%s", message);
  SEXP out = PROTECT(Rf_allocVector(RAWSXP, static_cast<R_xlen_t>(r->d->stateSize)));
  r->d->getState(*r->g, RAW(out));
  UNPROTECT(1);
  return out;
}

SEXP tarn_set_state_(SEXP gen, SEXP state) {
  Record* r = checkedRecord(gen);
  if (TYPEOF(state) != RAWSXP || static_cast<std::size_t>(Rf_xlength(state)) != r->d->stateSize) {
    Rf_error("a %s State is a raw vector of %d bytes", r->d->name,
             static_cast<int>(r->d->stateSize));
  }
  bool active = false;
  if (!syncIn(r, active)) Rf_error("%s", message);
  if (r->d->setState(*r->g, RAW(state)) != tarn_rng::noError) {
    Rf_error("the generator refuses this State (nothing changed)");
  }
  r->tracked = false;
  syncOut(active);
  return gen;
}

SEXP tarn_save_checkpoint_(SEXP gen) {
  Record* r = checkedRecord(gen);
  bool active = false;
  if (!syncIn(r, active)) Rf_error("%s", message);
  SEXP out = R_NilValue;
  const bool ok = guarded([&] {
    const std::vector<unsigned char> bytes = tarn_rng::saveCheckpoint(*r->g);
    out = PROTECT(Rf_allocVector(RAWSXP, static_cast<R_xlen_t>(bytes.size())));
    std::memcpy(RAW(out), bytes.data(), bytes.size());
    return true;
  });
  if (!ok) Rf_error("%s", message);
  UNPROTECT(1);
  return out;
}

static Record* loadRecord(SEXP data) {
  tarn_rng::CheckpointProblem problem = tarn_rng::CheckpointProblem::none;
  std::unique_ptr<CoreRNG> g =
      tarn_rng::loadCheckpoint(RAW(data), static_cast<std::size_t>(Rf_xlength(data)), &problem);
  if (!g) {
    std::snprintf(message, sizeof message, "checkpoint refused: %s", tarn_rng::describe(problem));
    return nullptr;
  }
  auto* r = new Record;
  r->d = tarn_rng::descriptionOf(*g);
  r->g = std::move(g);
  r->tracked = false;
  return r;
}

SEXP tarn_load_checkpoint_(SEXP data) {
  if (TYPEOF(data) != RAWSXP) Rf_error("a checkpoint is a raw vector");
  Record* r = nullptr;
  guarded([&] {
    r = loadRecord(data);
    return r != nullptr;
  });
  if (!r) Rf_error("%s", message);
  return wrap(std::unique_ptr<Record>(r));
}

SEXP tarn_restore_checkpoint_(SEXP gen, SEXP data) {
  Record* r = checkedRecord(gen);
  if (TYPEOF(data) != RAWSXP) Rf_error("a checkpoint is a raw vector");
  bool active = false;
  if (!syncIn(r, active)) Rf_error("%s", message);
  tarn_rng::CheckpointProblem problem = tarn_rng::CheckpointProblem::none;
  if (tarn_rng::restoreCheckpoint(*r->g, RAW(data), static_cast<std::size_t>(Rf_xlength(data)),
                                  &problem) != tarn_rng::noError) {
    Rf_error("checkpoint refused: %s", tarn_rng::describe(problem));
  }
  r->tracked = false;
  syncOut(active);
  return gen;
}

// The scalar-parameter samplers of tarn_rng/samplers.h by name, plus
// "@randu", "@randn" (the class's own normals) and "@uniformInt" (bound as
// the one parameter, 0 for 2^64).
SEXP tarn_draw_(SEXP gen, SEXP sampler, SEXP n, SEXP params) {
  Record* r = checkedRecord(gen);
  const uint64 count = countArg(n, "n");
  if (count > static_cast<uint64>(R_XLEN_T_MAX)) Rf_error("n is too large for an R vector");
  const char* name = CHAR(STRING_ELT(sampler, 0));
  bool active = false;
  if (!syncIn(r, active)) Rf_error("%s", message);
  const R_xlen_t len = static_cast<R_xlen_t>(count);
  SEXP out = R_NilValue;
  if (std::strcmp(name, "@randu") == 0 || std::strcmp(name, "@randn") == 0) {
    const bool normal = name[2] == 'n';
    if (normal && !r->d->hasRandn) Rf_error("%s has no normals of its own", r->d->name);
    out = PROTECT(Rf_allocVector(REALSXP, len));
    if (normal) {
      // randn draws its deviates inside the class: not counted, not tracked.
      static_cast<tarn_rng::CoreNormalRNG*>(r->g.get())->randn(REAL(out), count);
      if (count > 0) r->tracked = false;
    } else {
      r->g->randu(REAL(out), count);
      r->drawn += count;
    }
  } else if (std::strcmp(name, "@uniformInt") == 0) {
    const uint64 bound = countArg(VECTOR_ELT(params, 0), "bound");
    auto* v = reinterpret_cast<uint64*>(R_alloc(count > 0 ? count : 1, sizeof(uint64)));
    uint64 used = 0;
    Counting c(*r->g, used);
    if (!guarded([&] {
          tarn_rng::uniformInts(c, bound, v, count);
          return true;
        })) {
      Rf_error("%s", message);
    }
    r->drawn += used;
    out = PROTECT(countsToR(v, count));
  } else {
    const tarn_rng::SamplerInfo* s = tarn_rng::findSampler(name);
    if (!s) Rf_error("no sampler %s", name);
    const std::size_t width = s->type == tarn_rng::SampleType::uint8 ? 1 : 8;
    void* buffer = R_alloc(count > 0 ? count : 1, static_cast<int>(width));
    if (!drawSampler(*r, *s, params, count, buffer)) Rf_error("%s", message);
    switch (s->type) {
      case tarn_rng::SampleType::float64:
        out = PROTECT(Rf_allocVector(REALSXP, len));
        if (count > 0) std::memcpy(REAL(out), buffer, count * sizeof(double));
        break;
      case tarn_rng::SampleType::float32:
        out = PROTECT(Rf_allocVector(REALSXP, len));
        for (R_xlen_t i = 0; i < len; ++i) REAL(out)[i] = static_cast<float*>(buffer)[i];
        break;
      case tarn_rng::SampleType::uint64:
        out = PROTECT(countsToR(static_cast<uint64*>(buffer), count));
        break;
      case tarn_rng::SampleType::uint8:
        out = PROTECT(Rf_allocVector(INTSXP, len));
        for (R_xlen_t i = 0; i < len; ++i) INTEGER(out)[i] = static_cast<unsigned char*>(buffer)[i];
        break;
    }
  }
  syncOut(active);
  UNPROTECT(1);
  return out;
}

// n rows of the multinomial (prob already normalised by the caller) as a
// k x n matrix, one column per row drawn.
SEXP tarn_multinomial_(SEXP gen, SEXP n, SEXP size, SEXP prob) {
  Record* r = checkedRecord(gen);
  const uint64 count = countArg(n, "n");
  const uint64 trials = countArg(size, "size");
  const R_xlen_t k = Rf_xlength(prob);
  if (TYPEOF(prob) != REALSXP || k == 0) Rf_error("prob must be a non-empty numeric vector");
  bool active = false;
  if (!syncIn(r, active)) Rf_error("%s", message);
  const uint64 total = count * static_cast<uint64>(k);
  auto* v = reinterpret_cast<uint64*>(R_alloc(total > 0 ? total : 1, sizeof(uint64)));
  uint64 used = 0;
  Counting c(*r->g, used);
  say("multinomial: probabilities out of the domain");
  if (!guarded([&] {
        return tarn_rng::multinomial(c, trials, REAL(prob), static_cast<uint64>(k), v, count) ==
               tarn_rng::noError;
      })) {
    Rf_error("%s", message);
  }
  r->drawn += used;
  SEXP out = PROTECT(countsToR(v, total));
  SEXP dim = PROTECT(Rf_allocVector(INTSXP, 2));
  INTEGER(dim)[0] = static_cast<int>(k);
  INTEGER(dim)[1] = static_cast<int>(count);
  Rf_setAttrib(out, R_DimSymbol, dim);
  syncOut(active);
  UNPROTECT(2);
  return out;
}

SEXP tarn_dirichlet_(SEXP gen, SEXP n, SEXP alpha) {
  Record* r = checkedRecord(gen);
  const uint64 count = countArg(n, "n");
  const R_xlen_t k = Rf_xlength(alpha);
  if (TYPEOF(alpha) != REALSXP || k == 0) Rf_error("alpha must be a non-empty numeric vector");
  bool active = false;
  if (!syncIn(r, active)) Rf_error("%s", message);
  SEXP out = PROTECT(Rf_allocMatrix(REALSXP, static_cast<int>(k), static_cast<int>(count)));
  uint64 used = 0;
  Counting c(*r->g, used);
  say("dirichlet: alpha out of the domain");
  if (!guarded([&] {
        return tarn_rng::dirichlet(c, REAL(alpha), static_cast<uint64>(k), REAL(out), count) ==
               tarn_rng::noError;
      })) {
    Rf_error("%s", message);
  }
  r->drawn += used;
  syncOut(active);
  UNPROTECT(1);
  return out;
}

SEXP tarn_sample_(SEXP gen, SEXP population, SEXP size) {
  Record* r = checkedRecord(gen);
  const uint64 pop = countArg(population, "population");
  const uint64 k = countArg(size, "size");
  if (k > pop) Rf_error("size is above the population");
  bool active = false;
  if (!syncIn(r, active)) Rf_error("%s", message);
  auto* v = reinterpret_cast<uint64*>(R_alloc(k > 0 ? k : 1, sizeof(uint64)));
  uint64 used = 0;
  Counting c(*r->g, used);
  if (!guarded([&] { return tarn_rng::sampleWithoutReplacement(c, pop, k, v) == tarn_rng::noError; })) {
    Rf_error("%s", message);
  }
  r->drawn += used;
  SEXP out = PROTECT(countsToR(v, k));
  syncOut(active);
  UNPROTECT(1);
  return out;
}

// Categories 0..k-1 by the library's alias table of the weights.
SEXP tarn_discrete_(SEXP gen, SEXP n, SEXP weights) {
  Record* r = checkedRecord(gen);
  const uint64 count = countArg(n, "n");
  if (TYPEOF(weights) != REALSXP) Rf_error("weights must be numeric");
  bool active = false;
  if (!syncIn(r, active)) Rf_error("%s", message);
  auto* v = reinterpret_cast<uint64*>(R_alloc(count > 0 ? count : 1, sizeof(uint64)));
  say("weights must be finite, non-negative and not all 0");
  if (!guarded([&] {
        tarn_rng::DiscreteTable table;
        if (tarn_rng::makeDiscreteTable(REAL(weights), static_cast<uint64>(Rf_xlength(weights)),
                                        table) != tarn_rng::noError) {
          return false;
        }
        uint64 used = 0;
        Counting c(*r->g, used);
        (void)tarn_rng::discrete(c, table, v, count);
        r->drawn += used;
        return true;
      })) {
    Rf_error("%s", message);
  }
  SEXP out = PROTECT(countsToR(v, count));
  syncOut(active);
  UNPROTECT(1);
  return out;
}

SEXP tarn_sample_weighted_(SEXP gen, SEXP weights, SEXP size) {
  Record* r = checkedRecord(gen);
  const uint64 k = countArg(size, "size");
  if (TYPEOF(weights) != REALSXP) Rf_error("weights must be numeric");
  const uint64 pop = static_cast<uint64>(Rf_xlength(weights));
  if (k > pop) Rf_error("size is above the population");
  bool active = false;
  if (!syncIn(r, active)) Rf_error("%s", message);
  auto* v = reinterpret_cast<uint64*>(R_alloc(k > 0 ? k : 1, sizeof(uint64)));
  say("weights must be finite and non-negative, with at least size of them positive");
  uint64 used = 0;
  Counting c(*r->g, used);
  if (!guarded([&] {
        return tarn_rng::sampleWeightedWithoutReplacement(c, REAL(weights), pop, k, v) ==
               tarn_rng::noError;
      })) {
    Rf_error("%s", message);
  }
  r->drawn += used;
  SEXP out = PROTECT(countsToR(v, k));
  syncOut(active);
  UNPROTECT(1);
  return out;
}

// n draws of mean + L z as a dim x n matrix, one column per draw.
SEXP tarn_mvnorm_(SEXP gen, SEXP n, SEXP mean, SEXP cov) {
  Record* r = checkedRecord(gen);
  const uint64 count = countArg(n, "n");
  const R_xlen_t dim = Rf_xlength(mean);
  if (TYPEOF(mean) != REALSXP || TYPEOF(cov) != REALSXP || dim == 0 ||
      Rf_xlength(cov) != dim * dim) {
    Rf_error("mean must be a non-empty numeric vector and sigma a square matrix of its length");
  }
  bool active = false;
  if (!syncIn(r, active)) Rf_error("%s", message);
  SEXP out = PROTECT(Rf_allocMatrix(REALSXP, static_cast<int>(dim), static_cast<int>(count)));
  say("sigma must be symmetric and positive semi-definite, mean finite");
  uint64 used = 0;
  Counting c(*r->g, used);
  if (!guarded([&] {
        return tarn_rng::multivariateNormal(c, REAL(mean), REAL(cov), static_cast<uint64>(dim),
                                            REAL(out), count) == tarn_rng::noError;
      })) {
    Rf_error("%s", message);
  }
  r->drawn += used;
  syncOut(active);
  UNPROTECT(1);
  return out;
}

// n draws of the multivariate hypergeometric as a k x n matrix.
SEXP tarn_mvhyper_(SEXP gen, SEXP n, SEXP colors, SEXP sample) {
  Record* r = checkedRecord(gen);
  const uint64 count = countArg(n, "n");
  const uint64 take = countArg(sample, "size");
  const R_xlen_t k = Rf_xlength(colors);
  if (TYPEOF(colors) != REALSXP || k == 0) Rf_error("colors must be a non-empty numeric vector");
  auto* c64 = reinterpret_cast<uint64*>(R_alloc(static_cast<std::size_t>(k), sizeof(uint64)));
  for (R_xlen_t i = 0; i < k; ++i) {
    const double x = REAL(colors)[i];
    if (!(x >= 0) || x >= 18446744073709551616.0 || std::floor(x) != x) {
      Rf_error("colors must be whole numbers from 0 to 2^64 - 1");
    }
    c64[i] = static_cast<uint64>(x);
  }
  bool active = false;
  if (!syncIn(r, active)) Rf_error("%s", message);
  const uint64 total = count * static_cast<uint64>(k);
  auto* v = reinterpret_cast<uint64*>(R_alloc(total > 0 ? total : 1, sizeof(uint64)));
  say("size is above the total of colors, or the total passes 2^64 - 1");
  uint64 used = 0;
  Counting c(*r->g, used);
  if (!guarded([&] {
        return tarn_rng::multivariateHypergeometric(c, c64, static_cast<uint64>(k), take, v,
                                                    count) == tarn_rng::noError;
      })) {
    Rf_error("%s", message);
  }
  r->drawn += used;
  SEXP out = PROTECT(countsToR(v, total));
  SEXP dims = PROTECT(Rf_allocVector(INTSXP, 2));
  INTEGER(dims)[0] = static_cast<int>(k);
  INTEGER(dims)[1] = static_cast<int>(count);
  Rf_setAttrib(out, R_DimSymbol, dims);
  syncOut(active);
  UNPROTECT(2);
  return out;
}

// The library's shuffle of 0..size-1.
SEXP tarn_shuffle_(SEXP gen, SEXP size) {
  Record* r = checkedRecord(gen);
  const uint64 n = countArg(size, "size");
  if (n > static_cast<uint64>(R_XLEN_T_MAX)) Rf_error("size is too large for an R vector");
  bool active = false;
  if (!syncIn(r, active)) Rf_error("%s", message);
  auto* v = reinterpret_cast<uint64*>(R_alloc(n > 0 ? n : 1, sizeof(uint64)));
  for (uint64 i = 0; i < n; ++i) v[i] = i;
  uint64 used = 0;
  Counting c(*r->g, used);
  tarn_rng::shuffle(c, v, v + n);
  r->drawn += used;
  SEXP out = PROTECT(countsToR(v, n));
  syncOut(active);
  UNPROTECT(1);
  return out;
}

// ---- The hook ----------------------------------------------------------

SEXP tarn_use_(SEXP gen) {
  Record* r = checkedRecord(gen);
  if (hooked && !hookedObject) delete hooked;  // the package's own, from a restored key
  if (hookedObject) R_ReleaseObject(hookedObject);
  hooked = r;
  hookedObject = gen;
  R_PreserveObject(gen);
  writeKey();
  ignoreInit = true;
  SEXP call = PROTECT(Rf_lang2(Rf_install("RNGkind"), Rf_mkString("user-supplied")));
  int failed = 0;
  R_tryEval(call, R_BaseEnv, &failed);
  ignoreInit = false;
  UNPROTECT(1);
  if (failed) Rf_error("RNGkind('user-supplied') failed");
  // RNGkind wrote .Random.seed from our key; make sure it holds this one.
  writeKey();
  PutRNGstate();
  return gen;
}

SEXP tarn_in_use_() {
  if (hookedObject) return hookedObject;
  return R_NilValue;
}

// Without a generator in use (RNGkind("user-supplied") alone), the package
// keeps a philox4x32 of seed 0 of its own.
static bool makeDefault() {
  auto r = std::make_unique<Record>();
  r->d = tarn_rng::findGenerator("philox4x32");
  r->g = r->d->make(0, 0, true);
  hooked = r.release();
  return true;
}

double* user_unif_rand() {
  // RNGkind, switching from user-supplied to user-supplied in tarn_use,
  // draws a seed it then hands to user_unif_init, which ignores it: the
  // generators stay where they are.
  if (ignoreInit) {
    hookValue = 0.5;
    return &hookValue;
  }
  if (!followKey()) Rf_error("%s", message);
  if (!hooked && !guarded(makeDefault)) Rf_error("%s", message);
  double u = 0;
  hooked->g->randu(&u, 1);
  hooked->drawn += 1;
  // R's uniforms lie in (0, 1): a deviate 0.0 is read as 2^-54.
  hookValue = u == 0.0 ? 0x1p-54 : u;
  writeKey();
  return &hookValue;
}

void user_unif_init(Int32 seed) {
  if (ignoreInit) return;
  if (!hooked && !guarded(makeDefault)) Rf_error("%s", message);
  reseed(*hooked, unscramble(static_cast<uint32>(seed)));
  writeKey();
}

int* user_unif_nseed() { return &keyWords; }
int* user_unif_seedloc() {
  if (!hooked) writeKey();
  return reinterpret_cast<int*>(key);
}

}  // extern "C"

// R's tables hold every entry point as one generic function type; the
// cast passes through void (*)(), the type meant for that.
template <class F>
static DL_FUNC entry(F f) {
  return reinterpret_cast<DL_FUNC>(reinterpret_cast<void (*)()>(f));
}

extern "C" {

static const R_CallMethodDef callMethods[] = {
    {"tarn_generators_", entry(&tarn_generators_), 0},
    {"tarn_create_", entry(&tarn_create_), 4},
    {"tarn_info_", entry(&tarn_info_), 1},
    {"tarn_clone_", entry(&tarn_clone_), 1},
    {"tarn_reset_", entry(&tarn_reset_), 2},
    {"tarn_advance_", entry(&tarn_advance_), 2},
    {"tarn_jump_", entry(&tarn_jump_), 2},
    {"tarn_get_state_", entry(&tarn_get_state_), 1},
    {"tarn_set_state_", entry(&tarn_set_state_), 2},
    {"tarn_save_checkpoint_", entry(&tarn_save_checkpoint_), 1},
    {"tarn_load_checkpoint_", entry(&tarn_load_checkpoint_), 1},
    {"tarn_restore_checkpoint_", entry(&tarn_restore_checkpoint_), 2},
    {"tarn_draw_", entry(&tarn_draw_), 4},
    {"tarn_multinomial_", entry(&tarn_multinomial_), 4},
    {"tarn_dirichlet_", entry(&tarn_dirichlet_), 3},
    {"tarn_sample_", entry(&tarn_sample_), 3},
    {"tarn_discrete_", entry(&tarn_discrete_), 3},
    {"tarn_sample_weighted_", entry(&tarn_sample_weighted_), 3},
    {"tarn_mvnorm_", entry(&tarn_mvnorm_), 4},
    {"tarn_mvhyper_", entry(&tarn_mvhyper_), 4},
    {"tarn_shuffle_", entry(&tarn_shuffle_), 2},
    {"tarn_use_", entry(&tarn_use_), 1},
    {"tarn_in_use_", entry(&tarn_in_use_), 0},
    {nullptr, nullptr, 0}};

// R finds the hook's entry points by name among the loaded libraries.
static const R_CMethodDef cMethods[] = {
    {"user_unif_rand", entry(&user_unif_rand), 0, nullptr},
    {"user_unif_init", entry(&user_unif_init), 1, nullptr},
    {"user_unif_nseed", entry(&user_unif_nseed), 0, nullptr},
    {"user_unif_seedloc", entry(&user_unif_seedloc), 0, nullptr},
    {nullptr, nullptr, 0, nullptr}};

void R_init_tarnrng(DllInfo* dll) {
  R_registerRoutines(dll, cMethods, callMethods, nullptr, nullptr);
  R_useDynamicSymbols(dll, FALSE);
}

}  // extern "C"
