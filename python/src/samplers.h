// The samplers' entry points of the module (samplers.cpp), registered by
// module.cpp, which alone knows how a generator object holds its generator.
#ifndef TARN_RNG_PYTHON_SAMPLERS_H
#define TARN_RNG_PYTHON_SAMPLERS_H

#include <pybind11/pybind11.h>

#include <tarn_rng/core.h>

namespace tarn_rng_python {

// The generator a Python generator object holds; TypeError for any other.
using CoreOf = tarn_rng::CoreRNG& (*)(pybind11::handle);

void registerSamplers(pybind11::module_& m, CoreOf coreOf);

}  // namespace tarn_rng_python

#endif  // TARN_RNG_PYTHON_SAMPLERS_H
