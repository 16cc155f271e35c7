"""Python draws against values from outside the module: the published
answers the C++ tests cite, numpy's own MT19937 (the same algorithm and
seeding) and the dSFMT library itself through ctypes."""
import ctypes
import ctypes.util

import numpy as np
import pytest

import tarn_rng
from conftest import bits


def deviates(values):
    return [bits(v) for v in values]


@pytest.mark.parametrize(
    "name, seed, stream, full_precision, kind, expected",
    [
        ("mcg16807", 0, 0, True, "u", [0.21895918632809036, 0.04704461621448613, 0.678864716868319]),
        ("mcg16807", 1, 0, True, "n", [0.9794488790953297, -0.2656112681238357, -0.5483727200571463]),
        ("mt19937ar", 0, 0, False, "u", [0.81472369201947, 0.13547700422350317, 0.9057919342303649]),
        ("mt19937ar", 0, 0, True, "u", [0.8147236863931789, 0.9057919370756192, 0.12698681629350606]),
        ("mt19937ar", 0, 0, True, "n", [0.5376671395461, 1.8338850145950865, -2.258846861003648]),
        ("shr3cong", 0, 0, True, "u", [0.8041615074034779, 0.6500139066483824, 0.027575639309361574]),
        ("shr3cong", 0, 0, True, "n", [-0.4325648115282207, -1.665584378238097, 0.12533230647483068]),
        ("swb2712", 0, 0, True, "u", [0.9501292851471754, 0.23113851357428783, 0.6068425835417866]),
        ("swb2712", 1, 0, True, "u", [0.9527821496566151, 0.7040621667749977]),
        ("mrg32k3a", 0, 0, True, "u", [0.7270117580184173, 0.4521840663444572]),
        ("mrg32k3a", 0, 0, False, "u", [0.7270117416555161, 0.2745239290178235, 0.45218405943696494]),
        ("mlfg6331_64", 1, 0, True, "u", [0.8787442358593266]),
        ("mlfg6331_64", 0, 1, True, "u", [0.34003721893426103]),
    ],
)
def test_published_deviates(name, seed, stream, full_precision, kind, expected):
    g = tarn_rng.create(name, seed, stream, full_precision)
    draw = g.randu if kind == "u" else g.randn
    assert deviates(draw(len(expected))) == deviates(expected)


@pytest.mark.parametrize(
    "name, expected_bits",
    [
        ("philox4x32", [0x3FD76502C6201A2F, 0x3FE651E44F392736]),
        ("threefry4x64", [0x3FD74B0846A9E62F, 0x3FE158BDD839BBC9, 0x3FE4EFE50ABCA04A, 0x3FE7CB55BA0618F3]),
        ("mlfg6331_64", [0x3FE65AAB1E3F4FA5, 0x3FE7B857A090210B, 0x3FDB215AF51AB4C6]),
    ],
)
def test_default_generators_listed_values(name, expected_bits):
    assert deviates(tarn_rng.create(name).randu(len(expected_bits))) == expected_bits


def test_default_states():
    assert tarn_rng.philox4x32().get_state().tolist() == [0, 0, 0, 1, 2, 3, 0]
    assert tarn_rng.threefry4x64().get_state().tolist() == [0] * 8 + [1, 0, 3, 2, 5, 4, 7, 6, 0]
    assert tarn_rng.mrg32k3a().get_state()[:6].tolist() == [
        2637242579, 1747669293, 2112977067, 2633436652, 3518603782, 229738972]
    s = tarn_rng.mlfg6331_64().get_state()
    assert s.dtype == np.uint64
    assert (s[0], s[1], s[2], s[126], s[127]) == (1, 2**64 - 1, 0x8CA9EC0E6C9392BF, 0x6DB6DB6DB6DB6DB6, 62)
    swb = tarn_rng.swb2712().get_state()
    assert bits(swb["buffer"][0]) == bits(0.8301061479240671)
    assert (swb["nextIndex"], swb["mixWord"]) == (0, 2147483648)


def test_minimal_standard_ten_thousandth_value():
    g = tarn_rng.mcg16807()
    g.set_state([0x10000])  # position 1, halves swapped
    assert g.randu(10000)[-1] == 1043618065 / 2147483647


def test_mlfg6331_64_after_advance_and_jump():
    g = tarn_rng.mlfg6331_64()
    g.advance(1000)
    assert bits(g.randu()) == bits(0.8163073546918553)
    g = tarn_rng.mlfg6331_64()
    g.jump_to_substream(1)
    assert deviates(g.randu(2)) == deviates([0.9229681071289106, 0.24886717035825426])


@pytest.mark.parametrize("seed", [0, 1, 4357, 0xFFFFFFFF])
def test_mt19937ar_words_are_numpys_mt19937(seed):
    # numpy's MT19937 with the reference init_genrand seeding; seed 0 stands
    # for 5489 in ours.
    ref = np.random.MT19937()
    ref._legacy_seeding(seed if seed else 5489)
    words = ref.random_raw(2000).astype(np.float64)
    g = tarn_rng.mt19937ar(seed, full_precision=False)
    assert np.array_equal(g.randu(2000), (words + 0.5) * 2.0**-32)
    # 53-bit deviates are numpy's legacy random_sample (genrand_res53).
    legacy = np.random.RandomState(seed if seed else 5489)
    assert np.array_equal(tarn_rng.mt19937ar(seed).randu(2000), legacy.random_sample(2000))


def _dsfmt_library():
    path = ctypes.util.find_library("dSFMT-19937")
    if path is None:
        pytest.skip("the dSFMT library (libdsfmt-19937-1) is not installed")
    return ctypes.CDLL(path)


@pytest.mark.parametrize("seed", [0, 1, 4357])
def test_dsfmt19937_is_the_dsfmt_library(seed):
    lib = _dsfmt_library()
    # dsfmt_t: 192 blocks of 16 bytes and the index, on a 16-byte boundary.
    raw = np.zeros(192 * 16 + 16 + 16, dtype=np.uint8)
    offset = (-raw.ctypes.data) % 16
    state = raw[offset:offset + 192 * 16 + 16]
    lib.dsfmt_chk_init_gen_rand(ctypes.c_void_p(state.ctypes.data), ctypes.c_uint32(seed), 19937)
    g = tarn_rng.dsfmt19937(seed)
    assert np.array_equal(g.get_state()[:772], state.view(np.uint32)[:772])
    lib.dsfmt_genrand_open_open.restype = ctypes.c_double
    expected = [lib.dsfmt_genrand_open_open(ctypes.c_void_p(state.ctypes.data)) for _ in range(1000)]
    assert deviates(g.randu(1000)) == deviates(expected)
