// Hostile use of the C interface: a few handles driven by up to 64
// operations with arguments taken from the input (names that are not in the
// list or not terminated where expected, NULL handles and buffers, State and
// buffer sizes off by any amount, State bytes raw or patched, checkpoints
// raw, cut or with bytes changed). Checked on every input:
//   - every call returns a code its contract allows, and BAD_ARGUMENT
//     exactly where the arguments are bad;
//   - a call that fails changes nothing: the handle's checkpoint (State,
//     seed, precision, indices) and its next draws are as before, a buffer
//     it was given is untouched, and a handle it was to make is NULL;
//   - an accepted State or checkpoint gives a generator that restores its
//     own State and checkpoint again;
//   - uniform_int stays below n.
// What a generator accepts (its streams, its State's equality) comes from
// the library's description of it.
#include <tarn_rng/description.h>
#include <tarn_rng/tarn_rng_c.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"

namespace {

using tarn_rng_fuzz::FuzzInput;
using Bytes = std::vector<unsigned char>;

constexpr int HANDLES = 3;
constexpr int MAX_OPERATIONS = 64;
// The bound is inclusive: draw takes a u16 modulo MAX_DRAWS + 1, so n runs from 0 to 2048.
constexpr std::uint64_t MAX_DRAWS = 2048;
// Uniforms that snapshot adds behind the checkpoint, 24 * 8 = 192 bytes of record.
constexpr std::uint64_t COMPARED = 24;
constexpr std::size_t BUFFER_CAP = 1 << 16;  // above every State and checkpoint

// Callers go on to use what they have just checked, as snapshot does with its clone, so they count
// on fail not returning.
void check(bool ok, const char* what) {
  if (!ok) tarn_rng_fuzz::fail("c interface", what);
}

// The buffer has exactly the size the library announces, and the count written must equal it, so a
// disagreement between the two calls shows here. The callers pass a handle that is not NULL.
Bytes checkpointOf(const tarn_rng_gen* g) {
  Bytes b(tarn_rng_checkpoint_size(g));
  std::size_t written = 0;
  check(tarn_rng_save_checkpoint(g, b.data(), b.size(), &written) == TARN_RNG_OK &&
            written == b.size(),
        "a handle's checkpoint cannot be saved");
  return b;
}

// set_state and get_state take exactly this size, so the bytes can be handed back as they are. As
// with checkpointOf, g must not be NULL.
Bytes stateOf(const tarn_rng_gen* g) {
  Bytes b(tarn_rng_state_size(g));
  check(tarn_rng_get_state(g, b.data(), b.size()) == TARN_RNG_OK, "a handle's State cannot be read");
  return b;
}

// The whole generator and what it draws next, taken from a copy.
Bytes snapshot(const tarn_rng_gen* g) {
  // A NULL handle has an empty record, so the comparisons of before and after hold for it and
  // callers need no case of their own.
  if (g == nullptr) return {};
  Bytes b = checkpointOf(g);
  // The draws come from a clone, because drawing from g itself would move the handle whose
  // position is being recorded.
  tarn_rng_gen* c = nullptr;
  check(tarn_rng_clone(&c, g) == TARN_RNG_OK && c != nullptr, "clone failed");
  double u[COMPARED];
  check(tarn_rng_randu(c, u, COMPARED) == TARN_RNG_OK, "randu failed");
  tarn_rng_free(c);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(u);
  // The doubles are added as raw bytes, so two records are equal only when the draws agree bit for
  // bit; 0.0 and -0.0 would count as different.
  b.insert(b.end(), p, p + sizeof u);
  return b;
}

// A record an accepted State or checkpoint left must restore again.
void restoresItself(tarn_rng_gen* g) {
  const Bytes before = snapshot(g);
  const Bytes s = stateOf(g);
  check(tarn_rng_set_state(g, s.data(), s.size()) == TARN_RNG_OK, "a handle refuses its own State");
  // The checkpoint is taken after the State has been put back, so an error of the first restore is
  // carried along and still shows in the one comparison at the end.
  const Bytes c = checkpointOf(g);
  check(tarn_rng_restore_checkpoint(g, c.data(), c.size()) == TARN_RNG_OK,
        "a handle refuses its own checkpoint");
  check(snapshot(g) == before, "restoring its own record moved a handle");
}

// Interprets the input as a program: one byte selects an operation, and the operation reads its
// own arguments from the bytes that follow. A slot is either NULL or a handle this object owns,
// and an operation that fills a slot frees the old handle first. The operations check their own
// results, so they can come in any order.
class Run {
 public:
  explicit Run(FuzzInput& in) : in_(in) {}
  // Empty slots go to tarn_rng_free as well, so this relies on it taking NULL.
  ~Run() {
    for (tarn_rng_gen* g : handles_) tarn_rng_free(g);
  }

  void operator()() {
    // The input is tested for its end only between operations, so a step can still ask for bytes
    // after the last one.
    for (int op = 0; op < MAX_OPERATIONS && !in_.empty(); ++op) step();
  }

 private:
  // A slot's handle, or now and then NULL in its place.
  tarn_rng_gen*& slot() { return handles_[in_.u8() % HANDLES]; }
  // The slot's byte is read even when NULL is returned. 32 of the 256 values of the second byte
  // give NULL, and an empty slot gives it too, so callers must allow for NULL.
  tarn_rng_gen* handle() {
    tarn_rng_gen* g = slot();
    return (in_.u8() & 7) == 0 ? nullptr : g;
  }

  // A size near the right one, or anything at all.
  std::size_t sizeNear(std::size_t right) {
    // The result may happen to be the right size (a delta of 0, for one), so callers compare it
    // with right and do not assume that it is wrong.
    switch (in_.u8() % 5) {
      case 0: {
        const std::size_t delta = in_.u8() % 9;
        // Goes up when going down would wrap below zero. With right 20 and delta 5 the size is 25
        // or 15; with right 3 and delta 5 it can only be 8.
        return (in_.u8() & 1) || delta > right ? right + delta : right - delta;
      }
      case 1: return in_.u16();
      case 2: return 0;
      case 3: return static_cast<std::size_t>(in_.u64());
      default: return right;
    }
  }

  // A buffer for a call given size: as long as a call that trusts size
  // within reason would use, and one guard byte.
  static Bytes bufferFor(std::size_t size, std::size_t right, unsigned char fill) {
    // Caps the memory when size is an arbitrary 64-bit number. With right 100, a size of 2^40
    // gives 65536 + 1 bytes, and a size of 0 still gives 100 + 1, so a call that ignores a short
    // size writes inside the buffer, where the fill pattern shows it.
    const std::size_t reasonable = size < BUFFER_CAP ? size : BUFFER_CAP;
    return Bytes((reasonable > right ? reasonable : right) + 1, fill);
  }

  // An even pick gives up to 23 raw bytes, an odd one a name from the list, and one odd pick in
  // four has a character changed. Pick 9, for example, takes entry 4 modulo count and alters it.
  std::string hostileName() {
    const std::size_t count = tarn_rng_generator_count();
    const unsigned pick = in_.u8();
    if (pick % 2 == 0 || count == 0) {
      std::string s(in_.u8() % 24, '\0');
      in_.bytes(&s[0], s.size());
      return s;  // may hold NULs, which end the name early
    }
    std::string s = tarn_rng_generator_name(pick / 2 % count);
    // The mask is 1 to 127, not zero, so the character does change. It may become NUL, which
    // shortens the name.
    if (pick % 8 == 1 && !s.empty()) s[in_.u8() % s.size()] ^= static_cast<char>(1 + in_.u8() % 127);
    return s;
  }

  // Asks the C interface's own list, so make expects success for exactly the names a caller can
  // enumerate.
  static bool listed(const char* name) {
    for (std::size_t i = 0; i < tarn_rng_generator_count(); ++i) {
      if (std::strcmp(tarn_rng_generator_name(i), name) == 0) return true;
    }
    return false;
  }

  void make() {
    // A reference to the slot: its old handle stays in place until the new one has passed its
    // checks.
    tarn_rng_gen*& g = slot();
    const std::string name = hostileName();
    const bool nullName = (in_.u8() & 15) == 0;
    const bool nullOut = (in_.u8() & 15) == 0;
    const std::uint32_t seed = in_.u32();
    // Half the inputs ask for stream 0, which every generator has.
    const std::uint64_t raw = in_.u64();
    const std::uint64_t stream = (raw & 1) ? raw : 0;
    // Sign-extended, so values such as -1 and -128 are passed too; any nonzero value must read
    // back as 1.
    const int full = static_cast<std::int8_t>(in_.u8());
    tarn_rng_gen* made = reinterpret_cast<tarn_rng_gen*>(&made);  // must become NULL on failure
    const int rc = tarn_rng_new(nullOut ? nullptr : &made, nullName ? nullptr : name.c_str(), seed,
                                stream, full);
    // The lookup uses c_str(), which ends at the first NUL, so it judges the same name that
    // tarn_rng_new was given.
    const tarn_rng::GeneratorDescription* d =
        listed(name.c_str()) ? tarn_rng::findGenerator(name.c_str()) : nullptr;
    const bool good = !nullName && !nullOut && d != nullptr && stream < d->numStreams;
    check(rc == (good ? TARN_RNG_OK : TARN_RNG_BAD_ARGUMENT), "tarn_rng_new gave the wrong code");
    // With no out pointer, made still holds its made-up address and must not be looked at or
    // freed.
    if (nullOut) return;
    check((rc == TARN_RNG_OK) == (made != nullptr), "tarn_rng_new left a handle on failure");
    if (made == nullptr) return;
    std::uint32_t s = 0;
    // Neither 0 nor 1, so a getter that returns OK without writing is caught.
    int f = -1;
    check(std::strcmp(tarn_rng_name(made), name.c_str()) == 0 &&
              tarn_rng_seed(made, &s) == TARN_RNG_OK && s == seed &&
              tarn_rng_get_full_precision(made, &f) == TARN_RNG_OK && f == (full != 0),
          "a new handle lost its name, seed or precision");
    tarn_rng_free(g);
    g = made;
  }

  void clone() {
    tarn_rng_gen* source = handle();
    // Source and target may be the same slot. That is why the clone is compared with its source
    // before the target is freed.
    tarn_rng_gen*& target = slot();
    tarn_rng_gen* made = nullptr;
    const int rc = tarn_rng_clone(&made, source);
    check(rc == (source ? TARN_RNG_OK : TARN_RNG_BAD_ARGUMENT), "clone gave the wrong code");
    if (made == nullptr) return;
    check(snapshot(made) == snapshot(source), "a clone differs from its original");
    tarn_rng_free(target);
    target = made;
  }

  void draw() {
    tarn_rng_gen* g = handle();
    const unsigned kind = in_.u8() % 3;
    const std::uint64_t n = in_.u16() % (MAX_DRAWS + 1);
    const bool nullOut = (in_.u8() & 7) == 0;
    std::vector<double> out(n);
    double* p = nullOut ? nullptr : out.data();
    // Taken before the call; for a handle in use this costs a clone and 24 draws but leaves the
    // handle where it was.
    const Bytes before = snapshot(g);
    int rc;
    int expected;
    // A NULL buffer is an error only when something is to be written: n = 0 with NULL must return
    // OK.
    if (g == nullptr || (p == nullptr && n != 0)) {
      expected = TARN_RNG_BAD_ARGUMENT;
    } else {
      expected = TARN_RNG_OK;
    }
    switch (kind) {
      case 0: rc = tarn_rng_randu(g, p, n); break;
      case 1:
        rc = tarn_rng_randn(g, p, n);
        // Missing support outranks a bad buffer: a generator without randn must answer UNSUPPORTED
        // even for NULL and n = 100. A NULL handle stays BAD_ARGUMENT.
        if (g != nullptr && !tarn_rng_has_randn(g)) expected = TARN_RNG_UNSUPPORTED;
        break;
      default: rc = tarn_rng_normal(g, p, n); break;
    }
    check(rc == expected, "a draw gave the wrong code");
    // An accepted draw of no values must leave the handle as still as a refused one.
    if (rc != TARN_RNG_OK || n == 0) check(snapshot(g) == before, "a refused draw moved the handle");
  }

  void uniformInt() {
    tarn_rng_gen* g = handle();
    // Either any 64-bit bound or a small one from 0 to 255, so n = 0 comes up as well.
    const std::uint64_t n = (in_.u8() & 1) ? in_.u64() : in_.u8();
    const bool nullOut = (in_.u8() & 7) == 0;
    std::uint64_t x = 0;
    const Bytes before = snapshot(g);
    const int rc = tarn_rng_uniform_int(g, n, nullOut ? nullptr : &x);
    check(rc == (g && !nullOut ? TARN_RNG_OK : TARN_RNG_BAD_ARGUMENT), "uniform_int gave the wrong code");
    if (rc != TARN_RNG_OK) {
      check(snapshot(g) == before, "a refused uniform_int moved the handle");
    } else {
      // n = 0 must be accepted, but no bound is placed on the value it gives.
      check(n == 0 || x < n, "uniform_int at or above n");
    }
  }

  Bytes hostileState(tarn_rng_gen* g, std::size_t size, std::size_t right) {
    // Holds at least right + 1 bytes whatever size is, so the copy of the real State below fits
    // even when the call will be told a smaller size.
    Bytes b = bufferFor(size, right, 0);
    if (g != nullptr && (in_.u8() & 1)) {
      const Bytes s = stateOf(g);
      std::memcpy(b.data(), s.data(), s.size());
      // Zero to seven bytes are overwritten. With none, the handle's own State goes back
      // unchanged.
      for (unsigned patches = in_.u8() % 8; patches > 0; --patches) {
        b[in_.u16() % s.size()] = in_.u8();
      }
    } else {
      in_.bytes(b.data(), b.size());
    }
    return b;
  }

  void setState() {
    tarn_rng_gen* g = handle();
    const std::size_t right = tarn_rng_state_size(g);
    const std::size_t size = sizeNear(right);
    const bool nullBuf = (in_.u8() & 15) == 0;
    // The size passed on may be far larger than this buffer. Such a size differs from right, so
    // the call has to refuse it without reading that far.
    const Bytes bytes = hostileState(g, size, right);
    const Bytes before = snapshot(g);
    const Bytes stateBefore = g ? stateOf(g) : Bytes();
    const int rc = tarn_rng_set_state(g, nullBuf ? nullptr : bytes.data(), size);
    const bool bad = g == nullptr || nullBuf || size != right;
    if (bad) {
      check(rc == TARN_RNG_BAD_ARGUMENT, "a bad set_state was not BAD_ARGUMENT");
    } else {
      // Whether patched or random bytes form a valid State is not predicted here. Either answer is
      // allowed, and the checks that follow depend on which one came.
      check(rc == TARN_RNG_OK || rc == TARN_RNG_INVALID_STATE, "set_state gave the wrong code");
    }
    if (rc != TARN_RNG_OK) {
      check(snapshot(g) == before, "a refused State changed the handle");
      if (g) {
        const tarn_rng::GeneratorDescription* d = tarn_rng::findGenerator(tarn_rng_name(g));
        // Equality is the generator's own sameState, in addition to the comparison of checkpoint
        // and draws above.
        check(d->sameState(stateOf(g).data(), stateBefore.data()),
              "a refused State is not the old State");
      }
    } else {
      restoresItself(g);
    }
  }

  void getState() {
    const tarn_rng_gen* g = handle();
    const std::size_t right = tarn_rng_state_size(g);
    const std::size_t size = sizeNear(right);
    Bytes buf = bufferFor(size, right, 0x5A);
    const bool nullBuf = (in_.u8() & 15) == 0;
    const int rc = tarn_rng_get_state(g, nullBuf ? nullptr : buf.data(), size);
    const bool bad = g == nullptr || nullBuf || size != right;
    check(rc == (bad ? TARN_RNG_BAD_ARGUMENT : TARN_RNG_OK), "get_state gave the wrong code");
    // After success the State's bytes are skipped and the rest must keep the pattern; after a
    // refusal the whole buffer must. With right 40 and size 40, the 41-byte buffer has byte 40
    // checked; with size 45, all 46 bytes are.
    const std::size_t untouched = rc == TARN_RNG_OK ? right : 0;
    for (std::size_t i = untouched; i < buf.size(); ++i) {
      check(buf[i] == 0x5A, "get_state wrote where it should not");
    }
  }

  void saveCheckpoint() {
    const tarn_rng_gen* g = handle();
    const std::size_t right = tarn_rng_checkpoint_size(g);
    const std::size_t size = sizeNear(right);
    Bytes buf = bufferFor(size, right, 0x5A);
    const bool nullBuf = (in_.u8() & 15) == 0;
    const bool nullWritten = (in_.u8() & 3) == 0;
    // A marker: the call must leave it alone for a NULL handle and overwrite it otherwise.
    std::size_t written = 12345;
    const int rc = tarn_rng_save_checkpoint(g, nullBuf ? nullptr : buf.data(), size,
                                            nullWritten ? nullptr : &written);
    // Unlike get_state, a buffer larger than needed is accepted; only one that is too small is an
    // error.
    const bool bad = g == nullptr || nullBuf || size < right;
    check(rc == (bad ? TARN_RNG_BAD_ARGUMENT : TARN_RNG_OK), "save_checkpoint gave the wrong code");
    if (!nullWritten) {
      // For a real handle the size is reported even when the call is refused, so a caller with a
      // short buffer learns how much it needs.
      check(written == (g ? right : 12345), "save_checkpoint reported the wrong size");
    }
    const std::size_t untouched = rc == TARN_RNG_OK ? right : 0;
    for (std::size_t i = untouched; i < buf.size(); ++i) {
      check(buf[i] == 0x5A, "save_checkpoint wrote where it should not");
    }
  }

  // Returns a copy, so callers may free or replace the source's slot afterwards.
  Bytes hostileCheckpoint() {
    tarn_rng_gen* source = handle();
    if (source == nullptr || (in_.u8() & 3) == 0) {
      Bytes b(in_.u16() % 2048);
      if (!b.empty()) in_.bytes(b.data(), b.size());
      return b;
    }
    Bytes b = checkpointOf(source);
    switch (in_.u8() % 4) {
      // The new length is 0 to size + 7: usually a cut, otherwise the same length or up to 7 zero
      // bytes added at the end.
      case 0: b.resize(in_.u16() % (b.size() + 8)); break;
      case 1:
        for (unsigned patches = 1 + in_.u8() % 4; patches > 0; --patches) {
          // The mask is 1 to 255, so each patch changes its byte, though a second patch on the
          // same byte can undo the first. Callers therefore cannot take a patched checkpoint to be
          // invalid.
          b[in_.u16() % b.size()] ^= static_cast<unsigned char>(1 + in_.u8() % 255);
        }
        break;
      default: break;  // as saved
    }
    return b;
  }

  void loadCheckpoint() {
    tarn_rng_gen*& target = slot();
    const Bytes b = hostileCheckpoint();
    const bool nullData = (in_.u8() & 15) == 0;
    const bool nullOut = (in_.u8() & 15) == 0;
    tarn_rng_gen* made = reinterpret_cast<tarn_rng_gen*>(&made);
    int reason = -1;
    const int rc = tarn_rng_load_checkpoint_ex(nullOut ? nullptr : &made,
                                               nullData ? nullptr : b.data(), b.size(), &reason);
    // A reason for refusal goes with INVALID_STATE alone: with BAD_ARGUMENT, as with OK, the
    // reason must be TARN_RNG_CHECKPOINT_ACCEPTED.
    check((rc == TARN_RNG_INVALID_STATE) == (reason != TARN_RNG_CHECKPOINT_ACCEPTED),
          "load_checkpoint_ex gave a reason that does not fit its code");
    // NULL data of length 0 is no bad argument. It is an empty checkpoint and is judged by its
    // content.
    if (nullOut || (nullData && !b.empty())) {
      check(rc == TARN_RNG_BAD_ARGUMENT, "a bad load_checkpoint was not BAD_ARGUMENT");
    } else {
      check(rc == TARN_RNG_OK || rc == TARN_RNG_INVALID_STATE, "load_checkpoint gave the wrong code");
    }
    if (nullOut) return;
    check((rc == TARN_RNG_OK) == (made != nullptr), "load_checkpoint left a handle on failure");
    if (made == nullptr) return;
    // Proved before it enters the slot, so later operations start from a generator known to
    // restore itself.
    restoresItself(made);
    tarn_rng_free(target);
    target = made;
  }

  void restoreCheckpoint() {
    tarn_rng_gen* g = handle();
    // The bytes may come from another slot, and so from a different generator than g; a refusal
    // must then leave g as it was.
    const Bytes b = hostileCheckpoint();
    const bool nullData = (in_.u8() & 15) == 0;
    const Bytes before = snapshot(g);
    const int rc = tarn_rng_restore_checkpoint(g, nullData ? nullptr : b.data(), b.size());
    if (g == nullptr || (nullData && !b.empty())) {
      check(rc == TARN_RNG_BAD_ARGUMENT, "a bad restore_checkpoint was not BAD_ARGUMENT");
    } else {
      check(rc == TARN_RNG_OK || rc == TARN_RNG_INVALID_STATE, "restore_checkpoint gave the wrong code");
    }
    if (rc != TARN_RNG_OK) {
      check(snapshot(g) == before, "a refused checkpoint changed the handle");
    } else {
      restoresItself(g);
    }
  }

  void streams() {
    tarn_rng_gen* g = handle();
    const bool has = tarn_rng_has_streams(g) != 0;
    const Bytes before = snapshot(g);
    // The code for a handle that cannot do streams. NULL relies on tarn_rng_has_streams answering
    // 0 for it, so that has is false and this value is the one expected.
    const int refused = g == nullptr ? TARN_RNG_BAD_ARGUMENT : TARN_RNG_UNSUPPORTED;
    int rc;
    switch (in_.u8() % 4) {
      case 0: {
        const std::uint64_t n = (in_.u8() & 1) ? in_.u64() : in_.u16();
        rc = tarn_rng_advance(g, n);
        check(rc == (has ? TARN_RNG_OK : refused), "advance gave the wrong code");
        break;
      }
      case 1: {
        std::uint64_t substreams = 0;
        if (has) check(tarn_rng_num_substreams(g, &substreams) == TARN_RNG_OK, "no substreams");
        // Aims at the edge: with 8 substreams k is 7, 8 or 9, the last valid index and two beyond
        // it. Without streams the subtraction wraps around, which does no harm because the call is
        // refused whatever k is.
        const std::uint64_t k = (in_.u8() & 1) ? in_.u64() : substreams - 1 + in_.u8() % 3;
        rc = tarn_rng_jump_to_substream(g, k);
        // An index out of range has its own code here, whereas the index setters in the next case
        // answer BAD_ARGUMENT.
        const int expected = !has ? refused : k < substreams ? TARN_RNG_OK : TARN_RNG_INVALID_SUBSTREAM;
        check(rc == expected, "a jump gave the wrong code");
        break;
      }
      case 2: {
        const std::uint64_t v = in_.u64();
        const bool stream = (in_.u8() & 1) != 0;
        rc = stream ? tarn_rng_set_stream_index(g, v) : tarn_rng_set_substream_index(g, v);
        const tarn_rng::GeneratorDescription* d =
            g ? tarn_rng::findGenerator(tarn_rng_name(g)) : nullptr;
        const bool inRange = d && v < (stream ? d->numStreams : d->numSubstreams);
        check(rc == (!has ? refused : inRange ? TARN_RNG_OK : TARN_RNG_BAD_ARGUMENT),
              "an index was set with the wrong code");
        break;
      }
      default: {
        using Query = int (*)(const tarn_rng_gen*, std::uint64_t*);
        // The six queries share one signature and one contract, so a single expectation serves
        // them all.
        const Query queries[] = {tarn_rng_num_streams,       tarn_rng_num_substreams,
                                 tarn_rng_log2_stream_len,   tarn_rng_log2_substream_len,
                                 tarn_rng_get_stream_index,  tarn_rng_get_substream_index};
        const bool nullOut = (in_.u8() & 7) == 0;
        std::uint64_t v = 0;
        rc = queries[in_.u8() % 6](g, nullOut ? nullptr : &v);
        // The NULL out pointer is judged before support for streams, the reverse of the order for
        // randn in draw.
        const int expected = g == nullptr || nullOut ? TARN_RNG_BAD_ARGUMENT
                             : has                   ? TARN_RNG_OK
                                                     : TARN_RNG_UNSUPPORTED;
        check(rc == expected, "a stream query gave the wrong code");
        break;
      }
    }
    if (rc != TARN_RNG_OK) check(snapshot(g) == before, "a refused stream call moved the handle");
  }

  void settings() {
    tarn_rng_gen* g = handle();
    // The code expected from the calls below: OK for a real handle, despite the name.
    const int bad = g == nullptr ? TARN_RNG_BAD_ARGUMENT : TARN_RNG_OK;
    switch (in_.u8() % 3) {
      case 0:
        check(tarn_rng_set_full_precision(g, static_cast<std::int8_t>(in_.u8())) == bad,
              "set_full_precision gave the wrong code");
        break;
      case 1: check(tarn_rng_reset(g, in_.u32()) == bad, "reset gave the wrong code"); break;
      default: {
        std::uint32_t seed = 0;
        int full = 0;
        // A NULL out pointer must be refused with a real handle as well as with NULL.
        check(tarn_rng_seed(g, &seed) == bad && tarn_rng_get_full_precision(g, &full) == bad &&
                  tarn_rng_seed(g, nullptr) == TARN_RNG_BAD_ARGUMENT &&
                  tarn_rng_get_full_precision(g, nullptr) == TARN_RNG_BAD_ARGUMENT,
              "a query gave the wrong code");
        break;
      }
    }
  }

  // A parameter: a common value, or any bit pattern (NaN, infinities,
  // subnormals, huge values).
  double param() {
    const std::uint64_t bits = in_.u64();
    switch (bits & 3) {
      // The top byte in sixteenths, 0 to 15.9375: a top byte of 24 gives 1.5.
      case 0: return static_cast<double>(bits >> 56) / 16.0;
      // The top four bits as a whole number, 0 down to -15, for parameters that are zero or
      // negative.
      case 1: return -static_cast<double>(bits >> 60);
      default: {
        double x;
        std::memcpy(&x, &bits, sizeof x);
        return x;
      }
    }
  }

  // A sampler of the C interface with fuzzed parameters: OK with values in
  // the support, or BAD_ARGUMENT with nothing drawn.
  void sample() {
    tarn_rng_gen* g = handle();
    const unsigned kind = in_.u8() % 8;
    const std::uint64_t n = in_.u16() % 257;
    const double a = param(), b = param();
    std::vector<double> d(n);
    std::vector<std::uint64_t> u(n);
    std::vector<std::uint32_t> w(n);
    const Bytes before = snapshot(g);
    int rc = TARN_RNG_OK;
    bool inSupport = true;
    switch (kind) {
      case 0:
        rc = tarn_rng_gamma(g, a, b, d.data(), n);
        // Values count only after OK: a refused call leaves the vector's zeros, which would fail x
        // > 0. A NaN fails the test too, since comparisons with it are false.
        for (double x : d) inSupport &= rc != TARN_RNG_OK || x > 0;
        break;
      case 1:
        rc = tarn_rng_beta(g, a, b, d.data(), n);
        for (double x : d) inSupport &= rc != TARN_RNG_OK || (x >= 0 && x <= 1);
        break;
      case 2: rc = tarn_rng_poisson(g, a, u.data(), n); break;
      case 3:
        // The shift of 0 to 63 spreads the count over all magnitudes, from a full 64-bit number
        // down to 0 or 1.
        rc = tarn_rng_binomial(g, in_.u64() >> (in_.u8() % 64), b, u.data(), n);
        break;
      case 4:
        rc = tarn_rng_hypergeometric(g, in_.u64() >> (in_.u8() % 64), in_.u16(), in_.u16(),
                                     u.data(), n);
        break;
      case 5:
        rc = tarn_rng_von_mises(g, a, b, d.data(), n);
        for (double x : d) inSupport &= rc != TARN_RNG_OK || std::fabs(x) <= 3.1415926535897932;
        break;
      case 6: rc = tarn_rng_words(g, w.data(), n); break;
      default: rc = tarn_rng_uniform_ints(g, in_.u64() >> (in_.u8() % 64), u.data(), n); break;
    }
    // Which parameters are valid is not worked out here, so both codes pass; the tests around this
    // one tie each code to its consequences.
    check(rc == TARN_RNG_OK || rc == TARN_RNG_BAD_ARGUMENT, "a sampler gave the wrong code");
    check(g != nullptr || rc == TARN_RNG_BAD_ARGUMENT, "a sampler accepted a NULL handle");
    check(inSupport, "a sampler's value is outside its support");
    if (rc != TARN_RNG_OK || n == 0) check(snapshot(g) == before, "a refused sampler moved the handle");
  }

  void step() {
    switch (in_.u8() % 13) {
      case 0: make(); break;
      case 1: clone(); break;
      case 2: {
        tarn_rng_gen*& g = slot();
        tarn_rng_free(g);
        // Without this the slot would keep a freed handle, and the next operation on it or the
        // destructor would use it again.
        g = nullptr;
        break;
      }
      case 3: draw(); break;
      case 4: uniformInt(); break;
      case 5: setState(); break;
      case 6: getState(); break;
      case 7: saveCheckpoint(); break;
      case 8: loadCheckpoint(); break;
      case 9: restoreCheckpoint(); break;
      case 10: streams(); break;
      case 11: sample(); break;
      default: settings(); break;
    }
  }

  FuzzInput& in_;
  // All slots start NULL, so operations that come before a handle is made exercise the NULL paths.
  tarn_rng_gen* handles_[HANDLES] = {};
};

}  // namespace

// The entry point libFuzzer calls once per input. Run is built anew and frees its handles on
// return, so no generator passes from one input to the next; it refers to in, which must be
// declared first to outlive it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  Run run(in);
  run();
  return 0;
}
