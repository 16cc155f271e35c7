/* The C interface's answer to one stream or substream request, for
 * test_hosts_agree.py, which puts the same cases to the Python module and
 * the command line:
 *   c_host NAME create STREAM            tarn_rng_new on that stream
 *   c_host NAME stream_index STREAM      tarn_rng_set_stream_index
 *   c_host NAME substream_index K        tarn_rng_set_substream_index
 *   c_host NAME jump K                   tarn_rng_jump_to_substream
 * prints the code's name (ok, bad_argument, invalid_substream, unsupported)
 * and exits 0; exits 1 on a bad command line, and 3 when a refused call
 * changed the generator (its checkpoint). */
#include <tarn_rng/tarn_rng_c.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char* code_name(int rc) {
  switch (rc) {
    case TARN_RNG_OK: return "ok";
    case TARN_RNG_BAD_ARGUMENT: return "bad_argument";
    case TARN_RNG_INVALID_SUBSTREAM: return "invalid_substream";
    case TARN_RNG_UNSUPPORTED: return "unsupported";
    default: return "other";
  }
}

static unsigned char* checkpoint_of(const tarn_rng_gen* g, size_t* size) {
  unsigned char* bytes;
  *size = tarn_rng_checkpoint_size(g);
  bytes = malloc(*size);
  if (bytes == NULL || tarn_rng_save_checkpoint(g, bytes, *size, size) != TARN_RNG_OK) exit(1);
  return bytes;
}

int main(int argc, char** argv) {
  tarn_rng_gen* g = NULL;
  unsigned long long value;
  char* end;
  int rc;
  if (argc != 4) return 1;
  value = strtoull(argv[3], &end, 10);
  if (*end != '\0') return 1;
  if (strcmp(argv[2], "create") == 0) {
    rc = tarn_rng_new(&g, argv[1], 1, (uint64_t)value, 1);
    if (rc != TARN_RNG_OK && g != NULL) return 3;
  } else {
    unsigned char *before, *after;
    size_t before_size, after_size;
    if (tarn_rng_new(&g, argv[1], 1, 0, 1) != TARN_RNG_OK) return 1;
    before = checkpoint_of(g, &before_size);
    if (strcmp(argv[2], "stream_index") == 0) {
      rc = tarn_rng_set_stream_index(g, (uint64_t)value);
    } else if (strcmp(argv[2], "substream_index") == 0) {
      rc = tarn_rng_set_substream_index(g, (uint64_t)value);
    } else if (strcmp(argv[2], "jump") == 0) {
      rc = tarn_rng_jump_to_substream(g, (uint64_t)value);
    } else {
      return 1;
    }
    after = checkpoint_of(g, &after_size);
    if (rc != TARN_RNG_OK &&
        (after_size != before_size || memcmp(before, after, before_size) != 0)) {
      return 3;
    }
    free(before);
    free(after);
  }
  tarn_rng_free(g);
  printf("%s\n", code_name(rc));
  return 0;
}
