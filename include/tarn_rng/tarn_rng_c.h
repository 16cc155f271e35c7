/* The C interface of tarn_rng: every generator of the library's list behind
 * one opaque handle, for C hosts and for bindings that speak C. Every
 * function that can fail returns one of the TARN_RNG_* codes below; a
 * function that returns anything but TARN_RNG_OK has changed nothing (no
 * generator, no output buffer beyond what its comment says). No exception
 * ever leaves these functions: running out of memory is TARN_RNG_NO_MEMORY.
 *
 * A handle is used by one thread at a time; different handles are
 * independent. The library keeps no global mutable state.
 *
 * Unless a comment says otherwise, a NULL handle or a NULL out-pointer is
 * TARN_RNG_BAD_ARGUMENT. An array argument of n elements may be NULL when
 * n is 0.
 *
 * When several codes apply, the first of this order wins:
 *   1. BAD_ARGUMENT for a NULL handle (generator, table or plan);
 *   2. UNSUPPORTED, when the generator lacks the operation (even for n = 0);
 *   3. BAD_ARGUMENT for any other argument: a NULL pointer, an unknown name,
 *      a wrong size, a parameter outside its distribution's domain;
 *   4. the operation's own refusal: INVALID_STATE, INVALID_SUBSTREAM;
 *   5. NO_MEMORY, when an allocation fails on the way.
 * So a sampler called with a bad parameter and a NULL out returns
 * BAD_ARGUMENT, and whichever code is returned, nothing was drawn. */
#ifndef TARN_RNG_TARN_RNG_C_H
#define TARN_RNG_TARN_RNG_C_H

#include <stddef.h>
#include <stdint.h>

#include "tarn_rng/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The result codes. 1 and 2 are the values of the C++ errorID. */
#define TARN_RNG_OK 0
#define TARN_RNG_INVALID_STATE 1      /* a State or checkpoint was refused */
#define TARN_RNG_INVALID_SUBSTREAM 2  /* k >= the number of substreams */
#define TARN_RNG_UNSUPPORTED 3        /* the generator has no such operation */
#define TARN_RNG_BAD_ARGUMENT 4       /* NULL, unknown name, wrong size */
#define TARN_RNG_NO_MEMORY 5          /* an allocation failed */

/* A generator of any class of the list. */
typedef struct tarn_rng_gen tarn_rng_gen;
/* A discrete table (categories with weights), built once and read by any
 * number of generators, from several threads at once. */
typedef struct tarn_rng_discrete_table tarn_rng_discrete_table;
/* A plan of a whole array (below). */
typedef struct tarn_rng_plan tarn_rng_plan;

/* ---- The library's version ---- */

/* The version compiled into the library: major * 10000 + minor * 100 +
 * patch, and the string "major.minor.patch" (static), the values of
 * TARN_RNG_VERSION and TARN_RNG_VERSION_STRING in the C++ header
 * tarn_rng/version.h when the library was built. */
TARN_RNG_EXPORT int tarn_rng_version(void);
TARN_RNG_EXPORT const char* tarn_rng_version_string(void);

/* ---- The list of generators ---- */

/* The number of generator classes. */
TARN_RNG_EXPORT size_t tarn_rng_generator_count(void);
/* The name of class i (0 <= i < count), in the list's order, or NULL past
 * the end. The string is static. */
TARN_RNG_EXPORT const char* tarn_rng_generator_name(size_t i);

/* A short English description of a result code, static; an unknown code
 * gives "unknown tarn_rng error code", never NULL. */
TARN_RNG_EXPORT const char* tarn_rng_error_string(int code);

/* ---- Making and freeing ---- */

/* A new generator of the class named, as its C++ constructor makes it:
 * seed, stream and full_precision (nonzero: on). BAD_ARGUMENT for a NULL or
 * unknown name, a nonzero stream for a single-stream generator and a stream
 * at or above the generator's number of streams (the rule of every host,
 * docs/guide.md). On any failure *out (if out is not NULL) is set to NULL. */
TARN_RNG_EXPORT int tarn_rng_new(tarn_rng_gen** out, const char* name, uint32_t seed,
                                 uint64_t stream, int full_precision);
/* An independent copy of g in the same position, settings and seed. On any
 * failure *out (if out is not NULL) is set to NULL. */
TARN_RNG_EXPORT int tarn_rng_clone(tarn_rng_gen** out, const tarn_rng_gen* g);
/* Frees g; NULL is ignored. */
TARN_RNG_EXPORT void tarn_rng_free(tarn_rng_gen* g);

/* g's class name (static), or NULL for a NULL handle. */
TARN_RNG_EXPORT const char* tarn_rng_name(const tarn_rng_gen* g);
/* 1 when g draws normals with tarn_rng_randn, else 0 (also for NULL). */
TARN_RNG_EXPORT int tarn_rng_has_randn(const tarn_rng_gen* g);
/* 1 when g has streams, substreams, advance and jumps, else 0 (also for
 * NULL). */
TARN_RNG_EXPORT int tarn_rng_has_streams(const tarn_rng_gen* g);

/* ---- Drawing ---- */

/* Writes n uniform deviates to out[0..n-1]. */
TARN_RNG_EXPORT int tarn_rng_randu(tarn_rng_gen* g, double* out, uint64_t n);
/* Writes n standard normal deviates by g's own sampler; UNSUPPORTED (even
 * for n = 0) when g has none. */
TARN_RNG_EXPORT int tarn_rng_randn(tarn_rng_gen* g, double* out, uint64_t n);
/* Writes n standard normal deviates by the library's ziggurat sampler over
 * g's uniform deviates; works on every generator. */
TARN_RNG_EXPORT int tarn_rng_normal(tarn_rng_gen* g, double* out, uint64_t n);
/* *out = an integer uniform on [0, n); n = 0 stands for 2^64. */
TARN_RNG_EXPORT int tarn_rng_uniform_int(tarn_rng_gen* g, uint64_t n, uint64_t* out);
/* count values of tarn_rng_uniform_int(g, n, ...) into out[0..count-1]: the
 * same values and deviates as count calls. */
TARN_RNG_EXPORT int tarn_rng_uniform_ints(tarn_rng_gen* g, uint64_t n, uint64_t* out,
                                          uint64_t count);

/* One value, for hosts that ask for one at a time (GSL, R): the next
 * deviate (what tarn_rng_randu(g, out, 1) writes), and the next deviate's
 * word floor(u * 2^32) (the library's word mapping, tarn_rng/bits.h: one
 * word is exactly one deviate). A NULL out or handle is BAD_ARGUMENT with
 * nothing drawn. */
TARN_RNG_EXPORT int tarn_rng_next_double(tarn_rng_gen* g, double* out);
TARN_RNG_EXPORT int tarn_rng_next_u32(tarn_rng_gen* g, uint32_t* out);
/* n words of that mapping, one deviate each, into out[0..n-1]. */
TARN_RNG_EXPORT int tarn_rng_words(tarn_rng_gen* g, uint32_t* out, uint64_t n);

/* Reseeds: g then draws what a new generator with this seed and g's
 * settings (full_precision, stream and substream indices) draws. */
TARN_RNG_EXPORT int tarn_rng_reset(tarn_rng_gen* g, uint32_t seed);
/* *out = the seed of the last reset (or of making). */
TARN_RNG_EXPORT int tarn_rng_seed(const tarn_rng_gen* g, uint32_t* out);

/* *out = 1 or 0: whether full precision is on. */
TARN_RNG_EXPORT int tarn_rng_get_full_precision(const tarn_rng_gen* g, int* out);
/* Nonzero turns it on; takes effect at the next draw, in the generators
 * that offer two formats. */
TARN_RNG_EXPORT int tarn_rng_set_full_precision(tarn_rng_gen* g, int value);

/* ---- Streams: UNSUPPORTED, with nothing written, on a generator without
 * streams ---- */

/* Moves ahead by n draws without producing them. */
TARN_RNG_EXPORT int tarn_rng_advance(tarn_rng_gen* g, uint64_t n);
/* Moves to the start of substream k of g's stream, counting from the stored
 * substream index; INVALID_SUBSTREAM, with nothing changed, when k is not
 * below the number of substreams. */
TARN_RNG_EXPORT int tarn_rng_jump_to_substream(tarn_rng_gen* g, uint64_t k);
TARN_RNG_EXPORT int tarn_rng_num_streams(const tarn_rng_gen* g, uint64_t* out);
TARN_RNG_EXPORT int tarn_rng_num_substreams(const tarn_rng_gen* g, uint64_t* out);
TARN_RNG_EXPORT int tarn_rng_log2_stream_len(const tarn_rng_gen* g, uint64_t* out);
TARN_RNG_EXPORT int tarn_rng_log2_substream_len(const tarn_rng_gen* g, uint64_t* out);
TARN_RNG_EXPORT int tarn_rng_get_stream_index(const tarn_rng_gen* g, uint64_t* out);
TARN_RNG_EXPORT int tarn_rng_get_substream_index(const tarn_rng_gen* g, uint64_t* out);
/* Store only: a new stream takes effect at the next reset, and jumps count
 * from the stored substream. BAD_ARGUMENT, with nothing changed, for a
 * stream at or above tarn_rng_num_streams or a substream at or above
 * tarn_rng_num_substreams. */
TARN_RNG_EXPORT int tarn_rng_set_stream_index(tarn_rng_gen* g, uint64_t stream);
TARN_RNG_EXPORT int tarn_rng_set_substream_index(tarn_rng_gen* g, uint64_t substream);

/* ---- State: the recurrence's position as the bytes of the C++ State, in
 * this machine's byte order (docs/generators.md has each layout) ---- */

/* The size of g's State in bytes, or 0 for a NULL handle. */
TARN_RNG_EXPORT size_t tarn_rng_state_size(const tarn_rng_gen* g);
/* Copies the State into buf; size must equal tarn_rng_state_size(g), else
 * BAD_ARGUMENT with buf untouched. */
TARN_RNG_EXPORT int tarn_rng_get_state(const tarn_rng_gen* g, void* buf, size_t size);
/* Installs a State of g's class (size as above). INVALID_STATE when the
 * generator refuses it; every refusal leaves g unchanged. */
TARN_RNG_EXPORT int tarn_rng_set_state(tarn_rng_gen* g, const void* buf, size_t size);

/* ---- Checkpoints: the whole generator in a byte-order-fixed record with a
 * version and CRC-32 (tarn_rng/checkpoint.h), restorable on any machine ---- */

/* The size of g's checkpoint in bytes; 0 for a NULL handle, or when memory
 * runs out while it is made. */
TARN_RNG_EXPORT size_t tarn_rng_checkpoint_size(const tarn_rng_gen* g);
/* Writes g's checkpoint to buf[0..size-1]. *written, when written is not
 * NULL, gets the checkpoint's size whenever g is a handle: on success the
 * bytes written, and with a NULL or too small buf (BAD_ARGUMENT, nothing
 * written) the size needed. */
TARN_RNG_EXPORT int tarn_rng_save_checkpoint(const tarn_rng_gen* g, void* buf, size_t size,
                                             size_t* written);
/* A new generator of the class and in the position a checkpoint holds.
 * INVALID_STATE for a refused checkpoint (cut, damaged, of an unknown
 * class, or holding a State its class refuses), including an empty one;
 * NULL data with size > 0 is BAD_ARGUMENT. On any failure *out (if out is
 * not NULL) is set to NULL. */
TARN_RNG_EXPORT int tarn_rng_load_checkpoint(tarn_rng_gen** out, const void* data, size_t size);
/* Installs a checkpoint of g's own class into g: State, seed,
 * full_precision and indices. INVALID_STATE, with g unchanged, for a refused
 * checkpoint or one of another class; NULL data as for loading. */
TARN_RNG_EXPORT int tarn_rng_restore_checkpoint(tarn_rng_gen* g, const void* data, size_t size);

/* Why a checkpoint was refused (the C++ CheckpointProblem). */
#define TARN_RNG_CHECKPOINT_ACCEPTED 0          /* not refused */
#define TARN_RNG_CHECKPOINT_TRUNCATED 1         /* shorter than its fields say, or empty */
#define TARN_RNG_CHECKPOINT_NOT_A_CHECKPOINT 2  /* does not start with "TARNCKPT" */
#define TARN_RNG_CHECKPOINT_UNKNOWN_VERSION 3   /* a format this library does not read */
#define TARN_RNG_CHECKPOINT_CORRUPTED 4         /* CRC-32 mismatch, or bytes after it */
#define TARN_RNG_CHECKPOINT_MALFORMED 5         /* a field out of its range */
#define TARN_RNG_CHECKPOINT_UNKNOWN_GENERATOR 6 /* a class not in the list */
#define TARN_RNG_CHECKPOINT_OTHER_GENERATOR 7   /* restore: not g's class */
#define TARN_RNG_CHECKPOINT_REFUSED_STATE 8     /* the class refuses its State */

/* tarn_rng_load_checkpoint and tarn_rng_restore_checkpoint that also say
 * why: *reason (when reason is not NULL) is one of the codes above whenever
 * the call returns INVALID_STATE, and TARN_RNG_CHECKPOINT_ACCEPTED for every
 * other result (success, BAD_ARGUMENT, NO_MEMORY). */
TARN_RNG_EXPORT int tarn_rng_load_checkpoint_ex(tarn_rng_gen** out, const void* data,
                                                size_t size, int* reason);
TARN_RNG_EXPORT int tarn_rng_restore_checkpoint_ex(tarn_rng_gen* g, const void* data,
                                                   size_t size, int* reason);
/* A short English description of a reason, static; an unknown reason gives
 * "unknown checkpoint reason", never NULL. */
TARN_RNG_EXPORT const char* tarn_rng_checkpoint_reason_string(int reason);

/* ---- Distributions (tarn_rng/distributions.h, docs/distributions.md) ----
 * One function per C++ sampler, named tarn_rng_ + its name in snake case,
 * with its arguments in the C++ order: generator, parameters, out, n. The
 * values are the C++ sampler's, bit for bit, and the generator moves as it
 * would. A parameter outside the domain (docs/distributions.md), a NULL
 * parameter array or a NULL out with n > 0 is BAD_ARGUMENT with nothing
 * drawn and out not written. The standard normal is tarn_rng_normal above;
 * the normal with a mean and a deviation is tarn_rng_normal_mean_sd. */

/* Continuous: location-scale and inversion families. */
TARN_RNG_EXPORT int tarn_rng_uniform(tarn_rng_gen* g, double low, double high, double* out,
                                     uint64_t n);
TARN_RNG_EXPORT int tarn_rng_normal_mean_sd(tarn_rng_gen* g, double mean, double stddev,
                                            double* out, uint64_t n);
TARN_RNG_EXPORT int tarn_rng_lognormal(tarn_rng_gen* g, double mean, double sigma, double* out,
                                       uint64_t n);
TARN_RNG_EXPORT int tarn_rng_standard_cauchy(tarn_rng_gen* g, double* out, uint64_t n);
TARN_RNG_EXPORT int tarn_rng_laplace(tarn_rng_gen* g, double loc, double scale, double* out,
                                     uint64_t n);
TARN_RNG_EXPORT int tarn_rng_logistic(tarn_rng_gen* g, double loc, double scale, double* out,
                                      uint64_t n);
TARN_RNG_EXPORT int tarn_rng_gumbel(tarn_rng_gen* g, double loc, double scale, double* out,
                                    uint64_t n);
TARN_RNG_EXPORT int tarn_rng_weibull(tarn_rng_gen* g, double a, double* out, uint64_t n);
TARN_RNG_EXPORT int tarn_rng_rayleigh(tarn_rng_gen* g, double scale, double* out, uint64_t n);
TARN_RNG_EXPORT int tarn_rng_pareto(tarn_rng_gen* g, double a, double* out, uint64_t n);
TARN_RNG_EXPORT int tarn_rng_power(tarn_rng_gen* g, double a, double* out, uint64_t n);
TARN_RNG_EXPORT int tarn_rng_triangular(tarn_rng_gen* g, double left, double mode, double right,
                                        double* out, uint64_t n);
TARN_RNG_EXPORT int tarn_rng_wald(tarn_rng_gen* g, double mean, double scale, double* out,
                                  uint64_t n);
TARN_RNG_EXPORT int tarn_rng_von_mises(tarn_rng_gen* g, double mu, double kappa, double* out,
                                       uint64_t n);
TARN_RNG_EXPORT int tarn_rng_uniform_float(tarn_rng_gen* g, float* out, uint64_t n);
TARN_RNG_EXPORT int tarn_rng_normal_float(tarn_rng_gen* g, float* out, uint64_t n);

/* Continuous: exponential and gamma families. */
TARN_RNG_EXPORT int tarn_rng_standard_exponential(tarn_rng_gen* g, double* out, uint64_t n);
TARN_RNG_EXPORT int tarn_rng_exponential(tarn_rng_gen* g, double scale, double* out, uint64_t n);
TARN_RNG_EXPORT int tarn_rng_standard_gamma(tarn_rng_gen* g, double shape, double* out,
                                            uint64_t n);
TARN_RNG_EXPORT int tarn_rng_gamma(tarn_rng_gen* g, double shape, double scale, double* out,
                                   uint64_t n);
TARN_RNG_EXPORT int tarn_rng_beta(tarn_rng_gen* g, double a, double b, double* out, uint64_t n);
TARN_RNG_EXPORT int tarn_rng_chi_square(tarn_rng_gen* g, double df, double* out, uint64_t n);
TARN_RNG_EXPORT int tarn_rng_student_t(tarn_rng_gen* g, double df, double* out, uint64_t n);
TARN_RNG_EXPORT int tarn_rng_fisher_f(tarn_rng_gen* g, double dfnum, double dfden, double* out,
                                      uint64_t n);
/* n rows of k values: out holds n * k doubles. */
TARN_RNG_EXPORT int tarn_rng_dirichlet(tarn_rng_gen* g, const double* alpha, uint64_t k,
                                       double* out, uint64_t n);

/* Counts. bernoulli writes 0 or 1 bytes. */
TARN_RNG_EXPORT int tarn_rng_bernoulli(tarn_rng_gen* g, double p, uint8_t* out, uint64_t n);
TARN_RNG_EXPORT int tarn_rng_binomial(tarn_rng_gen* g, uint64_t trials, double p, uint64_t* out,
                                      uint64_t n);
TARN_RNG_EXPORT int tarn_rng_poisson(tarn_rng_gen* g, double mean, uint64_t* out, uint64_t n);
TARN_RNG_EXPORT int tarn_rng_geometric(tarn_rng_gen* g, double p, uint64_t* out, uint64_t n);
TARN_RNG_EXPORT int tarn_rng_negative_binomial(tarn_rng_gen* g, double r, double p,
                                               uint64_t* out, uint64_t n);
TARN_RNG_EXPORT int tarn_rng_hypergeometric(tarn_rng_gen* g, uint64_t good, uint64_t bad,
                                            uint64_t sample, uint64_t* out, uint64_t n);
TARN_RNG_EXPORT int tarn_rng_log_series(tarn_rng_gen* g, double p, uint64_t* out, uint64_t n);
TARN_RNG_EXPORT int tarn_rng_zipf(tarn_rng_gen* g, double a, uint64_t* out, uint64_t n);
TARN_RNG_EXPORT int tarn_rng_noncentral_chi_square(tarn_rng_gen* g, double df, double nonc,
                                                   double* out, uint64_t n);
TARN_RNG_EXPORT int tarn_rng_noncentral_f(tarn_rng_gen* g, double dfnum, double dfden,
                                          double nonc, double* out, uint64_t n);
/* n rows of k counts: out holds n * k values. */
TARN_RNG_EXPORT int tarn_rng_multinomial(tarn_rng_gen* g, uint64_t trials, const double* p,
                                         uint64_t k, uint64_t* out, uint64_t n);
TARN_RNG_EXPORT int tarn_rng_multivariate_hypergeometric(tarn_rng_gen* g, const uint64_t* colors,
                                                         uint64_t k, uint64_t sample,
                                                         uint64_t* out, uint64_t n);

/* Categories. A table of k weights (1 <= k <= 2^32, finite, non-negative,
 * not all zero); on any failure *out (if out is not NULL) is set to NULL.
 * The arguments are in the C++ order of makeDiscreteTable. */
TARN_RNG_EXPORT int tarn_rng_make_discrete_table(const double* weights, uint64_t k,
                                                 tarn_rng_discrete_table** out);
/* An independent copy of t; on any failure *out (if out is not NULL) is set
 * to NULL. */
TARN_RNG_EXPORT int tarn_rng_discrete_table_clone(tarn_rng_discrete_table** out,
                                                  const tarn_rng_discrete_table* t);
/* Frees t; NULL is ignored. */
TARN_RNG_EXPORT void tarn_rng_discrete_table_free(tarn_rng_discrete_table* t);
/* The number of categories, or 0 for a NULL table. */
TARN_RNG_EXPORT uint64_t tarn_rng_discrete_table_size(const tarn_rng_discrete_table* t);
/* n categories of t, each in 0..k-1. */
TARN_RNG_EXPORT int tarn_rng_discrete(tarn_rng_gen* g, const tarn_rng_discrete_table* t,
                                      uint64_t* out, uint64_t n);
/* n rows of dim: mean[dim], cov[dim * dim] row-major; out holds n * dim. */
TARN_RNG_EXPORT int tarn_rng_multivariate_normal(tarn_rng_gen* g, const double* mean,
                                                 const double* cov, uint64_t dim, double* out,
                                                 uint64_t n);
/* k distinct values of 0..population-1 into out[0..k-1]. */
TARN_RNG_EXPORT int tarn_rng_sample_without_replacement(tarn_rng_gen* g, uint64_t population,
                                                        uint64_t k, uint64_t* out);
TARN_RNG_EXPORT int tarn_rng_sample_weighted_without_replacement(tarn_rng_gen* g,
                                                                 const double* weights,
                                                                 uint64_t population,
                                                                 uint64_t k, uint64_t* out);

/* ---- The samplers by name (tarn_rng/samplers.h): those whose parameters
 * are scalars, in a fixed order, under their C++ names ("standardGamma").
 * These names are what a plan takes. ---- */

/* What a sampler or plan writes. */
#define TARN_RNG_TYPE_FLOAT64 0 /* double */
#define TARN_RNG_TYPE_FLOAT32 1 /* float */
#define TARN_RNG_TYPE_UINT64 2  /* uint64_t */
#define TARN_RNG_TYPE_UINT8 3   /* uint8_t, 0 or 1 */
/* A parameter's kind: which member of tarn_rng_param is read. */
#define TARN_RNG_PARAM_REAL 0
#define TARN_RNG_PARAM_COUNT 1

/* One parameter value: a real parameter reads .real, a count parameter
 * .count (so every uint64 count is exact, none passes through a double). */
typedef struct tarn_rng_param {
  double real;
  uint64_t count;
} tarn_rng_param;

/* The number of named samplers, and the name of sampler i (static), or NULL
 * past the end. */
TARN_RNG_EXPORT size_t tarn_rng_sampler_count(void);
TARN_RNG_EXPORT const char* tarn_rng_sampler_name(size_t i);
/* The sampler of that name: *type (a TARN_RNG_TYPE_*) and *n_params, each
 * when not NULL. BAD_ARGUMENT for a NULL or unknown name. */
TARN_RNG_EXPORT int tarn_rng_sampler_info(const char* name, int* type, size_t* n_params);
/* Parameter i of the named sampler: *param_name (static) and *kind (a
 * TARN_RNG_PARAM_*), each when not NULL. BAD_ARGUMENT for a NULL or unknown
 * name or i >= its n_params. */
TARN_RNG_EXPORT int tarn_rng_sampler_param(const char* name, size_t i, const char** param_name,
                                           int* kind);
/* The size in bytes of a value of a TARN_RNG_TYPE_*, 0 for an unknown type. */
TARN_RNG_EXPORT size_t tarn_rng_type_size(int type);

/* ---- Plans of whole arrays (tarn_rng/plan.h, docs/parallel.md) ----
 * Element i of a plan's array is a function of the plan and i alone, so any
 * range of it can be filled on its own, by any number of workers, and gives
 * the same bits as one serial fill. */

/* The block length a plan takes unless told otherwise, 2^16. */
#define TARN_RNG_PLAN_DEFAULT_BLOCK 65536u

/* A new plan: generator (a name of the list) with seed, stream and
 * full_precision (nonzero: on), distribution "randu" or a sampler name as
 * above with params[0..n_params-1] in its order, and the block length
 * block >= 1. BAD_ARGUMENT for every plan whose elements are not all
 * defined (C++ checkPlan): an unknown or single-stream generator, a stream
 * out of range, an unknown distribution, a wrong n_params, a parameter
 * outside the domain, block 0, NULL params with n_params > 0. On any
 * failure *out (if out is not NULL) is set to NULL. */
TARN_RNG_EXPORT int tarn_rng_plan_new(tarn_rng_plan** out, const char* generator, uint32_t seed,
                                      uint64_t stream, int full_precision,
                                      const char* distribution, const tarn_rng_param* params,
                                      size_t n_params, uint64_t block);
/* An independent copy of p, as tarn_rng_discrete_table_clone. */
TARN_RNG_EXPORT int tarn_rng_plan_clone(tarn_rng_plan** out, const tarn_rng_plan* p);
/* Frees p; NULL is ignored. */
TARN_RNG_EXPORT void tarn_rng_plan_free(tarn_rng_plan* p);
/* *type = the TARN_RNG_TYPE_* of the plan's elements (FLOAT64 for "randu"). */
TARN_RNG_EXPORT int tarn_rng_plan_type(const tarn_rng_plan* p, int* type);
/* Writes elements [first, first + count) of the plan's array to out, which
 * holds count values of tarn_rng_plan_type(p). BAD_ARGUMENT, with nothing
 * written, for a NULL out with count > 0, a range past 2^64 or one reaching
 * a block past the generator's last substream. count = 0 writes nothing. */
TARN_RNG_EXPORT int tarn_rng_plan_fill(const tarn_rng_plan* p, uint64_t first, uint64_t count,
                                       void* out);
/* The same with up to `threads` workers (0 or 1: the calling thread); the
 * same bits as tarn_rng_plan_fill. A plan may be filled from several
 * threads at once. */
TARN_RNG_EXPORT int tarn_rng_plan_parallel_fill(const tarn_rng_plan* p, uint64_t first,
                                                uint64_t count, void* out, unsigned threads);

#ifdef __cplusplus
}
#endif

#endif /* TARN_RNG_TARN_RNG_C_H */
