/* The tarn_rng generators as GSL generator types (libtarn_rng_gsl), so that
 * every GSL distribution runs on them:
 *
 *   gsl_rng* r = gsl_rng_alloc(tarn_rng_gsl_philox4x32);
 *   double x = gsl_ran_gamma(r, 2.5, 1.0);
 *   gsl_rng_free(r);
 *
 * gsl_rng_set(r, s) seeds as the class's constructor does with seed
 * s mod 2^32 (stream 0, full precision on; gsl_rng_alloc sets GSL's default
 * seed, 0 unless GSL_RNG_SEED says otherwise). gsl_rng_uniform gives the
 * generator's own uniform deviates (randu, all in [0, 1)), gsl_rng_get the
 * 32-bit word floor(u * 2^32) of each (tarn_rng::wordOf; min 0, max
 * 2^32 - 1), one deviate per call either way, so the sequence is the one
 * tarn_rng_randu gives.
 *
 * GSL's state block holds the generator's State and a buffer of deviates by
 * value, plain bytes without pointers, so gsl_rng_clone and gsl_rng_memcpy
 * (which copy the block) give an independent generator in the same
 * position, and gsl_rng_free (which frees the block) frees everything. */
#ifndef TARN_RNG_TARN_RNG_GSL_H
#define TARN_RNG_TARN_RNG_GSL_H

#include <gsl/gsl_rng.h>

#if defined(__GNUC__) || defined(__clang__)
#define TARN_RNG_GSL_EXPORT __attribute__((visibility("default")))
#else
#define TARN_RNG_GSL_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One type per generator of the list, named after the class. */
TARN_RNG_GSL_EXPORT extern const gsl_rng_type* const tarn_rng_gsl_mcg16807;
TARN_RNG_GSL_EXPORT extern const gsl_rng_type* const tarn_rng_gsl_mt19937ar;
TARN_RNG_GSL_EXPORT extern const gsl_rng_type* const tarn_rng_gsl_dsfmt19937;
TARN_RNG_GSL_EXPORT extern const gsl_rng_type* const tarn_rng_gsl_shr3cong;
TARN_RNG_GSL_EXPORT extern const gsl_rng_type* const tarn_rng_gsl_swb2712;
TARN_RNG_GSL_EXPORT extern const gsl_rng_type* const tarn_rng_gsl_mrg32k3a;
TARN_RNG_GSL_EXPORT extern const gsl_rng_type* const tarn_rng_gsl_philox4x32;
TARN_RNG_GSL_EXPORT extern const gsl_rng_type* const tarn_rng_gsl_threefry4x64;
TARN_RNG_GSL_EXPORT extern const gsl_rng_type* const tarn_rng_gsl_mlfg6331_64;

/* The type of the class named (tarn_rng_generator_name's names), or NULL
 * for a name not in the list. */
TARN_RNG_GSL_EXPORT const gsl_rng_type* tarn_rng_gsl_type(const char* name);

#ifdef __cplusplus
}
#endif

#endif /* TARN_RNG_TARN_RNG_GSL_H */
