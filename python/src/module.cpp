// tarn_rng._tarn_rng: every generator of the library's list as a Python
// class, drawing through the library itself, so Python sees exactly the C++
// bits. The classes share three bases that mirror CoreRNG, CoreNormalRNG and
// CoreStreamRNG; the methods live on the bases and reach the generator
// through them. Every fact about a class (its name, summary, State layout,
// kind and streams) and every operation on it comes from its description
// (tarn_rng/description.h), so a generator added to the list needs nothing
// here.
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

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <typeinfo>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "samplers.h"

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
  virtual const tarn_rng::GeneratorDescription& description() const = 0;
  virtual std::unique_ptr<PyCoreRNG> clone() = 0;

  const char* name() const { return description().name; }
  uint32 seed() { return description().seed(core()); }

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

// A State as Python sees it, from the generator's State layout: a 1-d array
// of its elements when they are all of one type (uint32 or uint64 words),
// else one structured record whose fields are the layout's, in order and in
// the machine's byte order (the record's bytes are the State's).
using tarn_rng::ElementType;
using tarn_rng::GeneratorDescription;
using tarn_rng::StateField;

py::dtype dtypeOf(ElementType t) {
  switch (t) {
    case ElementType::uint32: return py::dtype::of<std::uint32_t>();
    case ElementType::uint64: return py::dtype::of<std::uint64_t>();
    case ElementType::float64: return py::dtype::of<double>();
  }
  throw std::logic_error("an element type without a dtype");
}

const char* typeName(ElementType t) {
  switch (t) {
    case ElementType::uint32: return "uint32";
    case ElementType::uint64: return "uint64";
    case ElementType::float64: return "float64";
  }
  return "?";
}

bool oneType(const GeneratorDescription& d) {
  for (std::size_t f = 1; f < d.stateFields; ++f) {
    if (d.stateLayout[f].type != d.stateLayout[0].type) return false;
  }
  return true;
}

py::dtype recordDtype(const GeneratorDescription& d) {
  py::list fields;
  for (std::size_t f = 0; f < d.stateFields; ++f) {
    const StateField& field = d.stateLayout[f];
    if (field.count == 1) {
      fields.append(py::make_tuple(field.name, dtypeOf(field.type)));
    } else {
      fields.append(py::make_tuple(field.name, dtypeOf(field.type),
                                   py::make_tuple(static_cast<py::ssize_t>(field.count))));
    }
  }
  return py::dtype::from_args(fields);
}

// The State line of a class's docstring.
std::string layoutText(const GeneratorDescription& d) {
  std::string text = "State: ";
  if (oneType(d)) {
    text += std::to_string(d.stateElements) + " " + typeName(d.stateLayout[0].type) + " words";
  } else {
    text += "one structured record";
  }
  text += " (";
  for (std::size_t f = 0; f < d.stateFields; ++f) {
    const StateField& field = d.stateLayout[f];
    if (f > 0) text += ", ";
    text += field.name;
    if (!oneType(d)) {
      text += std::string(": ") + (field.count > 1 ? std::to_string(field.count) + " " : "") +
              typeName(field.type);
    } else if (field.count > 1) {
      text += " (" + std::to_string(field.count) + ")";
    }
  }
  return text + ").";
}

py::array stateArray(const GeneratorDescription& d, const std::vector<unsigned char>& record) {
  if (oneType(d)) {
    py::array a(dtypeOf(d.stateLayout[0].type), Shape{static_cast<py::ssize_t>(d.stateElements)});
    std::memcpy(a.mutable_data(), record.data(), record.size());
    return a;
  }
  py::array a(recordDtype(d), Shape{}, Shape{});
  std::memcpy(a.mutable_data(), record.data(), record.size());
  return a;
}

double doubleArg(py::handle o, const char* name) {
  if (!PyFloat_Check(o.ptr()) && !PyLong_Check(o.ptr()) &&
      !py::isinstance(o, py::module_::import("numpy").attr("floating"))) {
    throw py::value_error(std::string("every ") + name + " element is a float, not " + reprOf(o));
  }
  const double v = PyFloat_AsDouble(o.ptr());
  if (v == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    throw py::value_error("not a double: " + reprOf(o));
  }
  return v;
}

// One element of a State into the record at p; returns the next place.
unsigned char* putElement(unsigned char* p, py::handle o, const StateField& field) {
  switch (field.type) {
    case ElementType::uint32: {
      const auto w = static_cast<std::uint32_t>(unsignedArg(o, MAX_UINT32, field.name));
      std::memcpy(p, &w, sizeof w);
      return p + sizeof w;
    }
    case ElementType::uint64: {
      const std::uint64_t w = unsignedArg(o, MAX_UINT64, field.name);
      std::memcpy(p, &w, sizeof w);
      return p + sizeof w;
    }
    case ElementType::float64: {
      const double v = doubleArg(o, field.name);
      std::memcpy(p, &v, sizeof v);
      return p + sizeof v;
    }
  }
  return p;
}

bool isSequence(py::handle o) {
  return PySequence_Check(o.ptr()) && !PyUnicode_Check(o.ptr()) && !PyBytes_Check(o.ptr());
}

// A State record from what a caller gives set_state: what get_state
// returns, or the State's elements in order (a sequence or an array); a
// structured record also as its members in order, a field of several
// elements as a sequence of them. Every element must be of its type's
// range, so nothing is rounded or wrapped.
std::vector<unsigned char> recordFrom(const GeneratorDescription& d, py::handle s) {
  std::vector<unsigned char> record(d.stateSize);
  const std::string name = d.name;
  const std::size_t n = d.stateElements;
  const bool words = oneType(d);
  if (py::isinstance<py::array>(s)) {
    py::array a = py::reinterpret_borrow<py::array>(s);
    if (words) {
      if (a.ndim() == 1 && a.shape(0) == static_cast<py::ssize_t>(n) &&
          sameDtype(a, dtypeOf(d.stateLayout[0].type)) && flag(a, "c_contiguous") &&
          flag(a, "aligned")) {
        std::memcpy(record.data(), a.data(), record.size());
        return record;
      }
      if (a.ndim() != 1) {
        throw py::value_error("a " + name + " State is a 1-d array of " + std::to_string(n) +
                              " words");
      }
    } else if (!a.dtype().attr("names").is_none()) {
      if (!sameDtype(a, recordDtype(d)) || a.size() != 1) {
        throw py::value_error("a " + name + " State record has the dtype get_state gives it, " +
                              reprOf(recordDtype(d)) + ", and one element");
      }
      py::array c = py::module_::import("numpy").attr("ascontiguousarray")(a);
      std::memcpy(record.data(), c.data(), record.size());
      return record;
    }
  }
  if (!isSequence(s)) {
    throw py::value_error("a " + name + " State is a sequence of its " + std::to_string(n) +
                          " elements, not " + std::string(py::str(s.get_type().attr("__name__"))));
  }
  const py::sequence seq = py::reinterpret_borrow<py::sequence>(s);
  unsigned char* p = record.data();
  if (seq.size() == n) {
    std::size_t i = 0;
    for (std::size_t f = 0; f < d.stateFields; ++f) {
      for (std::size_t k = 0; k < d.stateLayout[f].count; ++k) {
        p = putElement(p, seq[i++], d.stateLayout[f]);
      }
    }
    return record;
  }
  if (!words && seq.size() == d.stateFields) {
    for (std::size_t f = 0; f < d.stateFields; ++f) {
      const StateField& field = d.stateLayout[f];
      const py::object member = seq[f];
      if (field.count == 1) {
        p = putElement(p, member, field);
        continue;
      }
      if (!isSequence(member) || py::len(member) != field.count) {
        throw py::value_error(std::string(field.name) + " is a sequence of " +
                              std::to_string(field.count) + " elements");
      }
      const py::sequence values = py::reinterpret_borrow<py::sequence>(member);
      for (std::size_t k = 0; k < field.count; ++k) p = putElement(p, values[k], field);
    }
    return record;
  }
  std::string counts = std::to_string(n) + " elements";
  if (!words) counts += " (or " + std::to_string(d.stateFields) + " members)";
  throw py::value_error("a " + name + " State has " + counts + ", not " +
                        std::to_string(seq.size()));
}

void setStateOf(PyCoreRNG& h, py::handle s);

// ---- One class per generator -------------------------------------------------

// A generator object: the generator through its base, and its class's
// description. I, its place in the list, gives each class a C++ type of its
// own, which pybind11 needs to give it a Python class of its own.
template <std::size_t I, class... G>
auto typeAt(tarn_rng::GeneratorList<G...>) -> std::tuple_element_t<I, std::tuple<G...>>;

// The generator class at place I of the list.
template <std::size_t I>
using GeneratorAt = decltype(typeAt<I>(tarn_rng::Generators{}));

template <std::size_t I, class Base>
class Gen final : public Base {
 public:
  explicit Gen(std::unique_ptr<tarn_rng::CoreRNG> made) : g(std::move(made)) {
    // numpy hands the functions this pointer: the generator itself, one
    // load nearer its position than this object (g is never replaced).
    this->bitgen.state = g.get();
    // The class's own one-value call where the object is of the class
    // itself, as every maker of the registry makes it; else the virtual
    // randu, which any class honours.
    const tarn_rng::CoreRNG& object = *g;
    if (typeid(object) == typeid(Concrete)) {
      this->bitgen.next_uint64 = &nextUint64;
      this->bitgen.next_uint32 = &nextUint32;
      this->bitgen.next_double = &nextDouble;
      this->bitgen.next_raw = &nextUint64;
    } else {
      this->bitgen.next_uint64 = &nextUint64Virtual;
      this->bitgen.next_uint32 = &nextUint32Virtual;
      this->bitgen.next_double = &nextDoubleVirtual;
      this->bitgen.next_raw = &nextUint64Virtual;
    }
  }

  tarn_rng::CoreRNG& core() override { return *g; }
  const GeneratorDescription& description() const override {
    return tarn_rng::generatorDescriptions()[I];
  }
  std::unique_ptr<PyCoreRNG> clone() override {
    return std::make_unique<Gen>(description().clone(*g));
  }

  std::unique_ptr<tarn_rng::CoreRNG> g;

 private:
  using Concrete = GeneratorAt<I>;

  // numpy's bitgen_t, on the library's word mapping: exactly the deviates
  // each value needs, so the generator is never ahead of what numpy used.
  // Each value is the class's next(), inline here where the class allows:
  // the same values and position as randu(&u, 1), without the virtual call.
  static tarn_rng::CoreRNG& base(void* st) { return *static_cast<tarn_rng::CoreRNG*>(st); }
  static Concrete& concrete(void* st) { return static_cast<Concrete&>(base(st)); }
  static double nextDouble(void* st) { return concrete(st).next(); }
  static uint32_t nextUint32(void* st) { return tarn_rng::wordOf(concrete(st).next()); }
  static uint64_t nextUint64(void* st) {
    Concrete& c = concrete(st);
    const uint64 high = tarn_rng::wordOf(c.next());
    return (high << 32) | tarn_rng::wordOf(c.next());
  }

  static double nextDoubleVirtual(void* st) {
    double u;
    base(st).randu(&u, 1);
    return u;
  }
  static uint32_t nextUint32Virtual(void* st) { return tarn_rng::wordOf(nextDoubleVirtual(st)); }
  static uint64_t nextUint64Virtual(void* st) {
    const uint64 high = tarn_rng::wordOf(nextDoubleVirtual(st));
    return (high << 32) | tarn_rng::wordOf(nextDoubleVirtual(st));
  }
};

// Wraps a generator in the Python object of its class: one maker per place
// in the list, set when the class is bound.
using Maker = std::unique_ptr<PyCoreRNG> (*)(std::unique_ptr<tarn_rng::CoreRNG>);
std::array<Maker, tarn_rng::Generators::size> MAKERS{};

template <std::size_t I, class Base>
std::unique_ptr<PyCoreRNG> makeObject(std::unique_ptr<tarn_rng::CoreRNG> g) {
  return std::make_unique<Gen<I, Base>>(std::move(g));
}

std::size_t placeOf(const GeneratorDescription& d) {
  return static_cast<std::size_t>(&d - tarn_rng::generatorDescriptions().begin());
}

// A new Python object of a generator's own class.
py::object wrap(std::unique_ptr<tarn_rng::CoreRNG> g, const GeneratorDescription& d) {
  return py::cast(MAKERS[placeOf(d)](std::move(g)));
}

py::object loadCheckpointObject(py::handle data) {
  const Bytes bytes(data);
  tarn_rng::CheckpointProblem problem = tarn_rng::CheckpointProblem::none;
  std::unique_ptr<tarn_rng::CoreRNG> g =
      tarn_rng::loadCheckpoint(bytes.data(), bytes.size(), &problem);
  if (!g) throw py::value_error(std::string("checkpoint refused: ") + tarn_rng::describe(problem));
  const GeneratorDescription& d = *tarn_rng::descriptionOf(*g);
  return wrap(std::move(g), d);
}

void setStateOf(PyCoreRNG& h, py::handle s) {
  const GeneratorDescription& d = h.description();
  const std::vector<unsigned char> record = recordFrom(d, s);
  Locked held(h);
  if (d.setState(h.core(), record.data()) != tarn_rng::noError) {
    throw py::value_error(std::string(d.name) + " refuses this State; the generator is unchanged");
  }
}

py::array getStateOf(PyCoreRNG& h) {
  const GeneratorDescription& d = h.description();
  std::vector<unsigned char> record(d.stateSize);
  {
    Locked held(h);
    d.getState(h.core(), record.data());
  }
  return stateArray(d, record);
}

// A ValueError naming the argument when the hosts' rule refuses an index.
void checked(const std::string& problem) {
  if (!problem.empty()) throw py::value_error(problem + "; nothing changed");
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

// The Python class of the generator at place I of the list, on the base of
// its kind; its docstring is the description's.
template <std::size_t I, class Base>
void bindClass(py::module_& m, const GeneratorDescription& d) {
  using G = Gen<I, Base>;
  MAKERS[I] = &makeObject<I, Base>;
  const std::string name = d.name;
  std::string text = std::string(d.summary) + "\n" + layoutText(d) + "\n\n" + name +
                     (d.hasStreams ? "(seed=0, stream=0, full_precision=True)"
                                   : "(seed=0, full_precision=True)") +
                     ": seed in 0..2^32-1" +
                     (d.hasStreams ? ", stream in 0.." + std::to_string(d.numStreams - 1) : "") +
                     "; full_precision picks the format in the generators that have two.\n"
                     "Copies, deep copies and pickles hold the whole generator (its checkpoint).";
  py::class_<G, Base> cls(m, d.name, text.c_str());
  if (d.hasStreams) {
    cls.def(py::init([&d](py::handle seed, py::handle streamArg, py::handle fullPrecision) {
              const uint32 s = seedArg(seed);
              const uint64 stream = unsignedArg(streamArg, MAX_UINT64, "stream");
              const bool full = boolArg(fullPrecision, "full_precision");
              checked(tarn_rng::checkStream(d, stream, "stream"));
              return std::make_unique<G>(d.make(s, stream, full));
            }),
            py::arg("seed") = 0, py::arg("stream") = 0, py::arg("full_precision") = true,
            doc("__init__(self, /, seed=0, stream=0, full_precision=True)",
                "A generator seeded with seed on the given stream, at substream 0.")
                .c_str());
  } else {
    cls.def(py::init([&d](py::handle seed, py::handle fullPrecision) {
              const uint32 s = seedArg(seed);
              return std::make_unique<G>(d.make(s, 0, boolArg(fullPrecision, "full_precision")));
            }),
            py::arg("seed") = 0, py::arg("full_precision") = true,
            doc("__init__(self, /, seed=0, full_precision=True)", "A generator seeded with seed.")
                .c_str());
  }
  cls.attr("__module__") = "tarn_rng";
}

template <std::size_t I>
void bindGenerator(py::module_& m) {
  const GeneratorDescription& d = tarn_rng::generatorDescriptions()[I];
  if (d.hasStreams) {
    bindClass<I, PyCoreStreamRNG>(m, d);
  } else if (d.hasRandn) {
    bindClass<I, PyCoreNormalRNG>(m, d);
  } else {
    bindClass<I, PyCoreRNG>(m, d);
  }
}

template <std::size_t... I>
void bindGenerators(py::module_& m, std::index_sequence<I...>) {
  (bindGenerator<I>(m), ...);
}

// What the module knows of each generator, for tests and tools (the type
// stubs are checked against it).
py::list descriptionList() {
  py::list out;
  for (const GeneratorDescription& d : tarn_rng::generatorDescriptions()) {
    py::dict e;
    e["name"] = d.name;
    e["summary"] = d.summary;
    py::list layout;
    for (std::size_t f = 0; f < d.stateFields; ++f) {
      const StateField& field = d.stateLayout[f];
      layout.append(py::make_tuple(field.name, typeName(field.type), field.count));
    }
    e["state_layout"] = layout;
    e["state_size"] = d.stateSize;
    e["has_randn"] = d.hasRandn;
    e["has_streams"] = d.hasStreams;
    e["reads_full_precision"] = d.readsFullPrecision;
    e["accepts_every_record"] = d.acceptsEveryRecord;
    e["range"] = py::make_tuple(d.range.least, d.range.greatest, d.range.zero);
    e["num_streams"] = d.numStreams;
    e["num_substreams"] = d.numSubstreams;
    out.append(e);
  }
  return out;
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
          [](PyCoreRNG& h) { return getStateOf(h); },
          doc("get_state($self, /)",
              "The generator's State, the position of its recurrence, as a new numpy array of\n"
              "its elements in order (uint32 words; uint64 for mlfg6331_64; one structured\n"
              "record for swb2712). It leaves out full_precision, the seed and the stream and\n"
              "substream indices: a whole generator is a checkpoint.")
              .c_str())
      .def(
          "set_state", [](PyCoreRNG& h, py::handle s) { setStateOf(h, s); }, py::arg("state"),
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
      .def("__repr__", [](PyCoreRNG& h) { return reprOf(h); })
      .def(
          "__eq__",
          [](PyCoreRNG& h, py::handle other) -> py::object {
            if (!py::isinstance<PyCoreRNG>(other)) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
            PyCoreRNG& o = other.cast<PyCoreRNG&>();
            std::vector<unsigned char> mine, theirs;
            {
              Locked held(h);
              mine = tarn_rng::saveCheckpoint(h.core());
            }
            if (&o == &h) return py::bool_(true);
            {
              Locked held(o);
              theirs = tarn_rng::saveCheckpoint(o.core());
            }
            return py::bool_(mine == theirs);
          },
          py::arg("other"),
          doc("__eq__($self, other, /)",
              "Whether two generators are the same: equal checkpoints (class, State,\n"
              "full_precision, seed, stream and substream), so that they draw the same from\n"
              "here on. Generators are mutable, hence unhashable.")
              .c_str());
  core.attr("__hash__") = py::none();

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
            checked(tarn_rng::checkStream(h.description(), s, "stream_index"));
            Locked held(h);
            h.streamCore().setStreamIndex(s);
          },
          "The stored stream index. Store only: a new stream takes effect at the next reset.\n"
          "ValueError, with nothing changed, for one at or above num_streams.")
      .def_property(
          "substream_index",
          [](PyCoreStreamRNG& h) {
            Locked held(h);
            return h.streamCore().getSubstreamIndex();
          },
          [](PyCoreStreamRNG& h, py::handle v) {
            const uint64 s = unsignedArg(v, MAX_UINT64, "substream_index");
            checked(tarn_rng::checkSubstream(h.description(), s, "substream_index"));
            Locked held(h);
            h.streamCore().setSubstreamIndex(s);
          },
          "The stored substream index. Store only: jump_to_substream counts from it.\n"
          "ValueError, with nothing changed, for one at or above num_substreams.")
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

  bindGenerators(m, std::make_index_sequence<tarn_rng::Generators::size>{});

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
        const GeneratorDescription* d =
            py::isinstance<py::str>(nameArg) ? tarn_rng::findGenerator(py::str(nameArg).cast<std::string>())
                                             : nullptr;
        if (!d) throw py::value_error("no generator named " + reprOf(nameArg));
        const uint64 s = unsignedArg(streamArg, MAX_UINT64, "stream");
        checked(tarn_rng::checkStream(*d, s, "stream"));
        const py::object cls = py::module_::import("tarn_rng._tarn_rng").attr(d->name);
        return d->hasStreams ? cls(seed, s, fullPrecision) : cls(seed, fullPrecision);
      },
      py::arg("name"), py::arg("seed") = 0, py::arg("stream") = 0, py::arg("full_precision") = true,
      doc("create(name, seed=0, stream=0, full_precision=True)",
          "A generator of the class named. ValueError for an unknown name, a stream other\n"
          "than 0 for a generator without streams and a stream at or above num_streams.")
          .c_str());
  m.def("_descriptions", &descriptionList,
        doc("_descriptions()",
            "The library's description of each generator, in its order, as dicts.").c_str());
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
