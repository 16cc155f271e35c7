import struct

import pytest

import tarn_rng

NAMES = tarn_rng.generator_names()
STREAM_NAMES = [n for n in NAMES if issubclass(getattr(tarn_rng, n), tarn_rng.CoreStreamRNG)]
NORMAL_NAMES = [n for n in NAMES if issubclass(getattr(tarn_rng, n), tarn_rng.CoreNormalRNG)]


def bits(x):
    """The IEEE bit pattern of a double, so comparisons are bit for bit."""
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def make(name, seed=0, stream=0, full_precision=True):
    return tarn_rng.create(name, seed, stream if name in STREAM_NAMES else 0, full_precision)


@pytest.fixture(params=NAMES)
def name(request):
    return request.param
