/* The C host of the installed library: exits 0 when the C interface draws
 * the known first deviates of mcg16807 and of dsfmt19937 (which needs dSFMT
 * linked, also when tarn_rng is a static library), restores a State from its
 * bytes and resumes a generator from its checkpoint. */
#include <tarn_rng/tarn_rng_c.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int fail(const char* what) {
  printf("C consumer: %s\n", what);
  return 1;
}

int main(void) {
  const double first = 0.21895918632809036;
  const double twister_first = 0.030581026769374686; /* the dSFMT library's, seed 0 */
  tarn_rng_gen* g = NULL;
  tarn_rng_gen* resumed = NULL;
  unsigned char state[4];
  unsigned char checkpoint[256];
  size_t size = 0;
  double u[3], again[3];

  if (tarn_rng_new(&g, "mcg16807", 0, 0, 1) != TARN_RNG_OK) return fail("cannot make mcg16807");
  if (tarn_rng_state_size(g) != sizeof state ||
      tarn_rng_get_state(g, state, sizeof state) != TARN_RNG_OK) {
    return fail("no State");
  }
  if (tarn_rng_randu(g, u, 3) != TARN_RNG_OK || memcmp(&u[0], &first, sizeof first) != 0) {
    return fail("mcg16807's first deviate");
  }
  if (tarn_rng_set_state(g, state, sizeof state) != TARN_RNG_OK ||
      tarn_rng_save_checkpoint(g, checkpoint, sizeof checkpoint, &size) != TARN_RNG_OK ||
      tarn_rng_randu(g, again, 3) != TARN_RNG_OK || memcmp(u, again, sizeof u) != 0) {
    return fail("the restored State does not repeat the draws");
  }
  if (tarn_rng_load_checkpoint(&resumed, checkpoint, size) != TARN_RNG_OK ||
      tarn_rng_randu(resumed, again, 3) != TARN_RNG_OK || memcmp(u, again, sizeof u) != 0) {
    return fail("the checkpoint does not resume the draws");
  }
  tarn_rng_free(g);
  tarn_rng_free(resumed);

  if (tarn_rng_new(&g, "dsfmt19937", 0, 0, 1) != TARN_RNG_OK ||
      tarn_rng_randu(g, u, 1) != TARN_RNG_OK ||
      memcmp(&u[0], &twister_first, sizeof twister_first) != 0) {
    return fail("dsfmt19937's first deviate");
  }
  tarn_rng_free(g);
  printf("C consumer ok\n");
  return 0;
}
