// The samplers of tarn_rng/distributions.h through the C interface: each C
// function checks the handle and the out array, then calls the C++ sampler,
// which checks its parameters before it draws; so a refusal draws nothing,
// and the values are the C++ bits.
#include <cstdint>
#include <cstring>
#include <new>

#include "c_api/handle.h"
#include "tarn_rng/distributions.h"
#include "tarn_rng/samplers.h"
#include "tarn_rng/tarn_rng_c.h"

using tarn_rng::CoreRNG;
using tarn_rng::c_api::fromErrorID;
using tarn_rng::c_api::guarded;
using tarn_rng::c_api::typeCode;

// Lets C code draw from the C++ samplers and get an int status code back. Each drawing function
// wraps one C++ call in a lambda and hands it to sample, which tests the pointers, runs the lambda
// on the generator inside the handle and turns the outcome into a code. Functions that take
// parameter arrays test those first with missing. This struct puts a DiscreteTable behind a
// pointer a C host can hold: it is made or cloned once, read by tarn_rng_discrete, and released by
// tarn_rng_discrete_table_free. The functions at the end answer questions about the sampler list
// and need no generator.
struct tarn_rng_discrete_table {
  tarn_rng::DiscreteTable table;
};

namespace {

// A sampler call: BAD_ARGUMENT for a null handle or a null out with values
// to write, else the C++ sampler's outcome. f draws from the generator.
// A parameter array of k elements: refused when null with k > 0. The C++
// samplers do not all check for a null array, and a C host passes one by
// mistake more easily than a C++ caller.
bool missing(const void* array, uint64_t k) { return array == nullptr && k != 0; }

// T follows from the type of out, so one template serves the double, float, uint8_t and uint64_t
// samplers. Here out and n are used only for the null test; the lambda f captures its own out and
// n, so both places must be given the same pair. Being noexcept, it ends the program rather than
// let an exception unwind into a C caller.
template <class T, class F>
int sample(tarn_rng_gen* g, T* out, uint64_t n, F&& f) noexcept {
  // A null out with n == 0 passes and f still runs, so a host can have the parameters checked
  // without a buffer.
  if (g == nullptr || (out == nullptr && n != 0)) return TARN_RNG_BAD_ARGUMENT;
  // The handle is dereferenced only after the null test above. g->rng itself is not tested, so a
  // handle must hold a generator whenever it gets here.
  return guarded([&] { return fromErrorID(f(*g->rng)); });
}

}  // namespace

extern "C" {

// The pattern for the functions below: the lambda captures by reference, which holds because
// sample calls it before returning and never stores it. low and high are passed on as they come,
// so a bad range is refused by the C++ sampler and comes back through fromErrorID.
int tarn_rng_uniform(tarn_rng_gen* g, double low, double high, double* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::uniform(r, low, high, out, n); });
}

int tarn_rng_normal_mean_sd(tarn_rng_gen* g, double mean, double stddev, double* out,
                            uint64_t n) {
  return sample(g, out, n,
                [&](CoreRNG& r) { return tarn_rng::normal(r, mean, stddev, out, n); });
}

int tarn_rng_lognormal(tarn_rng_gen* g, double mean, double sigma, double* out, uint64_t n) {
  return sample(g, out, n,
                [&](CoreRNG& r) { return tarn_rng::lognormal(r, mean, sigma, out, n); });
}

int tarn_rng_standard_cauchy(tarn_rng_gen* g, double* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::standardCauchy(r, out, n); });
}

int tarn_rng_laplace(tarn_rng_gen* g, double loc, double scale, double* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::laplace(r, loc, scale, out, n); });
}

int tarn_rng_logistic(tarn_rng_gen* g, double loc, double scale, double* out, uint64_t n) {
  return sample(g, out, n,
                [&](CoreRNG& r) { return tarn_rng::logistic(r, loc, scale, out, n); });
}

int tarn_rng_gumbel(tarn_rng_gen* g, double loc, double scale, double* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::gumbel(r, loc, scale, out, n); });
}

int tarn_rng_weibull(tarn_rng_gen* g, double a, double* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::weibull(r, a, out, n); });
}

int tarn_rng_rayleigh(tarn_rng_gen* g, double scale, double* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::rayleigh(r, scale, out, n); });
}

int tarn_rng_pareto(tarn_rng_gen* g, double a, double* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::pareto(r, a, out, n); });
}

int tarn_rng_power(tarn_rng_gen* g, double a, double* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::power(r, a, out, n); });
}

int tarn_rng_triangular(tarn_rng_gen* g, double left, double mode, double right, double* out,
                        uint64_t n) {
  return sample(g, out, n,
                [&](CoreRNG& r) { return tarn_rng::triangular(r, left, mode, right, out, n); });
}

int tarn_rng_wald(tarn_rng_gen* g, double mean, double scale, double* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::wald(r, mean, scale, out, n); });
}

int tarn_rng_von_mises(tarn_rng_gen* g, double mu, double kappa, double* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::vonMises(r, mu, kappa, out, n); });
}

int tarn_rng_uniform_float(tarn_rng_gen* g, float* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::uniformFloat(r, out, n); });
}

int tarn_rng_normal_float(tarn_rng_gen* g, float* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::normalFloat(r, out, n); });
}

int tarn_rng_standard_exponential(tarn_rng_gen* g, double* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::standardExponential(r, out, n); });
}

int tarn_rng_exponential(tarn_rng_gen* g, double scale, double* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::exponential(r, scale, out, n); });
}

int tarn_rng_standard_gamma(tarn_rng_gen* g, double shape, double* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::standardGamma(r, shape, out, n); });
}

int tarn_rng_gamma(tarn_rng_gen* g, double shape, double scale, double* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::gamma(r, shape, scale, out, n); });
}

int tarn_rng_beta(tarn_rng_gen* g, double a, double b, double* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::beta(r, a, b, out, n); });
}

int tarn_rng_chi_square(tarn_rng_gen* g, double df, double* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::chiSquare(r, df, out, n); });
}

int tarn_rng_student_t(tarn_rng_gen* g, double df, double* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::studentT(r, df, out, n); });
}

int tarn_rng_fisher_f(tarn_rng_gen* g, double dfnum, double dfden, double* out, uint64_t n) {
  return sample(g, out, n,
                [&](CoreRNG& r) { return tarn_rng::fisherF(r, dfnum, dfden, out, n); });
}

// The null test on out looks at n alone, so a null out with n > 0 is refused even when k is 0.
int tarn_rng_dirichlet(tarn_rng_gen* g, const double* alpha, uint64_t k, double* out,
                       uint64_t n) {
  // sample knows only g and out, so alpha has to be tested here, before the lambda can read it. A
  // null alpha with k == 0 goes through and the sampler decides on the empty array.
  if (missing(alpha, k)) return TARN_RNG_BAD_ARGUMENT;
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::dirichlet(r, alpha, k, out, n); });
}

int tarn_rng_bernoulli(tarn_rng_gen* g, double p, uint8_t* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::bernoulli(r, p, out, n); });
}

// trials is a parameter of the distribution and n the number of results: trials = 10 with n = 3
// asks for three counts, none above 10.
int tarn_rng_binomial(tarn_rng_gen* g, uint64_t trials, double p, uint64_t* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::binomial(r, trials, p, out, n); });
}

int tarn_rng_poisson(tarn_rng_gen* g, double mean, uint64_t* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::poisson(r, mean, out, n); });
}

int tarn_rng_geometric(tarn_rng_gen* g, double p, uint64_t* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::geometric(r, p, out, n); });
}

// The underscore in r_ keeps the parameter apart from r, the generator inside the lambda. Without
// it the lambda's r would hide the parameter.
int tarn_rng_negative_binomial(tarn_rng_gen* g, double r_, double p, uint64_t* out, uint64_t n) {
  return sample(g, out, n,
                [&](CoreRNG& r) { return tarn_rng::negativeBinomial(r, r_, p, out, n); });
}

// sample_ has its underscore because a parameter called sample would hide the template of that
// name, which the body calls.
int tarn_rng_hypergeometric(tarn_rng_gen* g, uint64_t good, uint64_t bad, uint64_t sample_,
                            uint64_t* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) {
    return tarn_rng::hypergeometric(r, good, bad, sample_, out, n);
  });
}

int tarn_rng_log_series(tarn_rng_gen* g, double p, uint64_t* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::logSeries(r, p, out, n); });
}

int tarn_rng_zipf(tarn_rng_gen* g, double a, uint64_t* out, uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::zipf(r, a, out, n); });
}

int tarn_rng_noncentral_chi_square(tarn_rng_gen* g, double df, double nonc, double* out,
                                   uint64_t n) {
  return sample(g, out, n,
                [&](CoreRNG& r) { return tarn_rng::noncentralChiSquare(r, df, nonc, out, n); });
}

int tarn_rng_noncentral_f(tarn_rng_gen* g, double dfnum, double dfden, double nonc, double* out,
                          uint64_t n) {
  return sample(g, out, n, [&](CoreRNG& r) {
    return tarn_rng::noncentralF(r, dfnum, dfden, nonc, out, n);
  });
}

int tarn_rng_multinomial(tarn_rng_gen* g, uint64_t trials, const double* p, uint64_t k,
                         uint64_t* out, uint64_t n) {
  if (missing(p, k)) return TARN_RNG_BAD_ARGUMENT;
  return sample(g, out, n,
                [&](CoreRNG& r) { return tarn_rng::multinomial(r, trials, p, k, out, n); });
}

int tarn_rng_multivariate_hypergeometric(tarn_rng_gen* g, const uint64_t* colors, uint64_t k,
                                         uint64_t sample_, uint64_t* out, uint64_t n) {
  if (missing(colors, k)) return TARN_RNG_BAD_ARGUMENT;
  return sample(g, out, n, [&](CoreRNG& r) {
    return tarn_rng::multivariateHypergeometric(r, colors, k, sample_, out, n);
  });
}

// On success *out owns a new table that the caller must release with tarn_rng_discrete_table_free.
// On any failure with a non-null out, *out is null, so a host may free it without looking at the
// code.
int tarn_rng_make_discrete_table(const double* weights, uint64_t k,
                                 tarn_rng_discrete_table** out) {
  if (out == nullptr) return TARN_RNG_BAD_ARGUMENT;
  *out = nullptr;
  return guarded([&] {
    // The table is built in a local, so a refusal by makeDiscreteTable leaves nothing on the heap
    // to release.
    tarn_rng::DiscreteTable table;
    const int code = fromErrorID(tarn_rng::makeDiscreteTable(weights, k, table));
    // The lambda has no declared return type, so each of its returns must have the same type, int.
    if (code != TARN_RNG_OK) return code;
    // *out is set only once this allocation has succeeded; if new throws, *out keeps its null.
    tarn_rng_discrete_table* t = new tarn_rng_discrete_table{std::move(table)};
    *out = t;
    return TARN_RNG_OK;
  });
}

// The clone is a separate allocation, so each handle needs its own free. *out is overwritten
// without releasing what it held, so a host that reuses a handle variable must free the old table
// first.
int tarn_rng_discrete_table_clone(tarn_rng_discrete_table** out,
                                  const tarn_rng_discrete_table* t) {
  if (out == nullptr) return TARN_RNG_BAD_ARGUMENT;
  *out = nullptr;
  // Tested after *out is cleared, so a null source also leaves the caller with a null result.
  if (t == nullptr) return TARN_RNG_BAD_ARGUMENT;
  return guarded([&] {
    *out = new tarn_rng_discrete_table{t->table};
    return TARN_RNG_OK;
  });
}

// Takes only pointers from make or clone, since delete must match their new. Null does nothing.
void tarn_rng_discrete_table_free(tarn_rng_discrete_table* t) { delete t; }

uint64_t tarn_rng_discrete_table_size(const tarn_rng_discrete_table* t) {
  return t ? t->table.size() : 0;
}

// The table is taken as const and stays with the caller, so one table can serve many calls. t is
// tested here because the lambda reads t->table.
int tarn_rng_discrete(tarn_rng_gen* g, const tarn_rng_discrete_table* t, uint64_t* out,
                      uint64_t n) {
  if (t == nullptr) return TARN_RNG_BAD_ARGUMENT;
  return sample(g, out, n, [&](CoreRNG& r) { return tarn_rng::discrete(r, t->table, out, n); });
}

int tarn_rng_multivariate_normal(tarn_rng_gen* g, const double* mean, const double* cov,
                                 uint64_t dim, double* out, uint64_t n) {
  // missing asks only whether the count is zero, so dim serves for both arrays whatever number of
  // elements cov holds.
  if (missing(mean, dim) || missing(cov, dim)) return TARN_RNG_BAD_ARGUMENT;
  return sample(g, out, n, [&](CoreRNG& r) {
    return tarn_rng::multivariateNormal(r, mean, cov, dim, out, n);
  });
}

// k is both the number of items drawn and the length of out, so it stands where the other
// functions pass n: population = 10 with k = 3 writes to three slots.
int tarn_rng_sample_without_replacement(tarn_rng_gen* g, uint64_t population, uint64_t k,
                                        uint64_t* out) {
  return sample(g, out, k, [&](CoreRNG& r) {
    return tarn_rng::sampleWithoutReplacement(r, population, k, out);
  });
}

int tarn_rng_sample_weighted_without_replacement(tarn_rng_gen* g, const double* weights,
                                                 uint64_t population, uint64_t k,
                                                 uint64_t* out) {
  // weights is measured by population, not by k: null weights with population = 5 are refused even
  // when k is 0.
  if (missing(weights, population)) return TARN_RNG_BAD_ARGUMENT;
  return sample(g, out, k, [&](CoreRNG& r) {
    return tarn_rng::sampleWeightedWithoutReplacement(r, weights, population, k, out);
  });
}

size_t tarn_rng_sampler_count(void) {
  std::size_t count = 0;
  (void)tarn_rng::samplerList(&count);
  return count;
}

// Valid indices run from 0 to the count less one, and anything beyond gives null, so a host can
// step i up until it sees null. The name is the list's own pointer, not a copy, and must not be
// freed.
const char* tarn_rng_sampler_name(size_t i) {
  std::size_t count = 0;
  const tarn_rng::SamplerInfo* list = tarn_rng::samplerList(&count);
  return i < count ? list[i].name : nullptr;
}

int tarn_rng_sampler_info(const char* name, int* type, size_t* n_params) {
  // A null name is caught before findSampler is called, and then shares the error code of an
  // unknown name.
  const tarn_rng::SamplerInfo* s = name ? tarn_rng::findSampler(name) : nullptr;
  if (s == nullptr) return TARN_RNG_BAD_ARGUMENT;
  // Both results are optional: a null pointer skips that one. Nothing is written when the name is
  // refused.
  if (type != nullptr) *type = typeCode(s->type);
  if (n_params != nullptr) *n_params = s->paramCount;
  return TARN_RNG_OK;
}

int tarn_rng_sampler_param(const char* name, size_t i, const char** param_name, int* kind) {
  const tarn_rng::SamplerInfo* s = name ? tarn_rng::findSampler(name) : nullptr;
  // The order matters: s must be known to be non-null before paramCount is read. With paramCount =
  // 2, i may be 0 or 1.
  if (s == nullptr || i >= s->paramCount) return TARN_RNG_BAD_ARGUMENT;
  if (param_name != nullptr) *param_name = s->paramNames[i];
  // Every kind other than count is reported as real, so a new ParamKind would need its own case
  // here.
  if (kind != nullptr) {
    *kind = s->paramKinds[i] == tarn_rng::ParamKind::count ? TARN_RNG_PARAM_COUNT
                                                            : TARN_RNG_PARAM_REAL;
  }
  return TARN_RNG_OK;
}

// Gives the bytes per element for a type code, so a host can size its buffer: 1000 values take
// 1000 bytes as UINT8 and 8000 as UINT64.
size_t tarn_rng_type_size(int type) {
  switch (type) {
    case TARN_RNG_TYPE_FLOAT64: return sizeof(double);
    case TARN_RNG_TYPE_FLOAT32: return sizeof(float);
    case TARN_RNG_TYPE_UINT64: return sizeof(uint64_t);
    case TARN_RNG_TYPE_UINT8: return sizeof(uint8_t);
    // An unknown code gives 0, which a host should test for before multiplying it into a buffer
    // size.
    default: return 0;
  }
}

}  // extern "C"
