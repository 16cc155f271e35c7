"""State, checkpoints, copies and pickles: a restored object behaves like
the original in every later call, jumps included."""
import copy
import pickle

import numpy as np
import pytest

import tarn_rng
from conftest import NORMAL_NAMES, STREAM_NAMES, make


def later_calls(g):
    """A run of calls after which two identical generators agree bit for bit."""
    out = [g.randu(5)]
    if isinstance(g, tarn_rng.CoreNormalRNG):
        out.append(g.randn(5))
    g.full_precision = not g.full_precision
    out.append(g.randu(5))
    if isinstance(g, tarn_rng.CoreStreamRNG):
        g.jump_to_substream(3)  # depends on the seed as well as the State
        out.append(g.randu(5))
        g.advance(1000)
        out.append(g.randu(5))
    out.append(tarn_rng.normal(g, 5))
    return np.concatenate(out).tobytes(), g.get_state().tobytes()


RESTORERS = {
    "copy": copy.copy,
    "deepcopy": copy.deepcopy,
    "pickle": lambda g: pickle.loads(pickle.dumps(g)),
    "checkpoint": lambda g: tarn_rng.load_checkpoint(g.save_checkpoint()),
}


@pytest.mark.parametrize("how", sorted(RESTORERS))
def test_restored_generator_behaves_identically(name, how):
    g = make(name, 77, 5, full_precision=False)
    if isinstance(g, tarn_rng.CoreStreamRNG):
        g.jump_to_substream(2)
    g.randu(13)
    twin = RESTORERS[how](g)
    assert type(twin) is type(g) and twin is not g
    assert repr(twin) == repr(g)
    assert later_calls(twin) == later_calls(g)


def test_set_state_round_trip_and_sequence_forms(name):
    g = make(name, 5, 1)
    g.randu(3)
    saved = g.get_state()
    expected = g.randu(20)
    forms = [saved]
    if saved.dtype.names is None:
        forms += [saved.tolist(), saved.astype(np.int64) if saved.dtype == np.uint32 else list(saved)]
    else:
        rec = saved.item()
        forms += [rec, list(rec[0]) + list(rec[1:])]
    for form in forms:
        g.set_state(form)
        assert np.array_equal(g.randu(20), expected)


def test_state_is_a_new_array(name):
    g = make(name)
    s = g.get_state()
    before = s.copy()
    g.randu(100)
    assert s.tobytes() == before.tobytes()


@pytest.mark.parametrize(
    "name, bad",
    [
        ("mcg16807", [0]),                                   # recurrence at 0
        ("mt19937ar", [0] * 624 + [624]),                   # all-zero words
        ("mt19937ar", [1] * 624 + [625]),                   # position past the array
        ("shr3cong", [5, 0]),                                # xorshift word 0
        ("mrg32k3a", [4294967087] + [1] * 11),              # word not below its modulus
        ("mlfg6331_64", [2] * 128),                          # even lag words
        ("dsfmt19937", [0] * 776),
        ("swb2712", [0.0] * 32 + [0.0, 0, 1]),               # a ring at 0 for ever
        ("swb2712", [1.5] + [0.5] * 31 + [0.0, 0, 1]),        # a value outside [0, 1)
    ],
)
def test_refused_record_raises_naming_the_generator_and_changes_nothing(name, bad):
    g = make(name, 3)
    before = g.save_checkpoint()
    with pytest.raises(ValueError, match=name):
        g.set_state(bad)
    assert g.save_checkpoint() == before


def test_malformed_states_raise_value_error_and_change_nothing(name):
    g = make(name, 3)
    s = g.get_state()
    n = 35 if s.dtype.names else s.size
    top = 2**64 if s.dtype == np.uint64 else 2**32
    bad = [
        list(range(n - 1)),                        # too short
        list(range(n + 1)),                        # too long
        np.zeros(n, dtype=np.float64) if not s.dtype.names else [0.5] * 33 + [0.5, 1],
        [top] + [1] * (n - 1) if not s.dtype.names else [0.5] * 33 + [top, 1],
        [-1] + [1] * (n - 1) if not s.dtype.names else [0.5] * 33 + [-1, 1],
        "not a state",
        None,
        np.zeros((1, n), dtype=s.dtype) if not s.dtype.names else np.zeros(2, dtype=s.dtype),
    ]
    before = g.save_checkpoint()
    for b in bad:
        with pytest.raises(ValueError):
            g.set_state(b)
        assert g.save_checkpoint() == before


@pytest.mark.parametrize(
    "damage",
    [
        lambda b: b[:-1],
        lambda b: b[:10],
        lambda b: b[:20] + bytes([b[20] ^ 1]) + b[21:],
        lambda b: b"NOTACKPT" + b[8:],
        lambda b: b"",
    ],
)
def test_damaged_checkpoints_are_refused(damage):
    good = tarn_rng.philox4x32(4, 2).save_checkpoint()
    with pytest.raises(ValueError, match="checkpoint"):
        tarn_rng.load_checkpoint(damage(good))
    g = tarn_rng.philox4x32(4, 2)
    with pytest.raises(ValueError):
        g.state = {"bit_generator": "philox4x32", "checkpoint": damage(good)}
    assert g.save_checkpoint() == good


def test_state_dict_of_another_generator_is_refused():
    g = tarn_rng.mrg32k3a(1)
    before = g.save_checkpoint()
    with pytest.raises(ValueError):
        g.state = tarn_rng.philox4x32().state
    assert g.save_checkpoint() == before


def test_load_checkpoint_wants_bytes():
    with pytest.raises(TypeError):
        tarn_rng.load_checkpoint("TARNCKPT")


def test_generators_compare_equal_when_their_checkpoints_do(name):
    g = make(name, 5, 1)
    twin = copy.copy(g)
    assert g == twin and not g != twin and twin == g
    g.randu(1)
    assert g != twin
    twin.randu(1)
    assert g == twin
    g.reset(6)
    twin.reset(5)
    assert g != twin  # same class, another seed and position
    other = tarn_rng.create(tarn_rng.generator_names()[0] if name != tarn_rng.generator_names()[0]
                            else tarn_rng.generator_names()[1])
    assert g != other and g != g.save_checkpoint() and g != None  # noqa: E711
    with pytest.raises(TypeError):
        hash(g)
