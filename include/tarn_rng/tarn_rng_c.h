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
 * n is 0. */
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

#ifdef __cplusplus
}
#endif

#endif /* TARN_RNG_TARN_RNG_C_H */
