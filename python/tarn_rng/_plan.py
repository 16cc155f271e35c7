"""tarn_rng.Plan: the array a plan names, filled by range.

Element i of a plan's array is a function of the plan and i alone, so any
range can be filled on its own, by any worker, with the same bits as one
serial fill (tarn_rng/plan.h in C++):

- distribution "randu" (the generator's own deviates): element i is deviate
  i of the stream, the same as one ``randu`` of the whole length;
- any sampler of the library's name list, with its parameters: element i is
  value i mod block of block i // block, block j drawn from the start of
  substream j of the stream.

Plans take the stream generators (philox4x32, threefry4x64, mrg32k3a,
mlfg6331_64); single-stream generators have neither advance nor substreams.
"""
import numbers

import numpy as np

from . import _tarn_rng as _c

__all__ = ["Plan"]

DEFAULT_BLOCK = 1 << 16
_U64 = 1 << 64


def _whole(name, value, limit):
    if isinstance(value, bool) or not isinstance(value, (numbers.Integral, np.integer)) \
            or not 0 <= int(value) < limit:
        raise ValueError("%s must be an integer in 0..%d, not %r" % (name, limit - 1, value))
    return int(value)


class Plan:
    """A whole array: Plan(generator, seed=0, stream=0, full_precision=True,
    distribution="randu", params=(), block=2**16). distribution is a name of
    the library's samplers (its C++ name, e.g. "standardNormal", "gamma")
    with params in its order, or "randu". A plan the library refuses raises
    ValueError."""

    __slots__ = ("generator", "seed", "stream", "full_precision", "distribution", "params",
                 "block", "dtype")

    def __init__(self, generator, seed=0, stream=0, full_precision=True, distribution="randu",
                 params=(), block=DEFAULT_BLOCK):
        if not isinstance(generator, str) or not isinstance(distribution, str):
            raise ValueError("generator and distribution are names (str)")
        if not isinstance(full_precision, (bool, np.bool_)):
            raise ValueError("full_precision must be a bool, not %r" % (full_precision,))
        params = tuple(params)
        for p in params:
            if isinstance(p, (bool, np.bool_)) or not isinstance(p, (numbers.Real, np.number)):
                raise ValueError("params must be numbers, not %r" % (p,))
        seed = _whole("seed", seed, 1 << 32)
        stream = _whole("stream", stream, _U64)
        block = _whole("block", block, _U64)
        dtype = _c._plan_check(generator, seed, stream, bool(full_precision), distribution,
                               params, block)
        if dtype is None:
            raise ValueError(
                "the library refuses this plan: generator must be a stream generator with the "
                "stream, distribution 'randu' or a sampler's name with its parameters in its "
                "domain, block >= 1; got %r" % (self._describe(generator, seed, stream,
                                                               distribution, params, block),))
        for name, value in (("generator", generator), ("seed", seed), ("stream", stream),
                            ("full_precision", bool(full_precision)),
                            ("distribution", distribution), ("params", params),
                            ("block", block), ("dtype", np.dtype(dtype))):
            object.__setattr__(self, name, value)

    @staticmethod
    def _describe(generator, seed, stream, distribution, params, block):
        return "%s(seed=%d, stream=%d) %s%r block=%d" % (generator, seed, stream, distribution,
                                                        params, block)

    def __setattr__(self, name, value):
        raise AttributeError("a Plan is immutable")

    def __repr__(self):
        return ("Plan(%r, seed=%d, stream=%d, full_precision=%r, distribution=%r, params=%r, "
                "block=%d)" % (self.generator, self.seed, self.stream, self.full_precision,
                               self.distribution, self.params, self.block))

    def __eq__(self, other):
        return isinstance(other, Plan) and self._key() == other._key()

    def __hash__(self):
        return hash(self._key())

    def _key(self):
        return (self.generator, self.seed, self.stream, self.full_precision, self.distribution,
                self.params, self.block)

    def __reduce__(self):
        return (Plan, self._key())

    def fill(self, first, count=None, out=None, threads=1):
        """Elements [first, first + count) as a new 1-d array of the plan's
        dtype, or into out (1-d, C-contiguous, that dtype; count defaults to
        its length). threads > 1 fills with that many C++ threads, with the
        same bits. ValueError, with nothing written, for a range past 2^64
        or one reaching a block past the generator's last substream."""
        first = _whole("first", first, _U64)
        if out is None:
            if count is None:
                raise ValueError("fill needs count or out")
            count = _whole("count", count, _U64)
            out = np.empty(count, dtype=self.dtype)
        else:
            if not isinstance(out, np.ndarray) or out.dtype != self.dtype or out.ndim != 1:
                raise ValueError("out must be a 1-d array of %s" % (self.dtype,))
            if count is not None and _whole("count", count, _U64) != out.size:
                raise ValueError("count must equal len(out) when both are given")
        threads = _whole("threads", threads, 1 << 16)
        if not _c._plan_fill(self.generator, self.seed, self.stream, self.full_precision,
                             self.distribution, self.params, self.block, first, out, threads):
            raise ValueError("the range [%d, %d) is past the plan's array" % (first,
                                                                            first + out.size))
        return out
