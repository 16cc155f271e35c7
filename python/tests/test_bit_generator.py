"""Every generator is a numpy.random.BitGenerator over the library's object:
numpy's protocol (capsule, lock, random_raw, ctypes, state), numpy's and
scipy's consumers, and the parallel helpers jumped and spawn."""
import copy
import pickle

import numpy as np
import pytest
from scipy import stats

import tarn_rng
from conftest import NAMES, STREAM_NAMES, make


def words(g, n):
    """n words of the library's mapping, floor(u 2^32), from randu."""
    return np.floor(g.randu(n) * 4294967296.0).astype(np.uint64)


@pytest.mark.parametrize("name", NAMES)
def test_every_generator_is_a_numpy_bit_generator(name):
    g = make(name, 5, 1)
    assert isinstance(g, np.random.BitGenerator)
    assert isinstance(tarn_rng.create(name, 5), np.random.BitGenerator)
    assert isinstance(np.random.default_rng(g), np.random.Generator)
    # numpy draws from the generator's own position, nothing ahead.
    twin = make(name, 5, 1)
    assert np.random.Generator(g).random(7).tobytes() == twin.randu(7).tobytes()
    assert g.get_state().tobytes() == twin.get_state().tobytes()


def test_random_raw_is_two_words_the_first_high():
    g, twin = make("mrg32k3a", 3), make("mrg32k3a", 3)
    w = words(twin, 8)
    assert g.random_raw(4).tolist() == [(int(w[i]) << 32) | int(w[i + 1]) for i in range(0, 8, 2)]
    assert g.random_raw(output=False) is None


def test_ctypes_and_capsule_reach_the_same_generator():
    g, twin = make("philox4x32", 9), make("philox4x32", 9)
    iface = g.ctypes
    first = iface.next_double(iface.state)
    assert first == twin.randu()
    assert g.capsule is not None
    assert g.lock is g._tarn_rng_core.lock


def test_scipy_takes_a_generator_over_it():
    g = tarn_rng.philox4x32(4)
    values = stats.norm.rvs(size=1000, random_state=np.random.Generator(g))
    assert values.shape == (1000,)
    assert stats.norm.rvs(random_state=np.random.default_rng(tarn_rng.mt19937ar(4))) is not None


@pytest.mark.parametrize("name", NAMES)
def test_state_follows_numpys_convention_and_restores(name):
    g = make(name, 11, 2)
    g.randu(5)
    s = g.state
    assert s["bit_generator"] == name
    assert s["seed"] == 11 and s["full_precision"] is True
    assert s["stream_index"] == (2 if name in STREAM_NAMES else 0)
    np.testing.assert_array_equal(s["state"], g.get_state())
    want = g.randu(9)
    g.state = s
    assert g.randu(9).tobytes() == want.tobytes()
    # Without the checkpoint, the other keys rebuild the same position.
    g.state = {k: v for k, v in s.items() if k != "checkpoint"}
    assert g.randu(9).tobytes() == want.tobytes()


@pytest.mark.parametrize("bad,message", [
    ({"bit_generator": "mt19937ar", "checkpoint": b""}, "mt19937ar"),
    ({"state": None}, "keys"),
    ("not a dict", "keys"),
    ({"bit_generator": "philox4x32", "state": [0] * 7, "seed": 1}, "lacks"),
    ({"bit_generator": "philox4x32", "checkpoint": b"damaged"}, "checkpoint"),
])
def test_a_bad_state_raises_and_changes_nothing(bad, message):
    g = tarn_rng.philox4x32(1, 1)
    g.randu(3)
    before = g.state
    with pytest.raises(ValueError, match=message):
        g.state = bad
    assert g == tarn_rng.load_checkpoint(before["checkpoint"])


def test_jumped_and_spawn_for_parallel_work():
    g = tarn_rng.mrg32k3a(8, stream=2)
    g.randu(4)
    j = g.jumped(3)
    assert (j.stream_index, j.substream_index) == (2, 3)
    ref = tarn_rng.mrg32k3a(8, stream=2)
    ref.jump_to_substream(3)
    assert j.randu(5).tobytes() == ref.randu(5).tobytes()
    children = g.spawn(3)
    assert [c.stream_index for c in children] == [3, 4, 5]
    assert children[0].randu(3).tobytes() == tarn_rng.mrg32k3a(8, stream=3).randu(3).tobytes()
    last = tarn_rng.philox4x32(1, stream=tarn_rng.philox4x32(1).num_streams - 2)
    with pytest.raises(ValueError, match="past the last"):
        last.spawn(2)
    with pytest.raises(ValueError, match="past the last"):
        g.jumped(g.num_substreams)
    with pytest.raises(ValueError):
        g.spawn(True)
    assert not hasattr(tarn_rng.mt19937ar(1), "jumped")


@pytest.mark.parametrize("name", ["philox4x32", "dsfmt19937", "swb2712"])
def test_copies_pickles_and_equality(name):
    g = make(name, 6, 1)
    g.randu(3)
    for make_twin in (copy.copy, copy.deepcopy, lambda x: pickle.loads(pickle.dumps(x))):
        twin = make_twin(g)
        assert type(twin) is type(g) and twin == g
        assert twin.randu(4).tobytes() == g.randu(4).tobytes()
    gen = np.random.Generator(g)
    again = pickle.loads(pickle.dumps(gen))
    assert again.normal(size=5).tobytes() == gen.normal(size=5).tobytes()
    assert g != make(name, 7, 1)


def test_properties_set_through_the_wrapper_reach_the_generator():
    g = tarn_rng.mt19937ar(3)
    g.full_precision = False
    assert g.full_precision is False and g._tarn_rng_core.full_precision is False
    with pytest.raises(TypeError):
        tarn_rng.CoreRNG()
