"""uniform_int and shuffle against plain models of the library's
definitions on the generator's words, floor(u 2^32) of each deviate."""
import numpy as np
import pytest

import tarn_rng
from conftest import make


class Words:
    def __init__(self, g):
        self.g = g

    def word(self):
        return int(self.g.randu() * 2.0**32)


def model_uniform_int(words, n):
    # Lemire's multiply-and-reject, on 32-bit words up to 2^32 and on
    # 64-bit words (two words, the first high) above.
    bits = 32 if n <= 2**32 else 64
    mask = 2**bits - 1
    draw = words.word if bits == 32 else (lambda: words.word() << 32 | words.word())
    x = draw() * n
    if x & mask < n:
        t = (2**bits - n) % n
        while x & mask < t:
            x = draw() * n
    return x >> bits


@pytest.mark.parametrize("n", [1, 2, 6, 1000, 2**32 - 1, 2**32, 2**32 + 1, 3 * 2**62, 2**64 - 1])
def test_uniform_int_is_the_library_definition(name, n):
    g, ref = make(name, 17, 2), Words(make(name, 17, 2))
    got = tarn_rng.uniform_int(g, n, size=300)
    assert got.dtype == np.uint64
    assert got.tolist() == [model_uniform_int(ref, n) for _ in range(300)]
    single = tarn_rng.uniform_int(g, n)
    assert type(single) is int and single == model_uniform_int(ref, n)


@pytest.mark.parametrize("n", [0, -1, 2**64, 1.0, "6"])
def test_uniform_int_range(n):
    g = tarn_rng.philox4x32()
    before = g.get_state()
    with pytest.raises(ValueError, match="n"):
        tarn_rng.uniform_int(g, n)
    assert np.array_equal(g.get_state(), before)


def model_shuffle(words, x):
    for i in range(len(x) - 1, 0, -1):
        j = model_uniform_int(words, i + 1)
        x[i], x[j] = x[j], x[i]


@pytest.mark.parametrize(
    "x",
    [
        list(range(50)),
        ["a", None, 3.5, (1,), "b"],
        np.arange(2000, dtype=np.int16),
        np.arange(30.0)[::2],                      # strided
        np.array([(1, 2.0), (3, 4.0), (5, 6.0)], dtype=[("a", "i4"), ("b", "f8")]),
        [],
        [7],
    ],
    ids=["ints", "objects", "int16", "strided", "structured", "empty", "one"],
)
def test_shuffle_is_the_library_definition(x):
    g, ref = tarn_rng.mt19937ar(5), Words(tarn_rng.mt19937ar(5))
    plain = x.tolist() if isinstance(x, np.ndarray) else list(x)
    expected = list(plain)
    model_shuffle(ref, expected)
    tarn_rng.shuffle(g, x)
    assert (x.tolist() if isinstance(x, np.ndarray) else x) == expected
    assert np.array_equal(g.get_state(), ref.g.get_state())


@pytest.mark.parametrize("x, error", [((1, 2, 3), TypeError), (np.zeros((2, 2)), ValueError)])
def test_shuffle_refuses(x, error):
    g = tarn_rng.mt19937ar(5)
    with pytest.raises(error):
        tarn_rng.shuffle(g, x)


def test_normal_fills_like_randn_signature(name):
    g, ref = make(name, 4, 2), make(name, 4, 2)
    a = tarn_rng.normal(g, (10, 10))
    out = np.empty(100)
    assert tarn_rng.normal(ref, out=out) is out
    assert np.array_equal(a.ravel(), out)
    # A request split in two gives the same values as one.
    again = make(name, 4, 2)
    assert np.array_equal(np.concatenate([tarn_rng.normal(again, 37), tarn_rng.normal(again, 63)]), out)
