// The library's samplers for tarn_rng.Generator (python/tarn_rng/_generator.py):
// a few entry points that fill a numpy array through the C++ functions, so
// Python sees exactly the C++ bits. The Python layer shapes, broadcasts and
// checks the arguments; here every array is already 1-d, C-contiguous and of
// the sampler's own types.
//
// Broadcast parameters: value i is drawn with element i of each parameter
// array (an array of one element serves every value), one value per call, in
// order. Since a split request draws what one call draws, this equals one
// call of n values wherever the parameters are all the same.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <tarn_rng/tarn_rng.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "samplers.h"

namespace py = pybind11;

namespace tarn_rng_python {
namespace {

using tarn_rng::uint64;

// Fills of at least this many values run with the GIL released.
constexpr std::size_t NOGIL_MIN = 1024;

// Holds a generator object's lock (the one numpy's Generator draws under).
class Held {
 public:
  explicit Held(py::handle g) : lock_(g.attr("lock")) { lock_.attr("acquire")(); }
  ~Held() {
    PyObject *type, *value, *trace;
    PyErr_Fetch(&type, &value, &trace);
    PyObject* r = PyObject_CallMethod(lock_.ptr(), "release", nullptr);
    if (r) {
      Py_DECREF(r);
    } else {
      PyErr_WriteUnraisable(lock_.ptr());
    }
    PyErr_Restore(type, value, trace);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

 private:
  py::object lock_;
};

template <class Work>
void run(std::size_t n, Work work) {
  if (n >= NOGIL_MIN) {
    py::gil_scoped_release nogil;
    work();
  } else {
    work();
  }
}

void* dataOf(py::array& a) { return a.mutable_data(); }


// The parameters of value i: element i of each array, or its only one.
struct Params {
  std::vector<py::array> arrays;
  std::vector<tarn_rng::ParamKind> kinds;
  bool broadcast = false;

  void at(std::size_t i, tarn_rng::ParamValue* out) const {
    for (std::size_t k = 0; k < arrays.size(); ++k) {
      const std::size_t j = arrays[k].size() == 1 ? 0 : i;
      if (kinds[k] == tarn_rng::ParamKind::count) {
        out[k].count = static_cast<const uint64*>(arrays[k].data())[j];
      } else {
        out[k].real = static_cast<const double*>(arrays[k].data())[j];
      }
    }
  }
};

const tarn_rng::SamplerInfo& samplerNamed(const std::string& name) {
  const tarn_rng::SamplerInfo* s = tarn_rng::findSampler(name.c_str());
  if (!s) throw py::value_error("no sampler named " + name);
  return *s;
}

// Checks every value's parameters before anything is drawn: a sampler
// refuses a bad set with nothing drawn, even for n = 0.
bool allValid(const tarn_rng::SamplerInfo& s, tarn_rng::CoreRNG& g, const Params& p,
              std::size_t n) {
  tarn_rng::ParamValue v[tarn_rng::SamplerInfo::MAX_PARAMS];
  const std::size_t distinct = p.broadcast ? n : 1;
  for (std::size_t i = 0; i < distinct; ++i) {
    p.at(i, v);
    if (s.fill(g, v, nullptr, 0) != tarn_rng::noError) return false;
  }
  return true;
}

// fill(g, name, out, params): out[0..n-1] of the sampler's type; params a
// tuple of 1-d float64 (real) or uint64 (count) arrays of length 1 or n.
// Returns False, with nothing drawn, when the library refuses a parameter.
bool fillSampler(py::object g, CoreOf coreOf, const std::string& name, py::array out,
                 py::tuple params) {
  const tarn_rng::SamplerInfo& s = samplerNamed(name);
  if (params.size() != s.paramCount) throw py::value_error(name + ": wrong parameter count");
  if (static_cast<std::size_t>(out.itemsize()) != tarn_rng::valueSize(s.type) ||
      !(out.flags() & py::array::c_style)) {
    throw py::value_error(name + ": out must be C-contiguous of the sampler's type");
  }
  const std::size_t n = static_cast<std::size_t>(out.size());
  Params p;
  for (std::size_t k = 0; k < s.paramCount; ++k) {
    py::array a = params[k].cast<py::array>();
    const std::size_t want =
        s.paramKinds[k] == tarn_rng::ParamKind::count ? sizeof(uint64) : sizeof(double);
    if (a.ndim() != 1 || static_cast<std::size_t>(a.itemsize()) != want ||
        !(a.flags() & py::array::c_style) || (a.size() != 1 && static_cast<std::size_t>(a.size()) != n)) {
      throw py::value_error(name + ": a parameter array of the wrong shape or type");
    }
    p.broadcast = p.broadcast || (a.size() != 1 && n > 1);
    p.arrays.push_back(a);
    p.kinds.push_back(s.paramKinds[k]);
  }
  tarn_rng::CoreRNG& core = coreOf(g);
  Held held(g);
  if (!allValid(s, core, p, n)) return false;
  unsigned char* base = static_cast<unsigned char*>(dataOf(out));
  const std::size_t width = tarn_rng::valueSize(s.type);
  bool ok = true;
  run(n, [&] {
    tarn_rng::ParamValue v[tarn_rng::SamplerInfo::MAX_PARAMS];
    if (!p.broadcast) {
      p.at(0, v);
      ok = s.fill(core, v, base, n) == tarn_rng::noError;
      return;
    }
    for (std::size_t i = 0; i < n && ok; ++i) {
      p.at(i, v);
      ok = s.fill(core, v, base + i * width, 1) == tarn_rng::noError;
    }
  });
  return ok;
}

// uniform_ints(g, spans, out): out[i] = uniformInt(g, spans[i]) (spans of
// length 1 or n; 0 stands for 2^64), the caller adding its low end.
void uniformInts(py::object g, CoreOf coreOf, py::array_t<uint64, py::array::c_style> spans,
                 py::array_t<uint64, py::array::c_style> out) {
  const std::size_t n = static_cast<std::size_t>(out.size());
  if (spans.ndim() != 1 || (spans.size() != 1 && static_cast<std::size_t>(spans.size()) != n)) {
    throw py::value_error("spans: wrong shape");
  }
  tarn_rng::CoreRNG& core = coreOf(g);
  Held held(g);
  const uint64* span = spans.data();
  uint64* o = out.mutable_data();
  const bool one = spans.size() == 1;
  run(n, [&] {
    if (one) {
      tarn_rng::uniformInts(core, span[0], o, n);
    } else {
      for (std::size_t i = 0; i < n; ++i) o[i] = tarn_rng::uniformInt(core, span[i]);
    }
  });
}

// The array samplers, row by row where their parameters are per row.
bool dirichletRows(py::object g, CoreOf coreOf, py::array_t<double, py::array::c_style> alpha,
                   py::array_t<double, py::array::c_style> out) {
  const uint64 k = static_cast<uint64>(alpha.size());
  const uint64 rows = k == 0 ? 0 : static_cast<uint64>(out.size()) / k;
  tarn_rng::CoreRNG& core = coreOf(g);
  Held held(g);
  if (tarn_rng::dirichlet(core, alpha.data(), k, nullptr, 0) != tarn_rng::noError) return false;
  tarn_rng::errorID e = tarn_rng::noError;
  run(static_cast<std::size_t>(out.size()),
      [&] { e = tarn_rng::dirichlet(core, alpha.data(), k, out.mutable_data(), rows); });
  return e == tarn_rng::noError;
}

// trials: one per row (or one for all); p: the k probabilities.
bool multinomialRows(py::object g, CoreOf coreOf, py::array_t<uint64, py::array::c_style> trials,
                     py::array_t<double, py::array::c_style> p,
                     py::array_t<uint64, py::array::c_style> out) {
  const uint64 k = static_cast<uint64>(p.size());
  const uint64 rows = k == 0 ? 0 : static_cast<uint64>(out.size()) / k;
  tarn_rng::CoreRNG& core = coreOf(g);
  Held held(g);
  const uint64* t = trials.data();
  const bool one = trials.size() == 1;
  for (uint64 r = 0; r < (one ? 1 : rows); ++r) {
    if (tarn_rng::multinomial(core, t[r], p.data(), k, nullptr, 0) != tarn_rng::noError) {
      return false;
    }
  }
  tarn_rng::errorID e = tarn_rng::noError;
  run(static_cast<std::size_t>(out.size()), [&] {
    if (one) {
      e = tarn_rng::multinomial(core, t[0], p.data(), k, out.mutable_data(), rows);
      return;
    }
    for (uint64 r = 0; r < rows && e == tarn_rng::noError; ++r) {
      e = tarn_rng::multinomial(core, t[r], p.data(), k, out.mutable_data() + r * k, 1);
    }
  });
  return e == tarn_rng::noError;
}

bool multivariateHypergeometricRows(py::object g, CoreOf coreOf,
                                    py::array_t<uint64, py::array::c_style> colors, uint64 sample,
                                    py::array_t<uint64, py::array::c_style> out) {
  const uint64 k = static_cast<uint64>(colors.size());
  const uint64 rows = k == 0 ? 0 : static_cast<uint64>(out.size()) / k;
  tarn_rng::CoreRNG& core = coreOf(g);
  Held held(g);
  if (tarn_rng::multivariateHypergeometric(core, colors.data(), k, sample, nullptr, 0) !=
      tarn_rng::noError) {
    return false;
  }
  tarn_rng::errorID e = tarn_rng::noError;
  run(static_cast<std::size_t>(out.size()), [&] {
    e = tarn_rng::multivariateHypergeometric(core, colors.data(), k, sample, out.mutable_data(),
                                             rows);
  });
  return e == tarn_rng::noError;
}

bool multivariateNormalRows(py::object g, CoreOf coreOf,
                            py::array_t<double, py::array::c_style> mean,
                            py::array_t<double, py::array::c_style> cov,
                            py::array_t<double, py::array::c_style> out) {
  const uint64 dim = static_cast<uint64>(mean.size());
  if (static_cast<uint64>(cov.size()) != dim * dim) throw py::value_error("cov: wrong shape");
  const uint64 rows = dim == 0 ? 0 : static_cast<uint64>(out.size()) / dim;
  tarn_rng::CoreRNG& core = coreOf(g);
  Held held(g);
  if (tarn_rng::multivariateNormal(core, mean.data(), cov.data(), dim, nullptr, 0) !=
      tarn_rng::noError) {
    return false;
  }
  tarn_rng::errorID e = tarn_rng::noError;
  run(static_cast<std::size_t>(out.size()), [&] {
    e = tarn_rng::multivariateNormal(core, mean.data(), cov.data(), dim, out.mutable_data(), rows);
  });
  return e == tarn_rng::noError;
}

// One table, many draws: categories by the library's alias table.
bool discreteDraws(py::object g, CoreOf coreOf, py::array_t<double, py::array::c_style> weights,
                   py::array_t<uint64, py::array::c_style> out) {
  tarn_rng::DiscreteTable table;
  if (tarn_rng::makeDiscreteTable(weights.data(), static_cast<uint64>(weights.size()), table) !=
      tarn_rng::noError) {
    return false;
  }
  tarn_rng::CoreRNG& core = coreOf(g);
  Held held(g);
  tarn_rng::errorID e = tarn_rng::noError;
  run(static_cast<std::size_t>(out.size()), [&] {
    e = tarn_rng::discrete(core, table, out.mutable_data(), static_cast<uint64>(out.size()));
  });
  return e == tarn_rng::noError;
}

bool sampleDistinct(py::object g, CoreOf coreOf, uint64 population,
                    py::array_t<uint64, py::array::c_style> out) {
  tarn_rng::CoreRNG& core = coreOf(g);
  Held held(g);
  tarn_rng::errorID e = tarn_rng::noError;
  run(static_cast<std::size_t>(out.size()), [&] {
    e = tarn_rng::sampleWithoutReplacement(core, population, static_cast<uint64>(out.size()),
                                           out.mutable_data());
  });
  return e == tarn_rng::noError;
}

bool sampleWeightedDistinct(py::object g, CoreOf coreOf,
                            py::array_t<double, py::array::c_style> weights,
                            py::array_t<uint64, py::array::c_style> out) {
  tarn_rng::CoreRNG& core = coreOf(g);
  Held held(g);
  tarn_rng::errorID e = tarn_rng::noError;
  run(static_cast<std::size_t>(out.size()), [&] {
    e = tarn_rng::sampleWeightedWithoutReplacement(core, weights.data(),
                                                   static_cast<uint64>(weights.size()),
                                                   static_cast<uint64>(out.size()),
                                                   out.mutable_data());
  });
  return e == tarn_rng::noError;
}

// Fisher-Yates of the library (tarn_rng::shuffle) on a permutation of
// 0..n-1 in place, for shuffle, permutation and permuted along an axis.
void shuffleIndices(py::object g, CoreOf coreOf, py::array_t<uint64, py::array::c_style> index) {
  tarn_rng::CoreRNG& core = coreOf(g);
  Held held(g);
  uint64* p = index.mutable_data();
  const std::size_t n = static_cast<std::size_t>(index.size());
  run(n, [&] { tarn_rng::shuffle(core, p, p + n); });
}

// A plan from the Python Plan's fields: params a tuple of numbers, read as
// the sampler's kinds say.
tarn_rng::Plan planOf(const std::string& generator, uint64 seed, uint64 stream, bool fullPrecision,
                      const std::string& distribution, py::tuple params, uint64 block) {
  tarn_rng::Plan p;
  p.generator = generator;
  p.seed = static_cast<tarn_rng::uint32>(seed);
  p.stream = stream;
  p.fullPrecision = fullPrecision;
  p.distribution = distribution;
  p.block = block;
  const tarn_rng::SamplerInfo* s = tarn_rng::findSampler(distribution.c_str());
  for (std::size_t k = 0; k < params.size(); ++k) {
    tarn_rng::ParamValue v;
    if (s != nullptr && k < s->paramCount && s->paramKinds[k] == tarn_rng::ParamKind::count) {
      v.count = params[k].cast<uint64>();
    } else {
      v.real = params[k].cast<double>();
    }
    p.params.push_back(v);
  }
  return p;
}

const char* typeName(tarn_rng::SampleType t) {
  switch (t) {
    case tarn_rng::SampleType::float64: return "float64";
    case tarn_rng::SampleType::float32: return "float32";
    case tarn_rng::SampleType::uint64: return "uint64";
    case tarn_rng::SampleType::uint8: return "uint8";
  }
  return "float64";
}

}  // namespace

void registerSamplers(py::module_& m, CoreOf coreOf) {
  // Plans: (generator, seed, stream, full_precision, distribution, params,
  // block). _plan_check gives the element dtype's name or None for a bad
  // plan; _plan_fill fills out (1-d, C-contiguous, that dtype) with
  // elements [first, first + len(out)), False for a refused range.
  m.def("_plan_check", [](const std::string& generator, uint64 seed, uint64 stream, bool fp,
                          const std::string& distribution, py::tuple params,
                          uint64 block) -> py::object {
    const tarn_rng::Plan p = planOf(generator, seed, stream, fp, distribution, params, block);
    if (seed > 0xFFFFFFFFu || tarn_rng::checkPlan(p) != tarn_rng::noError) return py::none();
    return py::str(typeName(tarn_rng::planType(p)));
  });
  m.def("_plan_fill", [](const std::string& generator, uint64 seed, uint64 stream, bool fp,
                         const std::string& distribution, py::tuple params, uint64 block,
                         uint64 first, py::array out, unsigned threads) {
    const tarn_rng::Plan p = planOf(generator, seed, stream, fp, distribution, params, block);
    if (!(out.flags() & py::array::c_style) || !out.writeable()) {
      throw py::value_error("out must be a writeable C-contiguous array");
    }
    if (static_cast<std::size_t>(out.itemsize()) != tarn_rng::valueSize(tarn_rng::planType(p))) {
      throw py::value_error(std::string("out must be of dtype ") + typeName(tarn_rng::planType(p)));
    }
    const uint64 count = static_cast<uint64>(out.size());
    void* data = out.mutable_data();
    tarn_rng::errorID e = tarn_rng::noError;
    run(static_cast<std::size_t>(count), [&] {
      if (threads <= 1) {
        e = tarn_rng::fillBytes(p, first, count, data);
        return;
      }
      switch (tarn_rng::planType(p)) {
        case tarn_rng::SampleType::float64:
          e = tarn_rng::parallelFill(p, first, count, static_cast<double*>(data), threads);
          break;
        case tarn_rng::SampleType::float32:
          e = tarn_rng::parallelFill(p, first, count, static_cast<float*>(data), threads);
          break;
        case tarn_rng::SampleType::uint64:
          e = tarn_rng::parallelFill(p, first, count, static_cast<uint64*>(data), threads);
          break;
        case tarn_rng::SampleType::uint8:
          e = tarn_rng::parallelFill(p, first, count, static_cast<std::uint8_t*>(data), threads);
          break;
      }
    });
    return e == tarn_rng::noError;
  });

  m.def("_fill", [coreOf](py::object g, const std::string& name, py::array out, py::tuple params) {
    return fillSampler(g, coreOf, name, out, params);
  });
  m.def("_uniform_ints", [coreOf](py::object g, py::array_t<uint64, py::array::c_style> spans,
                                  py::array_t<uint64, py::array::c_style> out) {
    uniformInts(g, coreOf, spans, out);
  });
  m.def("_dirichlet", [coreOf](py::object g, py::array_t<double, py::array::c_style> alpha,
                               py::array_t<double, py::array::c_style> out) {
    return dirichletRows(g, coreOf, alpha, out);
  });
  m.def("_multinomial", [coreOf](py::object g, py::array_t<uint64, py::array::c_style> trials,
                                 py::array_t<double, py::array::c_style> p,
                                 py::array_t<uint64, py::array::c_style> out) {
    return multinomialRows(g, coreOf, trials, p, out);
  });
  m.def("_multivariate_hypergeometric",
        [coreOf](py::object g, py::array_t<uint64, py::array::c_style> colors, uint64 sample,
                 py::array_t<uint64, py::array::c_style> out) {
          return multivariateHypergeometricRows(g, coreOf, colors, sample, out);
        });
  m.def("_multivariate_normal",
        [coreOf](py::object g, py::array_t<double, py::array::c_style> mean,
                 py::array_t<double, py::array::c_style> cov,
                 py::array_t<double, py::array::c_style> out) {
          return multivariateNormalRows(g, coreOf, mean, cov, out);
        });
  m.def("_discrete", [coreOf](py::object g, py::array_t<double, py::array::c_style> weights,
                              py::array_t<uint64, py::array::c_style> out) {
    return discreteDraws(g, coreOf, weights, out);
  });
  m.def("_sample", [coreOf](py::object g, uint64 population,
                            py::array_t<uint64, py::array::c_style> out) {
    return sampleDistinct(g, coreOf, population, out);
  });
  m.def("_sample_weighted", [coreOf](py::object g, py::array_t<double, py::array::c_style> weights,
                                     py::array_t<uint64, py::array::c_style> out) {
    return sampleWeightedDistinct(g, coreOf, weights, out);
  });
  m.def("_shuffle_indices", [coreOf](py::object g, py::array_t<uint64, py::array::c_style> index) {
    shuffleIndices(g, coreOf, index);
  });
}

}  // namespace tarn_rng_python
