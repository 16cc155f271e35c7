"""tarn_rng: the library's bit-exact generators from Python, and numpy's
Generator over any of them.

Every class draws through the C++ library itself, so the same seed and calls
give the same bits as in C++. Each object is also a numpy bit generator
(``capsule``, ``lock``)::

    import numpy, tarn_rng
    g = tarn_rng.philox4x32(7, stream=3)
    numpy.random.Generator(g).standard_normal(5)
"""

from ._tarn_rng import (  # noqa: F401
    CoreNormalRNG,
    CoreRNG,
    CoreStreamRNG,
    __version__,
    create,
    generator_names,
    load_checkpoint,
    normal,
    shuffle,
    uniform_int,
)
from . import _tarn_rng
from ._generator import Generator, default_rng  # noqa: F401

# The classes themselves come from the library's list, not from a list here.
for _name in generator_names():
    globals()[_name] = getattr(_tarn_rng, _name)

__all__ = [
    "CoreRNG",
    "CoreNormalRNG",
    "CoreStreamRNG",
    "Generator",
    "create",
    "default_rng",
    "generator_names",
    "load_checkpoint",
    "normal",
    "shuffle",
    "uniform_int",
] + generator_names()


def _from_checkpoint(data):
    """The generator a pickle holds (its checkpoint)."""
    return load_checkpoint(data)


def _setstate(self, state):
    """Restores a state dict (see state): the last step of unpickling."""
    self.state = state


# In Python: pybind11 gives a method of this name a constructor's meaning.
CoreRNG.__setstate__ = _setstate
del _name
