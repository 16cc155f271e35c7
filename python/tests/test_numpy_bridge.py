"""The numpy bridge: bitgen_t on the library's word mapping, one deviate per
double or word and none ahead, under the generator's lock."""
import ctypes
import threading

import numpy as np
import pytest

import tarn_rng
from conftest import NAMES, STREAM_NAMES, make


class BitGen(ctypes.Structure):
    _fields_ = [
        ("state", ctypes.c_void_p),
        ("next_uint64", ctypes.CFUNCTYPE(ctypes.c_uint64, ctypes.c_void_p)),
        ("next_uint32", ctypes.CFUNCTYPE(ctypes.c_uint32, ctypes.c_void_p)),
        ("next_double", ctypes.CFUNCTYPE(ctypes.c_double, ctypes.c_void_p)),
        ("next_raw", ctypes.CFUNCTYPE(ctypes.c_uint64, ctypes.c_void_p)),
    ]


def bitgen_of(capsule):
    get = ctypes.pythonapi.PyCapsule_GetPointer
    get.restype = ctypes.c_void_p
    get.argtypes = [ctypes.py_object, ctypes.c_char_p]
    return BitGen.from_address(get(capsule, b"BitGenerator"))


def test_capsule_calls_give_the_published_mt19937_words():
    # 32-bit deviates of mt19937ar are (w + 0.5) 2^-32, so floor(u 2^32) is
    # the twister's word w: the published first words of seed 5489.
    g = tarn_rng.mt19937ar(0, full_precision=False)
    capsule = g.capsule
    b = bitgen_of(capsule)
    assert [b.next_uint32(b.state) for _ in range(2)] == [3499211612, 581869302]
    assert b.next_uint64(b.state) == (3890346734 << 32) | 3586334585
    assert b.next_raw(b.state) == (545404204 << 32) | 4161255391
    assert b.next_double(b.state) == (3922919429 + 0.5) * 2.0**-32


def test_capsule_keeps_its_generator_alive():
    capsule = tarn_rng.philox4x32(5).capsule  # the generator is dropped here
    b = bitgen_of(capsule)
    assert b.next_double(b.state) == tarn_rng.philox4x32(5).randu()


@pytest.mark.parametrize("full_precision", [True, False])
def test_random_is_randu_and_leaves_the_same_state(name, full_precision):
    g = make(name, 11, 3, full_precision)
    ref = make(name, 11, 3, full_precision)
    gen = np.random.Generator(g)
    for k in (1, 7, 1000):
        assert np.array_equal(gen.random(k), ref.randu(k))
        state, expected = g.get_state(), ref.get_state()
        assert state.tobytes() == expected.tobytes()


def test_words_follow_the_mapping(name):
    g = make(name, 3, 2)
    u = make(name, 3, 2).randu(6)
    words = [int(w) for w in np.floor(u * 2.0**32)]
    got = np.random.Generator(g).integers(0, 2**64, size=3, dtype=np.uint64, endpoint=False)
    assert got.tolist() == [int(words[i] << 32 | words[i + 1]) for i in (0, 2, 4)]


def test_generator_on_a_substream_is_that_substream():
    g = tarn_rng.philox4x32(7, stream=3)
    g.jump_to_substream(5)
    ref = tarn_rng.philox4x32(7, stream=3)
    ref.jump_to_substream(5)
    gen = np.random.Generator(g)
    z = gen.standard_normal(1000)
    assert gen.bit_generator is g
    # Whatever numpy drew came from the substream in order, nothing ahead:
    # the position is some whole number of draws into it.
    seen = ref.get_state()
    for _ in range(4000):
        if np.array_equal(seen, g.get_state()):
            break
        ref.randu()
        seen = ref.get_state()
    assert np.array_equal(seen, g.get_state())
    assert np.all(np.isfinite(z))


def test_generator_pickles_through_the_bit_generator():
    import pickle
    gen = np.random.Generator(tarn_rng.mrg32k3a(9, stream=4))
    gen.random(5)
    again = pickle.loads(pickle.dumps(gen))
    assert isinstance(again.bit_generator, tarn_rng.mrg32k3a)
    assert np.array_equal(again.normal(size=50), gen.normal(size=50))


@pytest.mark.parametrize("name", ["philox4x32", "mt19937ar", "mlfg6331_64"])
def test_threads_share_one_generator_without_losing_draws(name):
    # Four threads draw through numpy and the module at once. Under the
    # lock every deviate goes to exactly one caller, so the draws together
    # are a permutation of one sequential run, and the generator ends where
    # that run ends.
    g = make(name, 21, 1)
    per_thread, rounds = 2000, 20
    results = [[] for _ in range(4)]

    def work(i):
        gen = np.random.Generator(g)
        for r in range(rounds):
            if (i + r) % 3 == 0:
                results[i].append(gen.random(per_thread))
            elif (i + r) % 3 == 1:
                results[i].append(g.randu(per_thread))
            else:
                out = np.empty(per_thread)
                results[i].append(g.randu(out=out))

    threads = [threading.Thread(target=work, args=(i,)) for i in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    ref = make(name, 21, 1)
    expected = ref.randu(4 * per_thread * rounds)
    got = np.concatenate([np.concatenate(r) for r in results])
    assert np.array_equal(np.sort(got), np.sort(expected))
    assert g.get_state().tobytes() == ref.get_state().tobytes()


@pytest.mark.parametrize("full_precision", [True, False])
def test_bridge_draws_mixed_with_the_objects_own_keep_one_sequence(name, full_precision):
    # numpy's draws read the values ahead of the position (the generators'
    # arrays, buffered blocks and blocks computed ahead); the object's own
    # randu, a saved State set back and a precision change must all see one
    # position with them.
    g = make(name, 5, 1, full_precision)
    ref = make(name, 5, 1, full_precision)
    gen = np.random.Generator(g)
    saved = None
    for step, k in enumerate((3, 250, 1, 700, 17, 64, 2, 901)):
        assert np.array_equal(gen.random(k), ref.randu(k))
        assert np.array_equal(g.randu(k % 5 + 1), ref.randu(k % 5 + 1))
        if step == 2:
            saved = g.get_state()
        if step == 5:
            g.set_state(saved)
            ref.set_state(saved)
        if step == 6:
            g.full_precision = ref.full_precision = not full_precision
        assert g.get_state().tobytes() == ref.get_state().tobytes()
