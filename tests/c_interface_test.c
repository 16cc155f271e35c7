/* The C interface, compiled as C99: every generator's published first
 * deviates (the values the C++ tests cite, hex floats where those give bit
 * patterns), State bytes in and out, checkpoints, and every result code with
 * the promise that a refusal changes nothing. */
#include <tarn_rng/tarn_rng_c.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Shared by every test through check and read once by main after the last test. A failed check
   only adds one here and the test goes on, so one run reports all mismatches. Setup that cannot
   work, such as a failed allocation or clone, calls exit(1) at once and never reaches the count. */
static int failures = 0;

/* Silent on success. The line is passed in because __LINE__ inside this function would name this
   function, not the check. A NULL context drops both the prefix and its ": " separator. */
static void check(int ok, const char* what, const char* context, int line) {
  if (!ok) {
    ++failures;
    fprintf(stderr, "c_interface_test.c:%d: %s%s%s\n", line, context ? context : "",
            context ? ": " : "", what);
  }
}
/* These must be macros so that #cond yields the source text and __LINE__ the place of the check.
   The condition is evaluated exactly once, which matters because many checks draw from a generator
   or change one inside the condition. */
#define CHECK(cond) check((cond) != 0, #cond, 0, __LINE__)
#define CHECK_IN(ctx, cond) check((cond) != 0, #cond, (ctx), __LINE__)

/* Compares representations rather than values: 0.0 and -0.0 differ, and a NaN equals itself when
   its bits agree. A result off by one unit in the last place therefore fails, with no tolerance. */
static int same_bits(const double* a, const double* b, size_t n) {
  return memcmp(a, b, n * sizeof(double)) == 0;
}

/* Never returns NULL: any failure ends the program, so callers use the result without a test. The
   caller owns the handle and gives it back with tarn_rng_free. */
static tarn_rng_gen* make(const char* name, uint32_t seed, uint64_t stream, int full) {
  tarn_rng_gen* g = NULL;
  if (tarn_rng_new(&g, name, seed, stream, full) != TARN_RNG_OK || g == NULL) {
    fprintf(stderr, "cannot make %s\n", name);
    exit(1);
  }
  return g;
}

/* stream for a generator with streams, 0 (its only one) for the others. */
static uint64_t stream_of(const char* name, uint64_t stream) {
  /* has_streams is asked of a handle, not of a name, so a throwaway generator is made first. It
     uses stream 0, which works for both kinds of class. */
  tarn_rng_gen* g = make(name, 0, 0, 1);
  const int has = tarn_rng_has_streams(g);
  tarn_rng_free(g);
  return has ? stream : 0;
}

/* An enum constant, not a const variable, because C99 would turn arrays sized by a variable into
   variable-length ones. */
enum { FUTURE = 24 };

/* Whether a and b draw the same next uniforms; neither moves (copies draw). */
static int same_future(const tarn_rng_gen* a, const tarn_rng_gen* b) {
  /* Draws from clones, so the const originals stay where they are and this can be called in the
     middle of a sequence under test. The answer covers the next 24 uniforms only; unchanged adds
     the State comparison. */
  tarn_rng_gen* ca = NULL;
  tarn_rng_gen* cb = NULL;
  double ua[FUTURE], ub[FUTURE];
  int same;
  if (tarn_rng_clone(&ca, a) != TARN_RNG_OK || tarn_rng_clone(&cb, b) != TARN_RNG_OK) exit(1);
  /* The && chain keeps the order: the buffers are compared only after both fills have succeeded,
     so uninitialised values are never read. */
  same = tarn_rng_randu(ca, ua, FUTURE) == TARN_RNG_OK && tarn_rng_randu(cb, ub, FUTURE) == TARN_RNG_OK &&
         same_bits(ua, ub, FUTURE);
  tarn_rng_free(ca);
  tarn_rng_free(cb);
  return same;
}

/* g's State bytes, malloc'ed. */
static unsigned char* state_of(const tarn_rng_gen* g) {
  const size_t size = tarn_rng_state_size(g);
  /* The caller frees this buffer. Its length is not returned, so callers ask tarn_rng_state_size
     again when they need it. */
  unsigned char* s = malloc(size);
  if (s == NULL || tarn_rng_get_state(g, s, size) != TARN_RNG_OK) exit(1);
  return s;
}

/* Whether g is exactly where it was: the same State and the same draws as
 * before, a copy taken then. */
static int unchanged(const tarn_rng_gen* g, const tarn_rng_gen* before) {
  /* Both generators must be of one class, since g's State size bounds the comparison of both
     buffers. Only State bytes and draws are looked at; the seed and the stored stream and
     substream indices are not. test_streams relies on that: after set_stream_index the generator
     still counts as unchanged. */
  unsigned char* a = state_of(g);
  unsigned char* b = state_of(before);
  const int same = memcmp(a, b, tarn_rng_state_size(g)) == 0 && same_future(g, before);
  free(a);
  free(b);
  return same;
}

/* ---- The list, and each class's shape from the README's table ---- */

struct shape {
  const char* name;
  /* In bytes. The table writes it as words times word size, so swb2712's 33 * 8 + 2 * 4 is 272. */
  size_t state_size;
  int has_randn, has_streams;
};

/* The expected side of test_list. Among these rows swb2712 alone has neither randn nor streams,
   which is why test_arguments uses it for the unsupported calls. A class added to the library
   needs a row here, or the count check in test_list fails. */
static const struct shape shapes[] = {
    {"mcg16807", 1 * 4, 1, 0},       {"mt19937ar", 625 * 4, 1, 0},
    {"dsfmt19937", 776 * 4, 1, 0},   {"shr3cong", 2 * 4, 1, 0},
    {"swb2712", 33 * 8 + 2 * 4, 0, 0}, {"mrg32k3a", 12 * 4, 0, 1},
    {"philox4x32", 7 * 4, 0, 1},     {"threefry4x64", 17 * 4, 0, 1},
    {"mlfg6331_64", 128 * 8, 0, 1},
};
/* Follows the table, so a new row needs no second edit. */
enum { SHAPES = sizeof shapes / sizeof shapes[0] };

static void test_list(void) {
  /* Equal counts plus every table name found in the library's list make the two match one to one,
     as the table's names are distinct. The order of the list is left free. Asking for the name at
     index count must give NULL, which marks the end. */
  size_t i, k;
  CHECK(tarn_rng_generator_count() == SHAPES);
  CHECK(tarn_rng_generator_name(tarn_rng_generator_count()) == NULL);
  for (i = 0; i < SHAPES; ++i) {
    const struct shape* s = &shapes[i];
    int listed = 0;
    tarn_rng_gen* g;
    for (k = 0; k < tarn_rng_generator_count(); ++k) {
      listed |= strcmp(tarn_rng_generator_name(k), s->name) == 0;
    }
    CHECK_IN(s->name, listed);
    /* Stream 2 is used where there are streams, so making a generator on a stream other than the
       first is exercised too. */
    g = make(s->name, 1, s->has_streams ? 2 : 0, 1);
    CHECK_IN(s->name, strcmp(tarn_rng_name(g), s->name) == 0);
    CHECK_IN(s->name, tarn_rng_state_size(g) == s->state_size);
    CHECK_IN(s->name, tarn_rng_has_randn(g) == s->has_randn);
    CHECK_IN(s->name, tarn_rng_has_streams(g) == s->has_streams);
    tarn_rng_free(g);
  }
}

/* ---- Known answers ---- */

struct known {
  /* One row is one fresh generator on stream 0 and its first n values. The rows share nothing, so
     their order is free. */
  const char* name;
  uint32_t seed;
  /* Selects how many words make a value, which the mt19937ar rows for seed 0 show. Reduced
     precision gives 0.8147, 0.1355, 0.9058 and full precision gives 0.8147, 0.9058, so the second
     full value begins at the third word: two words per value against one. */
  int full_precision;
  int normals; /* randn instead of randu */
  /* At most 4, the size of both v here and got in test_known_answers. Unused entries of v are zero
     and are not compared. */
  size_t n;
  double v[4];
};

/* Values are compared bit for bit, so a decimal here must carry enough digits to round to the one
   intended double. The hex floats restate the bit patterns above them: 0x3FD76502C6201A2F has
   exponent field 0x3FD, 1021 - 1023 = -2, and the remaining digits as its fraction, giving
   0x1.76502c6201a2fp-2. */
static const struct known knowns[] = {
    {"mcg16807", 0, 1, 0, 3, {0.21895918632809036, 0.04704461621448613, 0.678864716868319}},
    {"mcg16807", 0, 1, 1, 3, {1.1649535105006568, 0.6268390826324314, 0.07508015467768289}},
    {"mcg16807", 1, 1, 0, 3, {0.5129089357857168, 0.46048375054285107, 0.35039537369757673}},
    {"mt19937ar", 0, 1, 0, 3, {0.8147236863931789, 0.9057919370756192, 0.12698681629350606}},
    {"mt19937ar", 0, 0, 0, 3, {0.81472369201947, 0.13547700422350317, 0.9057919342303649}},
    {"mt19937ar", 0, 1, 1, 3, {0.5376671395461, 1.8338850145950865, -2.258846861003648}},
    {"dsfmt19937", 0, 1, 0, 1, {0.030581026769374686}},
    {"shr3cong", 0, 1, 0, 3, {0.8041615074034779, 0.6500139066483824, 0.027575639309361574}},
    {"shr3cong", 0, 1, 1, 3, {-0.4325648115282207, -1.665584378238097, 0.12533230647483068}},
    {"swb2712", 0, 1, 0, 3, {0.9501292851471754, 0.23113851357428783, 0.6068425835417866}},
    {"swb2712", 1, 1, 0, 2, {0.9527821496566151, 0.7040621667749977}},
    {"mrg32k3a", 0, 1, 0, 2, {0.7270117580184173, 0.4521840663444572}},
    {"mrg32k3a", 0, 0, 0, 3, {0.7270117416555161, 0.2745239290178235, 0.45218405943696494}},
    /* 0x3FD76502C6201A2F, 0x3FE651E44F392736 */
    {"philox4x32", 0, 1, 0, 2, {0x1.76502c6201a2fp-2, 0x1.651e44f392736p-1}},
    /* 0x3FD74B0846A9E62F, 0x3FE158BDD839BBC9, 0x3FE4EFE50ABCA04A, 0x3FE7CB55BA0618F3 */
    {"threefry4x64", 0, 1, 0, 4,
     {0x1.74b0846a9e62fp-2, 0x1.158bdd839bbc9p-1, 0x1.4efe50abca04ap-1, 0x1.7cb55ba0618f3p-1}},
    /* 0x3FE65AAB1E3F4FA5, 0x3FE7B857A090210B, 0x3FDB215AF51AB4C6 */
    {"mlfg6331_64", 0, 1, 0, 3, {0x1.65aab1e3f4fa5p-1, 0x1.7b857a090210bp-1, 0x1.b215af51ab4c6p-2}},
};

static void test_known_answers(void) {
  size_t i;
  for (i = 0; i < sizeof knowns / sizeof knowns[0]; ++i) {
    const struct known* k = &knowns[i];
    tarn_rng_gen* g = make(k->name, k->seed, 0, k->full_precision);
    double got[4];
    /* randn is asked only in rows whose class has it according to shapes; a normals row for
       another class would fail on the result code. */
    const int rc = k->normals ? tarn_rng_randn(g, got, k->n) : tarn_rng_randu(g, got, k->n);
    CHECK_IN(k->name, rc == TARN_RNG_OK);
    CHECK_IN(k->name, same_bits(got, k->v, k->n));
    tarn_rng_free(g);
  }
}

/* minstd's 10000th word from 1 and MT19937's 10000th word, both fixed by the
 * C++ standard: long runs, and a State written as bytes by hand. */
static void test_ten_thousandth_words(void) {
  enum { N = 10000 };
  double* u = malloc(N * sizeof(double));
  /* Close to 1 / (2^31 - 1), the reciprocal of minstd's modulus, so word * unit is the uniform
     expected for that word. The hex literal fixes the multiplier's exact bits, which the bitwise
     comparison below depends on. */
  const double unit = 0x1.0000000200000p-31; /* 0x3E00000000200000, 2^-31 + 2^-62 */
  const uint32_t position_one = 0x10000;      /* 1, its halves swapped */
  const double minstd = 1043618065.0 * unit;
  tarn_rng_gen* mcg = make("mcg16807", 0, 0, 1);
  /* Reduced precision makes each mt19937ar value use one word, so value N is word N. With full
     precision the 10000th value would lie further along the sequence. */
  tarn_rng_gen* mt = make("mt19937ar", 0, 0, 0);
  if (u == NULL) exit(1);
  /* Replaces the position that seed 0 gave. The State of mcg16807 is this single 4-byte word, so
     sizeof position_one is the exact size set_state requires. */
  CHECK(tarn_rng_set_state(mcg, &position_one, sizeof position_one) == TARN_RNG_OK);
  CHECK(tarn_rng_randu(mcg, u, N) == TARN_RNG_OK);
  CHECK(same_bits(&u[N - 1], &minstd, 1));
  CHECK(tarn_rng_randu(mt, u, N) == TARN_RNG_OK);
  /* Undoes u = (w + 0.5) * 2^-32. The result is exact, because w + 0.5 needs at most 33
     significant bits and a double holds 53. 3499211612.5 * 2^-32 is 0.814723692, the first
     reduced-precision mt19937ar value in knowns. Seed 0 must therefore give the sequence the
     standard specifies for its default seed. */
  CHECK(u[0] * 0x1p32 - 0.5 == 3499211612.0);
  CHECK(u[N - 1] * 0x1p32 - 0.5 == 4123659995.0);
  tarn_rng_free(mcg);
  tarn_rng_free(mt);
  free(u);
}

/* Jumps, advance and the geometry, against the C++ tests' published values. */
static void test_streams(void) {
  struct jump {
    uint32_t seed;
    uint64_t stream, substream;
    /* All 28 bytes of a philox4x32 State, compared as native 32-bit words. The stream comes first,
       low word before high. */
    uint32_t state[7];
  };
  /* The second row shows how the position is built. Seed 7 added to 0, 1, 2, 3 gives 7, 8, 9, 10,
     and substream 5 is added to the third word, 9 + 5 = 14. That word starts at bit 64 of the
     counter, which agrees with the substream length of 2^64 checked below. */
  static const struct jump jumps[] = {
      {0, UINT64_C(0x0123456789ABCDEF), 0, {0x89ABCDEF, 0x01234567, 0, 1, 2, 3, 0}},
      /* The last stream, 2^64 - 3: the key is the stream's two words. */
      {7, UINT64_C(18446744073709551613), 5, {0xFFFFFFFD, 0xFFFFFFFF, 7, 8, 14, 10, 0}},
  };
  const double substream_one[2] = {0.9229681071289106, 0.24886717035825426};
  const double after_advance_1000 = 0.8163073546918553;
  uint64_t q = 0;
  uint32_t words[7];
  double u[2];
  size_t i;
  tarn_rng_gen* g;

  for (i = 0; i < sizeof jumps / sizeof jumps[0]; ++i) {
    g = make("philox4x32", jumps[i].seed, jumps[i].stream, 1);
    /* The jump must both move the position, seen in the State words, and record the index, seen
       through get_substream_index. */
    CHECK(tarn_rng_jump_to_substream(g, jumps[i].substream) == TARN_RNG_OK);
    CHECK(tarn_rng_get_state(g, words, sizeof words) == TARN_RNG_OK);
    CHECK(memcmp(words, jumps[i].state, sizeof words) == 0);
    CHECK(tarn_rng_get_substream_index(g, &q) == TARN_RNG_OK && q == jumps[i].substream);
    tarn_rng_free(g);
  }

  g = make("philox4x32", 0, 0, 1);
  /* 2^64 - 2 streams make 2^64 - 3 the last valid index, the one the second row of jumps uses. */
  CHECK(tarn_rng_num_streams(g, &q) == TARN_RNG_OK && q == UINT64_C(18446744073709551614));
  CHECK(tarn_rng_num_substreams(g, &q) == TARN_RNG_OK && q == UINT64_C(9223372036854775808));
  CHECK(tarn_rng_log2_stream_len(g, &q) == TARN_RNG_OK && q == 128);
  CHECK(tarn_rng_log2_substream_len(g, &q) == TARN_RNG_OK && q == 64);
  tarn_rng_free(g);

  g = make("mlfg6331_64", 0, 0, 1);
  CHECK(tarn_rng_jump_to_substream(g, 1) == TARN_RNG_OK);
  CHECK(tarn_rng_randu(g, u, 2) == TARN_RNG_OK && same_bits(u, substream_one, 2));
  tarn_rng_free(g);
  /* A new generator, because the expected value is counted from the start of substream 0 and the
     previous one has already jumped and drawn. */
  g = make("mlfg6331_64", 0, 0, 1);
  CHECK(tarn_rng_advance(g, 1000) == TARN_RNG_OK);
  CHECK(tarn_rng_randu(g, u, 1) == TARN_RNG_OK && same_bits(u, &after_advance_1000, 1));
  tarn_rng_free(g);

  /* The indices are stored only: a new stream takes effect at reset. */
  {
    tarn_rng_gen* moved = make("philox4x32", 4, 0, 1);
    tarn_rng_gen* before = NULL;
    tarn_rng_gen* fresh = make("philox4x32", 4, 9, 1);
    CHECK(tarn_rng_clone(&before, moved) == TARN_RNG_OK);
    /* Three steps belong together: setting the index changes what is reported, the position stays
       as it was, and only reset with the same seed 4 moves the generator to where one made on
       stream 9 begins. */
    CHECK(tarn_rng_set_stream_index(moved, 9) == TARN_RNG_OK);
    CHECK(tarn_rng_get_stream_index(moved, &q) == TARN_RNG_OK && q == 9);
    CHECK(unchanged(moved, before));
    CHECK(tarn_rng_reset(moved, 4) == TARN_RNG_OK);
    CHECK(unchanged(moved, fresh));
    CHECK(tarn_rng_set_substream_index(moved, 3) == TARN_RNG_OK);
    CHECK(tarn_rng_get_substream_index(moved, &q) == TARN_RNG_OK && q == 3);
    tarn_rng_free(moved);
    tarn_rng_free(before);
    tarn_rng_free(fresh);
  }
}

/* uniform_int against Lemire's method worked by hand on mcg16807's published
 * deviates: n = 6 takes one word, n = 0 (2^64) two, the first high. */
static void test_distributions(void) {
  const double u[3] = {0.21895918632809036, 0.04704461621448613, 0.678864716868319};
  /* The cast drops the fraction: 0.21895918632809036 * 2^32 gives the word 940422544. Times 6 that
     is 5642535264, whose high 32 bits are 1 and whose low 32 bits are 1347567968. The threshold is
     4, so the low part passes and the expected result for n = 6 is 1. */
  const uint64_t w0 = (uint32_t)(u[0] * 0x1p32);
  const uint64_t product = w0 * 6;
  const uint64_t threshold = (UINT64_C(0x100000000) - 6) % 6;
  /* Uses the second and third deviates because the n = 6 call below has already taken the first;
     the two uniform_int calls must stay in that order. The first word is widened to 64 bits before
     the shift, as shifting a 32-bit value by 32 is undefined in C. */
  const uint64_t wide = ((uint64_t)(uint32_t)(u[1] * 0x1p32) << 32) | (uint32_t)(u[2] * 0x1p32);
  tarn_rng_gen* g = make("mcg16807", 0, 0, 1);
  tarn_rng_gen* counter = make("philox4x32", 3, 1, 1);
  uint64_t x = 99;
  double z[64];
  size_t i;
  int finite = 1;

  /* A check on the test's own arithmetic. If a redraw were needed, the next call would consume
     more words and the expected value of wide would be wrong. */
  CHECK((product & 0xFFFFFFFFu) >= threshold); /* no redraw: one word decides */
  CHECK(tarn_rng_uniform_int(g, 6, &x) == TARN_RNG_OK && x == product >> 32);
  CHECK(tarn_rng_uniform_int(g, 0, &x) == TARN_RNG_OK && x == wide);
  CHECK(tarn_rng_uniform_int(g, 6, NULL) == TARN_RNG_BAD_ARGUMENT);

  /* normal works where randn does not. */
  CHECK(tarn_rng_randn(counter, z, 64) == TARN_RNG_UNSUPPORTED);
  CHECK(tarn_rng_normal(counter, z, 64) == TARN_RNG_OK);
  /* isfinite may return any nonzero value, so it is reduced to 0 or 1 before the &=; a return of 2
     would otherwise clear the flag. */
  for (i = 0; i < 64; ++i) finite &= isfinite(z[i]) != 0;
  CHECK(finite);
  CHECK(tarn_rng_normal(counter, NULL, 0) == TARN_RNG_OK);
  CHECK(tarn_rng_normal(counter, NULL, 1) == TARN_RNG_BAD_ARGUMENT);
  tarn_rng_free(g);
  tarn_rng_free(counter);
}

/* ---- State bytes ---- */

static void test_state_bytes(void) {
  /* mrg32k3a's published seed-0 position: x0 x1 x2 then y0 y1 y2. */
  static const uint32_t mrg_seed0[6] = {2637242579u, 1747669293u, 2112977067u,
                                        2633436652u, 3518603782u, 229738972u};
  /* Holds the whole 12-word State, because get_state refuses a buffer of any smaller size. Only
     the first six words are compared with the published position. */
  uint32_t mrg[12];
  size_t i;
  tarn_rng_gen* g = make("mrg32k3a", 0, 0, 1);
  CHECK(tarn_rng_get_state(g, mrg, sizeof mrg) == TARN_RNG_OK);
  CHECK(memcmp(mrg, mrg_seed0, sizeof mrg_seed0) == 0);
  tarn_rng_free(g);

  for (i = 0; i < tarn_rng_generator_count(); ++i) {
    const char* name = tarn_rng_generator_name(i);
    /* a and b differ in seed and, where there are streams, in stream. If b later draws what a
       draws, the bytes alone fixed the position and nothing of b's own start remained. */
    tarn_rng_gen* a = make(name, 2026, stream_of(name, 5), 1);
    tarn_rng_gen* b = make(name, 7, stream_of(name, 6), 1);
    double skip[37], again[37];
    unsigned char* saved;
    /* Moves a away from its start before saving, so that a set_state which merely went back to the
       seed would be noticed. The next fill overwrites skip with the 37 values that follow the
       saved point, and again must reproduce them. */
    tarn_rng_randu(a, skip, 37);
    saved = state_of(a);
    CHECK_IN(name, tarn_rng_randu(a, skip, 37) == TARN_RNG_OK);
    CHECK_IN(name, tarn_rng_set_state(a, saved, tarn_rng_state_size(a)) == TARN_RNG_OK);
    CHECK_IN(name, tarn_rng_randu(a, again, 37) == TARN_RNG_OK);
    CHECK_IN(name, same_bits(skip, again, 37));
    /* Another generator of the class continues from the same bytes. */
    CHECK_IN(name, tarn_rng_set_state(a, saved, tarn_rng_state_size(a)) == TARN_RNG_OK);
    /* a was put back first because drawing again had moved it; both now stand at the saved point.
       Both were made with full precision, so their draws can be compared directly. */
    CHECK_IN(name, tarn_rng_set_state(b, saved, tarn_rng_state_size(b)) == TARN_RNG_OK);
    CHECK_IN(name, same_future(a, b));
    free(saved);
    tarn_rng_free(a);
    tarn_rng_free(b);
  }
}

/* A record of zeros is refused by every class but the counter-based ones
 * (README), a wrong size by all; neither moves the generator. */
static void test_refused_states(void) {
  size_t i;
  for (i = 0; i < tarn_rng_generator_count(); ++i) {
    const char* name = tarn_rng_generator_name(i);
    const int accepts_all = strcmp(name, "philox4x32") == 0 || strcmp(name, "threefry4x64") == 0;
    tarn_rng_gen* g = make(name, 11, stream_of(name, 1), 1);
    tarn_rng_gen* before = NULL;
    const size_t size = tarn_rng_state_size(g);
    /* Zeroed, and one byte longer than the State, so that the call claiming size + 1 describes
       memory that exists. The same zeros serve as the all-zero record further down. */
    unsigned char* bytes = calloc(size + 1, 1);
    double u[5];
    if (bytes == NULL) exit(1);
    /* Puts the generator in the middle of its sequence, so a refused call that reset it would
       differ from the snapshot taken next. */
    tarn_rng_randu(g, u, 5);
    CHECK_IN(name, tarn_rng_clone(&before, g) == TARN_RNG_OK);
    CHECK_IN(name, tarn_rng_set_state(g, bytes, size + 1) == TARN_RNG_BAD_ARGUMENT);
    CHECK_IN(name, tarn_rng_set_state(g, bytes, size - 1) == TARN_RNG_BAD_ARGUMENT);
    CHECK_IN(name, tarn_rng_set_state(g, NULL, size) == TARN_RNG_BAD_ARGUMENT);
    CHECK_IN(name, tarn_rng_get_state(g, bytes, size - 1) == TARN_RNG_BAD_ARGUMENT);
    /* Shows that the refused get_state wrote nothing. The first byte is zero and each byte equals
       its neighbour, so all size bytes are zero. */
    CHECK_IN(name, bytes[0] == 0 && memcmp(bytes, bytes + 1, size - 1) == 0);
    CHECK_IN(name, unchanged(g, before));
    /* The two counter-based classes are left out because for them a record of zeros is a valid
       position. Setting it would succeed and move the generator. */
    if (!accepts_all) {
      CHECK_IN(name, tarn_rng_set_state(g, bytes, size) == TARN_RNG_INVALID_STATE);
      CHECK_IN(name, unchanged(g, before));
    }
    free(bytes);
    tarn_rng_free(g);
    tarn_rng_free(before);
  }
}

/* ---- Checkpoints ---- */

static void test_checkpoints(void) {
  size_t i;
  for (i = 0; i < tarn_rng_generator_count(); ++i) {
    const char* name = tarn_rng_generator_name(i);
    /* Seed 77, reduced precision and, where available, stream 5 and substream 3 are all unlike the
       values in other below. A restore that forgot a part which affects the draws would then fail
       the comparison. */
    tarn_rng_gen* g = make(name, 77, stream_of(name, 5), 0);
    tarn_rng_gen* loaded = NULL;
    tarn_rng_gen* other = make(name, 1, stream_of(name, 2), 1);
    tarn_rng_gen* before = NULL;
    /* Any other class will do: the second in the list when the first is under test, otherwise the
       first. This needs at least two classes in the list. */
    tarn_rng_gen* foreign = make(i == 0 ? tarn_rng_generator_name(1) : tarn_rng_generator_name(0),
                                 0, 0, 1);
    const size_t size = tarn_rng_checkpoint_size(g);
    /* One byte more than a checkpoint needs, as a guard to detect a write past the end. */
    unsigned char* buf = malloc(size + 1);
    size_t need = 0;
    uint32_t seed = 0;
    /* Starts as the opposite of the expected 0, so the check passes only if the getter really
       writes. */
    int full = 1;
    double u[9];
    if (buf == NULL) exit(1);
    /* The jump comes before the nine draws, so the checkpoint is taken inside substream 3 and not
       at its start. */
    if (tarn_rng_has_streams(g)) CHECK_IN(name, tarn_rng_jump_to_substream(g, 3) == TARN_RNG_OK);
    tarn_rng_randu(g, u, 9);

    /* Too small a buffer: the size needed, nothing written. */
    CHECK_IN(name, size > 8 + tarn_rng_state_size(g));
    /* A NULL buffer of size 0 is how a caller asks for the length: the result is still
       BAD_ARGUMENT, but need is filled in. */
    CHECK_IN(name, tarn_rng_save_checkpoint(g, NULL, 0, &need) == TARN_RNG_BAD_ARGUMENT && need == size);
    /* A fill pattern to make writes visible. After the refused save, the first and last of the
       size - 1 bytes offered must still hold 0xA5. After the accepted save with room to spare,
       buf[size] must, and need reports the bytes used and not the buffer's length. */
    memset(buf, 0xA5, size + 1);
    need = 0;
    CHECK_IN(name, tarn_rng_save_checkpoint(g, buf, size - 1, &need) == TARN_RNG_BAD_ARGUMENT);
    CHECK_IN(name, need == size && buf[0] == 0xA5 && buf[size - 2] == 0xA5);
    CHECK_IN(name, tarn_rng_save_checkpoint(g, buf, size + 1, &need) == TARN_RNG_OK && need == size);
    CHECK_IN(name, memcmp(buf, "TARNCKPT", 8) == 0 && buf[size] == 0xA5);
    CHECK_IN(name, tarn_rng_save_checkpoint(g, buf, size, NULL) == TARN_RNG_OK);

    /* Loaded: the same class, seed, precision, indices and draws. */
    CHECK_IN(name, tarn_rng_load_checkpoint(&loaded, buf, size) == TARN_RNG_OK);
    CHECK_IN(name, loaded != NULL && strcmp(tarn_rng_name(loaded), name) == 0);
    CHECK_IN(name, tarn_rng_seed(loaded, &seed) == TARN_RNG_OK && seed == 77);
    CHECK_IN(name, tarn_rng_get_full_precision(loaded, &full) == TARN_RNG_OK && full == 0);
    if (tarn_rng_has_streams(g)) {
      uint64_t stream = 0, substream = 0;
      CHECK_IN(name, tarn_rng_get_stream_index(loaded, &stream) == TARN_RNG_OK && stream == 5);
      CHECK_IN(name, tarn_rng_get_substream_index(loaded, &substream) == TARN_RNG_OK &&
                         substream == 3);
    }
    /* Compares State and draws only, which is why the seed, precision and indices are asked for
       separately above. */
    CHECK_IN(name, unchanged(loaded, g));
    tarn_rng_free(loaded);

    /* Restored into another generator of the class. */
    CHECK_IN(name, tarn_rng_restore_checkpoint(other, buf, size) == TARN_RNG_OK);
    CHECK_IN(name, unchanged(other, g));

    /* Refused: another class's generator, a changed byte, a cut, nothing. */
    CHECK_IN(name, tarn_rng_clone(&before, foreign) == TARN_RNG_OK);
    /* The record itself is intact here; only its class does not fit, and the target must stay as
       it was. */
    CHECK_IN(name, tarn_rng_restore_checkpoint(foreign, buf, size) == TARN_RNG_INVALID_STATE);
    CHECK_IN(name, unchanged(foreign, before));
    tarn_rng_free(before);
    /* A new snapshot, now of other after its successful restore. The four refusals that follow are
       all judged against it by the unchanged check at the end. */
    CHECK_IN(name, tarn_rng_clone(&before, other) == TARN_RNG_OK);
    /* Flips one bit in the middle of the record; the same XOR further down flips it back. Without
       that second XOR the shortened record would be refused for the damage and not for the cut.
       loaded still holds its old address when the load fails, so finding NULL proves that the call
       overwrote it. */
    buf[size / 2] ^= 0x10;
    CHECK_IN(name, tarn_rng_restore_checkpoint(other, buf, size) == TARN_RNG_INVALID_STATE);
    CHECK_IN(name, tarn_rng_load_checkpoint(&loaded, buf, size) == TARN_RNG_INVALID_STATE &&
                       loaded == NULL);
    buf[size / 2] ^= 0x10;
    CHECK_IN(name, tarn_rng_restore_checkpoint(other, buf, size - 1) == TARN_RNG_INVALID_STATE);
    /* NULL with length 0 is an empty record, refused as invalid data. NULL with a length is a
       mistake in the call, hence the other code. */
    CHECK_IN(name, tarn_rng_restore_checkpoint(other, NULL, 0) == TARN_RNG_INVALID_STATE);
    CHECK_IN(name, tarn_rng_restore_checkpoint(other, NULL, size) == TARN_RNG_BAD_ARGUMENT);
    CHECK_IN(name, unchanged(other, before));

    free(buf);
    tarn_rng_free(g);
    tarn_rng_free(other);
    tarn_rng_free(before);
    tarn_rng_free(foreign);
  }
}

/* ---- Result codes and arguments ---- */

static void test_arguments(void) {
  static const int codes[] = {TARN_RNG_OK,          TARN_RNG_INVALID_STATE, TARN_RNG_INVALID_SUBSTREAM,
                              TARN_RNG_UNSUPPORTED, TARN_RNG_BAD_ARGUMENT,  TARN_RNG_NO_MEMORY};
  const char* unknown = tarn_rng_error_string(-1);
  tarn_rng_gen* single = make("swb2712", 0, 0, 1);
  /* A second name for single and never an owner. It is set to a non-NULL handle before each
     failing call, because a failure leaves it NULL and the next check would then prove nothing.
     single keeps the handle that is freed at the end. */
  tarn_rng_gen* g = single; /* every failure must overwrite it with NULL */
  tarn_rng_gen* multi = make("mrg32k3a", 0, 0, 1);
  tarn_rng_gen* before = NULL;
  double u[2];
  uint64_t q = 42;
  uint32_t seed;
  int flag;
  size_t i, k;

  /* Values from the C++ errorID, and a distinct message for each code. */
  CHECK(TARN_RNG_INVALID_STATE == 1 && TARN_RNG_INVALID_SUBSTREAM == 2);
  CHECK(unknown != NULL && tarn_rng_error_string(6) != NULL);
  /* The inner loop stops below i, so each pair of the six codes is compared once, 15 pairs in all.
     Comparing with the message for -1 shows that none of them falls through to the text for
     unknown codes. */
  for (i = 0; i < sizeof codes / sizeof codes[0]; ++i) {
    CHECK(tarn_rng_error_string(codes[i]) != NULL && strcmp(tarn_rng_error_string(codes[i]), unknown) != 0);
    for (k = 0; k < i; ++k) CHECK(strcmp(tarn_rng_error_string(codes[i]), tarn_rng_error_string(codes[k])) != 0);
  }

  /* Making: bad names and NULLs. */
  CHECK(tarn_rng_new(&g, "no such generator", 0, 0, 1) == TARN_RNG_BAD_ARGUMENT && g == NULL);
  g = single;
  CHECK(tarn_rng_new(&g, NULL, 0, 0, 1) == TARN_RNG_BAD_ARGUMENT && g == NULL);
  g = single;
  /* Names are matched with case: the lower-case spelling is a listed class, this one is refused. */
  CHECK(tarn_rng_new(&g, "MCG16807", 0, 0, 1) == TARN_RNG_BAD_ARGUMENT && g == NULL);
  g = single;
  CHECK(tarn_rng_new(&g, "", 0, 0, 1) == TARN_RNG_BAD_ARGUMENT && g == NULL);
  CHECK(tarn_rng_new(NULL, "mcg16807", 0, 0, 1) == TARN_RNG_BAD_ARGUMENT);
  g = single;
  CHECK(tarn_rng_clone(&g, NULL) == TARN_RNG_BAD_ARGUMENT && g == NULL);
  CHECK(tarn_rng_clone(NULL, single) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_load_checkpoint(NULL, "", 0) == TARN_RNG_BAD_ARGUMENT);
  g = single;
  CHECK(tarn_rng_load_checkpoint(&g, NULL, 0) == TARN_RNG_INVALID_STATE && g == NULL);
  g = single;
  CHECK(tarn_rng_load_checkpoint(&g, NULL, 3) == TARN_RNG_BAD_ARGUMENT && g == NULL);
  tarn_rng_free(NULL);

  /* A NULL handle: a code where there is one, the documented value else. */
  CHECK(tarn_rng_name(NULL) == NULL && tarn_rng_state_size(NULL) == 0 &&
        tarn_rng_checkpoint_size(NULL) == 0);
  CHECK(tarn_rng_has_randn(NULL) == 0 && tarn_rng_has_streams(NULL) == 0);
  CHECK(tarn_rng_randu(NULL, u, 1) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_randn(NULL, u, 1) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_normal(NULL, u, 1) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_uniform_int(NULL, 6, &q) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_reset(NULL, 1) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_seed(NULL, &seed) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_get_full_precision(NULL, &flag) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_set_full_precision(NULL, 1) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_advance(NULL, 1) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_jump_to_substream(NULL, 1) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_num_streams(NULL, &q) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_set_stream_index(NULL, 1) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_set_substream_index(NULL, 1) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_get_state(NULL, u, 8) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_set_state(NULL, u, 8) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_save_checkpoint(NULL, u, sizeof u, NULL) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_restore_checkpoint(NULL, u, sizeof u) == TARN_RNG_BAD_ARGUMENT);

  /* NULL outputs: n = 0 is a request for nothing; anything else is refused
   * with the generator unmoved. */
  CHECK(tarn_rng_clone(&before, multi) == TARN_RNG_OK);
  CHECK(tarn_rng_randu(multi, NULL, 0) == TARN_RNG_OK);
  CHECK(tarn_rng_randu(multi, NULL, 1) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_seed(multi, NULL) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_get_full_precision(multi, NULL) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_num_substreams(multi, NULL) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_get_substream_index(multi, NULL) == TARN_RNG_BAD_ARGUMENT);
  CHECK(unchanged(multi, before));

  /* A jump beyond the substreams. */
  CHECK(tarn_rng_num_substreams(multi, &q) == TARN_RNG_OK);
  /* q holds the number of substreams, so valid indices end at q - 1 and q is the first one
     refused. The refusal must leave both the index and the position alone, as the next checks
     show. */
  CHECK(tarn_rng_jump_to_substream(multi, q) == TARN_RNG_INVALID_SUBSTREAM);
  CHECK(tarn_rng_jump_to_substream(multi, UINT64_MAX) == TARN_RNG_INVALID_SUBSTREAM);
  CHECK(tarn_rng_get_substream_index(multi, &q) == TARN_RNG_OK && q == 0);
  CHECK(unchanged(multi, before));
  tarn_rng_free(before);

  /* What a single-stream generator without randn does not have. */
  CHECK(tarn_rng_clone(&before, single) == TARN_RNG_OK);
  /* A marker for the refused queries below, which all receive &q. Finding 42 after the last of
     them shows that none wrote to it. */
  q = 42;
  CHECK(tarn_rng_randn(single, u, 2) == TARN_RNG_UNSUPPORTED);
  /* Unsupported takes precedence over a request for nothing: n = 0 with NULL succeeds for randu
     but is still refused here. advance by 0 and a jump to substream 0 are refused in the same way. */
  CHECK(tarn_rng_randn(single, NULL, 0) == TARN_RNG_UNSUPPORTED);
  CHECK(tarn_rng_advance(single, 1) == TARN_RNG_UNSUPPORTED);
  CHECK(tarn_rng_advance(single, 0) == TARN_RNG_UNSUPPORTED);
  CHECK(tarn_rng_jump_to_substream(single, 0) == TARN_RNG_UNSUPPORTED);
  CHECK(tarn_rng_set_stream_index(single, 1) == TARN_RNG_UNSUPPORTED);
  CHECK(tarn_rng_set_substream_index(single, 1) == TARN_RNG_UNSUPPORTED);
  CHECK(tarn_rng_num_streams(single, &q) == TARN_RNG_UNSUPPORTED);
  CHECK(tarn_rng_num_substreams(single, &q) == TARN_RNG_UNSUPPORTED);
  CHECK(tarn_rng_log2_stream_len(single, &q) == TARN_RNG_UNSUPPORTED);
  CHECK(tarn_rng_log2_substream_len(single, &q) == TARN_RNG_UNSUPPORTED);
  CHECK(tarn_rng_get_stream_index(single, &q) == TARN_RNG_UNSUPPORTED);
  CHECK(tarn_rng_get_substream_index(single, &q) == TARN_RNG_UNSUPPORTED && q == 42);
  CHECK(unchanged(single, before));
  tarn_rng_free(before);

  /* full_precision and the seed through the interface. */
  CHECK(tarn_rng_set_full_precision(multi, 0) == TARN_RNG_OK);
  CHECK(tarn_rng_get_full_precision(multi, &flag) == TARN_RNG_OK && flag == 0);
  /* Any nonzero value switches full precision on, and the getter reports it as 1, not as the 7
     given. */
  CHECK(tarn_rng_set_full_precision(multi, 7) == TARN_RNG_OK);
  CHECK(tarn_rng_get_full_precision(multi, &flag) == TARN_RNG_OK && flag == 1);
  CHECK(tarn_rng_reset(multi, 0xDEADBEEFu) == TARN_RNG_OK);
  CHECK(tarn_rng_seed(multi, &seed) == TARN_RNG_OK && seed == 0xDEADBEEFu);

  tarn_rng_free(single);
  tarn_rng_free(multi);
}

/* ---- Words, one-value draws and the version ---- */

/* MT19937's words in half-precision mode are its raw outputs (u = (w + 0.5)
 * 2^-32 maps back to w): the first and the 10000th, fixed by the C++
 * standard, through tarn_rng_next_u32 and tarn_rng_words. */
static void test_words(void) {
  enum { N = 10000 };
  uint32_t* w = malloc(N * sizeof(uint32_t));
  tarn_rng_gen* a = make("mt19937ar", 0, 0, 0);
  tarn_rng_gen* b = make("mt19937ar", 0, 0, 0);
  uint32_t first = 0;
  double u = 0, v = 0;
  int major = -1, minor = -1, patch = -1;
  if (w == NULL) exit(1);
  /* a takes one word by itself and b takes all 10000 in one fill. a then takes the other 9999,
     which puts the 10000th word at index N - 2 of the reused buffer. */
  CHECK(tarn_rng_next_u32(a, &first) == TARN_RNG_OK && first == 3499211612u);
  CHECK(tarn_rng_words(b, w, N) == TARN_RNG_OK);
  CHECK(w[0] == 3499211612u && w[N - 1] == 4123659995u);
  /* one value, then a fill: the fill goes on where the value left off */
  CHECK(tarn_rng_words(a, w, N - 1) == TARN_RNG_OK && w[N - 2] == 4123659995u);
  /* Both generators have now used 10000 words, so one next_double from a and a randu of length 1
     from b must agree. b then stays level with a and serves as the reference for the refused calls
     below. */
  CHECK(tarn_rng_next_double(a, &u) == TARN_RNG_OK && tarn_rng_randu(b, &v, 1) == TARN_RNG_OK);
  CHECK(same_bits(&u, &v, 1));
  CHECK(tarn_rng_next_u32(a, NULL) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_next_double(a, NULL) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_next_u32(NULL, &first) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_next_double(NULL, &u) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_words(a, NULL, 1) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_words(a, NULL, 0) == TARN_RNG_OK);
  CHECK(unchanged(a, b));

  /* All three parts must parse before the number is compared. The packing leaves two decimal
     digits each for minor and patch: 1.2.3 would be 10203. */
  CHECK(sscanf(tarn_rng_version_string(), "%d.%d.%d", &major, &minor, &patch) == 3);
  CHECK(tarn_rng_version() == major * 10000 + minor * 100 + patch);
  tarn_rng_free(a);
  tarn_rng_free(b);
  free(w);
}

/* ---- The samplers' refusals: every one draws nothing ---- */

static tarn_rng_gen* refusal_generator;
static tarn_rng_gen* refusal_before;

/* Whether call returned code and left the generator where it was. */
static int refused_with(int call, int code) {
  /* The sampler has already run when this body starts, because it is the argument for call. The
     comparison therefore sees the generator after the attempt. The snapshot stays valid through
     the whole list because no call in between is allowed to draw. */
  return call == code && unchanged(refusal_generator, refusal_before);
}
#define REFUSED(call) CHECK(refused_with((call), TARN_RNG_BAD_ARGUMENT))
#define DRAWS_NOTHING(call) CHECK(refused_with((call), TARN_RNG_OK))

static void test_sampler_refusals(void) {
  const double nan = strtod("nan", NULL), inf = strtod("inf", NULL);
  const double alpha[3] = {1.0, -1.0, 2.0};
  /* The first two probabilities already add up to 1.3, more than 1, which multinomial must refuse. */
  const double p_over[3] = {0.7, 0.6, 0.1};
  /* Seven items in total, so the request below for 8 draws without replacement cannot be met. */
  const uint64_t colors[2] = {3, 4};
  const double mean[2] = {0.0, 0.0};
  const double not_symmetric[4] = {1.0, 0.5, 0.0, 1.0};
  /* Two of the three weights are positive, so three picks without replacement are refused. The
     array also serves with length 1 as a valid parameter, where only the leading 1.0 is read. */
  const double weights[3] = {1.0, 0.0, 2.0};
  const double bad_weights[3] = {1.0, -1.0, 2.0};
  const double zero_weights[2] = {0.0, 0.0};
  double d[8];
  float f[8];
  uint64_t u[8];
  uint8_t b[8];
  tarn_rng_gen* g = make("philox4x32", 11, 3, 1);
  /* make never returns NULL, so table gets its own address: a non-NULL placeholder that is never
     followed. It lets the first failed make_discrete_table show that it writes NULL. */
  tarn_rng_discrete_table* table = g == NULL ? NULL : (tarn_rng_discrete_table*)&table;
  size_t i;
  refusal_generator = g;
  /* The five draws move the generator off its start, and the clone is taken after them. It is the
     position that every REFUSED below compares with. */
  tarn_rng_randu(g, d, 5);
  if (tarn_rng_clone(&refusal_before, g) != TARN_RNG_OK) exit(1);

  /* A parameter outside the domain, one per sampler. */
  REFUSED(tarn_rng_uniform(g, 2, 1, d, 8));
  REFUSED(tarn_rng_uniform(g, -inf, 1, d, 8));
  REFUSED(tarn_rng_normal_mean_sd(g, 0, -1, d, 8));
  REFUSED(tarn_rng_normal_mean_sd(g, nan, 1, d, 8));
  REFUSED(tarn_rng_lognormal(g, 0, -1, d, 8));
  REFUSED(tarn_rng_laplace(g, 0, -1, d, 8));
  REFUSED(tarn_rng_logistic(g, inf, 1, d, 8));
  REFUSED(tarn_rng_gumbel(g, 0, nan, d, 8));
  REFUSED(tarn_rng_weibull(g, -1, d, 8));
  REFUSED(tarn_rng_rayleigh(g, -1, d, 8));
  REFUSED(tarn_rng_pareto(g, 0, d, 8));
  REFUSED(tarn_rng_power(g, 0, d, 8));
  REFUSED(tarn_rng_triangular(g, 0, 2, 1, d, 8));
  REFUSED(tarn_rng_wald(g, -1, 1, d, 8));
  REFUSED(tarn_rng_von_mises(g, 0, -1, d, 8));
  REFUSED(tarn_rng_exponential(g, -1, d, 8));
  REFUSED(tarn_rng_standard_gamma(g, 0, d, 8));
  REFUSED(tarn_rng_gamma(g, 1, inf, d, 8));
  REFUSED(tarn_rng_beta(g, 1, 0, d, 8));
  REFUSED(tarn_rng_chi_square(g, 0, d, 8));
  REFUSED(tarn_rng_student_t(g, -2, d, 8));
  REFUSED(tarn_rng_fisher_f(g, 1, 0, d, 8));
  REFUSED(tarn_rng_dirichlet(g, alpha, 3, d, 2));
  REFUSED(tarn_rng_dirichlet(g, NULL, 3, d, 2));
  REFUSED(tarn_rng_bernoulli(g, 1.5, b, 8));
  REFUSED(tarn_rng_binomial(g, 10, -0.1, u, 8));
  REFUSED(tarn_rng_poisson(g, -1, u, 8));
  REFUSED(tarn_rng_poisson(g, 0x1p63, u, 8));
  REFUSED(tarn_rng_geometric(g, 0, u, 8));
  REFUSED(tarn_rng_negative_binomial(g, 0, 0.5, u, 8));
  /* Eight draws from 3 + 4 = 7 items. */
  REFUSED(tarn_rng_hypergeometric(g, 3, 4, 8, u, 8));
  REFUSED(tarn_rng_log_series(g, 1, u, 8));
  REFUSED(tarn_rng_zipf(g, 1, u, 8));
  REFUSED(tarn_rng_noncentral_chi_square(g, 1, -1, d, 8));
  REFUSED(tarn_rng_noncentral_f(g, 1, 1, -1, d, 8));
  REFUSED(tarn_rng_multinomial(g, 5, p_over, 3, u, 2));
  REFUSED(tarn_rng_multinomial(g, 5, NULL, 3, u, 2));
  REFUSED(tarn_rng_multivariate_hypergeometric(g, NULL, 2, 1, u, 4));
  REFUSED(tarn_rng_multivariate_normal(g, NULL, weights, 1, d, 4));
  REFUSED(tarn_rng_multivariate_normal(g, mean, NULL, 1, d, 4));
  REFUSED(tarn_rng_sample_weighted_without_replacement(g, NULL, 3, 1, u));
  REFUSED(tarn_rng_multivariate_hypergeometric(g, colors, 2, 8, u, 4));
  REFUSED(tarn_rng_multivariate_normal(g, mean, not_symmetric, 2, d, 4));
  REFUSED(tarn_rng_sample_without_replacement(g, 3, 4, u));
  REFUSED(tarn_rng_sample_weighted_without_replacement(g, weights, 3, 3, u));
  REFUSED(tarn_rng_discrete(g, NULL, u, 8));

  /* A NULL out with values to write, for every sampler; with n = 0, nothing
   * drawn and no refusal. */
  REFUSED(tarn_rng_uniform(g, 0, 1, NULL, 1));
  REFUSED(tarn_rng_normal_mean_sd(g, 0, 1, NULL, 1));
  REFUSED(tarn_rng_lognormal(g, 0, 1, NULL, 1));
  REFUSED(tarn_rng_standard_cauchy(g, NULL, 1));
  REFUSED(tarn_rng_laplace(g, 0, 1, NULL, 1));
  REFUSED(tarn_rng_logistic(g, 0, 1, NULL, 1));
  REFUSED(tarn_rng_gumbel(g, 0, 1, NULL, 1));
  REFUSED(tarn_rng_weibull(g, 1, NULL, 1));
  REFUSED(tarn_rng_rayleigh(g, 1, NULL, 1));
  REFUSED(tarn_rng_pareto(g, 1, NULL, 1));
  REFUSED(tarn_rng_power(g, 1, NULL, 1));
  REFUSED(tarn_rng_triangular(g, 0, 1, 2, NULL, 1));
  REFUSED(tarn_rng_wald(g, 1, 1, NULL, 1));
  REFUSED(tarn_rng_von_mises(g, 0, 1, NULL, 1));
  REFUSED(tarn_rng_uniform_float(g, NULL, 1));
  REFUSED(tarn_rng_normal_float(g, NULL, 1));
  REFUSED(tarn_rng_standard_exponential(g, NULL, 1));
  REFUSED(tarn_rng_exponential(g, 1, NULL, 1));
  REFUSED(tarn_rng_standard_gamma(g, 1, NULL, 1));
  REFUSED(tarn_rng_gamma(g, 1, 1, NULL, 1));
  REFUSED(tarn_rng_beta(g, 1, 1, NULL, 1));
  REFUSED(tarn_rng_chi_square(g, 1, NULL, 1));
  REFUSED(tarn_rng_student_t(g, 1, NULL, 1));
  REFUSED(tarn_rng_fisher_f(g, 1, 1, NULL, 1));
  REFUSED(tarn_rng_dirichlet(g, weights, 1, NULL, 1));
  REFUSED(tarn_rng_bernoulli(g, 0.5, NULL, 1));
  REFUSED(tarn_rng_binomial(g, 10, 0.5, NULL, 1));
  REFUSED(tarn_rng_poisson(g, 1, NULL, 1));
  REFUSED(tarn_rng_geometric(g, 0.5, NULL, 1));
  REFUSED(tarn_rng_negative_binomial(g, 1, 0.5, NULL, 1));
  REFUSED(tarn_rng_hypergeometric(g, 3, 4, 2, NULL, 1));
  REFUSED(tarn_rng_log_series(g, 0.5, NULL, 1));
  REFUSED(tarn_rng_zipf(g, 2, NULL, 1));
  REFUSED(tarn_rng_noncentral_chi_square(g, 1, 1, NULL, 1));
  REFUSED(tarn_rng_noncentral_f(g, 1, 1, 1, NULL, 1));
  REFUSED(tarn_rng_multinomial(g, 5, weights, 1, NULL, 1));
  REFUSED(tarn_rng_multivariate_hypergeometric(g, colors, 2, 3, NULL, 1));
  REFUSED(tarn_rng_multivariate_normal(g, mean, weights, 1, NULL, 1));
  REFUSED(tarn_rng_sample_without_replacement(g, 3, 1, NULL));
  REFUSED(tarn_rng_sample_weighted_without_replacement(g, weights, 3, 1, NULL));
  REFUSED(tarn_rng_uniform_ints(g, 6, NULL, 1));
  DRAWS_NOTHING(tarn_rng_gamma(g, 1, 1, NULL, 0));
  DRAWS_NOTHING(tarn_rng_poisson(g, 1, NULL, 0));
  DRAWS_NOTHING(tarn_rng_uniform_ints(g, 6, NULL, 0));
  DRAWS_NOTHING(tarn_rng_sample_without_replacement(g, 3, 0, NULL));
  /* a bad parameter with a NULL out: still BAD_ARGUMENT (the header's order) */
  REFUSED(tarn_rng_gamma(g, -1, 1, NULL, 1));
  /* The parameter is checked before the count is considered, so a bad shape is refused even when
     no value is asked for. */
  REFUSED(tarn_rng_gamma(g, -1, 1, NULL, 0));

  /* A NULL handle. */
  CHECK(tarn_rng_gamma(NULL, 1, 1, d, 8) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_bernoulli(NULL, 0.5, b, 8) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_uniform_float(NULL, f, 8) == TARN_RNG_BAD_ARGUMENT);

  /* Discrete tables: refused weights leave *out NULL; a good one draws only
   * categories of positive weight. */
  CHECK(tarn_rng_make_discrete_table(bad_weights, 3, &table) == TARN_RNG_BAD_ARGUMENT && table == NULL);
  /* The previous failure left NULL in table, so the placeholder is put back to make the next NULL
     check mean something. */
  table = (tarn_rng_discrete_table*)&table;
  CHECK(tarn_rng_make_discrete_table(zero_weights, 2, &table) == TARN_RNG_BAD_ARGUMENT && table == NULL);
  CHECK(tarn_rng_make_discrete_table(weights, 0, &table) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_make_discrete_table(NULL, 3, &table) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_make_discrete_table(weights, 3, NULL) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_discrete_table_clone(&table, NULL) == TARN_RNG_BAD_ARGUMENT && table == NULL);
  CHECK(tarn_rng_discrete_table_size(NULL) == 0);
  CHECK(tarn_rng_make_discrete_table(weights, 3, &table) == TARN_RNG_OK && table != NULL);
  CHECK(tarn_rng_discrete_table_size(table) == 3);
  REFUSED(tarn_rng_discrete(g, table, NULL, 1));
  CHECK(tarn_rng_discrete(NULL, table, u, 8) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_discrete(g, table, u, 8) == TARN_RNG_OK);
  /* The weights are 1, 0 and 2, so category 1 must never appear. This is the one call in the test
     that really draws, which is why it comes after the last REFUSED. */
  for (i = 0; i < 8; ++i) CHECK(u[i] == 0 || u[i] == 2);
  tarn_rng_discrete_table_free(table);
  tarn_rng_discrete_table_free(NULL);

  tarn_rng_free(refusal_before);
  tarn_rng_free(g);
}

/* ---- Why a checkpoint was refused ---- */

static void test_checkpoint_reasons(void) {
  tarn_rng_gen* g = make("mrg32k3a", 3, 1, 1);
  tarn_rng_gen* foreign = make("philox4x32", 3, 1, 1);
  tarn_rng_gen* loaded = NULL;
  const size_t size = tarn_rng_checkpoint_size(g);
  unsigned char* buf = malloc(size);
  /* Not a value the checks below expect, so the first of them passes only if the call writes the
     reason. */
  int reason = -1;
  int r;
  if (buf == NULL || tarn_rng_save_checkpoint(g, buf, size, NULL) != TARN_RNG_OK) exit(1);

  CHECK(tarn_rng_load_checkpoint_ex(&loaded, buf, size, &reason) == TARN_RNG_OK);
  CHECK(reason == TARN_RNG_CHECKPOINT_ACCEPTED && loaded != NULL);
  tarn_rng_free(loaded);
  CHECK(tarn_rng_load_checkpoint_ex(&loaded, buf, size - 1, &reason) == TARN_RNG_INVALID_STATE);
  CHECK(reason == TARN_RNG_CHECKPOINT_TRUNCATED && loaded == NULL);
  CHECK(tarn_rng_load_checkpoint_ex(&loaded, NULL, 0, &reason) == TARN_RNG_INVALID_STATE);
  CHECK(reason == TARN_RNG_CHECKPOINT_TRUNCATED);
  buf[size - 10] ^= 1; /* inside the State: only the CRC-32 notices */
  CHECK(tarn_rng_load_checkpoint_ex(&loaded, buf, size, &reason) == TARN_RNG_INVALID_STATE);
  CHECK(reason == TARN_RNG_CHECKPOINT_CORRUPTED);
  /* The target is the generator that made the record, so the damage is the only ground for
     refusal. */
  CHECK(tarn_rng_restore_checkpoint_ex(g, buf, size, &reason) == TARN_RNG_INVALID_STATE);
  CHECK(reason == TARN_RNG_CHECKPOINT_CORRUPTED);
  buf[size - 10] ^= 1;
  /* Breaks the first letter of the "TARNCKPT" mark, so the bytes are no longer taken for a
     checkpoint at all. Writing 'T' back repairs the record, which the next two restores need: one
     refused only for its class, the other accepted. */
  buf[0] = 'X';
  CHECK(tarn_rng_load_checkpoint_ex(&loaded, buf, size, &reason) == TARN_RNG_INVALID_STATE);
  CHECK(reason == TARN_RNG_CHECKPOINT_NOT_A_CHECKPOINT);
  buf[0] = 'T';
  CHECK(tarn_rng_restore_checkpoint_ex(foreign, buf, size, &reason) == TARN_RNG_INVALID_STATE);
  CHECK(reason == TARN_RNG_CHECKPOINT_OTHER_GENERATOR);
  CHECK(tarn_rng_restore_checkpoint_ex(g, buf, size, &reason) == TARN_RNG_OK);
  CHECK(reason == TARN_RNG_CHECKPOINT_ACCEPTED);
  /* A result other than INVALID_STATE says ACCEPTED: no reason to give. */
  reason = -1;
  CHECK(tarn_rng_restore_checkpoint_ex(g, NULL, 4, &reason) == TARN_RNG_BAD_ARGUMENT);
  CHECK(reason == TARN_RNG_CHECKPOINT_ACCEPTED);
  CHECK(tarn_rng_load_checkpoint_ex(NULL, buf, size, &reason) == TARN_RNG_BAD_ARGUMENT);
  CHECK(tarn_rng_load_checkpoint_ex(&loaded, buf, size, NULL) == TARN_RNG_OK);
  tarn_rng_free(loaded);

  /* Counts on the reasons being consecutive integers from ACCEPTED to REFUSED_STATE. A reason
     added after REFUSED_STATE needs this bound moved. */
  for (r = TARN_RNG_CHECKPOINT_ACCEPTED; r <= TARN_RNG_CHECKPOINT_REFUSED_STATE; ++r) {
    CHECK(strcmp(tarn_rng_checkpoint_reason_string(r), "unknown checkpoint reason") != 0);
  }
  CHECK(strcmp(tarn_rng_checkpoint_reason_string(-1), "unknown checkpoint reason") == 0);
  CHECK(strcmp(tarn_rng_checkpoint_reason_string(9), "unknown checkpoint reason") == 0);
  free(buf);
  tarn_rng_free(g);
  tarn_rng_free(foreign);
}

/* ---- Plans: a uniform plan is one randu of the stream ---- */

static void test_plans(void) {
  enum { N = 700 };
  double* whole = malloc(N * sizeof(double));
  double* part = malloc(N * sizeof(double));
  tarn_rng_gen* g = make("threefry4x64", 8, 4, 1);
  tarn_rng_plan* plan = NULL;
  const tarn_rng_param gamma[2] = {{2.0, 0}, {1.0, 0}};
  int type = -1;
  if (whole == NULL || part == NULL) exit(1);
  /* The same class, seed, stream and precision as g, so g's one long randu is the reference for
     whatever part of the plan is filled. */
  CHECK(tarn_rng_plan_new(&plan, "threefry4x64", 8, 4, 1, "randu", NULL, 0,
                          TARN_RNG_PLAN_DEFAULT_BLOCK) == TARN_RNG_OK);
  CHECK(tarn_rng_plan_type(plan, &type) == TARN_RNG_OK && type == TARN_RNG_TYPE_FLOAT64);
  CHECK(tarn_rng_randu(g, whole, N) == TARN_RNG_OK);
  /* Starts at value 123 with no earlier fill of this plan, and writes to the front of part. The
     577 values must equal whole from index 123 on, so a plan is addressed by position and not by
     what was drawn before. */
  CHECK(tarn_rng_plan_fill(plan, 123, N - 123, part) == TARN_RNG_OK);
  CHECK(same_bits(part, whole + 123, N - 123));
  /* Covers the full range again after the partial fill: neither that fill nor the split into
     parallel work may show in the values. */
  CHECK(tarn_rng_plan_parallel_fill(plan, 0, N, part, 4) == TARN_RNG_OK);
  CHECK(same_bits(part, whole, N));
  tarn_rng_plan_free(plan);
  tarn_rng_plan_free(NULL);
  /* A non-NULL placeholder again, never followed, so that the NULL left by the refused call can be
     told from a pointer that was not touched. */
  plan = (tarn_rng_plan*)&plan;
  CHECK(tarn_rng_plan_new(&plan, "mt19937ar", 8, 0, 1, "gamma", gamma, 2, 64) ==
        TARN_RNG_BAD_ARGUMENT);
  CHECK(plan == NULL);
  plan = (tarn_rng_plan*)&plan;
  CHECK(tarn_rng_plan_clone(&plan, NULL) == TARN_RNG_BAD_ARGUMENT && plan == NULL);
  free(whole);
  free(part);
  tarn_rng_free(g);
}

/* Each test makes and frees its own generators, so they could run in any order. The exit status is
   1 if any check failed, and the success line is printed only when the count is still zero. */
int main(void) {
  test_list();
  test_known_answers();
  test_ten_thousandth_words();
  test_streams();
  test_distributions();
  test_state_bytes();
  test_refused_states();
  test_checkpoints();
  test_arguments();
  test_words();
  test_sampler_refusals();
  test_checkpoint_reasons();
  test_plans();
  if (failures != 0) {
    fprintf(stderr, "%d failed checks\n", failures);
    return 1;
  }
  printf("c interface ok\n");
  return 0;
}
