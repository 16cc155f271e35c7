"""tarn_rng: the library's bit-exact generators from Python, as numpy bit
generators, and a Generator whose every distribution is the library's own.

Every class draws through the C++ library itself, so the same seed and calls
give the same bits as in C++. Each generator is a numpy.random.BitGenerator::

    import numpy, tarn_rng
    g = tarn_rng.philox4x32(7, stream=3)
    numpy.random.Generator(g).standard_normal(5)    # numpy's samplers, our bits
    tarn_rng.Generator(g).gamma(2.0, size=5)        # the library's samplers
"""

import copy as _copy

from ._tarn_rng import (  # noqa: F401
    __version__,
    generator_names,
)
from . import _tarn_rng
from ._bitgen import NumpyBitGenerator as _NumpyBitGenerator
from ._generator import Generator, default_rng  # noqa: F401
from ._plan import Plan  # noqa: F401

_STATE_KEYS = ("bit_generator", "state", "seed", "stream_index", "substream_index",
               "full_precision")


class CoreRNG(_NumpyBitGenerator):
    """The base of every generator: uniform deviates, reseeding, State,
    checkpoints, and numpy's bit generator interface (capsule, lock,
    random_raw, ctypes, cffi), all of them on the library's own generator
    object, which the numpy interface reads in place."""

    # No attributes of our own: an unknown name is an AttributeError, as on
    # numpy's bit generators.
    __slots__ = ()

    def __init__(self, *args, **kwargs):
        name = getattr(type(self), "_tarn_rng_name", None)
        if name is None:
            raise TypeError("%s is a base class: make one of %s"
                            % (type(self).__name__, ", ".join(generator_names())))
        _NumpyBitGenerator.__init__(self, getattr(_tarn_rng, name)(*args, **kwargs))

    # Every method and property of the library's object, forwarded.
    def __getattr__(self, name):
        if name.startswith("__"):
            raise AttributeError(name)
        return getattr(self._tarn_rng_core, name)

    def __setattr__(self, name, value):
        # Our own properties (state) first, then the library object's.
        if hasattr(type(self), name):
            object.__setattr__(self, name, value)
        elif hasattr(type(self._tarn_rng_core), name):
            setattr(self._tarn_rng_core, name, value)
        else:
            object.__setattr__(self, name, value)

    @property
    def capsule(self):
        """numpy's bitgen_t of the generator, in a new capsule that keeps the
        generator alive as long as it exists."""
        return self._tarn_rng_core.capsule

    def __dir__(self):
        return sorted(set(object.__dir__(self)) | set(dir(self._tarn_rng_core)))

    def __repr__(self):
        return repr(self._tarn_rng_core)

    def __eq__(self, other):
        if not isinstance(other, CoreRNG):
            return NotImplemented
        # The same generator in the same position: the same whole record.
        return (self._tarn_rng_core.save_checkpoint() ==
                other._tarn_rng_core.save_checkpoint())

    def __ne__(self, other):
        equal = self.__eq__(other)
        return equal if equal is NotImplemented else not equal

    __hash__ = None

    def __copy__(self):
        return _wrap(_copy.copy(self._tarn_rng_core))

    def __deepcopy__(self, memo):
        return _wrap(_copy.copy(self._tarn_rng_core))

    # numpy's protocol: a constructor by name, then the state dict (whose
    # checkpoint restores everything); numpy's Generator pickles through it.
    def __reduce__(self):
        return (_from_name, (type(self)._tarn_rng_name,), self.state)

    def __setstate__(self, state):
        self.state = state

    @property
    def state(self):
        """numpy's convention: {"bit_generator": name, "state": the State as
        get_state() returns it, "seed", "stream_index", "substream_index",
        "full_precision", "checkpoint": the whole generator as bytes}.
        Assigning such a dict restores everything from its checkpoint when it
        has one, else from the other keys; a wrong name, a missing key or a
        refused State raises ValueError and changes nothing."""
        core = self._tarn_rng_core
        stream = isinstance(self, CoreStreamRNG)
        return {
            "bit_generator": type(self)._tarn_rng_name,
            "state": core.get_state(),
            "seed": core.seed,
            "stream_index": core.stream_index if stream else 0,
            "substream_index": core.substream_index if stream else 0,
            "full_precision": core.full_precision,
            "checkpoint": core.state["checkpoint"],
        }

    @state.setter
    def state(self, value):
        name = type(self)._tarn_rng_name
        if not isinstance(value, dict) or "bit_generator" not in value:
            raise ValueError("a state is a dict with the keys %s" % (", ".join(_STATE_KEYS),))
        if value["bit_generator"] != name:
            raise ValueError("the state is of a %r, not of a %s" % (value["bit_generator"], name))
        core = self._tarn_rng_core
        if "checkpoint" in value:
            core.state = {"bit_generator": name, "checkpoint": value["checkpoint"]}
            return
        missing = [k for k in _STATE_KEYS if k not in value]
        if missing:
            raise ValueError("the state lacks %s" % (", ".join(missing),))
        if isinstance(self, CoreStreamRNG):
            candidate = getattr(_tarn_rng, name)(value["seed"], value["stream_index"],
                                                 value["full_precision"])
            candidate.substream_index = value["substream_index"]
        else:
            if value["stream_index"] != 0 or value["substream_index"] != 0:
                raise ValueError("%s has one stream: stream_index and substream_index are 0"
                                 % name)
            candidate = getattr(_tarn_rng, name)(value["seed"], value["full_precision"])
        candidate.set_state(value["state"])
        core.state = candidate.state


class CoreNormalRNG(CoreRNG):
    """A generator with its own normal deviates (randn)."""

    __slots__ = ()


class CoreStreamRNG(CoreRNG):
    """A generator of many streams and substreams, with exact jumps."""

    __slots__ = ()

    def jumped(self, jumps=1):
        """A copy moved jumps substreams on from the current substream (numpy's
        jumped, for parallel work); ValueError past the last substream."""
        if isinstance(jumps, bool) or not isinstance(jumps, int) or jumps < 0:
            raise ValueError("jumps must be a non-negative integer, not %r" % (jumps,))
        core = self._tarn_rng_core
        target = core.substream_index + jumps
        if target >= core.num_substreams:
            raise ValueError("jumps: substream %d is past the last (%d)"
                             % (target, core.num_substreams - 1))
        twin = _copy.copy(core)
        twin.jump_to_substream(target)
        return _wrap(twin)

    def spawn(self, n_children):
        """n_children new generators of the same seed and full_precision on
        the next streams (stream_index + 1, + 2, ...), each at the start of
        its substream 0; ValueError past the last stream."""
        if isinstance(n_children, bool) or not isinstance(n_children, int) or n_children < 0:
            raise ValueError("n_children must be a non-negative integer, not %r" % (n_children,))
        core = self._tarn_rng_core
        last = core.stream_index + n_children
        if last >= core.num_streams:
            raise ValueError("n_children: stream %d is past the last (%d)"
                             % (last, core.num_streams - 1))
        cls = type(self)
        return [cls(core.seed, core.stream_index + i, core.full_precision)
                for i in range(1, n_children + 1)]


def _base_of(core_class):
    if issubclass(core_class, _tarn_rng.CoreStreamRNG):
        return CoreStreamRNG
    if issubclass(core_class, _tarn_rng.CoreNormalRNG):
        return CoreNormalRNG
    return CoreRNG


# The classes themselves come from the library's list, not from a list here.
_CLASSES = {}
for _name in generator_names():
    _core_class = getattr(_tarn_rng, _name)
    _CLASSES[_name] = type(_name, (_base_of(_core_class),), {
        "_tarn_rng_name": _name,
        "__doc__": _core_class.__doc__,
        "__module__": __name__,
        "__slots__": (),
    })
    globals()[_name] = _CLASSES[_name]
del _name, _core_class


def _wrap(core):
    """The numpy bit generator over one of the library's objects."""
    cls = _CLASSES[type(core).__name__]
    g = cls.__new__(cls)
    _NumpyBitGenerator.__init__(g, core)
    return g


def _core(g):
    if not isinstance(g, CoreRNG):
        raise ValueError("g must be one of tarn_rng's generators, not %s" % (type(g).__name__,))
    return g._tarn_rng_core


def create(name, seed=0, stream=0, full_precision=True):
    """A generator made by name (one of generator_names()); ValueError for an
    unknown name or a stream the generator does not have."""
    return _wrap(_tarn_rng.create(name, seed, stream, full_precision))


def load_checkpoint(data):
    """The generator a checkpoint (bytes from save_checkpoint) holds."""
    return _wrap(_tarn_rng.load_checkpoint(data))


def uniform_int(g, n, size=None):
    """Integers uniform on [0, n) by the library's uniformInt."""
    return _tarn_rng.uniform_int(_core(g), n, size)


def shuffle(g, x):
    """Shuffles a 1-d numpy array or a list in place by the library's shuffle."""
    return _tarn_rng.shuffle(_core(g), x)


def normal(g, size=None, out=None):
    """Standard normals by the library's ziggurat on any generator."""
    return _tarn_rng.normal(_core(g), size, out)


def _from_name(name):
    """A new generator of that name: the first step of unpickling."""
    return create(name)


__all__ = [
    "CoreRNG",
    "CoreNormalRNG",
    "CoreStreamRNG",
    "Generator",
    "Plan",
    "create",
    "default_rng",
    "generator_names",
    "load_checkpoint",
    "normal",
    "shuffle",
    "uniform_int",
] + generator_names()
