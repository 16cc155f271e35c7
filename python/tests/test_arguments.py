"""Every bad argument raises the named error before anything is drawn or
changed; good size and out arguments give what randu of the same count does."""
import numpy as np
import pytest

import tarn_rng
from conftest import NORMAL_NAMES, STREAM_NAMES, make

BAD_INTEGERS = [-1, 2**64, 1.5, 2.0, "3", None]


@pytest.mark.parametrize("seed", [-1, 2**32, 1.0, "7", None])
def test_bad_seed(name, seed):
    cls = getattr(tarn_rng, name)
    with pytest.raises(ValueError, match="seed"):
        cls(seed)
    g = cls(4)
    before = g.save_checkpoint()
    with pytest.raises(ValueError, match="seed"):
        g.reset(seed)
    assert g.save_checkpoint() == before


@pytest.mark.parametrize("seed", [0, 2**32 - 1, np.uint32(9), np.int64(12)])
def test_good_seeds(name, seed):
    assert getattr(tarn_rng, name)(seed).seed == int(seed)


@pytest.mark.parametrize("stream", BAD_INTEGERS)
@pytest.mark.parametrize("name", STREAM_NAMES)
def test_bad_stream_and_indices(name, stream):
    cls = getattr(tarn_rng, name)
    with pytest.raises(ValueError, match="stream"):
        cls(0, stream)
    g = cls(1, 2)
    before = g.save_checkpoint()
    for attr in ("stream_index", "substream_index"):
        with pytest.raises(ValueError, match=attr):
            setattr(g, attr, stream)
    for method, arg in (("advance", "n"), ("jump_to_substream", "k")):
        with pytest.raises(ValueError, match=arg):
            getattr(g, method)(stream)
    assert g.save_checkpoint() == before


@pytest.mark.parametrize("name", STREAM_NAMES)
def test_jump_out_of_range_changes_nothing(name):
    g = make(name, 3, 4)
    g.randu(7)
    before = g.save_checkpoint()
    for k in (g.num_substreams, 2**64 - 1):
        if k >= g.num_substreams:
            with pytest.raises(ValueError):
                g.jump_to_substream(k)
    assert g.save_checkpoint() == before


@pytest.mark.parametrize("name", STREAM_NAMES)
def test_indices_are_store_only(name):
    g = make(name, 3, 4)
    first = make(name, 3, 9).randu(4)
    g.stream_index = 9
    assert g.stream_index == 9
    g.reset(3)
    assert np.array_equal(g.randu(4), first)
    g.substream_index = g.num_substreams - 1
    assert g.substream_index == g.num_substreams - 1


def test_full_precision_wants_a_bool(name):
    with pytest.raises(TypeError):
        make(name, 1, 0, full_precision="yes")
    g = make(name)
    with pytest.raises(TypeError):
        g.full_precision = 1
    g.full_precision = np.bool_(False)
    assert g.full_precision is False


@pytest.mark.parametrize(
    "size, out, error",
    [
        (None, np.zeros(3, dtype=np.float32), TypeError),
        (None, np.zeros(3, dtype=">f8"), TypeError),
        (None, [0.0, 0.0], TypeError),
        (None, np.zeros((4, 4))[:, 0], ValueError),        # not contiguous
        (None, np.zeros((4, 4)).T, ValueError),            # Fortran order
        (5, np.zeros(4), ValueError),                       # contradicts size
        ((2, 2), np.zeros(4), ValueError),
        (-1, None, ValueError),
        ((2, -1), None, ValueError),
        (2.5, None, TypeError),
        ("4", None, TypeError),
    ],
)
@pytest.mark.parametrize("method", ["randu", "randn", "normal"])
def test_bad_size_or_out_draws_nothing(method, size, out, error):
    g = tarn_rng.mt19937ar(8)
    draw = (lambda **kw: tarn_rng.normal(g, **kw)) if method == "normal" else getattr(g, method)
    before = g.get_state()
    with pytest.raises(error):
        draw(size=size, out=out)
    assert np.array_equal(g.get_state(), before)


def test_read_only_out_draws_nothing():
    g = tarn_rng.philox4x32(8)
    out = np.zeros(10)
    out.flags.writeable = False
    before = g.get_state()
    with pytest.raises(ValueError):
        g.randu(out=out)
    assert np.array_equal(g.get_state(), before) and not out.any()


@pytest.mark.parametrize("size, shape", [(None, None), (0, (0,)), (5, (5,)), ((2, 3), (2, 3)), ([4], (4,)), ((), ())])
def test_sizes_give_randu_of_the_same_count(name, size, shape):
    g, ref = make(name, 2, 1), make(name, 2, 1)
    got = g.randu(size)
    if shape is None:
        assert type(got) is float and got == ref.randu()
        return
    assert got.shape == shape and got.dtype == np.float64 and got.flags.c_contiguous
    assert np.array_equal(got.ravel(), ref.randu(int(np.prod(shape))))


def test_out_is_filled_in_place_and_returned(name):
    g, ref = make(name, 2, 1), make(name, 2, 1)
    out = np.full((3, 4), -1.0)
    assert g.randu((3, 4), out=out) is out
    assert np.array_equal(out.ravel(), ref.randu(12))
    assert g.randu(out=out[1:]) is not None  # a C-contiguous slice is fine
    assert np.array_equal(out[1:].ravel(), ref.randu(8))


def test_randn_only_on_normal_generators(name):
    assert hasattr(make(name), "randn") == (name in NORMAL_NAMES)


def test_create_and_names():
    assert tarn_rng.generator_names() == [
        "mcg16807", "mt19937ar", "dsfmt19937", "shr3cong", "swb2712",
        "mrg32k3a", "philox4x32", "threefry4x64", "mlfg6331_64"]
    g = tarn_rng.create("philox4x32", 7, 3, False)
    assert repr(g) == "philox4x32(seed=7, stream=3, substream=0, full_precision=False)"
    with pytest.raises(ValueError):
        tarn_rng.create("philox")
    # A generator without streams would give every "stream" the same values.
    with pytest.raises(ValueError, match="stream"):
        tarn_rng.create("mt19937ar", 1, 2)
    assert repr(tarn_rng.create("mt19937ar", 1)) == "mt19937ar(seed=1, full_precision=True)"


def test_bases_cannot_be_built():
    for base in (tarn_rng.CoreRNG, tarn_rng.CoreNormalRNG, tarn_rng.CoreStreamRNG):
        with pytest.raises(TypeError):
            base()


def test_stubs_follow_the_descriptions():
    """The generator classes of _tarn_rng.pyi are what the library's
    descriptions make of them: written out here, compared line for line."""
    import pathlib
    import re
    stub = (pathlib.Path(tarn_rng.__file__).parent / "_tarn_rng.pyi").read_text()
    written = re.findall(r"^class (?!Core)\w+\(.*\n(?:    .*\n)*", stub, re.M)
    expected = []
    for d in tarn_rng._tarn_rng._descriptions():
        base = "CoreStreamRNG" if d["has_streams"] else "CoreNormalRNG" if d["has_randn"] else "CoreRNG"
        stream = "stream: int = ..., " if d["has_streams"] else ""
        expected.append(
            f"class {d['name']}({base}):\n"
            f"    def __init__(self, seed: int = ..., {stream}full_precision: bool = ...) -> None: ...\n")
    assert written == expected
    assert [d["name"] for d in tarn_rng._tarn_rng._descriptions()] == tarn_rng.generator_names()
    init = (pathlib.Path(tarn_rng.__file__).parent / "__init__.pyi").read_text()
    classes = re.findall(r"^class (\w+)\((?:CoreNormalRNG|CoreStreamRNG|CoreRNG)\)", init, re.M)
    assert [c for c in classes if not c.startswith("Core")] == tarn_rng.generator_names()
    literal = re.findall(r'def create\(name: Literal\["(\w+)"\].*-> (\w+):', init)
    assert literal == [(n, n) for n in tarn_rng.generator_names()]
    assert (pathlib.Path(tarn_rng.__file__).parent / "py.typed").exists()


@pytest.mark.parametrize("call,message", [
    (lambda g: tarn_rng.philox4x32(True), "seed must be an integer in 0..4294967295, not True"),
    (lambda g: g.reset(np.bool_(True)), "seed must be an integer"),
    (lambda g: tarn_rng.uniform_int(g, np.array([6, 3])), r"n must be an integer in 1\.\."),
    (lambda g: tarn_rng.uniform_int(g, -3), r"n must be an integer in 1\.\.18446744073709551615"),
    (lambda g: tarn_rng.uniform_int(g, 0), r"n must be an integer in 1\.\.18446744073709551615"),
    (lambda g: g.advance(False), "n must be an integer"),
    (lambda g: g.randu((2, True)), "size"),
])
def test_bools_and_arrays_are_no_integers(call, message):
    g = tarn_rng.philox4x32(1)
    with pytest.raises((ValueError, TypeError), match=message):
        call(g)


def test_an_array_of_ints_is_a_size():
    g = tarn_rng.philox4x32(1)
    assert g.randu(np.array([2, 3])).shape == (2, 3)
