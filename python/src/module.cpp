// tarn_rng._tarn_rng: every generator of the library's list as a Python
// class, drawing through the library itself, so Python sees exactly the C++
// bits. The classes share three bases that mirror CoreRNG, CoreNormalRNG and
// CoreStreamRNG; the methods live on the bases and reach the generator
// through them, so a generator added to the list needs nothing here but its
// line of description.
//
// Each object also carries numpy's bitgen_t over the library's word mapping
// (tarn_rng::wordOf), one deviate per call and never a value ahead, so that
// numpy.random.Generator draws from the generator's own position. numpy
// holds the object's lock around its draws; every method here that touches
// the generator holds the same lock, releasing the GIL for large fills.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <numpy/random/bitgen.h>

#include <tarn_rng/tarn_rng.h>

#include "samplers.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace {

using tarn_rng::uint32;
using tarn_rng::uint64;

constexpr uint64 MAX_UINT32 = 0xFFFFFFFFu;
constexpr uint64 MAX_UINT64 = ~uint64{0};

// Fills of at least this many values run with the GIL released: below it,
// giving the GIL up and taking it back costs about as much as the draws.
constexpr std::size_t NOGIL_MIN = 1024;

// ---- Arguments -----------------------------------------------------------

std::string reprOf(py::handle o) { return py::repr(o).cast<std::string>(); }

// An integer argument in min..max. Anything else (out of range, a bool, a
// float, a string, an array) is a ValueError naming the argument and the
// range: nothing wraps.
uint64 unsignedArg(py::handle o, uint64 max, const char* name, uint64 min = 0) {
  const auto refuse = [&]() {
    PyErr_Clear();
    return py::value_error(std::string(name) + " must be an integer in " + std::to_string(min) +
                           ".." + std::to_string(max) + ", not " + reprOf(o));
  };
  if (PyBool_Check(o.ptr()) || py::isinstance(o, py::module_::import("numpy").attr("bool_")) ||
      py::isinstance<py::array>(o)) {
    throw refuse();
  }
  PyObject* index = PyNumber_Index(o.ptr());
  if (!index) throw refuse();
  const py::object owned = py::reinterpret_steal<py::object>(index);
  int overflow = 0;
  const long long small = PyLong_AsLongLongAndOverflow(index, &overflow);
  if (PyErr_Occurred() || overflow < 0 || (overflow == 0 && small < 0)) throw refuse();
  const unsigned long long v = PyLong_AsUnsignedLongLong(index);
  if (PyErr_Occurred() || v > max || v < min) throw refuse();
  return v;
}

uint32 seedArg(py::handle o) { return static_cast<uint32>(unsignedArg(o, MAX_UINT32, "seed")); }

bool boolArg(py::handle o, const char* name) {
  if (PyBool_Check(o.ptr())) return o.ptr() == Py_True;
  if (py::isinstance(o, py::module_::import("numpy").attr("bool_"))) return o.cast<bool>();
  throw py::type_error(std::string(name) + " must be a bool, not " + reprOf(o));
}

using Shape = std::vector<py::ssize_t>;

// size=None: one value; an int or a tuple (or list) of ints: that shape.
std::optional<Shape> shapeArg(py::handle size) {
  if (size.is_none()) return std::nullopt;
  const auto extent = [](py::handle d) {
    if (!PyIndex_Check(d.ptr()) || PyBool_Check(d.ptr()) || py::isinstance<py::array>(d)) {
      throw py::type_error("size must be None, an int or a tuple of ints, not " + reprOf(d));
    }
    const py::ssize_t n = PyNumber_AsSsize_t(d.ptr(), PyExc_OverflowError);
    if (n == -1 && PyErr_Occurred()) {
      PyErr_Clear();
      throw py::value_error("size is too large: " + reprOf(d));
    }
    if (n < 0) throw py::value_error("size must not be negative, not " + reprOf(d));
    return n;
  };
  const bool array = py::isinstance<py::array>(size) &&
                     py::reinterpret_borrow<py::array>(size).ndim() == 1;
  if (PyTuple_Check(size.ptr()) || PyList_Check(size.ptr()) || array) {
    Shape shape;
    for (py::handle d : py::reinterpret_borrow<py::sequence>(size)) shape.push_back(extent(d));
    return shape;
  }
  return Shape{extent(size)};
}

bool sameDtype(const py::array& a, const py::dtype& want) {
  const int eq = PyObject_RichCompareBool(a.dtype().ptr(), want.ptr(), Py_EQ);
  if (eq < 0) throw py::error_already_set();
  return eq == 1;
}

bool flag(const py::array& a, const char* name) {
  return a.attr("flags").attr(name).cast<bool>();
}

// A caller's array to fill in place: float64 in the machine's byte order,
// C-contiguous, aligned and writeable, and of the shape size gives, if any.
py::array outArg(py::handle out, const std::optional<Shape>& shape) {
  if (!py::isinstance<py::array>(out)) {
    throw py::type_error("out must be a numpy.ndarray of float64, not " +
                         std::string(py::str(out.get_type().attr("__name__"))));
  }
  py::array a = py::reinterpret_borrow<py::array>(out);
  if (!sameDtype(a, py::dtype::of<double>())) {
    throw py::type_error("out must have dtype float64, not " + reprOf(a.dtype()));
  }
  if (!flag(a, "c_contiguous") || !flag(a, "aligned")) {
    throw py::value_error("out must be C-contiguous and aligned");
  }
  if (!flag(a, "writeable")) throw py::value_error("out must be writeable");
  if (shape) {
    const Shape have(a.shape(), a.shape() + a.ndim());
    if (have != *shape) throw py::value_error("size must match out.shape when both are given");
  }
  return a;
}

// The bytes of a bytes-like object.
struct Bytes {
  explicit Bytes(py::handle o) {
    if (PyObject_GetBuffer(o.ptr(), &view, PyBUF_SIMPLE) != 0) {
      PyErr_Clear();
      throw py::type_error("a checkpoint is bytes-like, not " +
                           std::string(py::str(o.get_type().attr("__name__"))));
    }
  }
  ~Bytes() { PyBuffer_Release(&view); }
  Bytes(const Bytes&) = delete;
  Bytes& operator=(const Bytes&) = delete;
  const unsigned char* data() const { return static_cast<const unsigned char*>(view.buf); }
  std::size_t size() const { return static_cast<std::size_t>(view.len); }
  Py_buffer view{};
};

py::bytes toBytes(const std::vector<unsigned char>& v) {
  return py::bytes(reinterpret_cast<const char*>(v.data()), v.size());
}

// ---- The generator objects -------------------------------------------------

// What every Python generator object holds besides its generator: the lock
// numpy and this module draw under, and numpy's bitgen_t over the generator.
class PyCoreRNG {
 public:
  PyCoreRNG() : lock(py::module_::import("threading").attr("Lock")()) {
    acquireLock = lock.attr("acquire");
    releaseLock = lock.attr("release");
  }
  PyCoreRNG(const PyCoreRNG&) = delete;
  PyCoreRNG& operator=(const PyCoreRNG&) = delete;
  virtual ~PyCoreRNG() = default;

  virtual tarn_rng::CoreRNG& core() = 0;
  virtual const char* name() const = 0;
  virtual uint32 seed() const = 0;
  virtual std::unique_ptr<PyCoreRNG> clone() const = 0;
  virtual py::array getState() const = 0;
  virtual void setState(py::handle s) = 0;

  py::object lock;
  py::object acquireLock;
  py::object releaseLock;
  bitgen_t bitgen{};
};

// The generator behind a PyCoreNormalRNG or PyCoreStreamRNG is one of
// that base, so the downcasts below are exact.
class PyCoreNormalRNG : public PyCoreRNG {
 public:
  tarn_rng::CoreNormalRNG& normalCore() { return static_cast<tarn_rng::CoreNormalRNG&>(core()); }
};

class PyCoreStreamRNG : public PyCoreRNG {
 public:
  tarn_rng::CoreStreamRNG& streamCore() { return static_cast<tarn_rng::CoreStreamRNG&>(core()); }
};

// Holds an object's lock for a scope, with the GIL held on both ends; a
// blocked acquire gives the GIL up while it waits.
class Locked {
 public:
  explicit Locked(PyCoreRNG& h) : h_(h) {
    PyObject* r = PyObject_CallNoArgs(h.acquireLock.ptr());
    if (!r) throw py::error_already_set();
    Py_DECREF(r);
  }
  ~Locked() {
    PyObject *type, *value, *trace;
    PyErr_Fetch(&type, &value, &trace);
    PyObject* r = PyObject_CallNoArgs(h_.releaseLock.ptr());
    if (r) {
      Py_DECREF(r);
    } else {
      PyErr_WriteUnraisable(h_.releaseLock.ptr());
    }
    PyErr_Restore(type, value, trace);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  PyCoreRNG& h_;
};

template <class Draw>
void drawLocked(PyCoreRNG& h, double* out, std::size_t n, Draw draw) {
  Locked held(h);
  if (n >= NOGIL_MIN) {
    py::gil_scoped_release nogil;
    draw(out, n);
  } else {
    draw(out, n);
  }
}

// randu, randn and normal: one float, a new array, or the caller's array,
// all checked before anything is drawn.
template <class Draw>
py::object fill(PyCoreRNG& h, py::handle size, py::handle out, Draw draw) {
  const std::optional<Shape> shape = shapeArg(size);
  if (!out.is_none()) {
    py::array a = outArg(out, shape);
    drawLocked(h, static_cast<double*>(a.mutable_data()), static_cast<std::size_t>(a.size()), draw);
    return std::move(a);
  }
  if (!shape) {
    double u;
    drawLocked(h, &u, 1, draw);
    return py::float_(u);
  }
  py::array_t<double> a(*shape);
  drawLocked(h, a.mutable_data(), static_cast<std::size_t>(a.size()), draw);
  return std::move(a);
}

// ---- States ----------------------------------------------------------------

template <class State>
constexpr std::size_t elementCount() {
  return sizeof(State::elem) / sizeof(State::elem[0]);
}

template <class State>
py::array wordsOf(const State& s) {
  using Word = std::remove_cv_t<std::remove_reference_t<decltype(s.elem[0])>>;
  py::array_t<Word> a(static_cast<py::ssize_t>(elementCount<State>()));
  std::memcpy(a.mutable_data(), s.elem, sizeof s.elem);
  return std::move(a);
}

// A State from a sequence (or array) of its words in order: every element
// an integer in the word's range, so nothing is rounded or wrapped.
template <class State>
State wordsFrom(py::handle s, const char* name) {
  using Word = std::remove_cv_t<std::remove_reference_t<decltype(std::declval<State&>().elem[0])>>;
  constexpr std::size_t N = elementCount<State>();
  State out;
  if (py::isinstance<py::array>(s)) {
    py::array a = py::reinterpret_borrow<py::array>(s);
    if (a.ndim() == 1 && a.shape(0) == static_cast<py::ssize_t>(N) &&
        sameDtype(a, py::dtype::of<Word>()) && flag(a, "c_contiguous") && flag(a, "aligned")) {
      std::memcpy(out.elem, a.data(), sizeof out.elem);
      return out;
    }
    if (a.ndim() != 1) {
      throw py::value_error(std::string("a ") + name + " State is a 1-d array of " +
                            std::to_string(N) + " words");
    }
  }
  if (!PySequence_Check(s.ptr()) || PyUnicode_Check(s.ptr()) || PyBytes_Check(s.ptr())) {
    throw py::value_error(std::string("a ") + name + " State is a sequence of " + std::to_string(N) +
                          " words, not " + std::string(py::str(s.get_type().attr("__name__"))));
  }
  const py::sequence seq = py::reinterpret_borrow<py::sequence>(s);
  if (seq.size() != N) {
    throw py::value_error(std::string("a ") + name + " State has " + std::to_string(N) +
                          " elements, not " + std::to_string(seq.size()));
  }
  const uint64 max = sizeof(Word) == 4 ? MAX_UINT32 : MAX_UINT64;
  for (std::size_t i = 0; i < N; ++i) {
    out.elem[i] = static_cast<Word>(unsignedArg(seq[i], max, "every State element"));
  }
  return out;
}

// swb2712's State mixes doubles and words: a structured record whose
// fields are its members, in their order and native byte order.
static_assert(offsetof(tarn_rng::swb2712::State, borrow) == 256 &&
                  offsetof(tarn_rng::swb2712::State, nextIndex) == 264 &&
                  offsetof(tarn_rng::swb2712::State, mixWord) == 268,
              "the swb2712 record's dtype lays its fields out as the State does");

py::dtype swbDtype() {
  py::list fields;
  fields.append(py::make_tuple("buffer", "f8", py::make_tuple(32)));
  fields.append(py::make_tuple("borrow", "f8"));
  fields.append(py::make_tuple("nextIndex", "u4"));
  fields.append(py::make_tuple("mixWord", "u4"));
  return py::dtype::from_args(fields);
}

py::array wordsOf(const tarn_rng::swb2712::State& s) {
  py::array a(swbDtype(), Shape{}, Shape{});
  std::memcpy(a.mutable_data(), &s, sizeof s);
  return a;
}

double doubleArg(py::handle o) {
  if (!PyFloat_Check(o.ptr()) && !PyLong_Check(o.ptr()) &&
      !py::isinstance(o, py::module_::import("numpy").attr("floating"))) {
    throw py::value_error("swb2712's ring values and borrow are floats, not " + reprOf(o));
  }
  const double d = PyFloat_AsDouble(o.ptr());
  if (d == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    throw py::value_error("not a double: " + reprOf(o));
  }
  return d;
}

// Takes the record get_state returns (0-d or of one element), its 35
// elements in order, or its four members (the ring as 32 values).
template <>
tarn_rng::swb2712::State wordsFrom<tarn_rng::swb2712::State>(py::handle s, const char*) {
  tarn_rng::swb2712::State out;
  if (py::isinstance<py::array>(s) && !py::reinterpret_borrow<py::array>(s).dtype().attr("names").is_none()) {
    py::array a = py::reinterpret_borrow<py::array>(s);
    if (!sameDtype(a, swbDtype()) || a.size() != 1) {
      throw py::value_error("a swb2712 State record has the dtype get_state gives it, " +
                            reprOf(swbDtype()) + ", and one element");
    }
    py::array c = py::module_::import("numpy").attr("ascontiguousarray")(a);
    std::memcpy(&out, c.data(), sizeof out);
    return out;
  }
  if (!PySequence_Check(s.ptr()) || PyUnicode_Check(s.ptr()) || PyBytes_Check(s.ptr())) {
    throw py::value_error("a swb2712 State is its record, its 35 elements or its 4 members");
  }
  const py::sequence seq = py::reinterpret_borrow<py::sequence>(s);
  if (seq.size() == 35) {
    for (std::size_t i = 0; i < 32; ++i) out.buffer[i] = doubleArg(seq[i]);
    out.borrow = doubleArg(seq[32]);
    out.nextIndex = static_cast<uint32>(unsignedArg(seq[33], MAX_UINT32, "nextIndex"));
    out.mixWord = static_cast<uint32>(unsignedArg(seq[34], MAX_UINT32, "mixWord"));
    return out;
  }
  if (seq.size() == 4 && PySequence_Check(py::object(seq[0]).ptr()) && py::len(seq[0]) == 32) {
    const py::sequence ring = py::reinterpret_borrow<py::sequence>(py::object(seq[0]));
    for (std::size_t i = 0; i < 32; ++i) out.buffer[i] = doubleArg(ring[i]);
    out.borrow = doubleArg(seq[1]);
    out.nextIndex = static_cast<uint32>(unsignedArg(seq[2], MAX_UINT32, "nextIndex"));
    out.mixWord = static_cast<uint32>(unsignedArg(seq[3], MAX_UINT32, "mixWord"));
    return out;
  }
  throw py::value_error("a swb2712 State has 35 elements (or 4 members), not " +
                        std::to_string(seq.size()));
}

// ---- One class per generator -------------------------------------------------

template <class G>
using BaseOf = std::conditional_t<
    tarn_rng::isStreamGenerator<G>, PyCoreStreamRNG,
    std::conditional_t<tarn_rng::isNormalGenerator<G>, PyCoreNormalRNG, PyCoreRNG>>;

template <class G>
class Gen final : public BaseOf<G> {
 public:
  template <class... Args>
  explicit Gen(Args&&... args) : g(std::forward<Args>(args)...) {
    this->bitgen.state = this;
    this->bitgen.next_uint64 = &nextUint64;
    this->bitgen.next_uint32 = &nextUint32;
    this->bitgen.next_double = &nextDouble;
    this->bitgen.next_raw = &nextUint64;
  }

  tarn_rng::CoreRNG& core() override { return g; }
  const char* name() const override { return G::NAME; }
  uint32 seed() const override { return g.getSeed(); }
  std::unique_ptr<PyCoreRNG> clone() const override { return std::make_unique<Gen>(g); }
  py::array getState() const override {
    typename G::State s;
    g.getState(s);
    return wordsOf(s);
  }
  void setState(py::handle s) override {
    const typename G::State record = wordsFrom<typename G::State>(s, G::NAME);
    Locked held(*this);
    if (g.setState(record) != tarn_rng::noError) {
      throw py::value_error(std::string(G::NAME) +
                            " refuses this State; the generator is unchanged");
    }
  }
  G g;

 private:
  // numpy's bitgen_t, on the library's word mapping: exactly the deviates
  // each value needs, so the generator is never ahead of what numpy used.
  static Gen& self(void* st) { return *static_cast<Gen*>(st); }
  static double nextDouble(void* st) {
    double u;
    self(st).g.randu(&u, 1);
    return u;
  }
  static uint32_t nextUint32(void* st) { return tarn_rng::wordOf(nextDouble(st)); }
  // Two single draws rather than one of two: a single draw is the
  // library's buffered path, the cheapest way to one value at a time.
  static uint64_t nextUint64(void* st) {
    const uint64 high = tarn_rng::wordOf(nextDouble(st));
    return (high << 32) | tarn_rng::wordOf(nextDouble(st));
  }
};

// ---- Descriptions ------------------------------------------------------------

struct Description {
  const char* name;
  const char* text;
};

// One line of what each generator is, for its class docstring; the rest of
// a class's help comes from its bases.
constexpr Description DESCRIPTIONS[] = {
    {"mcg16807",
     "Lehmer's minimal standard generator, x <- 16807 x mod (2^31 - 1); deviates in (0, 1) with 31 "
     "random bits, normals by the polar method. Period 2^31 - 2: for reproducing old results.\n"
     "State: 1 uint32 word."},
    {"mt19937ar",
     "The Mersenne Twister MT19937 with the reference seeding (seed 0 stands for 5489); deviates of "
     "53 bits from two words (full_precision=True) or 32 bits from one, ziggurat normals.\n"
     "State: 625 uint32 words, the array then the next position."},
    {"dsfmt19937",
     "dSFMT, exponent 19937, run by the dSFMT library; deviates are odd multiples of 2^-52 in "
     "(0, 1), ziggurat normals.\nState: 776 uint32 words, the library's structure then four "
     "reserved words."},
    {"shr3cong",
     "Marsaglia's SHR3 xorshift plus the congruential x <- 69069 x + 1234567, added mod 2^32; "
     "deviates in [0, 1) (0.0 occurs), normals by its own rectangle-wedge-tail sampler.\n"
     "State: 2 uint32 words, congruential then xorshift."},
    {"swb2712",
     "Subtract-with-borrow on doubles, lags 27 and 12, each output's fraction bits scrambled by a "
     "xorshift word; deviates in (0, 1), no normals and no streams.\n"
     "State: one structured record (buffer: 32 doubles, borrow, nextIndex, mixWord)."},
    {"mrg32k3a",
     "L'Ecuyer's combined multiple recursive generator MRG32k3a: 2^63 streams of 2^51 substreams, "
     "exact jumps; deviates in [0, 1).\nState: 12 uint32 words, the current position then the "
     "start of the current substream."},
    {"philox4x32",
     "The counter-based Philox4x32-10: key = stream, 128-bit counter from seed and substream, two "
     "doubles per block; constant-time advance and jump_to_substream.\n"
     "State: 7 uint32 words, key k0 k1, counter c0..c3, pendingHalf."},
    {"threefry4x64",
     "The counter-based Threefry4x64-20: 256-bit key holding the stream, 256-bit counter from seed "
     "and substream, four doubles per block; constant-time advance and jump_to_substream.\n"
     "State: 17 uint32 words, key then counter (each 64-bit value high half first), usedWords."},
    {"mlfg6331_64",
     "Multiplicative lagged Fibonacci x_n = x_(n-63) x_(n-31) mod 2^64 on odd words: 2^61 seeded "
     "streams of 2^51 substreams, exact jumps.\nState: 128 uint64 words, the lag table, the "
     "substream start and the lag index."},
};

std::string describeClass(std::string_view name) {
  for (const Description& d : DESCRIPTIONS) {
    if (name == d.name) return d.text;
  }
  return "A generator of the tarn_rng library.";
}

// A new Python object of a generator's own class.
template <class G>
py::object wrap(const G& g) {
  return py::cast(std::unique_ptr<PyCoreRNG>(std::make_unique<Gen<G>>(g)));
}

py::object loadCheckpointObject(py::handle data) {
  const Bytes bytes(data);
  tarn_rng::CheckpointProblem problem = tarn_rng::CheckpointProblem::none;
  const std::unique_ptr<tarn_rng::CoreRNG> g =
      tarn_rng::loadCheckpoint(bytes.data(), bytes.size(), &problem);
  if (!g) throw py::value_error(std::string("checkpoint refused: ") + tarn_rng::describe(problem));
  py::object made;
  tarn_rng::forEachGenerator([&](auto tag) {
    using G = typename decltype(tag)::type;
    if (tarn_rng::nameOf(*g) == G::NAME) made = wrap(static_cast<const G&>(*g));
  });
  return made;
}

std::string reprOf(PyCoreRNG& h) {
  Locked held(h);
  std::string r = std::string(h.name()) + "(seed=" + std::to_string(h.seed());
  if (auto* s = dynamic_cast<PyCoreStreamRNG*>(&h)) {
    r += ", stream=" + std::to_string(s->streamCore().getStreamIndex()) +
         ", substream=" + std::to_string(s->streamCore().getSubstreamIndex());
  }
  return r + ", full_precision=" + (h.core().getFullPrecision() ? "True" : "False") + ")";
}

// The capsule numpy.random.Generator reads. It keeps its generator alive,
// so the bitgen_t it points to cannot outlive the object.
void releaseCapsuleOwner(PyObject* capsule) {
  Py_XDECREF(static_cast<PyObject*>(PyCapsule_GetContext(capsule)));
}

py::object capsuleOf(py::object self) {
  PyCoreRNG& h = self.cast<PyCoreRNG&>();
  PyObject* capsule = PyCapsule_New(&h.bitgen, "BitGenerator", releaseCapsuleOwner);
  if (!capsule) throw py::error_already_set();
  py::object owned = py::reinterpret_steal<py::object>(capsule);
  if (PyCapsule_SetContext(capsule, self.ptr()) != 0) throw py::error_already_set();
  Py_INCREF(self.ptr());
  return owned;
}

py::dict stateDict(PyCoreRNG& h) {
  Locked held(h);
  py::dict d;
  d["bit_generator"] = h.name();
  d["checkpoint"] = toBytes(tarn_rng::saveCheckpoint(h.core()));
  return d;
}

void restoreState(PyCoreRNG& h, py::handle value) {
  if (!PyDict_Check(value.ptr()) || !value.contains("bit_generator") ||
      !value.contains("checkpoint")) {
    throw py::value_error("a state is a dict with 'bit_generator' and 'checkpoint'");
  }
  if (!py::str(value["bit_generator"]).equal(py::str(h.name()))) {
    throw py::value_error(std::string("the state is not of a ") + h.name());
  }
  const Bytes bytes(value["checkpoint"]);
  tarn_rng::CheckpointProblem problem = tarn_rng::CheckpointProblem::none;
  Locked held(h);
  if (tarn_rng::restoreCheckpoint(h.core(), bytes.data(), bytes.size(), &problem) !=
      tarn_rng::noError) {
    throw py::value_error(std::string(h.name()) + " refuses the checkpoint: " +
                          tarn_rng::describe(problem));
  }
}

void checkedJump(tarn_rng::errorID e, const char* what) {
  if (e == tarn_rng::invalidSubstream) {
    throw py::value_error(std::string(what) + ": substream out of range; the generator is unchanged");
  }
  if (e != tarn_rng::noError) throw py::value_error(std::string(what) + " refused");
}

// The library's uniformInt over n words, as a Python int or a uint64 array.
py::object uniformInt(PyCoreRNG& h, py::handle nArg, py::handle size) {
  const uint64 n = unsignedArg(nArg, MAX_UINT64, "n", 1);
  const std::optional<Shape> shape = shapeArg(size);
  if (!shape) {
    uint64 v;
    {
      Locked held(h);
      v = tarn_rng::uniformInt(h.core(), n);
    }
    return py::int_(v);
  }
  py::array_t<std::uint64_t> a(*shape);
  std::uint64_t* out = a.mutable_data();
  const std::size_t count = static_cast<std::size_t>(a.size());
  tarn_rng::CoreRNG& g = h.core();
  Locked held(h);
  const auto draw = [&] { tarn_rng::uniformInts(g, n, out, count); };
  if (count >= NOGIL_MIN) {
    py::gil_scoped_release nogil;
    draw();
  } else {
    draw();
  }
  return std::move(a);
}

// The library's shuffle, in place. The swaps are made on the positions
// 0..n-1 by tarn_rng::shuffle itself and then applied to x, which gives x
// exactly the order the library's shuffle of x would, for any element type.
void shuffle(PyCoreRNG& h, py::handle x) {
  const bool isArray = py::isinstance<py::array>(x);
  if (isArray) {
    py::array a = py::reinterpret_borrow<py::array>(x);
    if (a.ndim() != 1) throw py::value_error("shuffle takes a 1-d array");
    if (!flag(a, "writeable")) throw py::value_error("shuffle needs a writeable array");
  } else if (!PyList_Check(x.ptr())) {
    throw py::type_error("shuffle takes a 1-d numpy array or a list, not " +
                         std::string(py::str(x.get_type().attr("__name__"))));
  }
  const py::ssize_t n = static_cast<py::ssize_t>(py::len(x));
  py::array_t<py::ssize_t> order(n);
  py::ssize_t* p = order.mutable_data();
  std::iota(p, p + n, py::ssize_t{0});
  {
    Locked held(h);
    if (static_cast<std::size_t>(n) >= NOGIL_MIN) {
      py::gil_scoped_release nogil;
      tarn_rng::shuffle(h.core(), p, p + n);
    } else {
      tarn_rng::shuffle(h.core(), p, p + n);
    }
  }
  if (isArray) {
    x.attr("__setitem__")(py::ellipsis(), x.attr("__getitem__")(order));
  } else {
    py::list items(n);
    for (py::ssize_t i = 0; i < n; ++i) {
      items[static_cast<std::size_t>(i)] = py::reinterpret_borrow<py::list>(x)[static_cast<std::size_t>(p[i])];
    }
    if (PySequence_SetSlice(x.ptr(), 0, PY_SSIZE_T_MAX, items.ptr()) != 0) {
      throw py::error_already_set();
    }
  }
}

const char* const FILL_ARGS =
    "size: None for one Python float; an int or a tuple of ints for a new C-contiguous float64\n"
    "    array of that shape, filled by one call of the library.\n"
    "out: a writeable, C-contiguous float64 array filled in place and returned; with size, its\n"
    "    shape must be size.\n"
    "A wrong out or size raises TypeError or ValueError before anything is drawn. Large fills\n"
    "run with the GIL released, under the generator's lock.";

std::string doc(const std::string& signature, const std::string& text) {
  return signature + "\n--\n\n" + text;
}

template <class G>
void bindGenerator(py::module_& m) {
  using Base = BaseOf<G>;
  constexpr bool stream = tarn_rng::isStreamGenerator<G>;
  const std::string name = G::NAME;
  std::string text = describeClass(name) + "\n\n" + name +
                     (stream ? "(seed=0, stream=0, full_precision=True)"
                             : "(seed=0, full_precision=True)") +
                     ": seed in 0..2^32-1" + (stream ? ", stream in 0..2^64-1" : "") +
                     "; full_precision picks the format in the generators that have two.\n"
                     "Copies, deep copies and pickles hold the whole generator (its checkpoint).";
  py::class_<Gen<G>, Base> cls(m, G::NAME, text.c_str());
  if constexpr (stream) {
    cls.def(py::init([](py::handle seed, py::handle streamArg, py::handle fullPrecision) {
              return std::make_unique<Gen<G>>(seedArg(seed),
                                              unsignedArg(streamArg, MAX_UINT64, "stream"),
                                              boolArg(fullPrecision, "full_precision"));
            }),
            py::arg("seed") = 0, py::arg("stream") = 0, py::arg("full_precision") = true,
            doc("__init__(self, /, seed=0, stream=0, full_precision=True)",
                "A generator seeded with seed on the given stream, at substream 0.")
                .c_str());
  } else {
    cls.def(py::init([](py::handle seed, py::handle fullPrecision) {
              return std::make_unique<Gen<G>>(seedArg(seed), boolArg(fullPrecision, "full_precision"));
            }),
            py::arg("seed") = 0, py::arg("full_precision") = true,
            doc("__init__(self, /, seed=0, full_precision=True)", "A generator seeded with seed.")
                .c_str());
  }
  cls.attr("__module__") = "tarn_rng";
}

}  // namespace

PYBIND11_MODULE(_tarn_rng, m) {
  py::options options;
  options.disable_function_signatures();

  m.doc() =
      "tarn_rng: the library's nine bit-exact generators, drawing exactly the C++ bits, and a\n"
      "numpy.random.Generator bridge over any of them.";
  m.attr("__version__") = tarn_rng::versionString();

  py::class_<PyCoreRNG> core(m, "CoreRNG",
                             "The base of every generator: uniform deviates, reseeding, State,\n"
                             "checkpoints and numpy's bit generator interface (capsule, lock).");
  core.attr("__module__") = "tarn_rng";
  core.def(
          "randu",
          [](PyCoreRNG& h, py::handle size, py::handle out) {
            tarn_rng::CoreRNG& g = h.core();
            return fill(h, size, out, [&g](double* p, std::size_t n) { g.randu(p, n); });
          },
          py::arg("size") = py::none(), py::arg("out") = py::none(),
          doc("randu($self, /, size=None, out=None)",
              std::string("Uniform deviates from the generator's own sequence.\n\n") + FILL_ARGS)
              .c_str())
      .def(
          "reset", [](PyCoreRNG& h, py::handle seed) {
            const uint32 s = seedArg(seed);
            Locked held(h);
            h.core().reset(s);
          },
          py::arg("seed"),
          doc("reset($self, /, seed)",
              "Reseeds: the generator then draws what a new one with this seed (and the same\n"
              "full_precision, and on stream generators the stored stream and substream) would.")
              .c_str())
      .def_property(
          "full_precision",
          [](PyCoreRNG& h) {
            Locked held(h);
            return h.core().getFullPrecision();
          },
          [](PyCoreRNG& h, py::handle value) {
            const bool v = boolArg(value, "full_precision");
            Locked held(h);
            h.core().setFullPrecision(v);
          },
          "The uniform format, in the generators that have two; takes effect at the next draw.")
      .def_property_readonly(
          "seed",
          [](PyCoreRNG& h) {
            Locked held(h);
            return h.seed();
          },
          "The seed of the last reset (or of construction).")
      .def(
          "get_state",
          [](PyCoreRNG& h) {
            Locked held(h);
            return h.getState();
          },
          doc("get_state($self, /)",
              "The generator's State, the position of its recurrence, as a new numpy array of\n"
              "its elements in order (uint32 words; uint64 for mlfg6331_64; one structured\n"
              "record for swb2712). It leaves out full_precision, the seed and the stream and\n"
              "substream indices: a whole generator is a checkpoint.")
              .c_str())
      .def(
          "set_state", [](PyCoreRNG& h, py::handle s) { h.setState(s); }, py::arg("state"),
          doc("set_state($self, /, state)",
              "Installs a State: what get_state returns, or an equal array or sequence of its\n"
              "elements. A wrong length or element type raises ValueError; so does a record the\n"
              "generator refuses. Either way the generator is unchanged.")
              .c_str())
      .def(
          "save_checkpoint",
          [](PyCoreRNG& h) {
            Locked held(h);
            return toBytes(tarn_rng::saveCheckpoint(h.core()));
          },
          doc("save_checkpoint($self, /)",
              "The whole generator as bytes: class name, State, full_precision, seed, stream and\n"
              "substream, in a fixed byte order with a CRC-32. tarn_rng.load_checkpoint restores\n"
              "it on any machine.")
              .c_str())
      .def_property(
          "state",
          &stateDict,
          &restoreState,
          "numpy's bit generator state: {'bit_generator': class name, 'checkpoint': bytes}.\n"
          "Assigning one restores the whole generator; numpy's Generator pickles through it.")
      .def_property_readonly("capsule", &capsuleOf,
                             "A PyCapsule 'BitGenerator' holding numpy's bitgen_t over this "
                             "generator:\nnext_double is the next deviate u, next_uint32 is "
                             "floor(u 2^32), next_uint64\nand next_raw two such words, the first "
                             "in the high half.")
      .def_property_readonly(
          "lock", [](PyCoreRNG& h) { return h.lock; },
          "The threading.Lock that numpy's Generator and every method here hold while drawing.")
      .def(
          "__copy__",
          [](PyCoreRNG& h) {
            Locked held(h);
            return h.clone();
          },
          doc("__copy__($self, /)", "An independent generator in the same position.").c_str())
      .def(
          "__deepcopy__",
          [](PyCoreRNG& h, py::handle) {
            Locked held(h);
            return h.clone();
          },
          py::arg("memo"),
          doc("__deepcopy__($self, /, memo)", "An independent generator in the same position.")
              .c_str())
      .def(
          "__reduce__",
          [](PyCoreRNG& h) {
            const py::dict state = stateDict(h);
            // numpy's Generator pickles as (constructor, arguments) of its
            // bit generator's __reduce__, then restores the state dict, so
            // that dict comes third. The constructor is a Python function:
            // pickle finds those by name, which it cannot do for the
            // functions of an extension.
            return py::make_tuple(py::module_::import("tarn_rng").attr("_from_checkpoint"),
                                  py::make_tuple(state["checkpoint"]), state);
          },
          doc("__reduce__($self, /)", "Pickles the generator as its checkpoint.").c_str())
      .def("__repr__", [](PyCoreRNG& h) { return reprOf(h); });

  py::class_<PyCoreNormalRNG, PyCoreRNG> normal(
      m, "CoreNormalRNG", "The base of the generators with their own normal deviates (randn).");
  normal.attr("__module__") = "tarn_rng";
  normal.def(
      "randn",
      [](PyCoreNormalRNG& h, py::handle size, py::handle out) {
        tarn_rng::CoreNormalRNG& g = h.normalCore();
        return fill(h, size, out, [&g](double* p, std::size_t n) { g.randn(p, n); });
      },
      py::arg("size") = py::none(), py::arg("out") = py::none(),
      doc("randn($self, /, size=None, out=None)",
          std::string("Standard normal deviates by the generator's own sampler, from the same\n"
                      "sequence as randu.\n\n") +
              FILL_ARGS)
          .c_str());

  py::class_<PyCoreStreamRNG, PyCoreRNG> streams(
      m, "CoreStreamRNG",
      "The base of the generators with streams and substreams, reached by exact jumps.");
  streams.attr("__module__") = "tarn_rng";
  streams
      .def(
          "advance",
          [](PyCoreStreamRNG& h, py::handle nArg) {
            const uint64 n = unsignedArg(nArg, MAX_UINT64, "n");
            Locked held(h);
            checkedJump(h.streamCore().advance(n), "advance");
          },
          py::arg("n"),
          doc("advance($self, /, n)",
              "Moves n deviates ahead (n in 0..2^64-1) without drawing them.")
              .c_str())
      .def(
          "jump_to_substream",
          [](PyCoreStreamRNG& h, py::handle kArg) {
            const uint64 k = unsignedArg(kArg, MAX_UINT64, "k");
            Locked held(h);
            if (k >= h.streamCore().getNumSubstreams()) {
              throw py::value_error("k must be below num_substreams (" +
                                    std::to_string(h.streamCore().getNumSubstreams()) + "), not " +
                                    std::to_string(k) + "; the generator is unchanged");
            }
            checkedJump(h.streamCore().jumpToSubstream(k), "jump_to_substream");
          },
          py::arg("k"),
          doc("jump_to_substream($self, /, k)",
              "Moves to the start of substream k of the stream, counting from the stored\n"
              "substream index. ValueError, with nothing changed, when k >= num_substreams.")
              .c_str())
      .def_property(
          "stream_index",
          [](PyCoreStreamRNG& h) {
            Locked held(h);
            return h.streamCore().getStreamIndex();
          },
          [](PyCoreStreamRNG& h, py::handle v) {
            const uint64 s = unsignedArg(v, MAX_UINT64, "stream_index");
            Locked held(h);
            h.streamCore().setStreamIndex(s);
          },
          "The stored stream index. Store only: a new stream takes effect at the next reset.")
      .def_property(
          "substream_index",
          [](PyCoreStreamRNG& h) {
            Locked held(h);
            return h.streamCore().getSubstreamIndex();
          },
          [](PyCoreStreamRNG& h, py::handle v) {
            const uint64 s = unsignedArg(v, MAX_UINT64, "substream_index");
            Locked held(h);
            h.streamCore().setSubstreamIndex(s);
          },
          "The stored substream index. Store only: jump_to_substream counts from it.")
      .def_property_readonly(
          "num_streams", [](PyCoreStreamRNG& h) { return h.streamCore().getNumStreams(); },
          "How many streams the generator has.")
      .def_property_readonly(
          "num_substreams", [](PyCoreStreamRNG& h) { return h.streamCore().getNumSubstreams(); },
          "How many substreams each stream has.")
      .def_property_readonly(
          "log2_stream_len", [](PyCoreStreamRNG& h) { return h.streamCore().getLog2StreamLen(); },
          "log2 of the number of steps in a stream.")
      .def_property_readonly(
          "log2_substream_len",
          [](PyCoreStreamRNG& h) { return h.streamCore().getLog2SubstreamLen(); },
          "log2 of the number of steps in a substream.");

  tarn_rng::forEachGenerator([&](auto tag) { bindGenerator<typename decltype(tag)::type>(m); });

  m.def(
      "generator_names",
      [] {
        py::list names;
        for (std::string_view n : tarn_rng::generatorNames()) names.append(py::str(n.data(), n.size()));
        return names;
      },
      doc("generator_names()", "The class names of the library's generators, in its order.").c_str());
  m.def(
      "create",
      [](py::handle nameArg, py::handle seed, py::handle streamArg, py::handle fullPrecision) {
        const std::string name = py::str(nameArg);
        const uint64 s = unsignedArg(streamArg, MAX_UINT64, "stream");
        py::object made;
        tarn_rng::forEachGenerator([&](auto tag) {
          using G = typename decltype(tag)::type;
          if (name != G::NAME || !py::isinstance<py::str>(nameArg)) return;
          const py::object cls = py::module_::import("tarn_rng._tarn_rng").attr(G::NAME);
          if constexpr (tarn_rng::isStreamGenerator<G>) {
            made = cls(seed, s, fullPrecision);
          } else {
            if (s != 0) {
              throw py::value_error(name + " has no streams: stream must be 0, not " +
                                    std::to_string(s));
            }
            made = cls(seed, fullPrecision);
          }
        });
        if (!made) throw py::value_error("no generator named " + reprOf(nameArg));
        return made;
      },
      py::arg("name"), py::arg("seed") = 0, py::arg("stream") = 0, py::arg("full_precision") = true,
      doc("create(name, seed=0, stream=0, full_precision=True)",
          "A generator of the class named. A stream other than 0 for a generator without\n"
          "streams raises ValueError, as does an unknown name.")
          .c_str());
  m.def("load_checkpoint", &loadCheckpointObject, py::arg("data"),
        doc("load_checkpoint(data)",
            "The generator a checkpoint (bytes from save_checkpoint) holds, of its own class.\n"
            "A damaged, cut or foreign checkpoint raises ValueError saying why.")
            .c_str());
  m.def("uniform_int", &uniformInt, py::arg("g"), py::arg("n"), py::arg("size") = py::none(),
        doc("uniform_int(g, n, size=None)",
            "Integers uniform on [0, n), n in 1..2^64-1, by the library's uniformInt (Lemire's\n"
            "multiply-and-reject on g's words): a Python int for size=None, else a uint64\n"
            "array of that shape.")
            .c_str());
  m.def("shuffle", &shuffle, py::arg("g"), py::arg("x"),
        doc("shuffle(g, x)",
            "Shuffles a 1-d numpy array or a list in place by the library's shuffle\n"
            "(Fisher-Yates from the back with uniform_int).")
            .c_str());
  m.def(
      "normal",
      [](PyCoreRNG& h, py::handle size, py::handle out) {
        tarn_rng::CoreRNG& g = h.core();
        return fill(h, size, out, [&g](double* p, std::size_t n) { tarn_rng::normal(g, p, n); });
      },
      py::arg("g"), py::arg("size") = py::none(), py::arg("out") = py::none(),
      doc("normal(g, size=None, out=None)",
          std::string("Standard normal deviates by the library's ziggurat on any generator's\n"
                      "uniform deviates (tarn_rng::normal).\n\n") +
              FILL_ARGS)
          .c_str());
  for (const char* f : {"generator_names", "create", "load_checkpoint", "uniform_int", "shuffle",
                        "normal"}) {
    m.attr(f).attr("__module__") = "tarn_rng";
  }
  // The samplers of tarn_rng.Generator reach the generator through this.
  tarn_rng_python::registerSamplers(m, [](py::handle o) -> tarn_rng::CoreRNG& {
    return o.cast<PyCoreRNG&>().core();
  });
}
