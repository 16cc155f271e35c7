"""tarn_rng.dask: random dask arrays that are the same for every chunking,
scheduler and number of workers.

``tarn_rng.dask.Generator(name, seed=0, stream=0, block=2**16)`` has the
methods of ``tarn_rng.Generator`` for every distribution with scalar
parameters (numpy's names and parameters), with ``size`` the array's shape
and ``chunks`` as in ``dask.array``. Each returns a ``dask.array`` whose
chunks are filled by the library's random-access plans (``tarn_rng.Plan``):
element at C-order flat index i is element i of the plan's array, a function
of the plan and i alone. So the computed array is bit-identical for every
chunking and every scheduler (synchronous, threads, processes, a
distributed cluster of any size), equals ``Plan(...).fill(0, size)``, and
for ``random()`` equals ``randu(size)`` of one generator object. The graph
holds only the plan and each chunk's index ranges.

Imported only where Dask is installed (Debian: python3-dask; clusters:
python3-distributed).
"""
import inspect
import math
import numbers

import numpy as np

try:
    import dask.array as _da
    from dask.base import tokenize as _tokenize
    from dask.highlevelgraph import HighLevelGraph as _HighLevelGraph
except ImportError as e:  # pragma: no cover - depends on the machine
    raise ImportError("tarn_rng.dask needs Dask (Debian: python3-dask)") from e

from ._plan import DEFAULT_BLOCK, Plan

__all__ = ["Generator"]

# A chunk whose rows are short is filled over its whole span of flat
# indices at once when that span is at most this many times its size.
_SPAN_FACTOR = 4


def _fill_chunk(key, shape, bounds, result_dtype):
    """The values of one chunk: the plan's elements at the chunk's C-order
    flat indices, in the chunk's shape."""
    plan = Plan(*key)
    chunk_shape = tuple(stop - start for start, stop in bounds)
    size = math.prod(chunk_shape)
    values = np.empty(size, dtype=plan.dtype)
    if not shape:
        plan.fill(0, out=values)
    elif size:
        strides = [math.prod(shape[k + 1:]) for k in range(len(shape))]
        # The trailing axes the chunk covers whole make its runs contiguous.
        m = len(shape) - 1
        while m > 0 and chunk_shape[m] == shape[m]:
            m -= 1
        run = math.prod(chunk_shape[m:])
        lead = [range(start, stop) for start, stop in bounds[:m]]
        first_of_run = bounds[m][0] * strides[m] if shape else 0
        starts = [first_of_run + sum(i * s for i, s in zip(index, strides))
                  for index in _product(lead)]
        span = starts[-1] + run - starts[0]
        if len(starts) > 1 and span <= _SPAN_FACTOR * size:
            whole = plan.fill(starts[0], span)
            for r, start in enumerate(starts):
                values[r * run:(r + 1) * run] = whole[start - starts[0]:start - starts[0] + run]
        else:
            for r, start in enumerate(starts):
                plan.fill(start, out=values[r * run:(r + 1) * run])
    values = values.reshape(chunk_shape)
    if values.dtype != result_dtype:
        values = values.view(result_dtype) if values.dtype.itemsize == np.dtype(
            result_dtype).itemsize else values.astype(result_dtype)
    return values


def _product(ranges):
    if not ranges:
        yield ()
        return
    for i in ranges[0]:
        for rest in _product(ranges[1:]):
            yield (i,) + rest


def _shape_of(size):
    if size is None:
        raise ValueError("size is required: the shape of the array")
    if isinstance(size, (numbers.Integral, np.integer)) and not isinstance(size, bool):
        size = (size,)
    shape = tuple(size)
    if any(isinstance(d, bool) or not isinstance(d, (numbers.Integral, np.integer)) or d < 0
           for d in shape):
        raise ValueError("size must be an int or a tuple of non-negative ints, not %r" % (size,))
    return tuple(int(d) for d in shape)


def _array(plan, size, chunks, result_dtype):
    shape = _shape_of(size)
    if math.prod(shape) > 1 << 64:
        raise ValueError("an array of more than 2**64 elements")
    chunks = _da.core.normalize_chunks(chunks, shape, dtype=np.dtype(result_dtype))
    key = plan._key()
    name = "tarn_rng-%s-%s" % (plan.distribution, _tokenize(key, shape, chunks, result_dtype))
    layer = {}
    offsets = [np.cumsum((0,) + c) for c in chunks]
    for index in _product([range(len(c)) for c in chunks]):
        bounds = tuple((int(offsets[d][i]), int(offsets[d][i + 1])) for d, i in enumerate(index))
        layer[(name,) + index] = (_fill_chunk, key, shape, bounds, np.dtype(result_dtype))
    graph = _HighLevelGraph.from_collections(name, layer, dependencies=())
    return _da.Array(graph, name, chunks, dtype=np.dtype(result_dtype))


# method: (sampler, [(parameter, default or _REQUIRED)], result dtype, kinds)
_REQUIRED = inspect.Parameter.empty
_F, _I = np.float64, np.int64
_METHODS = {
    "standard_exponential": ("standardExponential", [], _F),
    "standard_gamma": ("standardGamma", [("shape", _REQUIRED)], _F),
    "standard_cauchy": ("standardCauchy", [], _F),
    "normal": ("normal", [("loc", 0.0), ("scale", 1.0)], _F),
    "uniform": ("uniform", [("low", 0.0), ("high", 1.0)], _F),
    "exponential": ("exponential", [("scale", 1.0)], _F),
    "gamma": ("gamma", [("shape", _REQUIRED), ("scale", 1.0)], _F),
    "beta": ("beta", [("a", _REQUIRED), ("b", _REQUIRED)], _F),
    "chisquare": ("chiSquare", [("df", _REQUIRED)], _F),
    "noncentral_chisquare": ("noncentralChiSquare", [("df", _REQUIRED), ("nonc", _REQUIRED)], _F),
    "standard_t": ("studentT", [("df", _REQUIRED)], _F),
    "f": ("fisherF", [("dfnum", _REQUIRED), ("dfden", _REQUIRED)], _F),
    "noncentral_f": ("noncentralF", [("dfnum", _REQUIRED), ("dfden", _REQUIRED),
                                     ("nonc", _REQUIRED)], _F),
    "lognormal": ("lognormal", [("mean", 0.0), ("sigma", 1.0)], _F),
    "laplace": ("laplace", [("loc", 0.0), ("scale", 1.0)], _F),
    "logistic": ("logistic", [("loc", 0.0), ("scale", 1.0)], _F),
    "gumbel": ("gumbel", [("loc", 0.0), ("scale", 1.0)], _F),
    "weibull": ("weibull", [("a", _REQUIRED)], _F),
    "rayleigh": ("rayleigh", [("scale", 1.0)], _F),
    "pareto": ("pareto", [("a", _REQUIRED)], _F),
    "power": ("power", [("a", _REQUIRED)], _F),
    "triangular": ("triangular", [("left", _REQUIRED), ("mode", _REQUIRED),
                                  ("right", _REQUIRED)], _F),
    "wald": ("wald", [("mean", _REQUIRED), ("scale", _REQUIRED)], _F),
    "vonmises": ("vonMises", [("mu", _REQUIRED), ("kappa", _REQUIRED)], _F),
    "binomial": ("binomial", [("n", _REQUIRED), ("p", _REQUIRED)], _I),
    "poisson": ("poisson", [("lam", 1.0)], _I),
    "geometric": ("geometric", [("p", _REQUIRED)], _I),
    "negative_binomial": ("negativeBinomial", [("n", _REQUIRED), ("p", _REQUIRED)], _I),
    "hypergeometric": ("hypergeometric", [("ngood", _REQUIRED), ("nbad", _REQUIRED),
                                          ("nsample", _REQUIRED)], _I),
    "logseries": ("logSeries", [("p", _REQUIRED)], _I),
    "zipf": ("zipf", [("a", _REQUIRED)], _I),
}
_COUNT_PARAMS = {("binomial", "n"), ("hypergeometric", "ngood"), ("hypergeometric", "nbad"),
                 ("hypergeometric", "nsample")}


def _scalar(method, name, value):
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, (numbers.Real, np.number)):
        raise ValueError("%s: %s must be one number (a plan's parameters are scalars), not %r"
                         % (method, name, value))
    if (method, name) in _COUNT_PARAMS:
        if not float(value).is_integer() or value < 0:
            raise ValueError("%s: %s must be a non-negative integer, not %r" % (method, name, value))
        return int(value)
    return float(value)


def _make_method(method, sampler, params, result_dtype):
    signature = inspect.Signature(
        [inspect.Parameter("self", inspect.Parameter.POSITIONAL_OR_KEYWORD)] +
        [inspect.Parameter(p, inspect.Parameter.POSITIONAL_OR_KEYWORD, default=d)
         for p, d in params] +
        [inspect.Parameter("size", inspect.Parameter.POSITIONAL_OR_KEYWORD, default=None),
         inspect.Parameter("chunks", inspect.Parameter.POSITIONAL_OR_KEYWORD, default="auto")])

    def draw(*args, **kwargs):
        bound = signature.bind(*args, **kwargs)
        bound.apply_defaults()
        self = bound.arguments["self"]
        values = tuple(_scalar(method, p, bound.arguments[p]) for p, _ in params)
        try:
            plan = self._plan(sampler, values)
        except ValueError as e:
            raise ValueError("%s: %s" % (method, e)) from None
        return _array(plan, bound.arguments["size"], bound.arguments["chunks"], result_dtype)

    draw.__name__ = method
    draw.__qualname__ = "Generator." + method
    draw.__signature__ = signature
    draw.__doc__ = ("%s(%s, size, chunks='auto'): a dask array of the library's %s, by a plan "
                    "of blocks." % (method, ", ".join(p for p, _ in params), sampler))
    return draw


class Generator:
    """Random dask arrays of one stream generator's plans:
    Generator(name, seed=0, stream=0, block=2**16, full_precision=True)."""

    def __init__(self, name="philox4x32", seed=0, stream=0, block=DEFAULT_BLOCK,
                 full_precision=True):
        # A plan of the generator's own deviates checks name, seed and stream.
        Plan(name, seed, stream, full_precision, "randu", (), block)
        self.name, self.seed, self.stream = name, seed, stream
        self.block, self.full_precision = block, full_precision

    def __repr__(self):
        return "tarn_rng.dask.Generator(%r, seed=%d, stream=%d, block=%d)" % (
            self.name, self.seed, self.stream, self.block)

    def _plan(self, distribution, params=()):
        return Plan(self.name, self.seed, self.stream, self.full_precision, distribution, params,
                    self.block)

    def random(self, size=None, dtype=np.float64, chunks="auto"):
        """Deviates of the generator itself (float64): element i is deviate i of
        the stream, the array equals randu(size) of one generator object;
        float32 by the library's uniformFloat, in blocks."""
        if np.dtype(dtype) == np.float64:
            return _array(self._plan("randu"), size, chunks, np.float64)
        if np.dtype(dtype) == np.float32:
            return _array(self._plan("uniformFloat"), size, chunks, np.float32)
        raise ValueError("dtype must be float64 or float32, not %r" % (dtype,))

    def standard_normal(self, size=None, dtype=np.float64, chunks="auto"):
        """Standard normals by the library's ziggurat (float32: normalFloat)."""
        if np.dtype(dtype) == np.float64:
            return _array(self._plan("standardNormal"), size, chunks, np.float64)
        if np.dtype(dtype) == np.float32:
            return _array(self._plan("normalFloat"), size, chunks, np.float32)
        raise ValueError("dtype must be float64 or float32, not %r" % (dtype,))


for _method, (_sampler, _params, _dtype) in _METHODS.items():
    setattr(Generator, _method, _make_method(_method, _sampler, _params, _dtype))
del _method, _sampler, _params, _dtype
