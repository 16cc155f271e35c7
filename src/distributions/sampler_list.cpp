// The scalar-parameter samplers by name (tarn_rng/samplers.h).
#include "tarn_rng/samplers.h"

#include <cstring>

#include "tarn_rng/distributions.h"

namespace tarn_rng {
namespace {

// One row per sampler: name, element type of the output, number of parameters, their names, their
// kinds, and an adapter that captures nothing and forwards to the typed function. The fields of a
// row must agree with each other, as the compiler does not tie them together: the number matches
// both lists, p[i] is read through the member its kind names, and the cast of out matches the
// element type. A caller sizes its buffer and fills p from the row alone, so a mismatch would
// reinterpret memory rather than fail to build.
const SamplerInfo SAMPLERS[] = {
    {"uniform", SampleType::float64, 2, {"low", "high"}, {ParamKind::real, ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       return uniform(g, p[0].real, p[1].real, static_cast<double*>(out), n);
     }},
    {"normal", SampleType::float64, 2, {"mean", "stddev"}, {ParamKind::real, ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       // Five arguments select the overload with mean and stddev; the standardNormal row calls the
       // three-argument one.
       return tarn_rng::normal(g, p[0].real, p[1].real, static_cast<double*>(out), n);
     }},
    {"standardNormal", SampleType::float64, 0, {}, {},
     [](CoreRNG& g, const ParamValue*, void* out, uint64 n) {
       // This overload returns void, since it has no parameter to refuse.
       tarn_rng::normal(g, static_cast<double*>(out), n);
       // The adapter supplies the success code itself, so that this row reports a result like the
       // others.
       return noError;
     }},
    {"lognormal", SampleType::float64, 2, {"mean", "sigma"}, {ParamKind::real, ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       return lognormal(g, p[0].real, p[1].real, static_cast<double*>(out), n);
     }},
    {"standardCauchy", SampleType::float64, 0, {}, {},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       (void)p;
       return standardCauchy(g, static_cast<double*>(out), n);
     }},
    {"laplace", SampleType::float64, 2, {"loc", "scale"}, {ParamKind::real, ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       return laplace(g, p[0].real, p[1].real, static_cast<double*>(out), n);
     }},
    {"logistic", SampleType::float64, 2, {"loc", "scale"}, {ParamKind::real, ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       return logistic(g, p[0].real, p[1].real, static_cast<double*>(out), n);
     }},
    {"gumbel", SampleType::float64, 2, {"loc", "scale"}, {ParamKind::real, ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       return gumbel(g, p[0].real, p[1].real, static_cast<double*>(out), n);
     }},
    {"weibull", SampleType::float64, 1, {"a"}, {ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       return weibull(g, p[0].real, static_cast<double*>(out), n);
     }},
    {"rayleigh", SampleType::float64, 1, {"scale"}, {ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       return rayleigh(g, p[0].real, static_cast<double*>(out), n);
     }},
    {"pareto", SampleType::float64, 1, {"a"}, {ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       return pareto(g, p[0].real, static_cast<double*>(out), n);
     }},
    {"power", SampleType::float64, 1, {"a"}, {ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       return power(g, p[0].real, static_cast<double*>(out), n);
     }},
    {"triangular", SampleType::float64, 3, {"left", "mode", "right"}, {ParamKind::real, ParamKind::real, ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       // The order is left, mode, right, as in the row's names; all three are doubles, so a swap
       // would still compile.
       return triangular(g, p[0].real, p[1].real, p[2].real, static_cast<double*>(out), n);
     }},
    {"wald", SampleType::float64, 2, {"mean", "scale"}, {ParamKind::real, ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       return wald(g, p[0].real, p[1].real, static_cast<double*>(out), n);
     }},
    {"vonMises", SampleType::float64, 2, {"mu", "kappa"}, {ParamKind::real, ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       return vonMises(g, p[0].real, p[1].real, static_cast<double*>(out), n);
     }},
    {"uniformFloat", SampleType::float32, 0, {}, {},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       (void)p;
       // The elements are 4-byte floats here, so n values fill half the bytes that a float64 row
       // needs.
       return uniformFloat(g, static_cast<float*>(out), n);
     }},
    {"normalFloat", SampleType::float32, 0, {}, {},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       (void)p;
       return normalFloat(g, static_cast<float*>(out), n);
     }},
    {"standardExponential", SampleType::float64, 0, {}, {},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       (void)p;
       return standardExponential(g, static_cast<double*>(out), n);
     }},
    {"exponential", SampleType::float64, 1, {"scale"}, {ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       // A scale that is NaN, zero, negative or infinite comes back as invalidArgument before
       // anything is drawn, with out untouched.
       return exponential(g, p[0].real, static_cast<double*>(out), n);
     }},
    {"standardGamma", SampleType::float64, 1, {"shape"}, {ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       return standardGamma(g, p[0].real, static_cast<double*>(out), n);
     }},
    {"gamma", SampleType::float64, 2, {"shape", "scale"}, {ParamKind::real, ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       // Shape comes first and scale second. Shape 1 takes the exponential ziggurat instead of the
       // gamma sampler, so it uses a different number of deviates from its neighbours.
       return gamma(g, p[0].real, p[1].real, static_cast<double*>(out), n);
     }},
    {"beta", SampleType::float64, 2, {"a", "b"}, {ParamKind::real, ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       // The pair of shapes decides the method: 0.5 and 1 go through Johnk's method at two or more
       // deviates a value, while 0.5 and 2 go through two gammas at five or more (3 for the
       // boosted shape, 2 for the other).
       return beta(g, p[0].real, p[1].real, static_cast<double*>(out), n);
     }},
    {"chiSquare", SampleType::float64, 1, {"df"}, {ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       // Drawn as a gamma of shape df / 2 times 2: df = 3 gives shape 1.5, and df = 2 gives shape
       // 1, which is the exponential ziggurat doubled.
       return chiSquare(g, p[0].real, static_cast<double*>(out), n);
     }},
    {"studentT", SampleType::float64, 1, {"df"}, {ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       return studentT(g, p[0].real, static_cast<double*>(out), n);
     }},
    {"fisherF", SampleType::float64, 2, {"dfnum", "dfden"}, {ParamKind::real, ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       // The numerator's gamma is drawn before the denominator's, so swapping the two parameters
       // changes both the distribution and the use of the stream.
       return fisherF(g, p[0].real, p[1].real, static_cast<double*>(out), n);
     }},
    {"bernoulli", SampleType::uint8, 1, {"p"}, {ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       return bernoulli(g, p[0].real, static_cast<std::uint8_t*>(out), n);
     }},
    {"binomial", SampleType::uint64, 2, {"trials", "p"}, {ParamKind::count, ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       // The kinds are mixed: trials is read as a count and p as a real, in step with the row's
       // list of kinds.
       return binomial(g, p[0].count, p[1].real, static_cast<uint64*>(out), n);
     }},
    {"poisson", SampleType::uint64, 1, {"mean"}, {ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       return poisson(g, p[0].real, static_cast<uint64*>(out), n);
     }},
    {"geometric", SampleType::uint64, 1, {"p"}, {ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       return geometric(g, p[0].real, static_cast<uint64*>(out), n);
     }},
    {"negativeBinomial", SampleType::uint64, 2, {"r", "p"}, {ParamKind::real, ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       // Here r is a real, unlike the count of trials in binomial.
       return negativeBinomial(g, p[0].real, p[1].real, static_cast<uint64*>(out), n);
     }},
    {"hypergeometric", SampleType::uint64, 3, {"good", "bad", "sample"}, {ParamKind::count, ParamKind::count, ParamKind::count},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       return hypergeometric(g, p[0].count, p[1].count, p[2].count, static_cast<uint64*>(out), n);
     }},
    {"logSeries", SampleType::uint64, 1, {"p"}, {ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       return logSeries(g, p[0].real, static_cast<uint64*>(out), n);
     }},
    {"zipf", SampleType::uint64, 1, {"a"}, {ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       return zipf(g, p[0].real, static_cast<uint64*>(out), n);
     }},
    {"noncentralChiSquare", SampleType::float64, 2, {"df", "nonc"}, {ParamKind::real, ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       return noncentralChiSquare(g, p[0].real, p[1].real, static_cast<double*>(out), n);
     }},
    {"noncentralF", SampleType::float64, 3, {"dfnum", "dfden", "nonc"}, {ParamKind::real, ParamKind::real, ParamKind::real},
     [](CoreRNG& g, const ParamValue* p, void* out, uint64 n) {
       return noncentralF(g, p[0].real, p[1].real, p[2].real, static_cast<double*>(out), n);
     }},
};

}  // namespace

// Writes the number of rows through count, which must not be null, and returns the first row. The
// number comes from the array's size, so a new row needs no other change here.
const SamplerInfo* samplerList(std::size_t* count) {
  *count = sizeof SAMPLERS / sizeof SAMPLERS[0];
  // The table has static storage, so the pointer stays valid for the whole run and the caller must
  // not free it.
  return SAMPLERS;
}

// Linear search by exact, case-sensitive name: "gamma" finds its row, "Gamma" finds nothing. The
// first match wins, so a repeated name would hide the later row.
const SamplerInfo* findSampler(const char* name) {
  // strcmp needs two real strings, so a null name is answered as not found before the loop.
  if (name == nullptr) return nullptr;
  // s must stay a reference: the address returned below is then that of the table's row, not of a
  // copy that dies with the loop.
  for (const SamplerInfo& s : SAMPLERS) {
    if (std::strcmp(s.name, name) == 0) return &s;
  }
  // An unknown name is an ordinary result, so callers test for null before using the row.
  return nullptr;
}

}  // namespace tarn_rng
