// Plans of whole arrays (tarn_rng/plan.h). A fill makes its own generator
// from the plan's name, seed, stream and fullPrecision, so that no range
// depends on another's: "randu" advances to the range's first deviate;
// a blocked plan jumps to each block's substream, draws the values of the
// block before the range and throws them away (a split request draws what
// one call draws, so the values kept are exactly the block's).
#include "tarn_rng/plan.h"

#include <algorithm>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "tarn_rng/generators.h"

namespace tarn_rng {
namespace {

constexpr uint64 MAX_UINT64 = ~uint64{0};
// Values drawn to be thrown away go through a buffer of this many.
constexpr uint64 DISCARD_CHUNK = 4096;


// A plan checked once: the generator it starts from and its sampler (null
// for "randu").
struct Prepared {
  std::unique_ptr<CoreRNG> generator;
  CoreStreamRNG* stream = nullptr;
  const SamplerInfo* sampler = nullptr;
  SampleType type = SampleType::float64;
};

bool isRandu(const Plan& p) { return p.distribution == "randu"; }

errorID prepare(const Plan& p, Prepared& out) {
  if (p.block == 0) return invalidArgument;
  std::unique_ptr<CoreRNG> g = create(p.generator, p.seed, 0, p.fullPrecision);
  CoreStreamRNG* s = dynamic_cast<CoreStreamRNG*>(g.get());
  if (s == nullptr || p.stream >= s->getNumStreams()) return invalidArgument;
  // Made again on the plan's stream, now known to exist.
  g = create(p.generator, p.seed, p.stream, p.fullPrecision);
  s = dynamic_cast<CoreStreamRNG*>(g.get());
  if (s == nullptr) return invalidArgument;
  const SamplerInfo* sampler = nullptr;
  SampleType type = SampleType::float64;
  if (!isRandu(p)) {
    sampler = findSampler(p.distribution.c_str());
    if (sampler == nullptr || p.params.size() != sampler->paramCount) return invalidArgument;
    // A sampler checks its parameters before it draws, also for none.
    if (sampler->fill(*g, p.params.data(), nullptr, 0) != noError) return invalidArgument;
    type = sampler->type;
  } else if (!p.params.empty()) {
    return invalidArgument;
  }
  out.generator = std::move(g);
  out.stream = s;
  out.sampler = sampler;
  out.type = type;
  return noError;
}

// [first, first + count) lies within 0..2^64 - 1.
bool rangeFits(uint64 first, uint64 count) { return count == 0 || count - 1 <= MAX_UINT64 - first; }

// The blocks a range touches, and whether each has its substream.
bool blocksExist(const Plan& p, const Prepared& prep, uint64 first, uint64 count) {
  if (count == 0) return true;
  const uint64 last = (first + (count - 1)) / p.block;
  return last < prep.stream->getNumSubstreams();
}

// Draws n values of the plan's sampler from g into out (or, out null, into a
// buffer thrown away).
errorID draw(const Plan& p, const Prepared& prep, CoreRNG& g, unsigned char* out, uint64 n) {
  if (out != nullptr) return prep.sampler->fill(g, p.params.data(), out, n);
  std::vector<unsigned char> scratch(std::min(n, DISCARD_CHUNK) * tarn_rng::valueSize(prep.type));
  for (uint64 done = 0; done < n;) {
    const uint64 m = std::min(n - done, DISCARD_CHUNK);
    const errorID e = prep.sampler->fill(g, p.params.data(), scratch.data(), m);
    if (e != noError) return e;
    done += m;
  }
  return noError;
}

// The serial fill of a checked plan and range.
errorID fillChecked(const Plan& p, const Prepared& prep, uint64 first, uint64 count,
                    unsigned char* out) {
  if (count == 0) return noError;
  std::unique_ptr<CoreRNG> g = create(p.generator, p.seed, p.stream, p.fullPrecision);
  CoreStreamRNG& s = static_cast<CoreStreamRNG&>(*g);
  if (prep.sampler == nullptr) {
    if (s.advance(first) != noError) return invalidArgument;
    g->randu(reinterpret_cast<double*>(out), count);
    return noError;
  }
  const std::size_t width = tarn_rng::valueSize(prep.type);
  const uint64 lastIndex = first + (count - 1);
  uint64 written = 0;
  for (uint64 j = first / p.block; j <= lastIndex / p.block; ++j) {
    if (s.jumpToSubstream(j) != noError) return invalidArgument;
    const uint64 begin = j == first / p.block ? first % p.block : 0;
    const uint64 end = j == lastIndex / p.block ? lastIndex % p.block + 1 : p.block;
    errorID e = begin == 0 ? noError : draw(p, prep, *g, nullptr, begin);
    if (e == noError) e = draw(p, prep, *g, out + written * width, end - begin);
    if (e != noError) return e;
    written += end - begin;
  }
  return noError;
}

errorID fillAny(const Plan& p, uint64 first, uint64 count, void* out, SampleType want,
                bool anyType) {
  Prepared prep;
  if (prepare(p, prep) != noError) return invalidArgument;
  if (!anyType && prep.type != want) return invalidArgument;
  if (!rangeFits(first, count) || !blocksExist(p, prep, first, count)) return invalidArgument;
  if (count > 0 && out == nullptr) return invalidArgument;
  return fillChecked(p, prep, first, count, static_cast<unsigned char*>(out));
}

errorID parallelAny(const Plan& p, uint64 first, uint64 count, void* out, SampleType want,
                    unsigned threads) {
  Prepared prep;
  if (prepare(p, prep) != noError || prep.type != want) return invalidArgument;
  if (!rangeFits(first, count) || !blocksExist(p, prep, first, count)) return invalidArgument;
  if (count == 0) return noError;
  if (out == nullptr) return invalidArgument;
  unsigned char* bytes = static_cast<unsigned char*>(out);
  const std::size_t width = tarn_rng::valueSize(prep.type);

  // The pieces: runs of whole blocks (of deviates for "randu"), as even as
  // the blocks allow, the first and last cut to the range.
  const uint64 unit = prep.sampler == nullptr ? 1 : p.block;
  const uint64 lastIndex = first + (count - 1);
  const uint64 units = lastIndex / unit - first / unit + 1;
  const uint64 workers = std::max<uint64>(1, std::min<uint64>(threads, units));
  struct Piece {
    uint64 first, count;
    errorID result = noError;
    bool outOfMemory = false;
  };
  std::vector<Piece> pieces;
  for (uint64 w = 0; w < workers; ++w) {
    const uint64 u0 = first / unit + units / workers * w + std::min(w, units % workers);
    const uint64 u1 = u0 + units / workers + (w < units % workers ? 1 : 0);
    const uint64 lo = std::max(first, u0 * unit);
    // The last piece ends with the range (u1 * unit may pass 2^64).
    const uint64 hi = u1 > lastIndex / unit ? lastIndex : u1 * unit - 1;
    pieces.push_back({lo, hi - lo + 1});
  }
  const auto run = [&](Piece& piece) {
    try {
      piece.result = fillChecked(p, prep, piece.first, piece.count,
                                 bytes + (piece.first - first) * width);
    } catch (const std::bad_alloc&) {
      piece.outOfMemory = true;
    }
  };
  std::vector<std::thread> pool;
  std::size_t started = 1;
  for (; started < pieces.size(); ++started) {
    try {
      pool.emplace_back(run, std::ref(pieces[started]));
    } catch (const std::system_error&) {
      break;  // no more threads: the rest run here
    }
  }
  run(pieces[0]);
  for (std::size_t i = started; i < pieces.size(); ++i) run(pieces[i]);
  for (std::thread& t : pool) t.join();
  for (const Piece& piece : pieces) {
    if (piece.outOfMemory) throw std::bad_alloc();
    if (piece.result != noError) return piece.result;
  }
  return noError;
}

}  // namespace

errorID checkPlan(const Plan& p) {
  Prepared prep;
  return prepare(p, prep);
}

SampleType planType(const Plan& p) {
  if (isRandu(p)) return SampleType::float64;
  const SamplerInfo* s = findSampler(p.distribution.c_str());
  return s != nullptr ? s->type : SampleType::float64;
}

errorID fill(const Plan& p, uint64 first, uint64 count, double* out) {
  return fillAny(p, first, count, out, SampleType::float64, false);
}
errorID fill(const Plan& p, uint64 first, uint64 count, float* out) {
  return fillAny(p, first, count, out, SampleType::float32, false);
}
errorID fill(const Plan& p, uint64 first, uint64 count, uint64* out) {
  return fillAny(p, first, count, out, SampleType::uint64, false);
}
errorID fill(const Plan& p, uint64 first, uint64 count, std::uint8_t* out) {
  return fillAny(p, first, count, out, SampleType::uint8, false);
}
errorID fillBytes(const Plan& p, uint64 first, uint64 count, void* out) {
  return fillAny(p, first, count, out, SampleType::float64, true);
}

errorID parallelFill(const Plan& p, uint64 first, uint64 count, double* out, unsigned threads) {
  return parallelAny(p, first, count, out, SampleType::float64, threads);
}
errorID parallelFill(const Plan& p, uint64 first, uint64 count, float* out, unsigned threads) {
  return parallelAny(p, first, count, out, SampleType::float32, threads);
}
errorID parallelFill(const Plan& p, uint64 first, uint64 count, uint64* out, unsigned threads) {
  return parallelAny(p, first, count, out, SampleType::uint64, threads);
}
errorID parallelFill(const Plan& p, uint64 first, uint64 count, std::uint8_t* out,
                     unsigned threads) {
  return parallelAny(p, first, count, out, SampleType::uint8, threads);
}

}  // namespace tarn_rng
